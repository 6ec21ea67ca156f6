/*
 * Listens for the player's weapon changes and shows the picture that comes with each.
 */
#pragma once

#include <memory>

#include "engine/content/Picture.hpp"
#include "engine/core/Ref.hpp"
#include "engine/scene/Subscription.hpp"
#include "engine/ui/Image.hpp"
#include "game/ThisGame/level/PlayerEvents.hpp"

// The in-play display of the weapon in the player's hand.
class GameplayCanvas : public engine::Behaviour {
 public:
  // Optional: while it is not set, pictures are dropped and not kept for later.
  engine::Ref<engine::Image> currentWeaponImage;

  void SetCurrentWeaponImage(std::shared_ptr<const engine::Picture> image);

  static void Describe(engine::TypeBuilder<GameplayCanvas, engine::Behaviour>& t);

 private:
  // The event's picture goes straight to the public setter, so both share one path.
  engine::Subscription weaponChanged_{*this, PlayerEvents::OnWeaponChanged,
                                      &GameplayCanvas::SetCurrentWeaponImage};
};
