/*
 * Fills one registry in a single pass: the engine's types, those of the two kits, then the game's
 * own, with one Register call per class. Each of those calls takes nothing but the class as a
 * template argument, so a game class is known here through its include and its line in the list,
 * and both must change together when one is added, renamed or dropped. Components and data assets
 * go through the same call. The function returns nothing; its effect is in the registry the caller
 * passes in.
 */
#include "game/GameTypes.hpp"

#include "engine/EngineTypes.hpp"
#include "engine/scene/TypeRegistry.hpp"
#include "game/Harrowdale/Common/SceneLoadingManager.hpp"
#include "game/Harrowdale/Common/UI/SplashLoading.hpp"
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
#include "game/Harrowdale/Skirmish/KX_PlayerWeapons_SO.hpp"
#include "game/Harrowdale/Skirmish/KX_ThirdPersonInput_ForVPad.hpp"
#include "game/ThisGame/data/CharacterData.hpp"
#include "game/ThisGame/data/DataPersistance.hpp"
#include "game/ThisGame/data/EconomyData.hpp"
#include "game/ThisGame/data/LevelData.hpp"
#include "game/ThisGame/level/BotExplode.hpp"
#include "game/ThisGame/level/ChallengeMode.hpp"
#include "game/ThisGame/level/ControlsHint.hpp"
#include "game/ThisGame/level/CutsceneController.hpp"
#include "game/ThisGame/level/DestroyOnDeath.hpp"
#include "game/ThisGame/level/EnemyEvents.hpp"
#include "game/ThisGame/level/EnemyHealthBar.hpp"
#include "game/ThisGame/level/EnemySpaceShip.hpp"
#include "game/ThisGame/level/FightHud.hpp"
#include "game/ThisGame/level/GameData.hpp"
#include "game/ThisGame/level/GameOverPanel.hpp"
#include "game/ThisGame/level/GameWinPanel.hpp"
#include "game/ThisGame/level/GameplayCanvas.hpp"
#include "game/ThisGame/level/GameplayObjectsController.hpp"
#include "game/ThisGame/level/GameplayPanel.hpp"
#include "game/ThisGame/level/LevelManager.hpp"
#include "game/ThisGame/level/MenuInterface.hpp"
#include "game/ThisGame/level/PauseMenu.hpp"
#include "game/ThisGame/level/PlayerEvents.hpp"
#include "game/ThisGame/level/PlayerInterface.hpp"
#include "game/ThisGame/level/RunResults.hpp"
#include "game/ThisGame/level/RunReward.hpp"
#include "game/ThisGame/level/ScoreText.hpp"
#include "game/ThisGame/level/SpaceShipHealth.hpp"
#include "game/ThisGame/level/StoryMode.hpp"
#include "game/ThisGame/level/TimelineEventTrigger.hpp"
#include "game/ThisGame/level/TimelineEvents.hpp"
#include "game/ThisGame/level/TouchControlsDisplay.hpp"
#include "game/ThisGame/level/TowerHealth.hpp"
#include "game/ThisGame/levels/LevelList.hpp"
#include "game/ThisGame/levels/LevelNameDisplay.hpp"
#include "game/ThisGame/levels/LevelSelectionUI.hpp"
#include "game/ThisGame/menu/MenuInputButton.hpp"
#include "game/ThisGame/menu/MenuNavigation.hpp"
#include "game/ThisGame/menu/NoticeText.hpp"
#include "game/ThisGame/menu/Turntable.hpp"
#include "game/ThisGame/online/DisplayName.hpp"
#include "game/ThisGame/online/GameAnalyticsManager.hpp"
#include "game/ThisGame/online/Leaderboard.hpp"
#include "game/ThisGame/online/PlayFabManager.hpp"
#include "game/ThisGame/online/PlayerStats.hpp"
#include "game/ThisGame/online/UsernamesData.hpp"
#include "game/ThisGame/player/CharacterSpawner.hpp"
#include "game/ThisGame/player/InputRigController.hpp"
#include "game/ThisGame/player/KX_CharacterHealth.hpp"
#include "game/ThisGame/player/KX_CharacterMotor.hpp"
#include "game/ThisGame/player/KX_Gun.hpp"
#include "game/ThisGame/player/KX_GunIcon.hpp"
#include "game/ThisGame/player/KX_Melee.hpp"
#include "game/ThisGame/player/PlayerEffects.hpp"
#include "game/ThisGame/share/Share.hpp"
#include "game/ThisGame/shop/CharacterAttributesDisplay.hpp"
#include "game/ThisGame/shop/CharacterDisplay.hpp"
#include "game/ThisGame/shop/CharacterNameDisplay.hpp"
#include "game/ThisGame/shop/CharacterPriceDisplay.hpp"
#include "game/ThisGame/shop/CharacterSelectionUI.hpp"
#include "game/ThisGame/shop/CharacterUpgradesUI.hpp"
#include "game/ThisGame/shop/MoneyDisplay.hpp"
#include "game/ThisGame/shop/PurchaseRefusalNotice.hpp"
#include "game/ThisGame/shop/SelectedCharacterMark.hpp"
#include "kits/shooter/ShooterTypes.hpp"
#include "kits/touch/TouchTypes.hpp"

