/*
 * Declares a label that follows the shop's browsing: the scene supplies the text, creation fetches
 * the shared character data, and the subscription leads each change of the showing character to
 * the same Redraw that OnStart uses.
 */
#pragma once

#include <memory>

#include "engine/core/Ref.hpp"
#include "engine/scene/Subscription.hpp"
#include "game/ThisGame/shop/CharacterSelection.hpp"

namespace engine {
class Text;
}
class CharacterData;

// The name of the character the shop shows.
class CharacterNameDisplay : public engine::Behaviour {
 public:
  engine::Ref<engine::Text> nameText;
  std::shared_ptr<CharacterData> charData;

  static void Describe(engine::TypeBuilder<CharacterNameDisplay, engine::Behaviour>& t);

 protected:
  void OnCreate() override;
  void OnStart() override;

 private:
  void Redraw();

  engine::Subscription showingChange_{*this, CharacterSelection::OnShowingCharacterChange,
                                      &CharacterNameDisplay::Redraw};
};
