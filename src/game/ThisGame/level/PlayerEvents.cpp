/*
 * Finds the character's health and passes its death on, along with weapon changes, so that
 * listeners need no reference to the player.
 */
#include "game/ThisGame/level/PlayerEvents.hpp"
#include "engine/reflect/TypeBuilder.hpp"
#include "engine/scene/RefCodec.hpp"

#include "engine/core/Log.hpp"

void PlayerEvents::Describe(engine::TypeBuilder<PlayerEvents, engine::Behaviour>& t) {
  t.Operation("OnWeaponChange", &PlayerEvents::OnWeaponChange);
}

void PlayerEvents::OnCreate() {
  characterHealth = GetComponentInChildren<KX_CharacterHealth>();
  if (!characterHealth) {
    engine::Log::Error("PlayerEvents on " + sceneObject().name() + " finds no KX_CharacterHealth");
    // With no health there is no death to follow, and this object never publishes OnPlayerDead.
    return;
  }
  death_.Follow(characterHealth->OnDead, &PlayerEvents::OnPlayerDied);
}

void PlayerEvents::OnPlayerDied() {
  OnPlayerDead.Publish();
}

void PlayerEvents::OnWeaponChange(std::shared_ptr<const engine::Picture> uiImage) {
  OnWeaponChanged.Publish(std::move(uiImage));
}
