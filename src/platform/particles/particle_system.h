#pragma once
#include "scene/component.h"

namespace sr {

class ParticleSystem : public Component {
 public:
  void Play() { playing_ = true; }
  void Stop() { playing_ = false; }
  bool IsPlaying() const { return playing_; }

 private:
  bool playing_ = false;
};

}  // namespace sr
