/*
 * Each update turns the object about y by speed times unscaled frame time.
 */
#include "game/ThisGame/menu/Turntable.hpp"

#include <cmath>

#include "engine/reflect/TypeBuilder.hpp"
#include "engine/scene/World.hpp"

void Turntable::Describe(engine::TypeBuilder<Turntable, engine::Behaviour>& t) {
  t.Field("degreesPerSecond", &Turntable::degreesPerSecond);
}

void Turntable::OnUpdate() {
  // NaN or infinity would spoil the rotation, so nothing turns.
  if (!std::isfinite(degreesPerSecond)) return;
  transform().Rotate({0.0f, degreesPerSecond * sceneObject().world().time().unscaledDeltaTime(), 0.0f});
}
