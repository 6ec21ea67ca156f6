/*
 * Gives the shooter tests a world with a floor and helpers that build boxes, characters and guns
 * in code. Character comes first, since Arm, controller and health work on the motor it returns.
 * The objects belong to the test's world, and the helpers hand out references into it.
 */
#pragma once

#include <string>

#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/CapsuleCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/scene/World.hpp"
#include "kits/shooter/CharacterHealth.hpp"
#include "kits/shooter/CharacterInventory.hpp"
#include "kits/shooter/CharacterMotor.hpp"
#include "kits/shooter/Gun.hpp"
#include "kits/shooter/Melee.hpp"
#include "kits/shooter/ThirdPersonController.hpp"
#include "support/WorldTest.hpp"

namespace shootertest {

// A flat floor (its top at y = 0) and characters built in code as the shipped ones are: a solid
// capsule on a kinematic body, a health, a motor and a controller.
class ShooterTest : public WorldTest {
 protected:
  // Runs before the members of a derived fixture are built, so characters created there already
  // have ground under them.
  ShooterTest() { Box("Floor", {0, -0.5f, 0}, {200, 1, 200}); }

  // The position is the middle of the box, and the size goes to the collider, not to the
  // transform's scale.
  engine::SceneObject& Box(const std::string& name, glm::vec3 position, glm::vec3 size) {
    engine::SceneObject& box = world().CreateObject(name);
    box.transform().SetPosition(position);
    box.AddComponent<engine::BoxCollider>().size = size;
    return box;
  }

  shooter::CharacterMotor& Character(const std::string& name, glm::vec3 position,
                                     const std::string& tag = "Enemy", float health = 100.0f) {
    engine::SceneObject& object = world().CreateObject(name);
    object.SetTag(tag);
    object.transform().SetPosition(position);
    auto& capsule = object.AddComponent<engine::CapsuleCollider>();
    capsule.radius = 0.35f;
    capsule.height = 1.8f;
    // Half the height of 1.8, so the capsule reaches from 0 to 1.8 and a character's position is
    // at its feet.
    capsule.center = {0, 0.9f, 0};
    object.AddComponent<engine::Rigidbody>().SetKinematic(true);
    auto& life = object.AddComponent<shooter::CharacterHealth>();
    life.MaxHealth = life.Health = health;
    auto& motor = object.AddComponent<shooter::CharacterMotor>();
    object.AddComponent<shooter::ThirdPersonController>();
    return motor;
  }

  // A gun in the character's right hand, as the first weapon of its inventory, taken in hand.
  shooter::Gun& Arm(shooter::CharacterMotor& motor, float damage = 10.0f) {
    engine::SceneObject& item = world().CreateObject("Gun", &motor.sceneObject());
    item.transform().SetLocalPosition({0.3f, 1.4f, 0.4f});
    auto& gun = item.AddComponent<shooter::Gun>();
    gun.Damage = damage;
    // No random spread: tests that count hits need shots to go where they are aimed.
    gun.Spread = 0.0f;
    shooter::WeaponDescription weapon;
    weapon.RightItem = item;
    auto* inventory = motor.GetComponent<shooter::CharacterInventory>();
    // Created with the first gun only; arming the same character again adds to the same inventory.
    if (inventory == nullptr) inventory = &motor.sceneObject().AddComponent<shooter::CharacterInventory>();
    inventory->Weapons.push_back(weapon);
    motor.InputEquip(weapon);
    return gun;
  }

  // The result is dereferenced unchecked, so the motor must come from Character, which adds the
  // controller.
  shooter::ThirdPersonController& controller(shooter::CharacterMotor& motor) {
    return *motor.GetComponent<shooter::ThirdPersonController>();
  }
  shooter::CharacterHealth& health(shooter::CharacterMotor& motor) { return *motor.health(); }
};

}  // namespace shootertest
