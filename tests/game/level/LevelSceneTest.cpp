/*
 * Plays the shipped scene "1" from its intro to game over, then builds a small scene from JSON to
 * follow a weapon change from a button click to a listener. In both tests a Witness component
 * subscribes to static game events, and the test reads what it recorded. Damage goes through
 * CharacterHealth::Deal on characters found by name, so deaths take the game's own event path. The
 * Witness has to exist before the events it should hear are raised.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/content/HierarchyLoader.hpp"
#include "engine/content/Scenes.hpp"
#include "engine/scene/Subscription.hpp"
#include "engine/ui/Button.hpp"
#include "game/GameTest.hpp"
#include "game/ThisGame/level/EnemyEvents.hpp"
#include "game/ThisGame/level/LevelManager.hpp"
#include "game/ThisGame/level/PlayerEvents.hpp"

namespace {

// Counts enemy deaths and remembers the last weapon picture announced.
class Witness : public engine::Behaviour {
 public:
  int enemiesDead = 0;
  std::shared_ptr<const engine::Picture> weapon;
  static void Describe(engine::TypeBuilder<Witness, engine::Behaviour>&) {}

 private:
  void EnemyDeadHandler() { ++enemiesDead; }
  void WeaponHandler(std::shared_ptr<const engine::Picture> picture) { weapon = std::move(picture); }

  // Declared after the fields the handlers write, so those fields are already constructed when the
  // subscriptions are made.
  engine::Subscription enemyDead_{*this, EnemyEvents::OnEnemyDead, &Witness::EnemyDeadHandler};
  engine::Subscription weapon_{*this, PlayerEvents::OnWeaponChanged, &Witness::WeaponHandler};
};

// Climbs from each health through its parents, so a health on a child object is found by the name
// of an ancestor. Names match by prefix: "Robot" would also accept "RobotHeavy". The first match
// is returned.
shooter::CharacterHealth& HealthOf(const std::string& name, engine::World& world) {
  for (shooter::CharacterHealth* health : world.FindAll<shooter::CharacterHealth>()) {
    for (engine::SceneObject* object = &health->sceneObject(); object != nullptr; object = object->parent()) {
      if (object->name().starts_with(name)) return *health;
    }
  }
  throw std::runtime_error("no health on " + name);
}

using LevelSceneTest = GameTest;

TEST_F(LevelSceneTest, ShippedStageRunsToGameOver) {
  ASSERT_NE(world().Get<engine::Scenes>().LoadSceneNow("1"), nullptr);
  Witness& witness = world().CreateObject("Witness").AddComponent<Witness>();
  Tick();
  LevelManager& level = LevelManager::Instance();
  EXPECT_EQ(level.currentState, LevelStates::IntroCutScene);
  world().RunFor(6.0f);  // the intro, then the first robot
  EXPECT_EQ(level.currentState, LevelStates::GamePlay);

  HealthOf("Robot", world()).Deal(1000.0f);
  // Looks the robot up again, so a dead robot must still be found. A second announcement, or a hit
  // on another living robot, would make the count 2.
  HealthOf("Robot", world()).Deal(1000.0f);
  EXPECT_EQ(witness.enemiesDead, 1) << "a death is announced once";

  HealthOf("Rex", world()).Deal(1000.0f);
  EXPECT_EQ(level.currentState, LevelStates::GameOver);
  EXPECT_EQ(analytics().lines().back(), "progression Fail Stage no. 1");
  EXPECT_EQ(log.Count(engine::Log::Level::Error), 0u);
}

TEST_F(LevelSceneTest, WeaponChangeComesFromAnEventListWithItsPicture) {
  // The scene below names its component by the string "Witness", so the type is registered before
  // the loader has to resolve it.
  world().Get<engine::TypeRegistry>().Register<Witness>();
  const nlohmann::json scene = nlohmann::json::parse(R"({"objects": [
    {"id": "player", "template": "Templates/Characters/Rex"},
    {"name": "Witness", "components": [{"type": "Witness"}]},
    {"name": "Pick up", "components": [{"type": "Button", "fields": {"onClick": [
      {"object": "player", "component": "PlayerEvents", "call": "OnWeaponChange", "argument": {"color": "#00ff00"}}]}}]}
  ]})");
  auto roots = engine::HierarchyLoader(world(), "pickup.json").BuildScene(scene, world().activeScene());
  ASSERT_EQ(roots.size(), 3u);
  ASSERT_TRUE(roots[2]->GetComponent<engine::Button>()->Click());
  const auto& weapon = roots[1]->GetComponent<Witness>()->weapon;
  ASSERT_TRUE(weapon);
  // "#00ff00" gives 0/255 = 0 for red and blue and 255/255 = 1 for green; with no alpha digits the
  // picture is expected to be opaque.
  EXPECT_EQ(weapon->colour(), (engine::Color{0.0f, 1.0f, 0.0f, 1.0f}));
}

}  // namespace
