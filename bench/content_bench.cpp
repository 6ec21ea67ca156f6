// Figures for content: building a scene from its file.
#include <benchmark/benchmark.h>

#include <cstdint>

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

// The figure's cost per object worked on ("us_per_object", printed in seconds), so that runs at
// different sizes compare directly: flat across the sizes is linear work.
void CountPerObject(benchmark::State& state, int64_t objects) {
  state.counters["us_per_object"] =
      benchmark::Counter(static_cast<double>(state.iterations() * objects),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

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

// Roots with four children each (objects / 5 roots), each object with a transform and a component
// whose fields include a reference to another object.
std::string SceneText(int objectCount) {
  const int roots = objectCount / 5;
  nlohmann::json objects = nlohmann::json::array();
  for (int root = 0; root < roots; ++root) {
    nlohmann::json children = nlohmann::json::array();
    for (int child = 0; child < 4; ++child) {
      children.push_back(
          {{"id", "c" + std::to_string(root) + "_" + std::to_string(child)},
           {"name", "Part"},
           {"transform", {{"position", {child, 0, 0}}}},
           {"components", {{{"type", "Prop"}, {"fields", {{"weight", 2.5}, {"label", "part"}}}}}}});
    }
    objects.push_back(
        {{"id", "r" + std::to_string(root)},
         {"name", "Crate"},
         {"transform", {{"position", {root, 0, 0}}, {"rotation", {0, 45, 0}}}},
         {"components",
          {{{"type", "Prop"},
            {"fields", {{"value", root}, {"neighbour", "r" + std::to_string((root + 1) % roots)}}}}}},
         {"children", children}});
  }
  return nlohmann::json{{"objects", objects}}.dump();
}

// Reading the text alone, with the checks every content file gets before it is built.
void BM_ParseSceneFile(benchmark::State& state) {
  const std::string text = SceneText(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    std::string error;
    std::optional<nlohmann::json> document = engine::ContentFile::Parse(text, "bench.json", error);
    benchmark::DoNotOptimize(document);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
  CountPerObject(state, state.range(0));
}
BENCHMARK(BM_ParseSceneFile)->Arg(500)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);

void BM_LoadSceneFile(benchmark::State& state) {
  const std::string text = SceneText(static_cast<int>(state.range(0)));
  engine::World world;
  world.Get<engine::TypeRegistry>().Register<Prop>();
  for (auto _ : state) {
    std::string error;
    std::optional<nlohmann::json> document = engine::ContentFile::Parse(text, "bench.json", error);
    engine::Scene& scene = world.CreateScene("bench");
    engine::HierarchyLoader(world, "bench.json").BuildScene(*document, scene);
    state.PauseTiming();
    world.UnloadScene(scene);
    world.Tick(0.0f);
    state.ResumeTiming();
  }
  CountPerObject(state, state.range(0));
}
BENCHMARK(BM_LoadSceneFile)->Arg(500)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);

// The loader alone, from a document parsed once: the load's figure less the parse's.
void BM_BuildSceneFromDocument(benchmark::State& state) {
  const std::string text = SceneText(static_cast<int>(state.range(0)));
  std::string error;
  const std::optional<nlohmann::json> document = engine::ContentFile::Parse(text, "bench.json", error);
  engine::World world;
  world.Get<engine::TypeRegistry>().Register<Prop>();
  for (auto _ : state) {
    engine::Scene& scene = world.CreateScene("bench");
    engine::HierarchyLoader(world, "bench.json").BuildScene(*document, scene);
    state.PauseTiming();
    world.UnloadScene(scene);
    world.Tick(0.0f);
    state.ResumeTiming();
  }
  CountPerObject(state, state.range(0));
}
BENCHMARK(BM_BuildSceneFromDocument)->Arg(500)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);

}  // namespace
