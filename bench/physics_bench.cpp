// Figures for the physics: a fixed step of a busy scene (100 bodies on 200 static colliders), and the
// queries against it. Goals: a 0.02 s step in at most 1 ms (and a step at rest well below that: it
// should cost what Bullet needs, not a look at everything), a ray test in at most 5 µs.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/Log.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/CapsuleCollider.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/physics/SphereCollider.hpp"
#include "engine/scene/World.hpp"

namespace {

// 200 floor tiles and pillars as level geometry; 15 stacks of five boxes and 25 balls and capsules
// dropped among them.
class BusyScene {
 public:
  BusyScene() {
    for (int x = 0; x < 18; ++x) {
      for (int z = 0; z < 10; ++z) {
        engine::SceneObject& tile = world.CreateObject("Tile");
        tile.transform().SetPosition({2.0f * static_cast<float>(x), -0.5f, 2.0f * static_cast<float>(z)});
        tile.AddComponent<engine::BoxCollider>().size = {2, 1, 2};
      }
    }
    for (int i = 0; i < 20; ++i) {
      engine::SceneObject& pillar = world.CreateObject("Pillar");
      pillar.transform().SetPosition({1.0f + 1.8f * static_cast<float>(i), 1.5f, 19.0f});
      pillar.AddComponent<engine::CapsuleCollider>().radius = 0.4f;
    }
    for (int stack = 0; stack < 15; ++stack) {
      for (int level = 0; level < 5; ++level) {
        AddBody(world.CreateObject("Box"),
                {2.0f + 2.2f * static_cast<float>(stack), 0.5f + 1.02f * static_cast<float>(level), 4.0f})
            .AddComponent<engine::BoxCollider>();
      }
    }
    for (int i = 0; i < 25; ++i) {
      engine::SceneObject& object =
          AddBody(world.CreateObject("Drop"),
                  {1.0f + 1.4f * static_cast<float>(i), 3.0f + static_cast<float>(i % 4), 10.0f});
      if (i % 2 == 0) {
        object.AddComponent<engine::SphereCollider>();
      } else {
        object.AddComponent<engine::CapsuleCollider>().direction = 0;
      }
    }
    physics.Sync();
  }

  // Puts every body back where it started, at rest.
  void Reset() {
    for (size_t i = 0; i < bodies.size(); ++i) {
      bodies[i]->transform().SetPositionAndRotation(starts[i], engine::kIdentity);
      bodies[i]->SetVelocity({0, 0, 0});
      bodies[i]->SetAngularVelocity({0, 0, 0});
    }
  }

  engine::World world;
  engine::PhysicsWorld& physics = world.Get<engine::PhysicsWorld>();
  std::vector<engine::Rigidbody*> bodies;
  std::vector<glm::vec3> starts;

