/*
 * Runs ray and capsule sweep tests in each scene's Bullet world in turn and merges what they
 * report into one answer. Bullet drives each test through a callback object: needsCollision first
 * drops objects held wholly under the ignored one, then addSingleResult maps a reported hit to its
 * ColliderRecord and refuses or keeps it. Each world gets the same start and end, so fractions
 * from different worlds can be compared directly and the smallest is nearest. The worlds are not
 * updated here, so hits reflect the shapes and poses Bullet was last given.
 */
#include "engine/physics/internal/PhysicsQueries.hpp"

#include <algorithm>

#include "engine/physics/Collider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/physics/internal/BulletMath.hpp"
#include "engine/physics/internal/PhysicsRecords.hpp"
#include "engine/physics/internal/PhysicsScene.hpp"
#include "engine/scene/SceneObject.hpp"

namespace engine::detail {

namespace {

bool Ignored(const ColliderRecord& record, const SceneObject* ignore) {
  // A record whose collider reference gives null is refused even when there is no object to
  // ignore.
  const Collider* collider = record.collider.Get();
  return collider == nullptr || (ignore != nullptr && collider->transform().IsChildOf(ignore->transform()));
}

// Whether everything a collision object holds is under the ignored object, so that Bullet need not
// test it at all. A character's sweeps start inside its own capsule, and the exact test of a shape
// starting inside another is the slowest Bullet has.
bool WhollyIgnored(const btBroadphaseProxy* proxy, const SceneObject* ignore) {
  if (ignore == nullptr) return false;
  const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
  const Component* owner = nullptr;
  // The user index tells which record type the user pointer holds, so it must be read before the
  // cast. An object of neither kind leaves `owner` null and goes on to the exact test.
  switch (static_cast<MemberKind>(object->getUserIndex())) {
    case MemberKind::Collider:
      owner = static_cast<const ColliderRecord*>(object->getUserPointer())->collider.Get();
      break;
    case MemberKind::Body:
      // A body's colliders are all under its object.
      owner = static_cast<const BodyRecord*>(object->getUserPointer())->rigidbody.Get();
      break;
    case MemberKind::None:
      break;
  }
  return owner != nullptr && owner->transform().IsChildOf(ignore->transform());
}

// A Bullet result callback that passes over what lies wholly under the ignored object.
template <typename Callback>
struct Ignoring : Callback {
  explicit Ignoring(const SceneObject* ignored) : ignore(ignored) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    // Bullet's group and mask check comes first, so the hierarchy is looked at only for objects
    // that pass it.
    return Callback::needsCollision(proxy) && !WhollyIgnored(proxy, ignore);
  }

  // The collider a result names, or null when it is none of ours or lies under the ignored object.
  ColliderRecord* Accepted(const btCollisionObject* object,
                           const btCollisionWorld::LocalShapeInfo* shape) const {
    // For a compound shape Bullet puts the child's index in m_triangleIndex: 2 names the third
    // part of a body. Without shape info, -1 makes ColliderAt return null for a body, while a
    // collider with its own object is found whatever the index.
    ColliderRecord* hit = ColliderAt(object, shape != nullptr ? shape->m_triangleIndex : -1);
    return hit != nullptr && !Ignored(*hit, ignore) ? hit : nullptr;
  }

  static btVector3 WorldNormal(const btCollisionObject* object, const btVector3& normal, bool inWorldSpace) {
    // Only the rotation is applied, since a normal is a direction and must not be shifted by the
    // object's position.
    return inWorldSpace ? normal : object->getWorldTransform().getBasis() * normal;
  }

