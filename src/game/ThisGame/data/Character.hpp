#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/content/Picture.hpp"
#include "engine/content/TemplateRef.hpp"
#include "game/ThisGame/data/UpgradeArray.hpp"

// One playable character of the character data asset. Authored: its name (unique: it is part of
// preference keys), portrait, price, lock state of a fresh game, upgrade list and templates. Live:
// whether it is still locked, false on every load until the stored state or the defaults arrive.
class Character {
 public:
  std::string name;
  std::shared_ptr<const engine::Picture> HUDPortrait;
  // Money needed to unlock it.
  int32_t price = 0;
  bool defaultLockedStatus = false;
  // One entry per attribute; shared by every copy of this record.
  UpgradeArray upgrades;
  // The model the shop shows.
  engine::TemplateRef SelectionPrefab;
  // The playable character a level creates.
  engine::TemplateRef GamePrefab;

  bool isLocked() const { return isLocked_; }
  void SetIsLocked(bool locked) { isLocked_ = locked; }

  // The defaults of a fresh game: the authored lock state, and each upgrade's default step, value and
  // price.
  void ResetLiveValues();

  static void Describe(engine::TypeBuilder<Character>& t);

 private:
  bool isLocked_ = false;
};
