#pragma once

#include <memory>

#include "engine/core/Ref.hpp"
#include "engine/scene/Subscription.hpp"
#include "game/ThisGame/data/CharacterPurchaser.hpp"
#include "game/ThisGame/shop/CharacterSelection.hpp"

class CharacterData;
class EconomyData;

// The shop's browsing controller: turns the named buttons "NextCharacter", "PreviousCharacter",
// "SelectCharacter" and "UnlockCharacter" into browsing, choosing and buying, and shows the select
// button for an unlocked character and the unlock button for a locked one.
class CharacterSelectionUI : public engine::Behaviour {
 public:
  std::unique_ptr<CharacterSelection> characterSelection;
  std::unique_ptr<CharacterPurchaser> characterPurchaser;
  engine::Ref<engine::SceneObject> selectPlayerButton;
  engine::Ref<engine::SceneObject> unlockPlayerButton;
  std::shared_ptr<CharacterData> charData;
  std::shared_ptr<EconomyData> economyData;

  CharacterSelectionUI();
  ~CharacterSelectionUI() override;

  static void Describe(engine::TypeBuilder<CharacterSelectionUI, engine::Behaviour>& t);

 protected:
  void OnCreate() override;
  void OnStart() override;

 private:
  void OnUpdate() override;
  void Redraw();

  engine::Subscription showingChange_{*this, CharacterSelection::OnShowingCharacterChange,
                                      &CharacterSelectionUI::Redraw};
  engine::Subscription purchase_{*this, CharacterPurchaser::OnCharacterPurchaseSuccess,
                                 &CharacterSelectionUI::Redraw};
};
