/*
 * Lends out pooled entities by tag and takes them back. Awake builds the tag maps that the spawn
 * calls look in. The spawn calls come down to SpawnObject(poolTag), which reuses the entity
 * waiting longest or grows the pool, then raises that entity's hand-out count. ReturnObject
 * deactivates an entity and queues it again. A delayed return remembers the count at the time it
 * was asked for and gives up if it has changed since.
 */
#include "game/pooling/object_pooler.h"

#include <algorithm>
#include <limits>

#include "platform/log/log.h"
#include "platform/scene/engine.h"
#include "platform/scene/field_codecs.h"

namespace {
// The generation tells apart entities that occupy the same slot one after the other, so a newcomer
// does not inherit the old count.
std::pair<uint32_t, uint32_t> KeyOf(const sr::Entity* e) { return {e->SlotIndex(), e->Generation()}; }
}  // namespace

void ObjectPooler::Awake() {
  // Must come before the groups: it may rename a pool's tag after its template, and the groups
  // copy those tags.
  InitializeSingleObjectPools();
  InitializeObjectPoolGroups();
}

void ObjectPooler::InitializeSingleObjectPools() {
  poolsDictionary = {};
  for (auto& ref : pools) {
    Pool* pool = ref.asset;
    if (!pool) continue;
    // The queue lives in the pool asset and not in the pooler, so whatever it still holds is
    // dropped here.
    pool->poolQueue = {};
    if (pool->nameAsTag && pool->templatePrefab) pool->poolTag = pool->TemplateName();
    // emplace leaves an existing entry alone, so the later pool cannot be reached by this tag.
    if (!poolsDictionary.emplace(pool->poolTag, pool).second)
      sr::Log::Warning("Pool tag " + pool->poolTag + " is used twice; the first pool keeps it");
  }
}

void ObjectPooler::InitializeObjectPoolGroups() {
  poolGroupsDictionary = {};
  groupTagToHisPoolTagsDictionary = {};
  for (auto& ref : poolGroups) {
    PoolGroup* group = ref.asset;
    if (!group) continue;
    group->CalculateTotalWeight();
    if (!poolGroupsDictionary.emplace(group->groupTag, group).second) {
      sr::Log::Warning("Pool group tag " + group->groupTag + " is used twice; the first group keeps it");
      continue;
    }
    std::vector<std::string> tags;
    // A member without a pool still takes a place, so that index i here matches poolsInGroup[i] in
    // the weighted draw.
    for (const auto& member : group->poolsInGroup)
      tags.push_back(member.pool ? member.pool->poolTag : std::string());
    groupTagToHisPoolTagsDictionary[group->groupTag] = std::move(tags);
  }
}

Pool* ObjectPooler::TryFindPoolTag(const std::string& poolTag) const {
  auto it = poolsDictionary.find(poolTag);
  if (it == poolsDictionary.end()) {
    sr::Log::Error("Threse is no pool with pooltag == " + poolTag);
    return nullptr;
  }
  return it->second;
}

PoolGroup* ObjectPooler::TryFindGroupTag(const std::string& groupTag) const {
  if (!groupTagToHisPoolTagsDictionary.count(groupTag)) {
    sr::Log::Error("Threse is no poolgroup with grouptag == " + groupTag);
    return nullptr;
  }
  // Both maps gain the same tags during initialisation, so a tag that passed the check above is
  // present here too.
  return poolGroupsDictionary.at(groupTag);
}

sr::Entity* ObjectPooler::Grow(Pool& pool) {
  if (!pool.templatePrefab) {
    sr::Log::Error("Pool " + pool.poolTag + " has no template to instantiate");
    return nullptr;
  }
  sr::Entity* holder = pool.parent.Get();
  // The holder is made on first growth, as a child of the pooler, and made again if it has been
  // destroyed.
  if (!holder) {
    holder = &GetEngine().CreateEntity(pool.poolTag + "Pool", &GetEntity());
    pool.parent = holder;
  }
  sr::Entity& instance = GetEngine().Instantiate(*pool.templatePrefab.asset, holder);
  instance.SetName(pool.TemplateName());
  return &instance;
}

sr::Entity* ObjectPooler::SpawnObject(const std::string& poolTag) {
  Pool* pool = TryFindPoolTag(poolTag);
  if (!pool) return nullptr;
  // Entities destroyed while waiting (by a scene change or by a caller) are dropped, not handed out.
  while (!pool->poolQueue.empty() && !pool->poolQueue.front()) pool->poolQueue.pop_front();

  sr::Entity* entity = nullptr;
  if (pool->poolQueue.empty()) {
    entity = Grow(*pool);
    if (!entity) return nullptr;
  } else {
    // Not null: the loop above stopped at a live entity.
    entity = pool->poolQueue.front().Get();
    pool->poolQueue.pop_front();
    entity->SetActive(true);
  }
  // Counted before the automatic return is scheduled, since that return must remember this lending
  // and not the one before.
  ++handOuts[KeyOf(entity)];
  if (pool->autoReturn) DelayedReturnObject(entity, poolTag, pool->autoReturnDelay);
  return entity;
}

sr::Entity* ObjectPooler::SpawnObject(const std::string& poolTag, const glm::vec3& position) {
  sr::Entity* entity = SpawnObject(poolTag);
  // Applied after the entity has been activated, not before.
  if (entity) entity->SetPosition(position);
  return entity;
}

