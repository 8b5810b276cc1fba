/*
 * Start launches an endless coroutine that takes entities from the pooler and scatters them around
 * the spawner. After the first half second, each pass waits 2.5 seconds in total across its four
 * pauses.
 */
#include "game/pooling/spawner.h"

#include "game/pooling/object_pooler.h"
#include "platform/log/log.h"
#include "platform/scene/engine.h"

void Spawner::Start() { StartCoroutine(SpawnLoop()); }

void Spawner::Place(sr::Entity* entity) {
  // A spawn that yields no entity is skipped, and the loop goes on.
  if (!entity) return;
  auto& rng = GetEngine().Rng();
  float up = static_cast<float>(rng.Range(-3, 3));
  float right = static_cast<float>(rng.Range(-3, 3));
  // The offsets follow the spawner's own up and right axes, so the spawn area turns with it.
  entity->SetPosition(GetEntity().Position() + GetEntity().Up() * up + GetEntity().Right() * right);
}

sr::Routine Spawner::SpawnLoop() {
  co_await sr::WaitSeconds(0.5);
  for (;;) {
    ObjectPooler* pooler = ObjectPooler::Instance();
    if (!pooler) co_return;  // the accessor has said why
    Place(pooler->SpawnObject("1"));
    sr::Log::Info("Spawned concrete object 1!");
    co_await sr::WaitSeconds(0.5);
    Place(pooler->SpawnObject("2"));
    sr::Log::Info("Spawned concrete object 2!");
    co_await sr::WaitSeconds(0.5);
    Place(pooler->SpawnObject("3"));
    sr::Log::Info("Spawned concrete object 3!");
    co_await sr::WaitSeconds(1.0);
    for (int i = 0; i < 3; ++i) Place(pooler->SpawnRandomObject("cubes"));
    sr::Log::Info("Spawned three random objects from group cubes!");
    co_await sr::WaitSeconds(0.5);
  }
}
