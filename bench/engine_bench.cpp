// Figures for the engine core: event publication, the frame loop, lookups by type, copying, unloading
// and destroying, and finding subsystems.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Event.hpp"
#include "engine/core/Log.hpp"
#include "engine/reflect/TypeBuilder.hpp"
#include "engine/scene/Behaviour.hpp"
#include "engine/scene/Instantiate.hpp"
#include "engine/scene/RefCodec.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/World.hpp"

namespace {

// The figure's cost per object worked on ("us_per_object", printed in seconds), so that runs at
// different sizes compare directly: flat across the sizes is linear work.
void CountPerObject(benchmark::State& state, int64_t objects) {
  state.counters["us_per_object"] =
      benchmark::Counter(static_cast<double>(state.iterations() * objects),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

struct Counter {
  int64_t total = 0;
  void Add(int value) { total += value; }
};

struct Announcer {
  engine::Event<Announcer, int> event;
  void Announce(int value) { event.Publish(value); }
};

void BM_PublishPerHandler(benchmark::State& state) {
  const auto handlers = static_cast<size_t>(state.range(0));
  Announcer announcer;
  std::vector<Counter> counters(handlers);
  for (Counter& counter : counters)
    announcer.event.Add(&counter, &Counter::Add);
  for (auto _ : state) {
    announcer.Announce(1);
    benchmark::ClobberMemory();
  }
  state.counters["per_handler"] =
      benchmark::Counter(static_cast<double>(state.iterations() * handlers),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PublishPerHandler)->Arg(1)->Arg(10)->Arg(100);

class Trivial : public engine::Behaviour {
 public:
  int frames = 0;
  static void Describe(engine::TypeBuilder<Trivial, engine::Behaviour>&) {}

 protected:
  void OnUpdate() override { ++frames; }
};

// One frame over `count` behaviours of type B, as a cost per behaviour.
template <class B>
void FramePer(benchmark::State& state, const char* name) {
  const auto count = static_cast<size_t>(state.range(0));
  engine::World world;
  for (size_t i = 0; i < count; ++i)
    world.CreateObject(name).AddComponent<B>();
  world.Tick(1.0f / 60);
  for (auto _ : state)
    world.Tick(1.0f / 60);
  state.counters["per_behaviour"] =
      benchmark::Counter(static_cast<double>(state.iterations() * count),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_FramePerBehaviour(benchmark::State& state) {
  FramePer<Trivial>(state, "b");
}
BENCHMARK(BM_FramePerBehaviour)->Arg(1000)->Arg(10000)->Arg(100000);

class Quiet : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder<Quiet, engine::Behaviour>&) {}
};

// Behaviours that override no per-frame callback cost the frame nothing.
void BM_FramePerQuietBehaviour(benchmark::State& state) {
  FramePer<Quiet>(state, "q");
}
BENCHMARK(BM_FramePerQuietBehaviour)->Arg(1000)->Arg(100000);

// A scene of many root objects, each with a behaviour, unloaded at once.
void BM_UnloadSceneOfRoots(benchmark::State& state) {
  const auto count = static_cast<size_t>(state.range(0));
  std::unique_ptr<engine::World> world;
  for (auto _ : state) {
    state.PauseTiming();
    world.reset();
    world = std::make_unique<engine::World>();
    engine::Scene& scene = world->CreateScene("many");
    for (size_t i = 0; i < count; ++i)
      world->CreateObjectIn(scene, "root").AddComponent<Trivial>();
    state.ResumeTiming();
    world->UnloadScene(scene);
  }
  state.counters["per_root"] = benchmark::Counter(static_cast<double>(state.iterations() * count),
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_UnloadSceneOfRoots)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// The same scene torn down with its world.
void BM_WorldTeardownOfRoots(benchmark::State& state) {
  const auto count = static_cast<size_t>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto world = std::make_unique<engine::World>();
    for (size_t i = 0; i < count; ++i)
      world->CreateObject("root").AddComponent<Trivial>();
    state.ResumeTiming();
    world.reset();
  }
  state.counters["per_root"] = benchmark::Counter(static_cast<double>(state.iterations() * count),
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_WorldTeardownOfRoots)->Arg(10000)->Arg(100000)->Iterations(3)->Unit(benchmark::kMillisecond);

// Behaviours destroyed in the frame they were made, before their first frame, newest first (as
// effects spawned and removed in one frame are).
void BM_DestroyUnstartedBehaviours(benchmark::State& state) {
  const auto count = static_cast<size_t>(state.range(0));
  std::unique_ptr<engine::World> world;
  for (auto _ : state) {
    state.PauseTiming();
    world.reset();
    world = std::make_unique<engine::World>();
    std::vector<engine::SceneObject*> made;
    made.reserve(count);
    for (size_t i = 0; i < count; ++i) {
      made.push_back(&world->CreateObject("spawned"));
      made.back()->AddComponent<Trivial>();
    }
    state.ResumeTiming();
    for (size_t i = count; i-- > 0;)
      engine::DestroyImmediate(*made[i]);
  }
  state.counters["per_behaviour"] =
      benchmark::Counter(static_cast<double>(state.iterations() * count),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DestroyUnstartedBehaviours)
    ->Arg(1000)
    ->Arg(100000)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

class Sought : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder<Sought, engine::Behaviour>&) {}
};

// 999 objects of another kind, then the one sought. With an argument of 1, every tenth filler also
// carries the sought type but is inactive, so the lookup first passes 100 inactive entries.
void BM_FindFirstAmong1000(benchmark::State& state) {
  const bool inactiveCopiesFirst = state.range(0) == 1;
  engine::World world;
  for (int i = 0; i < 999; ++i) {
    engine::SceneObject& object = world.CreateObject("filler");
    object.AddComponent<Trivial>();
    if (inactiveCopiesFirst && i % 10 == 0) {
      object.AddComponent<Sought>();
      object.SetActive(false);
    }
  }
  world.CreateObject("target").AddComponent<Sought>();
  for (auto _ : state)
    benchmark::DoNotOptimize(world.FindFirst<Sought>());
}
BENCHMARK(BM_FindFirstAmong1000)->Arg(0)->Arg(1);

class Linked : public engine::Behaviour {
 public:
  engine::Ref<engine::SceneObject> other;
  engine::Ref<engine::Transform> anchor;
  float speed = 1.0f;
  int32_t count = 3;
  static void Describe(engine::TypeBuilder<Linked, engine::Behaviour>& t) {
    t.Field("other", &Linked::other);
    t.Field("anchor", &Linked::anchor);
    t.Field("speed", &Linked::speed);
    t.Field("count", &Linked::count);
  }
};

// A binary tree of `count` objects in the template store, each with a behaviour whose references
// point across the hierarchy; its root.
engine::SceneObject& LinkedTree(engine::World& world, int64_t count) {
  engine::SceneObject& root = world.CreateObjectIn(world.templateStore(), "root");
  std::vector<engine::SceneObject*> objects{&root};
  for (int64_t i = 1; i < count; ++i) {
    objects.push_back(&world.CreateObject("part", objects[static_cast<size_t>(i - 1) / 2]));
  }
  for (size_t i = 0; i < objects.size(); ++i) {
    auto& linked = objects[i]->AddComponent<Linked>();
    linked.other = *objects[(i + 7) % objects.size()];
    linked.anchor = objects[(i + 3) % objects.size()]->transform();
  }
  return root;
}

void BM_CopyAndDestroy(benchmark::State& state) {
  engine::World world;
  engine::SceneObject& root = LinkedTree(world, state.range(0));
  for (auto _ : state) {
    engine::SceneObject& copy = engine::Instantiate(root, {1.0f, 0.0f, 0.0f}, engine::kIdentity);
    engine::DestroyImmediate(copy);
    world.Tick(0.0f);  // frees what was destroyed
  }
  CountPerObject(state, state.range(0));
}
BENCHMARK(BM_CopyAndDestroy)->Arg(20)->Arg(500)->Arg(5000)->Arg(50000)->Unit(benchmark::kMicrosecond);

// The copy alone: placed and brought to life, its destruction left out of the figure.
void BM_Copy(benchmark::State& state) {
  engine::World world;
  engine::SceneObject& root = LinkedTree(world, state.range(0));
  for (auto _ : state) {
    engine::SceneObject& copy = engine::Instantiate(root, {1.0f, 0.0f, 0.0f}, engine::kIdentity);
    state.PauseTiming();
    engine::DestroyImmediate(copy);
    world.Tick(0.0f);
    state.ResumeTiming();
  }
  CountPerObject(state, state.range(0));
}
BENCHMARK(BM_Copy)->Arg(500)->Arg(5000)->Arg(50000)->Unit(benchmark::kMicrosecond);

template <int N>
class Part : public engine::Subsystem {
 public:
  explicit Part(engine::World&) {}
};

// The last of eight subsystems the world reached: found by its type, not by trying each in turn.
void BM_GetSubsystemAmong8(benchmark::State& state) {
  engine::World world;
  world.Get<Part<0>>();
  world.Get<Part<1>>();
  world.Get<Part<2>>();
  world.Get<Part<3>>();
  world.Get<Part<4>>();
  world.Get<Part<5>>();
  world.Get<Part<6>>();
  world.Get<Part<7>>();
  for (auto _ : state)
    benchmark::DoNotOptimize(&world.Get<Part<7>>());
}
BENCHMARK(BM_GetSubsystemAmong8);

}  // namespace
