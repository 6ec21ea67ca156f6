/*
 * Creates the player's character from the shop data when the spawner starts, then announces it.
 * OnStart keeps the data in charData, which CreatePlayer reads for the selection and SetAttributes
 * reads again for the health figure. The order matters: the instance is stored in `player` and
 * given its bought figures before OnPlayerCreated goes out, so a listener meets a finished
 * character. Without data or a template the work stops early, `player` stays null and the event is
 * not raised.
 */
#include "game/ThisGame/player/CharacterSpawner.hpp"

#include <algorithm>
#include <optional>

#include "engine/core/Log.hpp"
#include "engine/reflect/TypeBuilder.hpp"
#include "engine/scene/SceneObject.hpp"
#include "game/ThisGame/data/CharacterData.hpp"
#include "game/ThisGame/data/DataHolder.hpp"
#include "kits/shooter/CharacterHealth.hpp"
#include "kits/shooter/CharacterMotor.hpp"
#include "kits/shooter/Gun.hpp"
#include "kits/shooter/Melee.hpp"

namespace {

// The result points into the character's own upgrades, so it must not be used after that character
// is gone.
const Upgrade* UpgradeOf(const Character& character, UpgradeType type) {
  const auto found = std::find_if(character.upgrades.begin(), character.upgrades.end(),
                                  [type](const Upgrade& upgrade) { return upgrade.type == type; });
  return found == character.upgrades.end() ? nullptr : &*found;
}

// The bought value over the default one; nothing when either is not a positive figure.
std::optional<float> RatioToDefault(const Upgrade* upgrade) {
  // The check also keeps a zero default out of the division. A bought 6 over a default 4 gives
  // 1.5; equal figures give 1, which changes nothing.
  if (upgrade == nullptr || upgrade->currentValue() <= 0 || upgrade->defaultCurrentValue <= 0) return {};
  return static_cast<float>(upgrade->currentValue()) / static_cast<float>(upgrade->defaultCurrentValue);
}

}  // namespace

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
  player = created;
  SetAttributes(selected, created);
  if (!OnPlayerCreated.empty()) OnPlayerCreated.Publish(created.transform());
}

void CharacterSpawner::SetAttributes(const Character& selected, engine::SceneObject& created) const {
  // Inactive parts are included, so that one switched on later already has the bought figures.
  const engine::FindOptions everything{.includeInactive = true};
  if (const Upgrade* health = UpgradeOf(selected, UpgradeType::Health);
      health && health->currentValue() > 0) {
    for (shooter::CharacterHealth* part :
         created.GetComponentsInChildren<shooter::CharacterHealth>(everything)) {
      part->MaxHealth = static_cast<float>(charData->SelectedCharacterHealth());
      part->Health = part->MaxHealth;
    }
  }
  if (const std::optional<float> speed = RatioToDefault(UpgradeOf(selected, UpgradeType::Speed))) {
    for (shooter::CharacterMotor* motor :
         created.GetComponentsInChildren<shooter::CharacterMotor>(everything)) {
      // One factor for all four keeps their proportions. It multiplies in place, so a second pass
      // over the same object would scale it twice.
      motor->WalkSpeed *= *speed;
      motor->RunSpeed *= *speed;
      motor->SprintSpeed *= *speed;
      motor->CrouchSpeed *= *speed;
    }
  }
  if (const std::optional<float> attack = RatioToDefault(UpgradeOf(selected, UpgradeType::Attack))) {
    for (shooter::Gun* gun : created.GetComponentsInChildren<shooter::Gun>(everything))
      gun->Damage *= *attack;
    for (shooter::Melee* melee : created.GetComponentsInChildren<shooter::Melee>(everything))
      melee->Damage *= *attack;
  }
}
