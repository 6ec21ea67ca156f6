/*
 * Names the authored fields to the type builder and puts the live state back to its defaults. The
 * live lock is not among those fields; ResetLiveValues takes it from defaultLockedStatus.
 */
#include "game/ThisGame/data/Character.hpp"
#include "engine/reflect/TypeBuilder.hpp"

void Character::Describe(engine::TypeBuilder<Character>& t) {
  t.Field("name", &Character::name);
  t.Field("HUDPortrait", &Character::HUDPortrait);
  t.Field("price", &Character::price);
  t.Field("defaultLockedStatus", &Character::defaultLockedStatus);
  t.Field("upgrades", &Character::upgrades);
  t.Field("SelectionPrefab", &Character::SelectionPrefab);
  t.Field("GamePrefab", &Character::GamePrefab);
}

void Character::ResetLiveValues() {
  isLocked_ = defaultLockedStatus;
  for (Upgrade& upgrade : upgrades)
    upgrade.ResetLiveValues();
}
