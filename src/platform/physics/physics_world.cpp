#include "platform/physics/physics_world.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <span>
#include <utility>
#include <vector>

namespace sr {
namespace {

constexpr float kMinMass = 1e-4f;
const btVector3 kGravity(0.0f, -9.81f, 0.0f);
const btVector3 kUp(0.0f, 1.0f, 0.0f);

// Every object joins the broadphase with one of these groups and an explicit mask. Static colliders
// meet anything on a body but never each other; kinematic bodies meet everything, static triggers
// and other kinematic bodies included (the library's default masks would drop both).
constexpr int kStaticGroup = 1;
constexpr int kKinematicGroup = 2;
constexpr int kSimulatedGroup = 4;
constexpr int kBodyGroups = kKinematicGroup | kSimulatedGroup;

int MaskFor(int group) { return group == kStaticGroup ? kBodyGroups : kStaticGroup | kBodyGroups; }

btVector3 ToBt(glm::vec3 v) { return {v.x, v.y, v.z}; }
btTransform ToBt(glm::vec3 position, glm::quat rotation) {
  return btTransform(btQuaternion(rotation.x, rotation.y, rotation.z, rotation.w), ToBt(position));
}
glm::vec3 ToGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }

bool IsSize(float value) { return std::isfinite(value) && value >= 0.0f; }

std::unique_ptr<btCollisionShape> MakeShape(const ColliderDesc& desc) {
  switch (desc.shape) {
    case ColliderShape::Box:
      if (!IsSize(desc.halfExtents.x) || !IsSize(desc.halfExtents.y) || !IsSize(desc.halfExtents.z))
        return nullptr;
      return std::make_unique<btBoxShape>(ToBt(desc.halfExtents));
    case ColliderShape::Sphere:
      if (!IsSize(desc.radius)) return nullptr;
      return std::make_unique<btSphereShape>(desc.radius);
    case ColliderShape::Capsule:
      if (!IsSize(desc.radius) || !IsSize(desc.height)) return nullptr;
      // The library's capsule height is the straight part between the caps.
      return std::make_unique<btCapsuleShape>(desc.radius, std::max(0.0f, desc.height - 2.0f * desc.radius));
  }
  return nullptr;
}

// Values in reusable slots; a handle matches only the generation it was issued for.
template <class Handle, class T>
class SlotArray {
 public:
  std::uint32_t Add(T value) {
    std::uint32_t index;
    if (free_.empty()) {
      index = static_cast<std::uint32_t>(slots_.size());
      slots_.emplace_back();
      // Room for every slot to come free, so that a removal mid-race never allocates.
      if (free_.capacity() < slots_.capacity()) free_.reserve(slots_.capacity());
    } else {
      index = free_.back();
      free_.pop_back();
    }
    Slot& slot = slots_[index];
    if (++slot.generation == 0) slot.generation = 1;
    slot.value.emplace(std::move(value));
    return index;
  }
  void Remove(std::uint32_t index) {
    slots_[index].value.reset();
    free_.push_back(index);
  }
  Handle HandleOf(std::uint32_t index) const { return {index, slots_[index].generation}; }
  T* Find(Handle handle) {
    if (!handle || handle.index >= slots_.size()) return nullptr;
    Slot& slot = slots_[handle.index];
    return slot.value && slot.generation == handle.generation ? &*slot.value : nullptr;
  }
  T& operator[](std::uint32_t index) { return *slots_[index].value; }
  std::uint32_t Size() const { return static_cast<std::uint32_t>(slots_.size()); }
  bool Live(std::uint32_t index) const { return slots_[index].value.has_value(); }

