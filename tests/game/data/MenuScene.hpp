#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content/HierarchyLoader.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/scene/World.hpp"

// A menu scene of the tests' own, holding the shipped screens as the main menu will: the persistence
// manager first, so that the data is loaded before any screen reads it.
namespace menuscene {

inline const char* kMenuScene = R"({"objects": [
  {"template": "Templates/Menu/DataPersistance"},
  {"id": "shop", "template": "Templates/Menu/Shop"},
  {"id": "levels", "template": "Templates/Menu/LevelSelection"}
]})";

// Builds the menu into the active scene; the roots in the order above.
inline std::vector<engine::SceneObject*> BuildMenu(engine::World& world, const char* document = kMenuScene) {
  return engine::HierarchyLoader(world, "menu.json")
      .BuildScene(nlohmann::json::parse(document), world.activeScene());
}

// The object at a path of child names below `root` ("Health/Price"), inactive ones included; null
// when there is none.
inline engine::SceneObject* Child(engine::SceneObject& root, const std::string& path) {
  engine::SceneObject* at = &root;
  size_t begin = 0;
  while (at != nullptr && begin <= path.size()) {
    const size_t end = std::min(path.find('/', begin), path.size());
    const std::string name = path.substr(begin, end - begin);
    engine::SceneObject* found = nullptr;
    for (size_t i = 0; i < at->childCount() && found == nullptr; ++i) {
      if (at->child(i).name() == name) found = &at->child(i);
    }
    at = found;
    begin = end + 1;
  }
  return at;
}

}  // namespace menuscene
