/*
 * Stands between the game's colliders and rigidbodies and the mirror that holds their physics
 * records and scenes. Components join and leave through Add and Remove, and a null `record_` means
 * that a component is out. A fixed step syncs the mirror, steps the scenes, writes back, gathers
 * new contacts and only then calls game code. Queries check their input, sync, and turn what the
 * scenes report into handles and distances.
 */
#include "engine/physics/PhysicsWorld.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/core/Text.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/physics/internal/PhysicsMirror.hpp"
#include "engine/physics/internal/PhysicsQueries.hpp"
#include "engine/physics/internal/PhysicsRecords.hpp"
#include "engine/physics/internal/PhysicsScene.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/scene/internal/Access.hpp"

namespace engine {

namespace group = detail::group;
using detail::ColliderRecord;

PhysicsWorld::PhysicsWorld(World& world) : mirror_(std::make_unique<detail::PhysicsMirror>(world)) {}

PhysicsWorld::~PhysicsWorld() = default;

size_t PhysicsWorld::sceneWorldCount() const {
  return mirror_->scenes().size();
}

void PhysicsWorld::Sync() {
  mirror_->Sync();
}

// --- Joining and leaving

void PhysicsWorld::Add(Collider& collider) {
  // A second call for a collider that is already in does nothing.
  if (collider.record_ == nullptr) collider.record_ = &mirror_->Add(collider);
}

void PhysicsWorld::Remove(Collider& collider) {
  if (collider.record_ == nullptr) return;
  mirror_->Remove(*collider.record_);
  // Null marks the collider as out, so later calls return early instead of following the old
  // record.
  collider.record_ = nullptr;
}

void PhysicsWorld::Rebuild(Collider& collider) {
  if (collider.record_ != nullptr) mirror_->Rebuild(*collider.record_);
}

Rigidbody* PhysicsWorld::BodyOf(const Collider& collider) {
  if (collider.record_ == nullptr) return nullptr;
  detail::BodyRecord* body = mirror_->CurrentBody(*collider.record_);
  return body != nullptr ? body->rigidbody.Get() : nullptr;
}

void PhysicsWorld::Add(Rigidbody& rigidbody) {
  if (rigidbody.record_ != nullptr) return;
  SceneObject& object = rigidbody.sceneObject();
  // Only one rigidbody per object may be live. The refused one keeps a null record, so Remove and
  // ApplySettings pass over it.
  for (Rigidbody* other : object.GetComponents<Rigidbody>()) {
    if (other != &rigidbody && other->record_ != nullptr) {
      Log::Error(object.name() + " already has a live Rigidbody; the second one takes no part in physics");
      return;
    }
  }
  rigidbody.record_ = &mirror_->Add(rigidbody);
  // The colliders on and below it may move with it from now on, rather than with a body above or as
  // level geometry.
  for (Collider* collider : object.GetComponentsInChildren<Collider>()) {
    if (collider->record_ != nullptr) mirror_->Resolve(*collider->record_);
  }
}

void PhysicsWorld::Remove(Rigidbody& rigidbody) {
  if (rigidbody.record_ == nullptr) return;
  mirror_->Remove(*rigidbody.record_);
  rigidbody.record_ = nullptr;
}

void PhysicsWorld::ApplySettings(Rigidbody& rigidbody) {
  if (rigidbody.record_ != nullptr) mirror_->ApplySettings(*rigidbody.record_);
}

// --- Steps

void PhysicsWorld::FixedStep(World&, float seconds) {
  // Changes game code made since the last step must reach the scenes before they move.
  mirror_->Sync();
  for (auto& [id, scene] : mirror_->scenes())
    scene->Step(seconds);
  mirror_->WriteBack();
  // New contacts of all scenes go into one list before any is delivered, so no handler runs while
  // the scenes are still being read.
  began_.clear();
  for (auto& [id, scene] : mirror_->scenes())
    scene->contacts().Update(*scene->world().getDispatcher(), began_);
  Deliver(began_);
}

// Works in two passes, because the records in `began` are valid only until game code runs. The
// first copies what each receiver needs into deliveries, the second makes the calls.
void PhysicsWorld::Deliver(const std::vector<ContactBegin>& began) {
  struct Delivery {
    Ref<Behaviour> receiver;
    Contact contact;
    bool trigger;
  };
  std::vector<Delivery> deliveries;
  auto addSide = [&](const ColliderRecord& self, const ColliderRecord& other, glm::vec3 point,
                     glm::vec3 normal, bool trigger) {
    const Contact contact{detail::ObjectOf(other), other.collider, self.collider, point, normal};
    auto addBehaviours = [&](SceneObject& object) {
      for (size_t i = 0; i < object.componentCount(); ++i) {
        Behaviour* behaviour = object.component(i).AsBehaviour();
        // Behaviours that are disabled now get no delivery, even if a handler enables them during
        // the second pass.
        if (behaviour != nullptr && behaviour->isActiveAndEnabled())
          deliveries.push_back({*behaviour, contact, trigger});
      }
    };
    SceneObject& own = self.collider->sceneObject();
    SceneObject& body = detail::ObjectOf(self);
    addBehaviours(own);
    // For a collider on a child, the behaviours of the child and of the body's object are both
    // told. Without this test, a collider on the body's own object would be reported there twice.
    if (&body != &own) addBehaviours(body);
  };
  for (const ContactBegin& begin : began) {
    if (!begin.first->collider || !begin.second->collider) continue;
    // One trigger is enough to make it a trigger pair for both sides.
    const bool trigger = begin.first->key.isTrigger || begin.second->key.isTrigger;
    addSide(*begin.first, *begin.second, begin.point, begin.normal, trigger);
    // Each receiver gets the normal that points towards itself: if the first side gets (0, 1, 0),
    // the second gets (0, -1, 0).
    addSide(*begin.second, *begin.first, begin.point, -begin.normal, trigger);
  }
  // Game code from here on: only handles are used.
  for (const Delivery& delivery : deliveries) {
    Behaviour* receiver = delivery.receiver.Get();
    // Checked again, since an earlier handler in this loop may have destroyed or disabled the
    // receiver.
    if (receiver == nullptr || !receiver->isActiveAndEnabled()) continue;
    if (delivery.trigger) {
      // The trigger call needs the other collider itself and is dropped once that is gone. A
      // contact is still delivered then, so its receiver has to check the handles.
      if (Collider* other = delivery.contact.otherCollider.Get())
        internal::Access::TriggerBegin(*receiver, *other);
    } else {
      internal::Access::ContactBegin(*receiver, delivery.contact);
    }
  }
}

// --- Queries: the input is checked here, the tests themselves are detail::CastRay and SweepCapsule

std::optional<RaycastHit> PhysicsWorld::Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                                QueryTriggers triggers, const SceneObject* ignore) {
  // An infinite maxDistance is accepted, as the reach is capped further down; only NaN is refused.
  if (!PhysicsPose::InWorld(origin) || !IsFinite(direction) || std::isnan(maxDistance)) {
    Log::Error("Raycast from " + VectorText(origin) + " along " + VectorText(direction) +
               " was not made: not a number, or far out of the world");
    return std::nullopt;
  }
  const float length = glm::length(direction);
  // The direction may have any length but is divided by it below, so one close to zero is turned
  // away.
  if (length < 1e-6f) {
    Log::Error("Raycast from " + VectorText(origin) + " was not made: its direction has no length");
    return std::nullopt;
  }
  if (maxDistance <= 0.0f) return std::nullopt;
  const float reach = std::min(maxDistance, kMaxQueryDistance);
  // From the origin, direction (0, 0, 2) with a reach of 10 ends at (0, 0, 10).
  const glm::vec3 to = origin + direction / length * reach;
  // The sync comes after the checks, so a refused call does not cause one.
  mirror_->SyncForQuery();
  const auto found =
      detail::CastRay(mirror_->scenes(), origin, to,
                      triggers == QueryTriggers::Collide ? group::kAll : group::kSolid, ignore);
  if (!found) return std::nullopt;
  // The hit comes as a fraction of the ray: 0.25 of a reach of 8 is a distance of 2.
  return RaycastHit{detail::ObjectOf(*found->record), found->record->collider, found->point, found->normal,
                    found->fraction * reach};
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                                 QueryTriggers triggers, const SceneObject* ignore) {
  // A refused call and a ray without hits both give an empty list; only the log tells them apart.
  if (!PhysicsPose::InWorld(origin) || !IsFinite(direction) || std::isnan(maxDistance)) {
    Log::Error("RaycastAll from " + VectorText(origin) + " along " + VectorText(direction) +
               " was not made: not a number, or far out of the world");
    return {};
  }
  const float length = glm::length(direction);
  if (length < 1e-6f) {
    Log::Error("RaycastAll from " + VectorText(origin) + " was not made: its direction has no length");
    return {};
  }
  if (maxDistance <= 0.0f) return {};
  const float reach = std::min(maxDistance, kMaxQueryDistance);
  const glm::vec3 to = origin + direction / length * reach;
  mirror_->SyncForQuery();
  std::vector<RaycastHit> hits;
  for (const detail::QueryHit& found :
       detail::CastRayAll(mirror_->scenes(), origin, to,
                          triggers == QueryTriggers::Collide ? group::kAll : group::kSolid, ignore)) {
    // Hits stay in the order CastRayAll gives them; nothing is sorted here.
    hits.push_back(RaycastHit{detail::ObjectOf(*found.record), found.record->collider, found.point,
                              found.normal, found.fraction * reach});
  }
  return hits;
}

