/*
 * Puts the given picture into the weapon image, whether the weapon event or the registered
 * operation brings it; a null picture is passed on as well.
 */
#include "game/ThisGame/level/GameplayCanvas.hpp"

#include "engine/reflect/TypeBuilder.hpp"
#include "engine/scene/RefCodec.hpp"

void GameplayCanvas::Describe(engine::TypeBuilder<GameplayCanvas, engine::Behaviour>& t) {
  t.Field("currentWeaponImage", &GameplayCanvas::currentWeaponImage);
  t.Operation("SetCurrentWeaponImage", &GameplayCanvas::SetCurrentWeaponImage);
}

void GameplayCanvas::SetCurrentWeaponImage(std::shared_ptr<const engine::Picture> image) {
  if (currentWeaponImage) currentWeaponImage->picture = std::move(image);
}
