/*
 * Creates the selected character on start, keeps a reference to it and then announces it. With no
 * character data or no assigned template it stops early: Player() stays null and no event is
 * raised.
 */
#include "game/ThisGame/player/CharacterSpawner.hpp"

#include "engine/core/Log.hpp"
#include "engine/reflect/TypeBuilder.hpp"
#include "game/ThisGame/data/CharacterData.hpp"
#include "game/ThisGame/data/DataHolder.hpp"

void CharacterSpawner::Describe(engine::TypeBuilder<CharacterSpawner, engine::Behaviour>&) {}

void CharacterSpawner::OnStart() {
  charData = DataHolder::GetCharacterData();
  CreatePlayer();
}

void CharacterSpawner::CreatePlayer() {
  // The loader has said why when the asset is missing.
  if (!charData) return;
  const Character selected = charData->SelectedCharacter();
  if (!selected.GamePrefab.assigned()) {
    engine::Log::Error("GamePrefab is unassigned of Character " + selected.name + " in CharacterData.");
    return;
  }
  engine::SceneObject& created =
      selected.GamePrefab.Instantiate(transform().position(), transform().rotation(), nullptr);
  // Set before the event, so handlers can already use Player().
  player = created;
  if (!OnPlayerCreated.empty()) OnPlayerCreated.Publish(created.transform());
}

void CharacterSpawner::SetAttributes() {}
