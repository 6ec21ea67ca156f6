#pragma once

#include "engine/scene/Behaviour.hpp"

namespace demo {

// Reloads its scene asynchronously after a while, reporting the progress figure as it climbs and
// allowing the switch once the load is ready.
class DemoReloader : public engine::Behaviour {
 public:
  float reloadAfter = 3.0f;

  static void Describe(engine::TypeBuilder<DemoReloader, engine::Behaviour>& t);

 protected:
  void OnStart() override;

 private:
  engine::Routine Reload();
};

}  // namespace demo
