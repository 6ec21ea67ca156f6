/*
 * Sends a straight line through the physics world and settles, collider by collider, whether the
 * shot goes on, stops harmlessly or does damage. Fire walks the ray's hits and asks PassageAt
 * about each; the first answer other than Through ends the shot and fills the result. This relies
 * on RaycastAll giving its hits nearest first.
 */
#include "kits/shooter/Shot.hpp"

#include "engine/physics/Collider.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/scene/World.hpp"
#include "kits/shooter/BodyPartHealth.hpp"
#include "kits/shooter/CharacterHealth.hpp"
#include "kits/shooter/DeliverHit.hpp"

namespace shooter {
namespace {

// Through lets the shot go on to the next collider, Absorbed ends it without damage, and Struck
// ends it and delivers the hit.
enum class Passage { Through, Absorbed, Struck };

// Without a shooter there are no sides, so the shot can hurt anyone. Two roots tagged "Untagged"
// do not count as allies either.
bool SameSide(const engine::SceneObject* shooter, const CharacterHealth& health) {
  if (shooter == nullptr) return false;
  const std::string& tag = shooter->transform().root().sceneObject().tag();
  return tag != "Untagged" && tag == health.transform().root().sceneObject().tag();
}

// What a shot does at one collider along its way.
Passage PassageAt(engine::Collider& collider, const engine::SceneObject* shooter) {
  engine::SceneObject& struck = collider.sceneObject();
  CharacterHealth* health = struck.GetComponentInParent<CharacterHealth>();
  // A hit box may name a health other than the one found among its parents; the named one wins.
  if (auto* bodyPart = struck.GetComponent<BodyPartHealth>(); bodyPart != nullptr && bodyPart->target())
    health = bodyPart->target();
  if (collider.isTrigger) {
    if (health == nullptr || struck.GetComponent<BodyPartHealth>() == nullptr) return Passage::Through;
    if (health->IsDead()) return Passage::Through;
    return SameSide(shooter, *health) ? Passage::Absorbed : Passage::Struck;
  }
  if (health == nullptr) return Passage::Absorbed;  // a wall
  // Asked before the side, so that a dead ally does not stop the shot.
  if (health->IsDead()) return Passage::Through;
  if (SameSide(shooter, *health)) return Passage::Absorbed;
  // The body of a character whose hit boxes take its hits: on to the boxes inside.
  if (!health->RegisterHits && struck.GetComponent<BodyPartHealth>() == nullptr) return Passage::Through;
  return Passage::Struck;
}

}  // namespace

ShotResult Shot::Fire(engine::World& world) const {
  ShotResult result;
  const float length = glm::length(direction);
  // Written as negations so that a NaN length or distance is turned away too, along with a
  // direction too short to normalise.
  if (!(length > 1e-6f) || !(distance > 0.0f)) return result;
  const glm::vec3 unit = direction / length;
  const engine::SceneObject* ignore = shooter.Get();
  for (const engine::RaycastHit& along : world.Get<engine::PhysicsWorld>().RaycastAll(
           origin, unit, distance, engine::QueryTriggers::Collide, ignore)) {
    engine::Collider* collider = along.collider.Get();
    if (collider == nullptr) continue;
    const Passage passage = PassageAt(*collider, ignore);
    if (passage == Passage::Through) continue;
    result.struck = true;
    result.point = along.point;
    result.normal = along.normal;
    result.object = collider->sceneObject();
    if (passage == Passage::Struck) {
      // A copy, since Fire is const and the same Shot can be fired again with its hit unchanged.
      Hit delivered = hit;
      delivered.point = along.point;
      delivered.normal = along.normal;
      delivered.direction = unit;
      result.damaged = DeliverHit(collider->sceneObject(), delivered);
    }
    return result;
  }
  return result;
}

}  // namespace shooter
