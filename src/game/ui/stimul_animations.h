#pragma once
#include <map>
#include <string>

#include "game/ui/stimul_type.h"
#include "platform/scene/reflection.h"

// The clips of the stimulation text, one per word; their names are the animator's state names.
struct StimulAnimations {
  std::string GoodAnimStateClip;
  std::string PerfectAnimStateClip;
  std::string InsaneAnimStateClip;
  std::map<StimulType, std::string> stateDictionary;

  void InitStateDictionary();

  static void Reflect(sr::TypeBuilder<StimulAnimations>& b);
};
