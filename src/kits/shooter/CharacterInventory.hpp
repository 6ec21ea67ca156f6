#pragma once

#include <cstdint>
#include <vector>

#include "engine/scene/Behaviour.hpp"
#include "kits/shooter/WeaponDescription.hpp"

namespace shooter {

// The weapons a character carries, in the order a player chooses them (weapon 1 is the first).
class CharacterInventory : public engine::Behaviour {
 public:
  std::vector<WeaponDescription> Weapons;
  // The weapon the character holds at the start: 1 for the first, 0 for none.
  int32_t StartWeapon = 1;

  static void Describe(engine::TypeBuilder<CharacterInventory, engine::Behaviour>& t);
};

}  // namespace shooter
