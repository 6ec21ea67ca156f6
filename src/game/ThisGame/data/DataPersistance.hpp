#pragma once

#include <memory>
#include <string_view>

#include "engine/scene/Subscription.hpp"
#include "game/Harrowdale/Common/Singleton/SingletonPersistant.hpp"
#include "game/ThisGame/data/CharacterPurchaser.hpp"
#include "game/ThisGame/data/CharacterUpgrades.hpp"
#include "game/ThisGame/data/LevelUnlocker.hpp"
#include "game/ThisGame/shop/CharacterSelection.hpp"

class CharacterData;
class CharacterDataPersistance;
class CharacterUpgradesDataPersistance;
class LevelData;
class LevelDataPersistance;
class SelectedCharacterPersistance;

// Stores and restores the live character and level data in the preference store; lives for the
// whole run. When created it applies the once-only defaults of a fresh installation (the authored
// character values and the starting money), then loads everything stored before, or on the very
// first start stores a first snapshot. Afterwards it saves a group of data whenever the event that
// changes the group is published: upgrades on OnUpgrade, character locks on a character purchase,
// level snapshots on a level unlock, and the character chosen for play when one is chosen (restored
// at the next start, where it is still unlocked).
//
// A duplicate (a scene holding one loaded again) removes itself, yet still loads the stored values
// into the shared data assets once more.
class DataPersistance : public Harrowdale::Common::Singleton::SingletonPersistant<DataPersistance> {
 public:
  static constexpr std::string_view FIRST_TIME_KEY = "SettingDataForTheFirstTime";

  std::shared_ptr<LevelData> levelData;
  std::shared_ptr<CharacterData> charData;
  std::unique_ptr<LevelDataPersistance> levelDataPersistance;
  std::unique_ptr<CharacterDataPersistance> characterDataPersistance;
  std::unique_ptr<CharacterUpgradesDataPersistance> charUpgradesDataPersistance;
  std::unique_ptr<SelectedCharacterPersistance> selectedCharacterPersistance;

  DataPersistance();
  ~DataPersistance() override;

  static void Describe(
      engine::TypeBuilder<DataPersistance,
                          Harrowdale::Common::Singleton::SingletonPersistant<DataPersistance>>& t);

 protected:
  void OnCreate() override;

 private:
  void ApplyInstallationDefaults();
  void SaveLevelData();
  void LoadLevelData();
  void SaveCharacterData();
  void LoadCharacterData();
  void SaveCharacterUpgradesData();
  void LoadCharacterUpgradesData();
  void SaveSelectedCharacter();
  void LoadSelectedCharacter();

  engine::Subscription upgrade_{*this, CharacterUpgrades::OnUpgrade,
                                &DataPersistance::SaveCharacterUpgradesData};
  engine::Subscription characterPurchase_{*this, CharacterPurchaser::OnCharacterPurchaseSuccess,
                                          &DataPersistance::SaveCharacterData};
  engine::Subscription levelUnlock_{*this, LevelUnlocker::OnLevelUnlock, &DataPersistance::SaveLevelData};
  engine::Subscription characterSelected_{*this, CharacterSelection::OnCharacterSelected,
                                          &DataPersistance::SaveSelectedCharacter};
};
