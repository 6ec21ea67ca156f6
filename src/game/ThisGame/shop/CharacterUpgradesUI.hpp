#pragma once

#include <memory>

#include "engine/scene/Behaviour.hpp"
#include "game/ThisGame/data/CharacterUpgrades.hpp"
#include "game/ThisGame/data/UpgradePurchaser.hpp"

class CharacterData;
class EconomyData;

// The shop's upgrade controller: turns the named buttons "UpgradeHealth", "UpgradeAttack" and
// "UpgradeSpeed" into step purchases for the character the shop shows. Its step applier listens from
// the screen's creation until the screen is destroyed, so a shop left and entered again still applies
// one step per purchase.
class CharacterUpgradesUI : public engine::Behaviour {
 public:
  std::unique_ptr<UpgradePurchaser> upgradePurchaser;
  std::unique_ptr<CharacterUpgrades> characterUpgrades;
  std::shared_ptr<EconomyData> eData;
  std::shared_ptr<CharacterData> charData;

  CharacterUpgradesUI();
  ~CharacterUpgradesUI() override;

  static void Describe(engine::TypeBuilder<CharacterUpgradesUI, engine::Behaviour>& t);

 protected:
  void OnCreate() override;
  void OnDestroy() override;

 private:
  void OnUpdate() override;
};