  const SceneObject* ignore;
};

struct ClosestRay final : Ignoring<btCollisionWorld::RayResultCallback> {
  ClosestRay(int mask, const SceneObject* ignored) : Ignoring(ignored) {
    // Bullet's filter must agree both ways: the object's group with this mask, and this group with
    // the object's mask. Claiming every group leaves the choice to `mask` for objects whose own
    // mask admits any of them.
    m_collisionFilterGroup = group::kAll;
    m_collisionFilterMask = mask;
  }

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
    ColliderRecord* hit = Accepted(result.m_collisionObject, result.m_localShapeInfo);
    // Returning the fraction unchanged lets the ray pass through a refused hit. If one at 0.3 is
    // refused while the closest is still 1, a collider at 0.7 can still be found.
    if (hit == nullptr) return m_closestHitFraction;
    m_closestHitFraction = result.m_hitFraction;
    m_collisionObject = result.m_collisionObject;
    record = hit;
    normal = WorldNormal(result.m_collisionObject, result.m_hitNormalLocal, normalInWorldSpace);
    return result.m_hitFraction;
  }

  ColliderRecord* record = nullptr;
  btVector3 normal{0, 0, 0};
};

struct EveryRayHit final : Ignoring<btCollisionWorld::RayResultCallback> {
  EveryRayHit(int mask, const SceneObject* ignored) : Ignoring(ignored) {
    m_collisionFilterGroup = group::kAll;
    m_collisionFilterMask = mask;
  }

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
    ColliderRecord* hit = Accepted(result.m_collisionObject, result.m_localShapeInfo);
    if (hit == nullptr) return m_closestHitFraction;
    hits.push_back({hit, result.m_hitFraction,
                    WorldNormal(result.m_collisionObject, result.m_hitNormalLocal, normalInWorldSpace)});
    // Not narrowed: every collider along the whole ray is wanted.
    return m_closestHitFraction;
  }

  struct Found {
    ColliderRecord* record;
    float fraction;
    btVector3 normal;
  };
  // In the order Bullet reports them, not by distance, and one collider may appear several times.
  std::vector<Found> hits;
};

struct ClosestSweep final : Ignoring<btCollisionWorld::ConvexResultCallback> {
  ClosestSweep(glm::vec3 sweepDirection, const SceneObject* ignored)
      : Ignoring(ignored), direction(bullet::ToBullet(sweepDirection)) {
    m_collisionFilterGroup = group::kAll;
    m_collisionFilterMask = group::kSolid;
  }

  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override {
    ColliderRecord* hit = Accepted(result.m_hitCollisionObject, result.m_localShapeInfo);
    if (hit == nullptr) return m_closestHitFraction;
    // The normal faces against the motion when the shape runs into a surface. Moving along (1,0,0)
    // over a floor with normal (0,1,0) gives a dot product of 0, which is passed over; moving down
    // gives -1 and counts.
    const btVector3 surface =
        WorldNormal(result.m_hitCollisionObject, result.m_hitNormalLocal, normalInWorldSpace);
    // A surface the shape slides along or moves away from does not stop it (the ground under a
    // walking character).
    if (surface.dot(direction) >= -1e-4f) return m_closestHitFraction;
    // Narrowed only after the direction test, so that floor contact at fraction 0 cannot hide a
    // wall at 0.4.
    m_closestHitFraction = result.m_hitFraction;
    record = hit;
    normal = surface;
    // Despite the name, Bullet gives a convex sweep's hit point in world space, so it needs no
    // transform.
    point = result.m_hitPointLocal;
    return result.m_hitFraction;
  }

  btVector3 direction;
  ColliderRecord* record = nullptr;
  btVector3 normal{0, 0, 0};
  btVector3 point{0, 0, 0};
};

// The rotation that turns the y axis onto `axis` (a unit vector).
glm::quat RotationFromUp(glm::vec3 axis) {
  const float d = glm::dot(kUp, axis);
  // Near the opposite direction both 1 + d and the cross product approach zero, leaving nothing
  // usable to normalize.
  if (d < -0.99999f) return glm::quat(0.0f, 1.0f, 0.0f, 0.0f);  // half a turn about x
  const glm::vec3 c = glm::cross(kUp, axis);
  // With w = 1 + cosine and the cross product as the vector part, normalizing yields the
  // half-angle quaternion without trigonometry. For axis (1,0,0), d is 0 and c is (0,0,-1): a
  // quarter turn about -z, taking y to x.
  return glm::normalize(glm::quat(1.0f + d, c.x, c.y, c.z));
}

}  // namespace

