#pragma once

#include <memory>

#include "engine/core/Ref.hpp"
#include "engine/core/StaticEvent.hpp"
#include "engine/scene/Behaviour.hpp"

class Character;
class CharacterData;

// Creates the character the player chose in the shop, once, before its first frame: an instance of
// that character's game template at the spawner's position and rotation, at the root of the scene,
// with the health, speed and attack the player bought in the shop (SetAttributes).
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
  // The shop's figures on the created character: the health value is its maximum and starting
  // health; the speed and attack values scale its motor's speeds and its weapons' damage by their
  // ratio to the character's default value, so that the template's own balance holds at the
  // defaults. A value the data does not give (not loaded, no such upgrade) leaves the template's.
  void SetAttributes(const Character& selected, engine::SceneObject& created) const;

  std::shared_ptr<CharacterData> charData;
  engine::Ref<engine::SceneObject> player;
};
