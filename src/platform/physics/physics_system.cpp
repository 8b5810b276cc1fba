#include "platform/physics/physics_system.h"

#include <algorithm>
#include <string>

#include "platform/log/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/engine.h"

namespace sr {

// Keeps an engine's physics alive exactly as long as the engine: it sits on an entity of the kept
// scene, which the engine tears down last, after every other collider has left the world.
class PhysicsHost final : public Component {
 public:
  std::unique_ptr<PhysicsSystem> system;
};

namespace {

struct HostEntry {
  const Engine* engine;
  Ref<PhysicsHost> host;
};

std::vector<HostEntry>& Hosts() {
  static thread_local std::vector<HostEntry> hosts;  // per thread, as the engines are
  return hosts;
}

constexpr float kPoseEpsilon = 1e-5f;

bool SamePose(const PhysicsPose& a, const PhysicsPose& b) {
  return glm::all(glm::lessThan(glm::abs(a.position - b.position), glm::vec3(kPoseEpsilon))) &&
         std::abs(glm::dot(a.rotation, b.rotation)) > 1.0f - kPoseEpsilon;
}

PhysicsPose WorldPose(const Entity& e) { return {e.Position(), e.Rotation()}; }

// The pose of `e` in the frame of the body entity `body`.
PhysicsPose RelativePose(const Entity& e, const Entity& body) {
  const glm::quat inverse = glm::inverse(body.Rotation());
  return {inverse * (e.Position() - body.Position()), glm::normalize(inverse * e.Rotation())};
}

std::uint64_t UserDataOf(const Collider& c) {
  return (static_cast<std::uint64_t>(c.SlotIndex()) << 32) | c.Generation();
}

Collider* ColliderOf(std::uint64_t userData) {
  Object* o =
      ObjectTable::Resolve(static_cast<std::uint32_t>(userData >> 32), static_cast<std::uint32_t>(userData));
  return dynamic_cast<Collider*>(o);
}

}  // namespace

PhysicsSystem::PhysicsSystem(Engine& engine) : engine_(engine) {
  // Room for a busy step from the start, so that a race does not grow these mid-frame.
  dispatching_.resize(64);
  for (ContactEvent& event : dispatching_) event.contacts.reserve(8);
  receivers_.reserve(16);
  collision_.contacts.reserve(8);
}

PhysicsSystem::~PhysicsSystem() { engine_.RemoveSystem(this); }

PhysicsSystem* PhysicsSystem::Find(const Engine& engine) {
  auto& hosts = Hosts();
  std::erase_if(hosts, [](const HostEntry& h) { return !h.host.Get(); });
  for (const HostEntry& h : hosts)
    if (h.engine == &engine) return h.host.Get()->system.get();
  return nullptr;
}

PhysicsSystem& PhysicsSystem::Of(Engine& engine) {
  if (PhysicsSystem* existing = Find(engine)) return *existing;
  Entity& entity = engine.CreateEntity("Physics", nullptr, &engine.PersistentScene());
  auto* host = entity.AddComponent<PhysicsHost>();
  host->system.reset(new PhysicsSystem(engine));
  engine.AddSystem(host->system.get());
  Hosts().push_back({&engine, Ref<PhysicsHost>(host)});
  return *host->system;
}

void PhysicsSystem::Register(Rigidbody& body) {
  if (body.id_) return;
  BodyDesc desc;
  desc.mass = body.mass;
  desc.useGravity = body.useGravity;
  desc.isKinematic = body.isKinematic;
  desc.pose = WorldPose(body.GetEntity());
  body.id_ = world_.AddBody(desc);
  body.lastPose_ = desc.pose;
  bodies_.emplace_back(&body);
  ++bodiesEpoch_;
  // Colliders that joined before this body are moved onto it at the next step.
}

void PhysicsSystem::Unregister(Rigidbody& body) {
  if (!body.id_) return;
  // Its colliders stay where they are as static ones until the next step finds them a new body.
  world_.RemoveBody(body.id_);
  body.id_ = {};
  ++bodiesEpoch_;
  std::erase(bodies_, Ref<Rigidbody>(&body));
}

void PhysicsSystem::Register(Collider& collider) {
  if (collider.id_) return;
  const Entity& e = collider.GetEntity();
  const glm::vec3 scale = glm::abs(e.LossyScale());
  ColliderDesc desc;
  collider.DescribeShape(desc, scale);
  desc.centre = collider.center * scale;
  desc.isTrigger = collider.isTrigger;
  desc.userData = UserDataOf(collider);
  if (Rigidbody* body = collider.AttachedRigidbody()) {
    desc.body = body->id_;
    desc.pose = RelativePose(e, body->GetEntity());
    collider.body_ = body->id_;
  } else {
    desc.pose = WorldPose(e);
    collider.body_ = {};
  }
  collider.id_ = world_.AddCollider(desc);
  collider.poseStamp_ = 0;  // the next step works its pose out
  collider.poseBodiesEpoch_ = 0;
  if (!collider.id_) {
    Log::Warning("Collider on " + e.Path() + " has an invalid size and takes no part in physics");
    return;
  }
  collider.lastPose_ = desc.pose;
  colliders_.emplace_back(&collider);
}

void PhysicsSystem::Unregister(Collider& collider) {
  if (!collider.id_) return;
  world_.RemoveCollider(collider.id_);
  collider.id_ = {};
  std::erase(colliders_, Ref<Collider>(&collider));
}

void PhysicsSystem::FixedStep(Engine&) {
  PushPoses();
  world_.Step();
  PullPoses();
  // A copy: callbacks may add or remove colliders. Element by element, so that the copies' storage is reused.
  const auto events = world_.Events();
  if (dispatching_.size() < events.size()) dispatching_.resize(events.size());
  for (size_t i = 0; i < events.size(); ++i) {
    dispatching_[i].kind = events[i].kind;
    dispatching_[i].self = events[i].self;
    dispatching_[i].other = events[i].other;
    dispatching_[i].contacts.assign(events[i].contacts.begin(), events[i].contacts.end());
  }
  Dispatch(std::span<const ContactEvent>(dispatching_.data(), events.size()));
}

void PhysicsSystem::PushPoses() {
  for (const Ref<Rigidbody>& ref : bodies_) {
    Rigidbody* body = ref.Get();
    if (!body) continue;
    // A kinematic body whose entity has not moved keeps its pose (a standing wall's bricks).
    const std::uint64_t stamp = body->GetEntity().WorldTransformStamp();
    if (body->isKinematic && stamp == body->poseStamp_) continue;
    body->poseStamp_ = stamp;
    const PhysicsPose pose = WorldPose(body->GetEntity());
    // Simulated bodies move their entity; one that game code moved since is teleported.
    if (body->isKinematic || !SamePose(pose, body->lastPose_)) {
      world_.SetBodyPose(body->id_, pose.position, pose.rotation);
      body->lastPose_ = pose;
    }
  }
  for (const Ref<Collider>& ref : colliders_) {
    Collider* collider = ref.Get();
    if (!collider) continue;
    const Entity& e = collider->GetEntity();
    // Most colliders are the level's, which never move: skip the ones whose pose cannot have changed.
    const std::uint64_t stamp = e.WorldTransformStamp();
    if (stamp == collider->poseStamp_ && bodiesEpoch_ == collider->poseBodiesEpoch_) continue;
    collider->poseStamp_ = stamp;
    collider->poseBodiesEpoch_ = bodiesEpoch_;
    Rigidbody* body = collider->AttachedRigidbody();
    const BodyId bodyId = body ? body->id_ : BodyId{};
    const PhysicsPose pose = body ? RelativePose(e, body->GetEntity()) : WorldPose(e);
    if (bodyId != collider->body_) {
      world_.SetColliderBody(collider->id_, body ? std::optional<BodyId>(bodyId) : std::nullopt,
                             pose.position, pose.rotation);
      collider->body_ = bodyId;
    } else if (!SamePose(pose, collider->lastPose_)) {
      world_.SetColliderPose(collider->id_, pose.position, pose.rotation);
    }
    collider->lastPose_ = pose;
  }
}

void PhysicsSystem::PullPoses() {
  for (const Ref<Rigidbody>& ref : bodies_) {
    Rigidbody* body = ref.Get();
    if (!body || body->isKinematic) continue;
    if (auto pose = world_.GetBodyPose(body->id_)) {
      body->GetEntity().SetPosition(pose->position);
      body->GetEntity().SetRotation(pose->rotation);
      body->lastPose_ = {body->GetEntity().Position(), body->GetEntity().Rotation()};
    }
  }
}

void PhysicsSystem::Dispatch(std::span<const ContactEvent> events) {
  using Kind = ContactEventKind;
  for (const ContactEvent& event : events) {
    Ref<Collider> self(ColliderOf(event.self));
    Ref<Collider> other(ColliderOf(event.other));
    Collider* receiver = self.Get();
    Collider* met = other.Get();
    if (!receiver || !met || !receiver->IsActiveAndEnabled()) continue;
    // Something switched off by an earlier callback of this step is no longer there to be met.
    if (event.kind != Kind::TriggerExit && !met->IsActiveAndEnabled()) continue;

    Collision& collision = collision_;
    collision.collider = nullptr;
    collision.entity = nullptr;
    collision.contacts.clear();
    if (event.kind == Kind::CollisionEnter) {
      collision.collider = met;
      collision.entity = met->EntityPtr();
      for (const auto& c : event.contacts) collision.contacts.push_back({c.position, c.normal});
    }
    receivers_.clear();
    for (const auto& c : receiver->GetEntity().Components()) receivers_.emplace_back(c.get());
    for (const Ref<Component>& ref : receivers_) {
      Component* c = ref.Get();
      met = other.Get();
      if (!met || !self.Get() || !self.Get()->IsActiveAndEnabled()) break;
      if (!c || !c->IsActiveAndEnabled()) continue;
      switch (event.kind) {
        case Kind::TriggerEnter:
          c->OnTriggerEnter(*met);
          break;
        case Kind::TriggerExit:
          c->OnTriggerExit(*met);
          break;
        case Kind::CollisionEnter:
          c->OnCollisionEnter(collision);
          break;
      }
    }
  }
}

}  // namespace sr
