/*
 * Creates the character models once at start, then switches between them by hiding and showing, so
 * browsing creates nothing. The order of the list built by CreateModels is what Redraw indexes
 * with the showing character's index.
 */
#include "game/ThisGame/shop/CharacterDisplay.hpp"
#include "engine/reflect/TypeBuilder.hpp"
#include "engine/scene/RefCodec.hpp"

#include <string>

#include "engine/core/Log.hpp"
#include "game/ThisGame/data/CharacterData.hpp"
#include "game/ThisGame/data/DataHolder.hpp"

void CharacterDisplay::Describe(engine::TypeBuilder<CharacterDisplay, engine::Behaviour>& t) {
  t.Field("parent", &CharacterDisplay::parent);
  t.Field("spawnPoint", &CharacterDisplay::spawnPoint);
}

void CharacterDisplay::OnCreate() {
  charData = DataHolder::GetCharacterData();
}

void CharacterDisplay::OnStart() {
  // The models must exist before the first Redraw, which would otherwise find an empty list and
  // show nothing.
  CreateModels();
  Redraw();
}

void CharacterDisplay::CreateModels() {
  if (!charData) return;
  // These point into the character data's own list, so that list must not change before the loop
  // below has used them.
  std::vector<const engine::TemplateRef*> templates;
  for (size_t index = 0; index < charData->characters.size(); ++index) {
    const engine::TemplateRef& model = charData->characters[index].SelectionPrefab;
    if (!model) {
      engine::Log::Error("Selection Prefab is unassigned on Character " + std::to_string(index) +
                         " in CharacterData.");
      continue;
    }
    templates.push_back(&model);
  }
  const engine::Transform& at = spawnPoint ? *spawnPoint : transform();
  for (const engine::TemplateRef* model : templates)
    createdCharacters.emplace_back(model->Instantiate(at.position(), at.rotation(), parent.Get()));
}

void CharacterDisplay::Redraw() {
  // Hiding every model first means the previous index need not be remembered.
  for (const engine::Ref<engine::SceneObject>& model : createdCharacters) {
    if (model) model->SetActive(false);
  }
  if (!charData) return;
  const int32_t showing = charData->ShowingCharacterIndex();
  // With three models, an index of -1 or 3 stops here and leaves them all hidden; 0 to 2 go on.
  if (showing < 0 || static_cast<size_t>(showing) >= createdCharacters.size()) return;
  if (const engine::Ref<engine::SceneObject>& model = createdCharacters[static_cast<size_t>(showing)])
    model->SetActive(true);
}
