#pragma once
#include <deque>
#include <string>

#include "platform/scene/entity.h"
#include "platform/scene/reflection.h"

// A configuration asset (assets/pools/NAME.json): the template a pool instantiates and the tag it is
// reached by. Its run-time state lives on the loaded asset and so outlives scenes; the pooler gives it a
// fresh queue at every initialisation, and a holder destroyed with an earlier scene is simply made again.
class Pool {
 public:
  static constexpr const char* kAssetFolder = "pools";

  sr::PrefabRef templatePrefab;  // "template" in the file
  bool nameAsTag = true;
  std::string poolTag;
  bool autoReturn = false;
  float autoReturnDelay = 1.0f;

  // Run time, not in the file.
  std::deque<sr::Ref<sr::Entity>> poolQueue;
  sr::Ref<sr::Entity> parent;

  // The name the template's instances get: the prefab root's own name, else the prefab's.
  std::string TemplateName() const;

  static void Reflect(sr::TypeBuilder<Pool>& b);
};
