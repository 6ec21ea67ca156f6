#pragma once

#include <memory>

#include "engine/core/Ref.hpp"
#include "engine/core/StaticEvent.hpp"
#include "engine/scene/Behaviour.hpp"

class CharacterData;

// Creates the character the player chose in the shop, once, before its first frame: an instance of
// that character's game template at the spawner's position and rotation, at the root of the scene.
// The character comes with what its template gives it; the shop's upgrades are not applied.
class CharacterSpawner : public engine::Behaviour {
 public:
  // Raised once the character exists, with its root transform.
  static inline engine::StaticEvent<CharacterSpawner, engine::Transform&> OnPlayerCreated;

  // The created character; null before creation and when it failed.
  engine::SceneObject* Player() const { return player.Get(); }

  static void Describe(engine::TypeBuilder<CharacterSpawner, engine::Behaviour>& t);

 protected:
  void OnStart() override;

 private:
  void CreatePlayer();
  // Reserved for carrying the shop's health, speed and attack over to the created character; not
  // called: the template's own values apply.
  void SetAttributes();

  std::shared_ptr<CharacterData> charData;
  engine::Ref<engine::SceneObject> player;
};
