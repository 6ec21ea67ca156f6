#pragma once

#include <memory>

#include "engine/content/Picture.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/StaticEvent.hpp"
#include "engine/scene/Subscription.hpp"
#include "game/ThisGame/player/KX_CharacterHealth.hpp"

// Turns the player's death, and the weapon now in hand, into static events.
class PlayerEvents : public engine::Behaviour {
 public:
  static inline engine::StaticEvent<PlayerEvents, std::shared_ptr<const engine::Picture>> OnWeaponChanged;
  static inline engine::StaticEvent<PlayerEvents> OnPlayerDead;

  engine::Ref<KX_CharacterHealth> characterHealth;

  // Called by an event list of the character with the screen image of the weapon now in hand.
  void OnWeaponChange(std::shared_ptr<const engine::Picture> uiImage);

  static void Describe(engine::TypeBuilder<PlayerEvents, engine::Behaviour>& t);

 protected:
  void OnCreate() override;

 private:
  void OnPlayerDied();

  engine::Subscription death_{*this};
};
