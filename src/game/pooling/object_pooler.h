#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <map>
#include <string>
#include <vector>

#include "game/core/singleton.h"
#include "game/pooling/pool.h"
#include "game/pooling/pool_group.h"
#include "platform/routines/routine.h"

// Hands out entities made from pool templates and takes them back for reuse. Pools grow on demand and
// never shrink; an entity is instantiated only when its pool has none waiting.
class ObjectPooler : public Singleton::Singleton<ObjectPooler> {
 public:
  static constexpr const char* kClassName = "ObjectPooler";

  std::vector<sr::AssetRef<Pool>> pools;
  std::vector<sr::AssetRef<PoolGroup>> poolGroups;

  void Awake() override;

  sr::Entity* SpawnObject(const std::string& poolTag);
  sr::Entity* SpawnObject(const std::string& poolTag, const glm::vec3& position);
  sr::Entity* SpawnObject(const std::string& poolTag, const glm::vec3& position, const glm::quat& rotation);
  sr::Entity* SpawnRandomObject(const std::string& groupTag);
  sr::Entity* SpawnRandomObject(const std::string& groupTag, const glm::vec3& position);
  sr::Entity* SpawnRandomObject(const std::string& groupTag, const glm::vec3& position,
                                const glm::quat& rotation);
  // Null when the tag is unknown or no member was picked.
  sr::Entity* SpawnWeightedRandomObject(const std::string& groupTag);

  void ReturnObject(sr::Entity* toReturn, const std::string& poolTag);
  void DelayedReturnObject(sr::Entity* toReturn, const std::string& poolTag, float delay);

  // Adds to `pools` every pool that a group names but `pools` lacks. The tag maps are built when the
  // pooler is created, so a pool added here is spawnable only after the next initialisation.
  void TryResolveUnassignedPools();

  const std::map<std::string, Pool*>& PoolsDictionary() const { return poolsDictionary; }
  const std::map<std::string, std::vector<std::string>>& GroupTagToPoolTags() const {
    return groupTagToHisPoolTagsDictionary;
  }

  static void Reflect(sr::TypeBuilder<ObjectPooler>& b);

 private:
  void InitializeSingleObjectPools();
  void InitializeObjectPoolGroups();
  Pool* TryFindPoolTag(const std::string& poolTag) const;
  PoolGroup* TryFindGroupTag(const std::string& groupTag) const;
  sr::Entity* Grow(Pool& pool);
  sr::Routine DelayedReturn(sr::Ref<sr::Entity> toReturn, std::string poolTag, float delay, uint64_t handOut);
  uint64_t HandOutCount(const sr::Entity* entity) const;

  std::map<std::string, Pool*> poolsDictionary;
  std::map<std::string, PoolGroup*> poolGroupsDictionary;
  std::map<std::string, std::vector<std::string>> groupTagToHisPoolTagsDictionary;
  // How often each entity has been handed out, by object slot: a delayed return only takes back the
  // lending it was asked for, never a later one of the same entity.
  std::map<std::pair<uint32_t, uint32_t>, uint64_t> handOuts;
};
