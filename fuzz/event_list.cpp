// An event list, as content sets one up: the list is the onClick of a button and the onEndEdit of an
// input field added to the main menu's scene file (so that it may name every object of the menu by
// its id, and any shipped data asset), the scene is loaded as the game loads it, the button clicked
// and a text entered, and a few frames played.
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/content/Scenes.hpp"
#include "engine/core/Ref.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/scene/World.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/InputField.hpp"
#include "support/FuzzContent.hpp"
#include "support/FuzzWorld.hpp"

namespace {

constexpr const char* kPlaceholder = "\"@@EVENTS@@\"";

// The main menu's scene file with the two hosts added, cut where the event list goes.
struct HostScene {
  std::string beforeClick, betweenLists, afterEdit;
};

HostScene MakeHost() {
  std::ifstream file(std::string(SKIRMISH_SOURCE_CONTENT_DIR) + "/Scenes/MainMenu.json");
  std::stringstream text;
  text << file.rdbuf();
  nlohmann::json scene = nlohmann::json::parse(text.str(), nullptr, true, true);
  scene["objects"].push_back(
      {{"name", "Fuzz Button"},
       {"components", {{{"type", "Button"}, {"fields", {{"onClick", "@@EVENTS@@"}}}}}}});
  scene["objects"].push_back(
      {{"name", "Fuzz Field"},
       {"components", {{{"type", "InputField"}, {"fields", {{"onEndEdit", "@@EVENTS@@"}}}}}}});
  const std::string whole = scene.dump();
  const size_t first = whole.find(kPlaceholder);
  const size_t second = whole.find(kPlaceholder, first + 1);
  const size_t length = std::string(kPlaceholder).size();
  return {whole.substr(0, first), whole.substr(first + length, second - first - length),
          whole.substr(second + length)};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fuzz::FuzzContent content;
  static const HostScene host = MakeHost();
  const std::string list(reinterpret_cast<const char*>(data), size);
  content.Replace("Scenes/Fuzz.json", host.beforeClick + list + host.betweenLists + list + host.afterEdit);
  fuzz::FuzzWorld world(content.Options());
  engine::Scene* scene = world->Get<engine::Scenes>().LoadSceneNow(fuzz::FuzzContent::kScene);
  if (scene == nullptr) return 0;
  engine::Ref<engine::Button> button;
  engine::Ref<engine::InputField> field;
  for (size_t i = 0; i < scene->rootCount(); ++i) {
    engine::SceneObject& root = scene->root(i);
    if (root.name() == "Fuzz Button") button = root.GetComponent<engine::Button>();
    if (root.name() == "Fuzz Field") field = root.GetComponent<engine::InputField>();
  }
  fuzz::RunFrames(*world, 1);
  // Either call may unload the scene: the handles then read empty.
  if (button) button->Click();
  if (field) field->EndEdit("Fuzzed Name");
  fuzz::RunFrames(*world, 2);
  return 0;
}
