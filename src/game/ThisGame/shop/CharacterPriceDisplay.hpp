/*
 * Declares a price label that has two reasons to redraw: the shop moves to another character, or a
 * character is bought. Both events lead to the same Redraw, which reads the current state and
 * needs no arguments.
 */
#pragma once

#include <memory>

#include "engine/core/Ref.hpp"
#include "engine/scene/Subscription.hpp"
#include "game/ThisGame/data/CharacterPurchaser.hpp"
#include "game/ThisGame/shop/CharacterSelection.hpp"

namespace engine {
class Text;
}
class CharacterData;

// The price of the character the shop shows, while it is locked; empty once it is unlocked.
class CharacterPriceDisplay : public engine::Behaviour {
 public:
  engine::Ref<engine::Text> text;
  std::shared_ptr<CharacterData> charData;

  static void Describe(engine::TypeBuilder<CharacterPriceDisplay, engine::Behaviour>& t);

 protected:
  void OnCreate() override;
  void OnStart() override;

 private:
  void Redraw();

  engine::Subscription showingChange_{*this, CharacterSelection::OnShowingCharacterChange,
                                      &CharacterPriceDisplay::Redraw};
  // Buying does not go through the browsing event, so without this the old price would stay until
  // the player browsed on.
  engine::Subscription purchase_{*this, CharacterPurchaser::OnCharacterPurchaseSuccess,
                                 &CharacterPriceDisplay::Redraw};
};
