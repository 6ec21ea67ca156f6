// A scene file, loaded by name as the game loads its scenes (read, parsed, built by the hierarchy
// loader with every content type registered, brought to life) and then played for a few frames.
#include <cstdint>

#include "engine/content/Scenes.hpp"
#include "support/FuzzContent.hpp"
#include "support/FuzzWorld.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fuzz::FuzzContent content;
  content.Replace("Scenes/Fuzz.json", data, size);
  fuzz::FuzzWorld world(content.Options());
  if (world->Get<engine::Scenes>().LoadSceneNow(fuzz::FuzzContent::kScene) != nullptr)
    fuzz::RunFrames(*world, 3);
  return 0;
}