// A miss, a refused call and a segment of almost no length all return false with `to`, so the
// point is filled in every case.
StaticHit PhysicsWorld::ClosestStaticHit(glm::vec3 from, glm::vec3 to) {
  if (!PhysicsPose::InWorld(from) || !PhysicsPose::InWorld(to)) {
    Log::Error("ClosestStaticHit from " + VectorText(from) + " to " + VectorText(to) +
               " was not made: not a number, or far out of the world");
    return {false, to};
  }
  if (glm::distance(from, to) < 1e-6f) return {false, to};
  mirror_->SyncForQuery();
  // The segment is tested at its full length; kMaxQueryDistance is not applied here.
  const auto found = detail::CastRay(mirror_->scenes(), from, to, group::kStatic, nullptr);
  return found ? StaticHit{true, found->point} : StaticHit{false, to};
}

std::optional<RaycastHit> PhysicsWorld::CapsuleSweep(glm::vec3 pointA, glm::vec3 pointB, float radius,
                                                     glm::vec3 direction, float distance,
                                                     const SceneObject* ignore) {
  // The radius test is negated so that NaN is refused too. A bad radius ends the query, whereas a
  // collider's is replaced by a limit.
  if (!PhysicsPose::InWorld(pointA) || !PhysicsPose::InWorld(pointB) || !IsFinite(direction) ||
      !(radius > 0.0f && radius <= Collider::kMaximumSize) || std::isnan(distance)) {
    Log::Error("CapsuleSweep between " + VectorText(pointA) + " and " + VectorText(pointB) + " of radius " +
               NumberText(radius) + " along " + VectorText(direction) +
               " was not made: not a number, far out of the world, or no radius");
    return std::nullopt;
  }
  const float length = glm::length(direction);
  if (length < 1e-6f) {
    Log::Error("CapsuleSweep from " + VectorText(pointA) + " was not made: its direction has no length");
    return std::nullopt;
  }
  if (distance <= 0.0f) return std::nullopt;
  const float reach = std::min(distance, kMaxQueryDistance);
  mirror_->SyncForQuery();
  // The sweep takes a unit direction and a reach, where the ray casts take an end point.
  const auto found =
      detail::SweepCapsule(mirror_->scenes(), pointA, pointB, radius, direction / length, reach, ignore);
  if (!found) return std::nullopt;
  // The distance is measured along the sweep, not from pointA to the point that was hit.
  return RaycastHit{detail::ObjectOf(*found->record), found->record->collider, found->point, found->normal,
                    found->fraction * reach};
}

}  // namespace engine
