#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/content/Resources.hpp"
#include "engine/scene/World.hpp"
#include "game/ThisGame/level/EnemyEvents.hpp"
#include "game/ThisGame/level/LevelManager.hpp"
#include "game/ThisGame/online/PlayFabManager.hpp"
#include "kits/shooter/CharacterHealth.hpp"

namespace leveltest {

// Stands in for the backend manager and keeps every score the game submits. Placed in the world
// before anything reads PlayFabManager::Instance, it is the instance.
class RecordingPlayFab : public PlayFabManager {
 public:
  std::vector<std::pair<int, std::string>> submitted;

  void SubmitScoreRequest(int score, const std::string& leaderboardName) override {
    submitted.emplace_back(score, leaderboardName);
  }

  static void Describe(engine::TypeBuilder<RecordingPlayFab, PlayFabManager>&) {}
};

// Every state the level publishes, in order.
class StateLog : public engine::Behaviour {
 public:
  std::vector<LevelStates> states;
  static void Describe(engine::TypeBuilder<StateLog, engine::Behaviour>&) {}

 private:
  void Heard(LevelStates state) { states.push_back(state); }
  engine::Subscription stateChange_{*this, LevelManager::OnLevelStateChange, &StateLog::Heard};
};

inline engine::TemplateRef Template(engine::World& world, std::string_view path) {
  return world.Get<engine::Resources>().LoadTemplate(path);
}

// The enemies that count as kills (they carry EnemyEvents) and are still alive.
inline std::vector<shooter::CharacterHealth*> LivingEnemies(engine::World& world) {
  std::vector<shooter::CharacterHealth*> living;
  for (EnemyEvents* enemy : world.FindAll<EnemyEvents>()) {
    if (enemy->health && !enemy->health->IsDead()) living.push_back(enemy->health.Get());
  }
  return living;
}

// Root objects whose name starts with `name`, active or not.
inline std::vector<engine::SceneObject*> Roots(engine::World& world, std::string_view name) {
  std::vector<engine::SceneObject*> found;
  for (size_t s = 0; s < world.sceneCount(); ++s) {
    engine::Scene& scene = world.scene(s);
    for (size_t i = 0; i < scene.rootCount(); ++i) {
      if (scene.root(i).name().starts_with(name)) found.push_back(&scene.root(i));
    }
  }
  return found;
}

// The first object named `name` at or below `object`, active or not.
inline engine::SceneObject* FindBelow(engine::SceneObject& object, std::string_view name) {
  if (object.name() == name) return &object;
  for (size_t i = 0; i < object.childCount(); ++i) {
    if (engine::SceneObject* found = FindBelow(object.child(i), name)) return found;
  }
  return nullptr;
}

// The first object named `name` in the loaded scenes, active or not; a path "Panel/Button" names an
// object below another.
inline engine::SceneObject& Find(engine::World& world, std::string_view path) {
  const size_t slash = path.find('/');
  const std::string_view first = path.substr(0, slash);
  for (size_t s = 0; s < world.sceneCount(); ++s) {
    for (size_t i = 0; i < world.scene(s).rootCount(); ++i) {
      engine::SceneObject* found = FindBelow(world.scene(s).root(i), first);
      if (found == nullptr) continue;
      if (slash == std::string_view::npos) return *found;
      if (engine::SceneObject* below = FindBelow(*found, path.substr(slash + 1))) return *below;
    }
  }
  throw std::runtime_error("no object " + std::string(path));
}

// Kills every living enemy through the kit's damage; returns how many there were.
inline size_t KillAll(engine::World& world) {
  const auto living = LivingEnemies(world);
  for (shooter::CharacterHealth* enemy : living)
    enemy->Deal(10000.0f);
  return living.size();
}

}  // namespace leveltest
