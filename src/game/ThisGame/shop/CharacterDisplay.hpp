#pragma once

#include <memory>
#include <vector>

#include "engine/core/Ref.hpp"
#include "engine/scene/Subscription.hpp"
#include "game/ThisGame/shop/CharacterSelection.hpp"

class CharacterData;

// The shop's 3D model of the character it shows. Before its first frame it creates one model per
// character from the characters' selection templates, at the spawn point under `parent`, and shows
// the one of the showing character. Models are matched to characters by position, so every
// character needs a template; the models go with their scene.
class CharacterDisplay : public engine::Behaviour {
 public:
  std::shared_ptr<CharacterData> charData;
  engine::Ref<engine::Transform> parent;
  // Where the models stand; this object's own place when not set.
  engine::Ref<engine::Transform> spawnPoint;
  std::vector<engine::Ref<engine::SceneObject>> createdCharacters;

  static void Describe(engine::TypeBuilder<CharacterDisplay, engine::Behaviour>& t);

 protected:
  void OnCreate() override;
  void OnStart() override;

 private:
  void CreateModels();
  void Redraw();

  engine::Subscription showingChange_{*this, CharacterSelection::OnShowingCharacterChange,
                                      &CharacterDisplay::Redraw};
};
