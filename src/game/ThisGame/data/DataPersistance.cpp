#include "game/ThisGame/data/DataPersistance.hpp"
#include "engine/reflect/TypeBuilder.hpp"

#include "engine/platform/Preferences.hpp"
#include "game/ThisGame/data/CharacterData.hpp"
#include "game/ThisGame/data/CharacterDataPersistance.hpp"
#include "game/ThisGame/data/CharacterUpgradesDataPersistance.hpp"
#include "game/ThisGame/data/DataHolder.hpp"
#include "game/ThisGame/data/EconomyData.hpp"
#include "game/ThisGame/data/LevelData.hpp"
#include "game/ThisGame/data/LevelDataPersistance.hpp"
#include "game/ThisGame/data/PreferenceStore.hpp"
#include "game/ThisGame/data/SelectedCharacterPersistance.hpp"

DataPersistance::DataPersistance() = default;
DataPersistance::~DataPersistance() = default;

void DataPersistance::Describe(
    engine::TypeBuilder<DataPersistance,
                        Harrowdale::Common::Singleton::SingletonPersistant<DataPersistance>>&) {}

void DataPersistance::OnCreate() {
  SingletonPersistant::OnCreate();
  // The rest runs for a duplicate too: it reloads the stored values into the shared assets.
  charData = DataHolder::GetCharacterData();
  levelData = DataHolder::GetLevelData();
  ApplyInstallationDefaults();
  // A missing asset was reported by the loader; its group is then neither saved nor loaded.
  if (levelData) levelDataPersistance = std::make_unique<LevelDataPersistance>(levelData);
  if (charData) characterDataPersistance = std::make_unique<CharacterDataPersistance>(charData);
  if (charData) charUpgradesDataPersistance = std::make_unique<CharacterUpgradesDataPersistance>(charData);
  if (charData) selectedCharacterPersistance = std::make_unique<SelectedCharacterPersistance>(charData);

  engine::Preferences& store = PreferenceStore();
  if (store.HasKey(FIRST_TIME_KEY)) {
    LoadLevelData();
    LoadCharacterData();
    LoadCharacterUpgradesData();
    LoadSelectedCharacter();
  } else {
    SaveLevelData();
    SaveCharacterData();
    SaveCharacterUpgradesData();
    SaveSelectedCharacter();
    store.SetInt(FIRST_TIME_KEY, 1);
  }
}

// Once per installation, before the first snapshot records them: the authored character values and
// the starting money. Each is guarded by its own key, so later start-ups leave the stored state alone.
void DataPersistance::ApplyInstallationDefaults() {
  if (charData) charData->InitializeData();
  if (std::shared_ptr<EconomyData> economy = DataHolder::GetEconomyData()) economy->InitializeData();
}

void DataPersistance::SaveLevelData() {
  if (levelDataPersistance) levelDataPersistance->SaveData();
}

void DataPersistance::LoadLevelData() {
  if (levelDataPersistance) levelDataPersistance->LoadData();
}

void DataPersistance::SaveCharacterData() {
  if (characterDataPersistance) characterDataPersistance->SaveData();
}

void DataPersistance::LoadCharacterData() {
  if (characterDataPersistance) characterDataPersistance->LoadData();
}

void DataPersistance::SaveCharacterUpgradesData() {
  if (charUpgradesDataPersistance) charUpgradesDataPersistance->SaveData();
}

void DataPersistance::LoadCharacterUpgradesData() {
  if (charUpgradesDataPersistance) charUpgradesDataPersistance->LoadData();
}

void DataPersistance::SaveSelectedCharacter() {
  if (selectedCharacterPersistance) selectedCharacterPersistance->SaveData();
}

void DataPersistance::LoadSelectedCharacter() {
  if (selectedCharacterPersistance) selectedCharacterPersistance->LoadData();
}
