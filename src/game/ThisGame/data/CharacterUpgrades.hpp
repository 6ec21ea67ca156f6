#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/core/StaticEvent.hpp"

class CharacterData;

// Applies a bought step to an attribute of the character the shop shows: it listens to the upgrade
// purchaser's success events from its construction until its disable step (which its owner runs when
// the screen goes, and which destruction runs too), so each successful purchase applies exactly one
// step. A step spreads the remaining distance to the maximum evenly over the remaining steps; the
// truncated remainder is carried, so the last step lands on the maximum. Values are not clamped to
// the maximum, only kept within 32 bits.
class CharacterUpgrades {
 public:
  static inline engine::StaticEvent<CharacterUpgrades> OnUpgrade;

  explicit CharacterUpgrades(std::shared_ptr<CharacterData> charData);
  ~CharacterUpgrades();
  CharacterUpgrades(const CharacterUpgrades&) = delete;
  CharacterUpgrades& operator=(const CharacterUpgrades&) = delete;

  // Steps bought so far are fewer than the steps there are.
  bool CanUpgradeShowingCharacterHealth() const;
  bool CanUpgradeShowingCharacterSpeed() const;
  bool CanUpgradeShowingCharacterAttack() const;

  void UpgradeShowingCharacterHealth();
  void UpgradeShowingCharacterSpeed();
  void UpgradeShowingCharacterAttack();

  // Stops listening to the purchase events.
  void OnDisable();

 private:
  // The properties of one attribute of the showing character.
  struct Attribute {
    int32_t (CharacterData::*value)() const;
    void (CharacterData::*setValue)(int32_t);
    int32_t (CharacterData::*maxValue)() const;
    int32_t (CharacterData::*totalUpgrades)() const;
    int32_t (CharacterData::*currentUpgrade)() const;
    void (CharacterData::*setCurrentUpgrade)(int32_t);
    int32_t (CharacterData::*price)() const;
    void (CharacterData::*setPrice)(int32_t);
    int32_t (CharacterData::*priceIncrement)() const;
    std::string_view fullMessage;
  };
  static const Attribute kHealth;
  static const Attribute kSpeed;
  static const Attribute kAttack;

  bool CanUpgrade(const Attribute& attribute) const;
  void ApplyStep(const Attribute& attribute);

  std::shared_ptr<CharacterData> _charData;
  bool listening_ = false;
};