sr::Entity* ObjectPooler::SpawnObject(const std::string& poolTag, const glm::vec3& position,
                                      const glm::quat& rotation) {
  sr::Entity* entity = SpawnObject(poolTag, position);
  if (entity) entity->SetRotation(rotation);
  return entity;
}

sr::Entity* ObjectPooler::SpawnRandomObject(const std::string& groupTag) {
  // Besides logging an unknown tag, this check ensures that the at() below finds its entry.
  if (!TryFindGroupTag(groupTag)) return nullptr;
  const auto& tags = groupTagToHisPoolTagsDictionary.at(groupTag);
  if (tags.empty()) {
    sr::Log::Error("Pool group " + groupTag + " has no pools to spawn from");
    return nullptr;
  }
  // The upper bound is exclusive, so the index stays within the tags.
  int index = GetEngine().Rng().Range(0, static_cast<int>(tags.size()));
  return SpawnObject(tags[static_cast<size_t>(index)]);
}

sr::Entity* ObjectPooler::SpawnRandomObject(const std::string& groupTag, const glm::vec3& position) {
  sr::Entity* entity = SpawnRandomObject(groupTag);
  if (entity) entity->SetPosition(position);
  return entity;
}

sr::Entity* ObjectPooler::SpawnRandomObject(const std::string& groupTag, const glm::vec3& position,
                                            const glm::quat& rotation) {
  sr::Entity* entity = SpawnRandomObject(groupTag, position);
  if (entity) entity->SetRotation(rotation);
  return entity;
}

sr::Entity* ObjectPooler::SpawnWeightedRandomObject(const std::string& groupTag) {
  PoolGroup* group = TryFindGroupTag(groupTag);
  if (!group) return nullptr;
  // Inclusive of totalWeight on purpose: a draw of 0 always lands on the first member.
  int upper =
      group->totalWeight < std::numeric_limits<int32_t>::max() ? group->totalWeight + 1 : group->totalWeight;
  // With weights 2 and 3 and a total of 5 the draw is 0 to 5. Draws 0 to 2 fall to zero or below
  // at the first member, and 3 to 5 at the second: 3 leaves 1, then -2.
  int64_t r = GetEngine().Rng().Range(0, upper);
  const auto& tags = groupTagToHisPoolTagsDictionary.at(groupTag);
  for (size_t i = 0; i < group->poolsInGroup.size(); ++i) {
    r -= group->poolsInGroup[i].weight;
    if (r <= 0) return SpawnObject(i < tags.size() ? tags[i] : std::string());
  }
  // Reached when the members' weights do not use up the draw, for example when the group is empty.
  sr::Log::Error("Return null with " + std::to_string(r) + " weight. Maybe weight are not assigned.");
  return nullptr;
}

void ObjectPooler::ReturnObject(sr::Entity* toReturn, const std::string& poolTag) {
  Pool* pool = TryFindPoolTag(poolTag);
  if (!pool || !toReturn) return;
  sr::Ref<sr::Entity> ref(toReturn);
  // A second return of a waiting entity is ignored; queued twice, it would be lent to two users at
  // once.
  if (std::find(pool->poolQueue.begin(), pool->poolQueue.end(), ref) != pool->poolQueue.end()) return;
  toReturn->SetActive(false);
  pool->poolQueue.push_back(ref);
}

void ObjectPooler::DelayedReturnObject(sr::Entity* toReturn, const std::string& poolTag, float delay) {
  // Only logs an unknown tag at once instead of after the delay; the routine is started either
  // way.
  TryFindPoolTag(poolTag);
  // The count is read now, not when the delay ends. If it is 1 here and the entity is returned
  // early and lent again, it becomes 2 and this return is dropped.
  StartCoroutine(DelayedReturn(sr::Ref<sr::Entity>(toReturn), poolTag, delay, HandOutCount(toReturn)));
}

uint64_t ObjectPooler::HandOutCount(const sr::Entity* entity) const {
  if (!entity) return 0;
  auto it = handOuts.find(KeyOf(entity));
  // An entity this pooler never lent counts as 0, so its delayed return still goes through.
  return it == handOuts.end() ? 0 : it->second;
}

// The tag is taken by value and the entity as a Ref, because the routine outlives the call that
// started it and the entity may be destroyed during the wait.
sr::Routine ObjectPooler::DelayedReturn(sr::Ref<sr::Entity> toReturn, std::string poolTag, float delay,
                                        uint64_t handOut) {
  co_await sr::WaitSeconds(delay);
  sr::Entity* entity = toReturn.Get();
  // Handed out again since this return was asked for: the entity belongs to its new user now.
  if (entity && HandOutCount(entity) != handOut) co_return;
  // A destroyed entity arrives here as null, which ReturnObject ignores.
  ReturnObject(entity, poolTag);
}

void ObjectPooler::TryResolveUnassignedPools() {
  for (auto& groupRef : poolGroups) {
    PoolGroup* group = groupRef.asset;
    if (!group) continue;
    for (const auto& member : group->poolsInGroup) {
      if (!member.pool) continue;
      // Pools appended below are searched as well, so one shared by several groups is added once.
      if (std::find(pools.begin(), pools.end(), member.pool) != pools.end()) continue;
      sr::Log::Warning("There is " + member.pool->poolTag + " pool in " + group->groupTag +
                       " pool group, but not in Pools! Added automatically.");
      pools.push_back(member.pool);
    }
  }
}

void ObjectPooler::Reflect(sr::TypeBuilder<ObjectPooler>& b) {
  b.Field("pools", &ObjectPooler::pools).Field("poolGroups", &ObjectPooler::poolGroups);
}