 private:
  engine::SceneObject& AddBody(engine::SceneObject& object, glm::vec3 position) {
    object.transform().SetPosition(position);
    bodies.push_back(&object.AddComponent<engine::Rigidbody>());
    starts.push_back(position);
    return object;
  }
};

// Steps of the first second after the bodies are let go: falling, landing, stacks settling.
void BM_StepWhileMoving(benchmark::State& state) {
  BusyScene scene;
  int steps = 0;
  for (auto _ : state) {
    if (steps++ % 50 == 0) {
      state.PauseTiming();
      scene.Reset();
      state.ResumeTiming();
    }
    scene.physics.FixedStep(scene.world, 0.02f);
  }
}
BENCHMARK(BM_StepWhileMoving)->Unit(benchmark::kMicrosecond);

// Steps once everything has come to rest (most bodies asleep, contacts kept).
void BM_StepAtRest(benchmark::State& state) {
  BusyScene scene;
  for (int i = 0; i < 500; ++i)
    scene.physics.FixedStep(scene.world, 0.02f);
  for (auto _ : state)
    scene.physics.FixedStep(scene.world, 0.02f);
}
BENCHMARK(BM_StepAtRest)->Unit(benchmark::kMicrosecond);

std::vector<glm::vec3> RayOrigins() {
  std::vector<glm::vec3> origins;
  for (int i = 0; i < 256; ++i) {
    origins.push_back(
        {0.13f * static_cast<float>(i * 7 % 256), 8.0f, 0.077f * static_cast<float>(i * 13 % 256)});
  }
  return origins;
}

// A downward ray of 20 m from above the scene, at rest; the check for moved colliders included.
void BM_Raycast(benchmark::State& state) {
  BusyScene scene;
  for (int i = 0; i < 100; ++i)
    scene.physics.FixedStep(scene.world, 0.02f);
  const std::vector<glm::vec3> origins = RayOrigins();
  size_t next = 0;
  int64_t hits = 0;
  for (auto _ : state) {
    const auto hit = scene.physics.Raycast(origins[next++ % origins.size()], {0, -1, 0}, 20.0f);
    hits += hit ? 1 : 0;
    benchmark::DoNotOptimize(hit);
  }
  state.counters["hit_share"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Raycast)->Unit(benchmark::kMicrosecond);

// What every query pays first: looking for colliders and bodies that moved since Bullet last saw them.
void BM_SyncWithNothingMoved(benchmark::State& state) {
  BusyScene scene;
  for (int i = 0; i < 100; ++i)
    scene.physics.FixedStep(scene.world, 0.02f);
  for (auto _ : state)
    scene.physics.Sync();
}
BENCHMARK(BM_SyncWithNothingMoved)->Unit(benchmark::kMicrosecond);

void BM_ClosestStaticHit(benchmark::State& state) {
  BusyScene scene;
  const std::vector<glm::vec3> origins = RayOrigins();
  size_t next = 0;
  for (auto _ : state) {
    const glm::vec3 from = origins[next++ % origins.size()];
    benchmark::DoNotOptimize(scene.physics.ClosestStaticHit(from, from + glm::vec3(3, -10, 2)).point);
  }
}
BENCHMARK(BM_ClosestStaticHit)->Unit(benchmark::kMicrosecond);

// A character-sized capsule swept 3 m sideways through the scene.
void BM_CapsuleSweep(benchmark::State& state) {
  BusyScene scene;
  for (int i = 0; i < 100; ++i)
    scene.physics.FixedStep(scene.world, 0.02f);
  const std::vector<glm::vec3> origins = RayOrigins();
  size_t next = 0;
  for (auto _ : state) {
    glm::vec3 feet = origins[next++ % origins.size()];
    feet.y = 0.6f;
    benchmark::DoNotOptimize(
        scene.physics.CapsuleSweep(feet, feet + glm::vec3(0, 1, 0), 0.5f, {1, 0, 0}, 3.0f));
  }
}
BENCHMARK(BM_CapsuleSweep)->Unit(benchmark::kMicrosecond);

// A frame of 30 characters (kinematic capsules) that each move and then look ahead of themselves
// with a ray, one after the other, in the busy scene at rest: each query follows a transform change.
void BM_CharactersMoveAndQueryInTurn(benchmark::State& state) {
  BusyScene scene;
  std::vector<engine::SceneObject*> characters;
  for (int i = 0; i < 30; ++i) {
    engine::SceneObject& character = scene.world.CreateObject("Character");
    character.transform().SetPosition(
        {1.0f + 1.1f * static_cast<float>(i), 1.0f, 14.0f + 0.5f * static_cast<float>(i % 3)});
    character.AddComponent<engine::CapsuleCollider>();
    character.AddComponent<engine::Rigidbody>().SetKinematic(true);
    characters.push_back(&character);
  }
  for (int i = 0; i < 500; ++i)
    scene.physics.FixedStep(scene.world, 0.02f);
  float step = 0.01f;
  for (auto _ : state) {
    for (engine::SceneObject* character : characters) {
      character->transform().Translate({0, 0, step});
      benchmark::DoNotOptimize(scene.physics.Raycast(character->transform().position(), {0, 0, 1}, 10.0f,
                                                     engine::QueryTriggers::Ignore, character));
    }
    step = -step;
  }
}
BENCHMARK(BM_CharactersMoveAndQueryInTurn)->Unit(benchmark::kMicrosecond);

}  // namespace