std::optional<QueryHit> CastRay(const PhysicsMirror::Scenes& scenes, glm::vec3 from, glm::vec3 to, int mask,
                                const SceneObject* ignore) {
  std::optional<QueryHit> best;
  const btVector3 start = bullet::ToBullet(from);
  const btVector3 end = bullet::ToBullet(to);
  for (const auto& [id, scene] : scenes) {
    // A new callback for each world starts again at fraction 1 with no record.
    ClosestRay ray(mask, ignore);
    scene->world().rayTest(start, end, ray);
    // On equal fractions the earlier scene wins, which is the one with the lower id because the
    // map is ordered.
    if (ray.record == nullptr || (best && best->fraction <= ray.m_closestHitFraction)) continue;
    const float fraction = ray.m_closestHitFraction;
    best = QueryHit{ray.record, fraction, from + (to - from) * fraction,
                    glm::normalize(bullet::ToGlm(ray.normal))};
  }
  return best;
}

std::vector<QueryHit> CastRayAll(const PhysicsMirror::Scenes& scenes, glm::vec3 from, glm::vec3 to, int mask,
                                 const SceneObject* ignore) {
  std::vector<QueryHit> found;
  const btVector3 start = bullet::ToBullet(from);
  const btVector3 end = bullet::ToBullet(to);
  for (const auto& [id, scene] : scenes) {
    EveryRayHit ray(mask, ignore);
    scene->world().rayTest(start, end, ray);
    for (const EveryRayHit::Found& hit : ray.hits) {
      found.push_back(QueryHit{hit.record, hit.fraction, from + (to - from) * hit.fraction,
                               glm::normalize(bullet::ToGlm(hit.normal))});
    }
  }
  // Nearest first; a collider met more than once (a shape entered and left) counts at its nearest.
  std::stable_sort(found.begin(), found.end(),
                   [](const QueryHit& a, const QueryHit& b) { return a.fraction < b.fraction; });
  // As the hits are sorted, the first entry for a record is its nearest: A at 0.2, B at 0.5 and A
  // at 0.7 become A at 0.2 and B at 0.5.
  std::vector<QueryHit> unique;
  for (const QueryHit& hit : found) {
    const bool seen = std::any_of(unique.begin(), unique.end(),
                                  [&](const QueryHit& kept) { return kept.record == hit.record; });
    if (!seen) unique.push_back(hit);
  }
  return unique;
}

std::optional<QueryHit> SweepCapsule(const PhysicsMirror::Scenes& scenes, glm::vec3 pointA, glm::vec3 pointB,
                                     float radius, glm::vec3 direction, float reach,
                                     const SceneObject* ignore) {
  const glm::vec3 axis = pointB - pointA;
  const float span = glm::length(axis);
  // When the end points coincide there is no axis to divide out, and the capsule is then a ball,
  // for which any rotation serves.
  const glm::quat turn = span > 1e-6f ? RotationFromUp(axis / span) : kIdentity;
  const glm::vec3 middle = 0.5f * (pointA + pointB);
  // Bullet takes the distance between the ball centres, not the full height: a span of 1.2 with
  // radius 0.3 stands 1.8 tall.
  btCapsuleShape capsule(radius, span);
  const btTransform start = bullet::ToBullet(middle, turn);
  // Both ends share one rotation, so the capsule only slides. The fraction is then a share of
  // `reach`: 0.25 of a reach of 2 means it moved 0.5.
  const btTransform end = bullet::ToBullet(middle + direction * reach, turn);

  std::optional<QueryHit> best;
  for (const auto& [id, scene] : scenes) {
    ClosestSweep sweep(direction, ignore);
    scene->world().convexSweepTest(&capsule, start, end, sweep);
    if (sweep.record == nullptr || (best && best->fraction <= sweep.m_closestHitFraction)) continue;
    // The point is where the surfaces touch, not the capsule's centre at that moment.
    best = QueryHit{sweep.record, sweep.m_closestHitFraction, bullet::ToGlm(sweep.point),
                    glm::normalize(bullet::ToGlm(sweep.normal))};
  }
  return best;
}

}  // namespace engine::detail