 private:
  struct Slot {
    std::uint32_t generation = 0;
    std::optional<T> value;
  };
  std::vector<Slot> slots_;
  std::vector<std::uint32_t> free_;
};

struct Body {
  std::unique_ptr<btCompoundShape> shape;  // the enabled solid colliders, rebuilt on every change
  std::unique_ptr<btRigidBody> rigidBody;  // user index: this body's slot
  std::vector<std::uint32_t> colliders;    // attached collider slots, ascending
  float mass = 1.0f;
  bool useGravity = true;
  bool kinematic = false;
};

struct Collider {
  std::unique_ptr<btCollisionShape> shape;  // user index: this collider's slot
  // Stands in the world for triggers and static colliders; a solid collider on a body lives in the
  // body's shape instead. User index: the owning body's slot, or -1.
  std::unique_ptr<btCollisionObject> object;
  btTransform pose = btTransform::getIdentity();    // world pose, or pose in the body's frame
  btTransform offset = btTransform::getIdentity();  // the shape's centre
  std::optional<std::uint32_t> body;
  std::uint64_t userData = 0;
  bool trigger = false;
  bool enabled = true;
};

struct Pair {
  bool trigger = false;
  bool quiet = false;  // a collision pair that did not touch in the last step
};
using PairKey = std::pair<std::uint32_t, std::uint32_t>;  // collider slots, lower first
struct PairEntry {
  PairKey key;
  Pair pair;
};
// A pair that touches for the first time: its points are touching[begin, end) (none for a trigger).
struct StartedPair {
  size_t begin = 0;
  size_t end = 0;
  bool trigger = false;
};
struct TouchPoint {
  PairKey key;
  size_t order = 0;  // in the manifolds
  WorldContactPoint point;
};

// Keeps a body's own colliders apart; groups and masks decide the rest.
struct PairFilter final : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
    if (!(a->m_collisionFilterGroup & b->m_collisionFilterMask) ||
        !(b->m_collisionFilterGroup & a->m_collisionFilterMask)) {
      return false;
    }
    const int ownerA = static_cast<const btCollisionObject*>(a->m_clientObject)->getUserIndex();
    const int ownerB = static_cast<const btCollisionObject*>(b->m_clientObject)->getUserIndex();
    return ownerA < 0 || ownerA != ownerB;
  }
};

}  // namespace

// Static and kinematic objects carry, in user index 2, whether they moved (or changed shape) since the
// last collision detection; simulated bodies always count as moving.
constexpr int kMovedFlag = 1;

void MarkMoved(btCollisionObject& object) { object.setUserIndex2(kMovedFlag); }

void PlaceAndMark(btCollisionObject& object, const btTransform& transform) {
  if (object.getWorldTransform() == transform) return;
  object.setWorldTransform(transform);
  MarkMoved(object);
}

bool IsResting(const btCollisionObject* object) {
  return object->isStaticOrKinematicObject() && object->getUserIndex2() != kMovedFlag;
}

// Two objects that have not moved since their pair was last tested still touch exactly as they did, so
// their manifold stands as it is (a wall's bricks would otherwise be tested against each other and
// against the wall's trigger every step).
void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
  if (pair.m_algorithm && IsResting(static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject)) &&
      IsResting(static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject)))
    return;
  btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

// The world works out bounds again only for what can have moved since the last step: simulated bodies that
// are awake, and static or kinematic objects placed since. Bullet redoes those, and their place in
// the broadphase, for every awake kinematic object, whether it moved or stood still.
class SettledBoundsWorld : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

  void updateAabbs() override {
    for (int i = 0; i < m_collisionObjects.size(); ++i) {
      btCollisionObject* object = m_collisionObjects[i];
      if (object->isActive() && !IsResting(object)) updateSingleAabb(object);
    }
  }
};

struct PhysicsWorld::Impl {
  PairFilter filter;
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  SettledBoundsWorld world{&dispatcher, &broadphase, &solver, &configuration};
  SlotArray<BodyId, Body> bodies;
  SlotArray<ColliderId, Collider> colliders;
  std::vector<PairEntry> pairs;      // ongoing after the last step, in key order
  std::vector<ContactEvent> events;  // the first eventCount are the last step's; the rest keep storage
  size_t eventCount = 0;
  // CollectEvents' working lists.
  std::vector<TouchPoint> touching;
  std::vector<TouchPoint> grouped;
  std::vector<PairKey> pairKeys;
  std::vector<size_t> groupNext;
  std::vector<PairEntry> ongoing;
  std::vector<StartedPair> started;

  Impl() {
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
    dispatcher.setNearCallback(&NearCallback);
    // Room for a busy level from the first step, so that the race does not grow these mid-frame.
    events.resize(64);
    for (ContactEvent& event : events) event.contacts.reserve(8);
    touching.reserve(512);
    grouped.reserve(512);
    pairKeys.reserve(256);
    groupNext.reserve(257);
    pairs.reserve(256);
    ongoing.reserve(256);
    started.reserve(64);
    world.setGravity(kGravity);
    world.setForceUpdateAllAabbs(false);
  }

