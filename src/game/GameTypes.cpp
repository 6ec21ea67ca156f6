#include "game/GameTypes.hpp"

#include "engine/EngineTypes.hpp"
#include "engine/scene/TypeRegistry.hpp"
#include "game/Demo/DemoDrone.hpp"
#include "game/Demo/DemoReloader.hpp"
#include "game/Demo/DemoScoreboard.hpp"
#include "game/Demo/DemoSpawner.hpp"
#include "game/Harrowdale/Common/SceneLoadingManager.hpp"
#include "game/Harrowdale/Essentials/BuildData.hpp"
#include "game/Harrowdale/HeyzapMediation/ConsentQuestion.hpp"
#include "game/Harrowdale/HeyzapMediation/HeyzapData.hpp"
#include "game/Harrowdale/HeyzapMediation/HeyzapSingleton.hpp"
#include "game/Harrowdale/HeyzapMediation/HouseAdView.hpp"
#include "game/Harrowdale/HeyzapMediation/ShowAdOnEnable.hpp"
#include "game/Harrowdale/HeyzapMediation/ShowBanner.hpp"
#include "game/Harrowdale/HeyzapMediation/ShowRewardAd.hpp"
#include "game/Harrowdale/Promo/PromoButton.hpp"
#include "game/Harrowdale/Promo/PromoData.hpp"
#include "game/ThisGame/data/CharacterAttributesDisplay.hpp"
#include "game/ThisGame/data/CharacterData.hpp"
#include "game/ThisGame/data/CharacterDisplay.hpp"
#include "game/ThisGame/data/CharacterNameDisplay.hpp"
#include "game/ThisGame/data/CharacterPriceDisplay.hpp"
#include "game/ThisGame/data/CharacterSelectionUI.hpp"
#include "game/ThisGame/data/CharacterUpgradesUI.hpp"
#include "game/ThisGame/data/DataPersistance.hpp"
#include "game/ThisGame/data/EconomyData.hpp"
#include "game/ThisGame/data/LevelData.hpp"
#include "game/ThisGame/data/LevelNameDisplay.hpp"
#include "game/ThisGame/data/LevelSelectionUI.hpp"
#include "game/ThisGame/data/MoneyDisplay.hpp"
#include "game/ThisGame/level/EnemyEvents.hpp"
#include "game/ThisGame/level/GameData.hpp"
#include "game/ThisGame/level/LevelManager.hpp"
#include "game/ThisGame/level/PlayerEvents.hpp"
#include "game/ThisGame/level/StoryMode.hpp"
#include "game/ThisGame/level/TimelineEvents.hpp"
#include "game/ThisGame/online/DisplayName.hpp"
#include "game/ThisGame/online/GameAnalyticsManager.hpp"
#include "game/ThisGame/online/Leaderboard.hpp"
#include "game/ThisGame/online/PlayFabManager.hpp"
#include "game/ThisGame/online/PlayerStats.hpp"
#include "game/ThisGame/online/UsernamesData.hpp"
#include "game/ThisGame/player/KX_CharacterHealth.hpp"
#include "kits/shooter/ShooterTypes.hpp"
#include "kits/touch/TouchTypes.hpp"

void RegisterGameTypes(engine::TypeRegistry& registry) {
  engine::RegisterEngineTypes(registry);
  shooter::RegisterTypes(registry);
  touch::RegisterTypes(registry);

  registry.Register<Harrowdale::Common::SceneLoadingManager>();
  registry.Register<GameAnalyticsManager>();
  registry.Register<PlayFabManager>();
  registry.Register<UsernamesData>();
  registry.Register<DisplayName>();
  registry.Register<Leaderboard>();
  registry.Register<PlayerStats>();
  registry.Register<GameData>();
  registry.Register<LevelManager>();
  registry.Register<StoryMode>();
  registry.Register<EnemyEvents>();
  registry.Register<PlayerEvents>();
  registry.Register<TimelineEvents>();
  registry.Register<KX_CharacterHealth>();

  registry.Register<CharacterData>();
  registry.Register<DataPersistance>();
  registry.Register<EconomyData>();
  registry.Register<LevelData>();
  registry.Register<CharacterSelectionUI>();
  registry.Register<CharacterDisplay>();
  registry.Register<CharacterNameDisplay>();
  registry.Register<CharacterPriceDisplay>();
  registry.Register<CharacterAttributesDisplay>();
  registry.Register<CharacterUpgradesUI>();
  registry.Register<MoneyDisplay>();
  registry.Register<LevelSelectionUI>();
  registry.Register<LevelNameDisplay>();

  // Ads.
  registry.Register<Harrowdale::HeyzapMediation::HeyzapData>();
  registry.Register<Harrowdale::HeyzapMediation::HeyzapSingleton>();
  registry.Register<Harrowdale::HeyzapMediation::ShowAdOnEnable>();
  registry.Register<Harrowdale::HeyzapMediation::ShowBanner>();
  registry.Register<Harrowdale::HeyzapMediation::ShowRewardAd>();
  registry.Register<Harrowdale::HeyzapMediation::ConsentQuestion>();
  registry.Register<Harrowdale::HeyzapMediation::HouseAdView>();

  // Links out of the game, and the build's identity.
  registry.Register<Harrowdale::Promo::PromoData>();
  registry.Register<Harrowdale::Promo::PromoButton>();
  registry.Register<Harrowdale::Essentials::BuildData>();

  registry.Register<demo::DemoDrone>();
  registry.Register<demo::DemoReloader>();
  registry.Register<demo::DemoScoreboard>();
  registry.Register<demo::DemoSpawner>();
}
