#pragma once

#include "engine/content/EventList.hpp"
#include "engine/scene/Behaviour.hpp"

namespace shooter {

// A blade or a club in a character's hand. A swing strikes `HitDelay` seconds after it starts, the
// first thing within `Distance` ahead of the chest (in the direction the character looks, tilted
// by its vertical melee angle), and the next swing may start `Cooldown` seconds after this one.
class Melee : public engine::Behaviour {
 public:
  float Damage = 30.0f;
  float Distance = 1.8f;
  float HitDelay = 0.25f;
  float Cooldown = 0.7f;
  // Calls made each time a motor takes this weapon in hand.
  engine::EventList Equipped;

  static void Describe(engine::TypeBuilder<Melee, engine::Behaviour>& t);
};

}  // namespace shooter