  ~Impl() {
    auto& objects = world.getCollisionObjectArray();
    while (objects.size() > 0) {
      btCollisionObject* object = objects[objects.size() - 1];
      if (btRigidBody* rigidBody = btRigidBody::upcast(object)) {
        world.removeRigidBody(rigidBody);
      } else {
        world.removeCollisionObject(object);
      }
    }
  }

  Body* SimulatedBody(BodyId id) {
    Body* body = bodies.Find(id);
    return body && !body->kinematic ? body : nullptr;
  }

  btTransform WorldTransformOf(const Collider& collider) {
    if (!collider.body) return collider.pose * collider.offset;
    return bodies[*collider.body].rigidBody->getWorldTransform() * collider.pose * collider.offset;
  }

  void ApplyGravity(Body& body) {
    btRigidBody& rigidBody = *body.rigidBody;
    const int flags = rigidBody.getFlags();
    // The flag keeps the world from handing gravity back whenever the body re-enters it.
    rigidBody.setFlags(body.useGravity ? flags & ~BT_DISABLE_WORLD_GRAVITY
                                       : flags | BT_DISABLE_WORLD_GRAVITY);
    rigidBody.setGravity(body.useGravity ? kGravity : btVector3(0.0f, 0.0f, 0.0f));
  }

  // Puts a trigger or static collider's object in the world, or takes it out, as its state says.
  void PlaceObject(std::uint32_t slot) {
    Collider& collider = colliders[slot];
    btCollisionObject& object = *collider.object;
    if (object.getBroadphaseHandle()) world.removeCollisionObject(&object);
    if (!collider.enabled || (collider.body && !collider.trigger)) return;

    int group = kStaticGroup;
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (collider.body) {
      group = bodies[*collider.body].kinematic ? kKinematicGroup : kSimulatedGroup;
      flags = btCollisionObject::CF_KINEMATIC_OBJECT;  // follows its body, placed by Step
    }
    if (collider.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    object.setCollisionFlags(flags);
    object.setUserIndex(collider.body ? static_cast<int>(*collider.body) : -1);
    // A static object sleeps: the world then leaves its bounds alone every step instead of working them out
    // again; the few static objects that game code moves get theirs refreshed when they move.
    object.forceActivationState(collider.body ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    object.setWorldTransform(WorldTransformOf(collider));
    MarkMoved(object);
    world.addCollisionObject(&object, group, MaskFor(group));
  }

  // Rebuilds a body's shape and mass from its colliders and re-enters it (and its triggers) into the
  // world with the filter for its mode. Re-entering drops cached contacts; Step finds them again.
  void RebuildBody(std::uint32_t slot) {
    Body& body = bodies[slot];
    btRigidBody& rigidBody = *body.rigidBody;
    if (rigidBody.isInWorld()) world.removeRigidBody(&rigidBody);

    btCompoundShape& shape = *body.shape;
    while (shape.getNumChildShapes() > 0) shape.removeChildShapeByIndex(shape.getNumChildShapes() - 1);
    for (std::uint32_t colliderSlot : body.colliders) {
      Collider& collider = colliders[colliderSlot];
      if (collider.enabled && !collider.trigger)
        shape.addChildShape(collider.pose * collider.offset, collider.shape.get());
    }

    const int dynamicFlags = btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT;
    if (body.kinematic) {
      rigidBody.setMassProps(0.0f, btVector3(0.0f, 0.0f, 0.0f));
      rigidBody.setCollisionFlags((rigidBody.getCollisionFlags() & ~dynamicFlags) |
                                  btCollisionObject::CF_KINEMATIC_OBJECT);
      rigidBody.forceActivationState(DISABLE_DEACTIVATION);
    } else {
      btVector3 inertia(0.0f, 0.0f, 0.0f);
      shape.calculateLocalInertia(body.mass, inertia);
      rigidBody.setCollisionFlags(rigidBody.getCollisionFlags() & ~dynamicFlags);
      rigidBody.setMassProps(body.mass, inertia);
      rigidBody.updateInertiaTensor();
      rigidBody.forceActivationState(ACTIVE_TAG);
      rigidBody.setDeactivationTime(0.0f);
    }
    ApplyGravity(body);
    // A kinematic body with nothing to collide with (a standing wall's brick) stays out of the world, where
    // it would cost a kinematic update every step; it joins as soon as a collider does.
    bool hasCollider = false;
    for (std::uint32_t colliderSlot : body.colliders)
      hasCollider = hasCollider || colliders[colliderSlot].enabled;
    if (body.kinematic && !hasCollider) return;
    const int group = body.kinematic ? kKinematicGroup : kSimulatedGroup;
    world.addRigidBody(&rigidBody, group, MaskFor(group));
    MarkMoved(rigidBody);

    for (std::uint32_t colliderSlot : body.colliders) {
      if (colliders[colliderSlot].trigger) PlaceObject(colliderSlot);
    }
  }

  // Moves a collider to another body or none, then refreshes whatever it left and joined.
  void Attach(std::uint32_t slot, std::optional<std::uint32_t> bodySlot, const btTransform& pose) {
    Collider& collider = colliders[slot];
    const std::optional<std::uint32_t> previous = collider.body;
    if (previous) std::erase(bodies[*previous].colliders, slot);
    collider.body = bodySlot;
    collider.pose = pose;
    if (bodySlot) {
      auto& list = bodies[*bodySlot].colliders;
      list.insert(std::upper_bound(list.begin(), list.end(), slot), slot);
    }
    if (!collider.trigger) {
      if (previous) RebuildBody(*previous);
      if (bodySlot && bodySlot != previous) RebuildBody(*bodySlot);
    }
    PlaceObject(slot);
  }

  // The collider a manifold side belongs to; on a body the contact names the child shape.
  static int ColliderSlotOf(const btCollisionObject* object, int childIndex) {
    const btCollisionShape* shape = object->getCollisionShape();
    if (shape->isCompound()) {
      const auto* compound = static_cast<const btCompoundShape*>(shape);
      if (childIndex < 0 || childIndex >= compound->getNumChildShapes()) return -1;
      shape = compound->getChildShape(childIndex);
    }
    return shape->getUserIndex();
  }

  // Appends the two sides' events, reusing the storage of the events the last steps sent.
  void Emit(ContactEventKind kind, const PairKey& key, std::span<const TouchPoint> towardFirst) {
    const std::uint64_t first = colliders[key.first].userData;
    const std::uint64_t second = colliders[key.second].userData;
    for (const bool flip : {false, true}) {
      if (eventCount == events.size()) events.emplace_back();
      ContactEvent& event = events[eventCount++];
      event.kind = kind;
      event.self = flip ? second : first;
      event.other = flip ? first : second;
      event.contacts.clear();
      for (const TouchPoint& touch : towardFirst) {
        event.contacts.push_back(touch.point);
        if (flip) event.contacts.back().normal = -touch.point.normal;
      }
    }
  }

  static bool KeyBefore(const PairEntry& entry, const PairKey& key) { return entry.key < key; }

  // In the first `count` entries of a list sorted by key.
  static const Pair* FindPair(const std::vector<PairEntry>& list, size_t count, const PairKey& key) {
    auto last = list.begin() + static_cast<std::ptrdiff_t>(count);
    auto it = std::lower_bound(list.begin(), last, key, KeyBefore);
    return it != last && it->key == key ? &it->pair : nullptr;
  }

  // Runs every step: the working lists are members so that their storage is reused.
  // Orders the touch points by pair, keeping manifold order within a pair (what sorting by pair, then
  // order, gives) by counting: a level has thousands of points but few pairs, and a manifold's points
  // come in runs of the same pair, so only the runs' keys are sorted.
  void GroupByPair() {
    pairKeys.clear();
    for (const TouchPoint& t : touching)
      if (pairKeys.empty() || pairKeys.back() != t.key) pairKeys.push_back(t.key);
    std::sort(pairKeys.begin(), pairKeys.end());
    pairKeys.erase(std::unique(pairKeys.begin(), pairKeys.end()), pairKeys.end());
    const auto groupOf = [&](const PairKey& key) {
      return static_cast<size_t>(std::lower_bound(pairKeys.begin(), pairKeys.end(), key) - pairKeys.begin());
    };
    groupNext.assign(pairKeys.size() + 1, 0);
    size_t group = 0;
    for (size_t i = 0; i < touching.size(); ++i) {
      if (i == 0 || touching[i].key != touching[i - 1].key) group = groupOf(touching[i].key);
      ++groupNext[group + 1];
    }
    for (size_t g = 1; g < groupNext.size(); ++g) groupNext[g] += groupNext[g - 1];
    grouped.resize(touching.size());
    for (size_t i = 0; i < touching.size(); ++i) {
      if (i == 0 || touching[i].key != touching[i - 1].key) group = groupOf(touching[i].key);
      grouped[groupNext[group]++] = touching[i];
    }
    std::swap(touching, grouped);
  }

  void CollectEvents() {
    // Contact points of the pairs that touch, normals toward the pair's first collider, grouped by
    // pair (in key order) and in manifold order within a pair.
    touching.clear();
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
      const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
      for (int p = 0; p < manifold->getNumContacts(); ++p) {
        const btManifoldPoint& point = manifold->getContactPoint(p);
        if (point.getDistance() > 0.0f) continue;
        const int a = ColliderSlotOf(manifold->getBody0(), point.m_index0);
        const int b = ColliderSlotOf(manifold->getBody1(), point.m_index1);
        if (a < 0 || b < 0 || a == b) continue;
        const auto slotA = static_cast<std::uint32_t>(a);
        const auto slotB = static_cast<std::uint32_t>(b);
        // The manifold normal points from body 1 toward body 0.
        const btVector3 normal = slotA < slotB ? point.m_normalWorldOnB : -point.m_normalWorldOnB;
        const btVector3 position = (point.getPositionWorldOnA() + point.getPositionWorldOnB()) * 0.5f;
        touching.push_back({{std::min(slotA, slotB), std::max(slotA, slotB)},
                            touching.size(),
                            {ToGlm(position), ToGlm(normal), point.getDistance()}});
      }
    }
    GroupByPair();

    ongoing.clear();
    started.clear();
    for (size_t begin = 0; begin < touching.size();) {
      const PairKey key = touching[begin].key;
      size_t end = begin;
      while (end < touching.size() && touching[end].key == key) ++end;
      if (const Pair* previous = FindPair(pairs, pairs.size(), key)) {
        ongoing.push_back({key, Pair{previous->trigger, false}});
      } else {
        const bool trigger = colliders[key.first].trigger || colliders[key.second].trigger;
        ongoing.push_back({key, Pair{trigger, false}});
        started.push_back({begin, trigger ? begin : end, trigger});
      }
      begin = end;
    }
    const size_t touchingPairs = ongoing.size();
    for (const PairEntry& entry : pairs) {
      if (FindPair(ongoing, touchingPairs, entry.key)) continue;
      if (entry.pair.trigger) {
        Emit(ContactEventKind::TriggerExit, entry.key, {});
      } else if (!entry.pair.quiet) {
        // Compound bodies lose a contact that sits exactly at zero distance for a step now and then
        // (a rolling sphere does, every half turn); one quiet step must not read as a new collision.
        ongoing.push_back({entry.key, Pair{false, true}});
      }
    }
    for (const StartedPair& pair : started) {
      Emit(pair.trigger ? ContactEventKind::TriggerEnter : ContactEventKind::CollisionEnter,
           touching[pair.begin].key,
           std::span<const TouchPoint>(touching.data() + pair.begin, pair.end - pair.begin));
    }
    // The quiet pairs were appended after the touching ones (std::sort, unlike a merge, needs no buffer).
    if (ongoing.size() > touchingPairs)
      std::sort(ongoing.begin(), ongoing.end(),
                [](const PairEntry& x, const PairEntry& y) { return x.key < y.key; });
    std::swap(pairs, ongoing);
  }

  void Step() {
    eventCount = 0;
    // Triggers on bodies are separate objects: bring them to where their bodies stand now.
    for (std::uint32_t slot = 0; slot < colliders.Size(); ++slot) {
      if (!colliders.Live(slot)) continue;
      Collider& collider = colliders[slot];
      if (collider.body && collider.object->getBroadphaseHandle()) {
        PlaceAndMark(*collider.object, WorldTransformOf(collider));
      }
    }
    world.stepSimulation(kFixedStep, 0);
    for (std::uint32_t slot = 0; slot < bodies.Size(); ++slot)
      if (bodies.Live(slot)) bodies[slot].rigidBody->setUserIndex2(0);
    for (std::uint32_t slot = 0; slot < colliders.Size(); ++slot)
      if (colliders.Live(slot)) colliders[slot].object->setUserIndex2(0);
    CollectEvents();
  }
};

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::Step() { impl_->Step(); }

std::span<const ContactEvent> PhysicsWorld::Events() const {
  return {impl_->events.data(), impl_->eventCount};
}

BodyId PhysicsWorld::AddBody(const BodyDesc& desc) {
  Body body;
  body.mass = desc.mass >= kMinMass ? desc.mass : kMinMass;  // also catches NaN
  body.useGravity = desc.useGravity;
  body.kinematic = desc.isKinematic;
  body.colliders.reserve(
      4);  // colliders that join later (a brick's, as its wall bursts) need no allocation then
  body.shape = std::make_unique<btCompoundShape>();
  btRigidBody::btRigidBodyConstructionInfo info(body.mass, nullptr, body.shape.get());
  info.m_startWorldTransform = ToBt(desc.pose.position, desc.pose.rotation);
  body.rigidBody = std::make_unique<btRigidBody>(info);

  const std::uint32_t slot = impl_->bodies.Add(std::move(body));
  impl_->bodies[slot].rigidBody->setUserIndex(static_cast<int>(slot));
  impl_->RebuildBody(slot);
  return impl_->bodies.HandleOf(slot);
}

bool PhysicsWorld::RemoveBody(BodyId id) {
  Body* body = impl_->bodies.Find(id);
  if (!body) return false;
  const btTransform bodyTransform = body->rigidBody->getWorldTransform();
  const std::vector<std::uint32_t> attached = std::move(body->colliders);
  body->colliders.clear();
  impl_->world.removeRigidBody(body->rigidBody.get());
  for (std::uint32_t slot : attached) {
    Collider& collider = impl_->colliders[slot];
    collider.body.reset();
    collider.pose = bodyTransform * collider.pose;
    impl_->PlaceObject(slot);
  }
  impl_->bodies.Remove(id.index);
  return true;
}

bool PhysicsWorld::Contains(BodyId id) const { return impl_->bodies.Find(id) != nullptr; }

bool PhysicsWorld::SetKinematic(BodyId id, bool kinematic) {
  Body* body = impl_->bodies.Find(id);
  if (!body) return false;
  if (body->kinematic == kinematic) return true;
  body->kinematic = kinematic;
  if (!kinematic) {
    btRigidBody& rigidBody = *body->rigidBody;
    rigidBody.setLinearVelocity(btVector3(0.0f, 0.0f, 0.0f));
    rigidBody.setAngularVelocity(btVector3(0.0f, 0.0f, 0.0f));
    rigidBody.clearForces();
    rigidBody.setInterpolationWorldTransform(rigidBody.getWorldTransform());
  }
  impl_->RebuildBody(id.index);
  return true;
}

bool PhysicsWorld::SetUseGravity(BodyId id, bool useGravity) {
  Body* body = impl_->bodies.Find(id);
  if (!body) return false;
  body->useGravity = useGravity;
  impl_->ApplyGravity(*body);
  body->rigidBody->activate(true);
  return true;
}

bool PhysicsWorld::SetBodyPose(BodyId id, glm::vec3 position, glm::quat rotation) {
  Body* body = impl_->bodies.Find(id);
  if (!body) return false;
  const btTransform transform = ToBt(position, rotation);
  if (body->kinematic) {
    // The step turns the move since the last step into the body's velocity.
    PlaceAndMark(*body->rigidBody, transform);
  } else {
    body->rigidBody->setCenterOfMassTransform(transform);
    body->rigidBody->activate(true);
  }
  return true;
}

std::optional<PhysicsPose> PhysicsWorld::GetBodyPose(BodyId id) const {
  Body* body = impl_->bodies.Find(id);
  if (!body) return std::nullopt;
  const btTransform& transform = body->rigidBody->getWorldTransform();
  const btQuaternion rotation = transform.getRotation();
  return PhysicsPose{ToGlm(transform.getOrigin()),
                     glm::quat(rotation.w(), rotation.x(), rotation.y(), rotation.z())};
}

std::optional<glm::vec3> PhysicsWorld::GetVelocity(BodyId id) const {
  Body* body = impl_->bodies.Find(id);
  if (!body) return std::nullopt;
  return ToGlm(body->rigidBody->getLinearVelocity());
}

ColliderId PhysicsWorld::AddCollider(const ColliderDesc& desc) {
  std::optional<std::uint32_t> bodySlot;
  if (desc.body) {
    if (!impl_->bodies.Find(*desc.body)) return {};
    bodySlot = desc.body->index;
  }
  std::unique_ptr<btCollisionShape> shape = MakeShape(desc);
  if (!shape) return {};

  Collider collider;
  collider.object = std::make_unique<btCollisionObject>();
  collider.object->setCollisionShape(shape.get());
  collider.shape = std::move(shape);
  collider.offset = btTransform(btQuaternion::getIdentity(), ToBt(desc.centre));
  collider.userData = desc.userData;
  collider.trigger = desc.isTrigger;

  const std::uint32_t slot = impl_->colliders.Add(std::move(collider));
  impl_->colliders[slot].shape->setUserIndex(static_cast<int>(slot));
  impl_->Attach(slot, bodySlot, ToBt(desc.pose.position, desc.pose.rotation));
  return impl_->colliders.HandleOf(slot);
}

bool PhysicsWorld::RemoveCollider(ColliderId id) {
  Collider* collider = impl_->colliders.Find(id);
  if (!collider) return false;
  collider->enabled = false;
  impl_->Attach(id.index, std::nullopt, collider->pose);
  // Ends silently: the owner's userData may not outlive this call.
  std::erase_if(impl_->pairs, [&](const PairEntry& entry) {
    return entry.key.first == id.index || entry.key.second == id.index;
  });
  impl_->colliders.Remove(id.index);
  return true;
}

bool PhysicsWorld::Contains(ColliderId id) const { return impl_->colliders.Find(id) != nullptr; }

bool PhysicsWorld::SetColliderEnabled(ColliderId id, bool enabled) {
  Collider* collider = impl_->colliders.Find(id);
  if (!collider) return false;
  if (collider->enabled == enabled) return true;
  collider->enabled = enabled;
  // Its pairs stay recorded, so the next step ends trigger pairs with exits.
  if (collider->body && !collider->trigger) {
    impl_->RebuildBody(*collider->body);
  } else {
    impl_->PlaceObject(id.index);
  }
  return true;
}

bool PhysicsWorld::SetColliderPose(ColliderId id, glm::vec3 position, glm::quat rotation) {
  Collider* collider = impl_->colliders.Find(id);
  if (!collider) return false;
  collider->pose = ToBt(position, rotation);
  if (collider->body && !collider->trigger) {
    impl_->RebuildBody(*collider->body);
  } else {
    PlaceAndMark(*collider->object, impl_->WorldTransformOf(*collider));
    if (collider->object->getBroadphaseHandle() && !collider->object->isActive())
      impl_->world.updateSingleAabb(collider->object.get());
  }
  return true;
}

bool PhysicsWorld::SetColliderBody(ColliderId id, std::optional<BodyId> body, glm::vec3 position,
                                   glm::quat rotation) {
  if (!impl_->colliders.Find(id)) return false;
  std::optional<std::uint32_t> bodySlot;
  if (body) {
    if (!impl_->bodies.Find(*body)) return false;
    bodySlot = body->index;
  }
  impl_->Attach(id.index, bodySlot, ToBt(position, rotation));
  return true;
}

bool PhysicsWorld::AddImpulse(BodyId id, glm::vec3 worldImpulse) {
  Body* body = impl_->SimulatedBody(id);
  if (!body) return false;
  body->rigidBody->activate(true);
  body->rigidBody->applyCentralImpulse(ToBt(worldImpulse));
  return true;
}

bool PhysicsWorld::AddRelativeImpulse(BodyId id, glm::vec3 localImpulse) {
  Body* body = impl_->SimulatedBody(id);
  if (!body) return false;
  body->rigidBody->activate(true);
  body->rigidBody->applyCentralImpulse(body->rigidBody->getWorldTransform().getBasis() * ToBt(localImpulse));
  return true;
}

bool PhysicsWorld::AddExplosionImpulse(BodyId id, float power, glm::vec3 centre, float radius,
                                       float upwardsModifier) {
  Body* body = impl_->SimulatedBody(id);
  if (!body) return false;
  const btVector3 centreOfMass = body->rigidBody->getCenterOfMassPosition();
  const btVector3 blast = ToBt(centre);
  const float distance = centreOfMass.distance(blast);
  if (!(distance < radius)) return false;
  btVector3 direction = centreOfMass - (blast - kUp * upwardsModifier);
  const float length = direction.length();
  // A body right at the (lowered) centre has no away-from direction: throw it straight up.
  direction = length > 0.0f ? direction / length : kUp;
  body->rigidBody->activate(true);
  body->rigidBody->applyCentralImpulse(direction * (power * (1.0f - distance / radius)));
  return true;
}

}  // namespace sr
