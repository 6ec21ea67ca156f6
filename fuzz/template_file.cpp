// A template file, loaded by its resources path as game code and content load templates (through
// the hierarchy loader, with every content type registered), then copied into a scene twice, the way
// robots and ships are, and played for a few frames.
#include <cstdint>

#include "engine/content/Resources.hpp"
#include "engine/content/TemplateRef.hpp"
#include "support/FuzzContent.hpp"
#include "support/FuzzWorld.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fuzz::FuzzContent content;
  content.Replace("Resources/Fuzz/Input.json", data, size);
  fuzz::FuzzWorld world(content.Options());
  world->SetActiveScene(world->CreateScene("Arena"));
  const engine::TemplateRef made = world->Get<engine::Resources>().LoadTemplate("Fuzz/Input");
  if (!made) return 0;
  made.Instantiate();
  made.Instantiate(glm::vec3(0, 0, 10), glm::quat(1, 0, 0, 0));
  fuzz::RunFrames(*world, 3);
  return 0;
}
