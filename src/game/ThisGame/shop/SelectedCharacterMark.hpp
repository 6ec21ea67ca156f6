#pragma once

#include <memory>

#include "engine/core/Ref.hpp"
#include "engine/scene/Subscription.hpp"
#include "game/ThisGame/shop/CharacterSelection.hpp"

class CharacterData;

// Marks the character the player plays with: `mark` shows exactly while the shop shows the selected
// character.
class SelectedCharacterMark : public engine::Behaviour {
 public:
  engine::Ref<engine::SceneObject> mark;

  static void Describe(engine::TypeBuilder<SelectedCharacterMark, engine::Behaviour>& t);

 protected:
  void OnCreate() override;
  void OnStart() override;

 private:
  void Redraw();

  std::shared_ptr<CharacterData> charData_;
  engine::Subscription showing_{*this, CharacterSelection::OnShowingCharacterChange,
                                &SelectedCharacterMark::Redraw};
  engine::Subscription selected_{*this, CharacterSelection::OnCharacterSelected,
                                 &SelectedCharacterMark::Redraw};
};
