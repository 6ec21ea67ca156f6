/*
 * Removes its object on either of two events: the death of the health component found at creation,
 * or the level's change to GameWin.
 */
#include "game/ThisGame/level/DestroyOnDeath.hpp"

#include "engine/core/Log.hpp"
#include "engine/reflect/TypeBuilder.hpp"
#include "engine/scene/World.hpp"

void DestroyOnDeath::Describe(engine::TypeBuilder<DestroyOnDeath, engine::Behaviour>& t) {
  t.Field("delay", &DestroyOnDeath::delay);
}

void DestroyOnDeath::OnCreate() {
  health = GetComponent<shooter::CharacterHealth>();
  // Without health only the death subscription stays unbound; a win still removes the object.
  if (!health) {
    engine::Log::Error("DestroyOnDeath on " + sceneObject().name() + " finds no character health");
    return;
  }
  death_.Follow(health->OnDead, &DestroyOnDeath::OnDeathHandler);
}

void DestroyOnDeath::OnDeathHandler() {
  engine::Destroy(sceneObject(), delay);
}

void DestroyOnDeath::LevelStateChangeHandler(LevelStates state) {
  if (state == LevelStates::GameWin) engine::Destroy(sceneObject());
}
