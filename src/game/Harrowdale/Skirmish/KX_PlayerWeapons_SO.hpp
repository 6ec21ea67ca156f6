#pragma once

#include <memory>
#include <vector>

#include "engine/content/DataAsset.hpp"
#include "engine/content/Picture.hpp"
#include "engine/content/TemplateRef.hpp"
#include "game/Harrowdale/Skirmish/KX_WeaponDescription.hpp"

namespace Harrowdale::Skirmish {

// A weapon set as a data asset: the unarmed picture, the weapons and the grenade template. Carried
// as data; characters choose their weapons from their own inventory.
class KX_PlayerWeapons_SO : public engine::DataAsset {
 public:
  std::shared_ptr<const engine::Picture> noWeaponUIImage;
  std::vector<KX_WeaponDescription> weapons;
  engine::TemplateRef grenade;

  static void Describe(engine::TypeBuilder<KX_PlayerWeapons_SO, engine::DataAsset>& t);
};

}  // namespace Harrowdale::Skirmish
