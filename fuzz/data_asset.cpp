// A data asset file ({"type": ..., "fields": {...}}). An asset of one of the game's own data types
// stands in for the shipped file of that type, and the main menu (the shop, the level selection,
// the stored progress) and a story stage are loaded over it, so that the game's code reads what the
// file holds; any other is loaded by its resources path, as code asks for an asset by path.
#include <cstdint>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/content/Resources.hpp"
#include "engine/content/Scenes.hpp"
#include "support/FuzzContent.hpp"
#include "support/FuzzWorld.hpp"

namespace {

// Where the game reads each of its data types from.
const std::map<std::string, std::string, std::less<>> kShippedFileOfType{
    {"CharacterData", "Resources/Data/CharacterData.json"},
    {"EconomyData", "Resources/Data/EconomyData.json"},
    {"LevelData", "Resources/Data/LevelData.json"},
    {"GameData", "Resources/GameData.json"},
    {"UsernamesData", "Resources/Username Data.json"},
};

// The shipped file the input stands in for, when it names one of those types.
std::string StandInFor(const uint8_t* data, size_t size) {
  const nlohmann::json document = nlohmann::json::parse(data, data + size, nullptr, false, true);
  if (!document.is_object() || !document.contains("type") || !document["type"].is_string()) return {};
  const auto found = kShippedFileOfType.find(document["type"].get<std::string>());
  return found == kShippedFileOfType.end() ? std::string() : found->second;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fuzz::FuzzContent content;
  const std::string standIn = StandInFor(data, size);
  if (standIn.empty()) {
    content.Replace("Resources/Fuzz/Input.json", data, size);
    fuzz::FuzzWorld world(content.Options());
    world->Get<engine::Resources>().LoadDataAsset("Fuzz/Input", engine::TypeOf<engine::DataAsset>());
    return 0;
  }
  content.Replace(standIn, data, size);
  {
    fuzz::FuzzWorld world(content.Options());
    engine::Scenes& scenes = world->Get<engine::Scenes>();
    if (scenes.LoadSceneNow("MainMenu") != nullptr) fuzz::RunFrames(*world, 3);
    if (scenes.LoadSceneNow("1") != nullptr) fuzz::RunFrames(*world, 3);
  }
  content.Restore(standIn);
  return 0;
}
