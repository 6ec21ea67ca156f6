// Figures for content: building a scene from its file.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include "engine/content/ContentFile.hpp"
#include "engine/content/HierarchyLoader.hpp"
#include "engine/core/Log.hpp"
#include "engine/reflect/TypeBuilder.hpp"
#include "engine/scene/Behaviour.hpp"
#include "engine/scene/RefCodec.hpp"
#include "engine/scene/TypeRegistry.hpp"
#include "engine/scene/World.hpp"

namespace {

// Times how long a 500-object scene takes to go from JSON text to live objects. SceneText builds
// the document in memory, so no disk access is measured; one benchmark only parses it, and the
// other parses it and hands it to HierarchyLoader. Prop is the component those objects carry, and
// its type must be registered with the world before the loader meets its name in the text.
class Prop : public engine::Behaviour {
 public:
  float weight = 1.0f;
  int32_t value = 0;
  std::string label;
  engine::Ref<engine::SceneObject> neighbour;
  // These names are the keys that SceneText writes under "fields", so a rename has to be made in
  // both places.
  static void Describe(engine::TypeBuilder<Prop, engine::Behaviour>& t) {
    t.Field("weight", &Prop::weight);
    t.Field("value", &Prop::value);
    t.Field("label", &Prop::label);
    t.Field("neighbour", &Prop::neighbour);
  }
};

// 100 roots with four children each: 500 objects, each with a transform and a component whose fields
// include a reference to another object.
std::string SceneText() {
  nlohmann::json objects = nlohmann::json::array();
  for (int root = 0; root < 100; ++root) {
    nlohmann::json children = nlohmann::json::array();
    for (int child = 0; child < 4; ++child) {
      // The root number is part of the id, as in "c3_2" for the third child of root 3, which keeps
      // ids unique across the scene. The children give no value or neighbour.
      children.push_back(
          {{"id", "c" + std::to_string(root) + "_" + std::to_string(child)},
           {"name", "Part"},
           {"transform", {{"position", {child, 0, 0}}}},
           {"components", {{{"type", "Prop"}, {"fields", {{"weight", 2.5}, {"label", "part"}}}}}}});
    }
    // The neighbours form a ring: root 0 names "r1" and root 99 wraps round to "r0". All but the
    // last therefore refer to an object that comes later in the text.
    objects.push_back(
        {{"id", "r" + std::to_string(root)},
         {"name", "Crate"},
         {"transform", {{"position", {root, 0, 0}}, {"rotation", {0, 45, 0}}}},
         {"components",
          {{{"type", "Prop"},
            {"fields", {{"value", root}, {"neighbour", "r" + std::to_string((root + 1) % 100)}}}}}},
         {"children", children}});
  }
  return nlohmann::json{{"objects", objects}}.dump();
}

// Reading the text alone, with the checks every content file gets before it is built.
void BM_ParseSceneFileOf500Objects(benchmark::State& state) {
  const std::string text = SceneText();
  for (auto _ : state) {
    std::string error;
    std::optional<nlohmann::json> document = engine::ContentFile::Parse(text, "bench.json", error);
    // Keeps the compiler from dropping a parse whose result is not used.
    benchmark::DoNotOptimize(document);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseSceneFileOf500Objects)->Unit(benchmark::kMillisecond);

void BM_LoadSceneFileOf500Objects(benchmark::State& state) {
  const std::string text = SceneText();
  engine::World world;
  world.Get<engine::TypeRegistry>().Register<Prop>();
  for (auto _ : state) {
    std::string error;
    // Parsing is inside the timed part, so the cost of building alone is roughly this figure less
    // that of the parse benchmark.
    std::optional<nlohmann::json> document = engine::ContentFile::Parse(text, "bench.json", error);
    engine::Scene& scene = world.CreateScene("bench");
    engine::HierarchyLoader(world, "bench.json").BuildScene(*document, scene);
    // Removing the scene is not timed. The tick of zero length frees what was unloaded, so objects
    // don't pile up from one iteration to the next.
    state.PauseTiming();
    world.UnloadScene(scene);
    world.Tick(0.0f);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LoadSceneFileOf500Objects)->Unit(benchmark::kMillisecond);

}  // namespace
