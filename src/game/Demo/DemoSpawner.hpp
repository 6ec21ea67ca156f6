#pragma once

#include "engine/content/TemplateRef.hpp"
#include "engine/scene/Behaviour.hpp"

namespace demo {

// Sends out a copy of its drone template at a fixed interval, turning a little each time.
class DemoSpawner : public engine::Behaviour {
 public:
  engine::TemplateRef drone;
  float interval = 0.5f;
  int spawned = 0;

  static void Describe(engine::TypeBuilder<DemoSpawner, engine::Behaviour>& t);

 protected:
  void OnStart() override;

 private:
  engine::Routine SpawnLoop();
};

}  // namespace demo
