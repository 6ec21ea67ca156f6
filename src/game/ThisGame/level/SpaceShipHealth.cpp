/*
 * Takes a ship from its last hit to its removal: OnHit detects the end of its health, Fall hands
 * it from animation to physics, and OnContactBegin reacts to the ground.
 */
#include "game/ThisGame/level/SpaceShipHealth.hpp"

#include "engine/animation/Animation.hpp"
#include "engine/physics/Contact.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/reflect/TypeBuilder.hpp"
#include "engine/scene/World.hpp"

void SpaceShipHealth::Describe(engine::TypeBuilder<SpaceShipHealth, shooter::CharacterHealth>& t) {
  t.Field("isDead", &SpaceShipHealth::isDead);
  t.Field("airDestruction", &SpaceShipHealth::airDestruction);
  t.Field("groundDestruction", &SpaceShipHealth::groundDestruction);
}

void SpaceShipHealth::OnHit(const shooter::Hit& hit) {
  CharacterHealth::OnHit(hit);
  if (Health > 0.0f || isDead) return;
  // Set before the publish and the fall, so later hits on the wreck neither announce it again nor
  // add a second Rigidbody.
  isDead = true;
  OnDestroyed.Publish();
  Fall();
}

void SpaceShipHealth::Fall() {
  // An animation left running could keep moving the ship against the rigidbody added next.
  if (auto* flight = GetComponent<engine::Animation>()) flight->SetEnabled(false);
  sceneObject().AddComponent<engine::Rigidbody>().SetMass(kFallingMass);
  if (airDestruction)
    airDestruction.Instantiate(transform().position(), transform().rotation(), &transform());
}

// Any contact with the ground counts, shot down or not.
void SpaceShipHealth::OnContactBegin(const engine::Contact& contact) {
  if (!contact.other || !contact.other->CompareTag(kGroundTag)) return;
  if (groundDestruction) groundDestruction.Instantiate(transform().position(), transform().rotation());
  engine::Destroy(sceneObject(), kCrashDelay);
}