// The game's own list has no conditions, so each run enters the same classes whatever the
// settings. Content that names a class needs the entry first, so this has to run before the first
// scene or asset that uses one is read.
void RegisterGameTypes(engine::TypeRegistry& registry) {
  // Lower layers go first: whatever the engine and the kits enter is already in the registry when
  // the game's classes, which build on them, follow.
  engine::RegisterEngineTypes(registry);
  shooter::RegisterTypes(registry);
  touch::RegisterTypes(registry);

  // A manager built on SingletonPersistant can also come into being without content: Instance()
  // adds it to a hidden object when no active one is found. The entry serves the other way in, a
  // manager placed in a scene file.
  registry.Register<Harrowdale::Common::SceneLoadingManager>();
  // Holds a reference to the SceneLoadingManager entered above, so a scene that places both
  // components needs both entries.
  registry.Register<Harrowdale::Common::UI::SplashLoading>();
  // Harrowdale classes are written with their full nested namespace, while those from
  // game/ThisGame are named without one. A new class there must not take a name already used at
  // global scope.
  registry.Register<Harrowdale::Skirmish::KX_ThirdPersonInput_ForVPad>();
  registry.Register<Harrowdale::Skirmish::KX_PlayerWeapons_SO>();
  registry.Register<GameAnalyticsManager>();
  registry.Register<PlayFabManager>();
  registry.Register<UsernamesData>();
  registry.Register<DisplayName>();
  registry.Register<Leaderboard>();
  registry.Register<PlayerStats>();
  // Entered in this first block although its header is in the level folder, beside those of the
  // next block.
  registry.Register<GameData>();

  // Level flow and the two modes.
  registry.Register<LevelManager>();
  registry.Register<EnemyEvents>();
  registry.Register<PlayerEvents>();
  registry.Register<TimelineEvents>();
  registry.Register<StoryMode>();
  registry.Register<TowerHealth>();
  registry.Register<BotExplode>();
  registry.Register<ChallengeMode>();
  registry.Register<EnemySpaceShip>();
  registry.Register<SpaceShipHealth>();
  registry.Register<DestroyOnDeath>();
  registry.Register<EnemyHealthBar>();
  registry.Register<ScoreText>();
  registry.Register<CutsceneController>();
  registry.Register<TimelineEventTrigger>();

  // This block cuts across folders: its classes come from data, shop, levels and menu. Search for
  // an entry by class name rather than by include path.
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
  registry.Register<LevelList>();
  registry.Register<NoticeText>();
  registry.Register<PurchaseRefusalNotice>();
  registry.Register<SelectedCharacterMark>();

  // Screens and the menu.
  registry.Register<PauseMenu>();
  // An entry makes a class nameable and creates no instance of it. A panel exists once content
  // places it or code adds it to an object.
  registry.Register<GameOverPanel>();
  registry.Register<GameWinPanel>();
  registry.Register<GameplayPanel>();
  registry.Register<GameplayCanvas>();
  registry.Register<FightHud>();
  registry.Register<GameplayObjectsController>();
  registry.Register<PlayerInterface>();
  registry.Register<ControlsHint>();
  registry.Register<RunReward>();
  registry.Register<RunResults>();
  registry.Register<TouchControlsDisplay>();
  registry.Register<MenuInterface>();
  registry.Register<MenuNavigation>();
  registry.Register<MenuInputButton>();
  registry.Register<Turntable>();

  // The player character.
  registry.Register<CharacterSpawner>();
  // The other two KX_ classes, those of the Skirmish namespace, are entered in the first block and
  // not here.
  registry.Register<KX_CharacterHealth>();
  registry.Register<KX_CharacterMotor>();
  registry.Register<KX_Gun>();
  registry.Register<KX_Melee>();
  registry.Register<KX_GunIcon>();
  registry.Register<PlayerEffects>();
  registry.Register<InputRigController>();

  // Ads.
  registry.Register<Harrowdale::HeyzapMediation::HeyzapData>();
  // At its creation this manager loads a HeyzapData asset by resource path, so it works together
  // with the type entered just above. If the asset can't be read it goes on with a
  // default-constructed one, and a broken set-up then shows as default values rather than as a
  // halt.
  registry.Register<Harrowdale::HeyzapMediation::HeyzapSingleton>();
  registry.Register<Harrowdale::HeyzapMediation::ShowAdOnEnable>();
  registry.Register<Harrowdale::HeyzapMediation::ShowBanner>();
  registry.Register<Harrowdale::HeyzapMediation::ShowRewardAd>();
  registry.Register<Harrowdale::HeyzapMediation::ConsentQuestion>();
  // HeyzapSingleton also adds this view from code when mediation has a local network, so it can
  // appear without any scene file naming it.
  registry.Register<Harrowdale::HeyzapMediation::HouseAdView>();

  // Links out of the game, and the build's identity.
  registry.Register<Harrowdale::Promo::PromoData>();
  registry.Register<Harrowdale::Promo::PromoButton>();
  // A data asset, not a component: it is loaded as content and is never attached to a scene
  // object.
  registry.Register<Harrowdale::Essentials::BuildData>();
  // Each class has one line in the whole list, so look for an existing entry in the other blocks
  // before adding one.
  registry.Register<Share>();
}
