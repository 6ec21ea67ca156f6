#pragma once

#include "engine/scene/Behaviour.hpp"

// Turns its object about its up axis, in real time, so that a model on show keeps turning while the
// game stands still.
class Turntable : public engine::Behaviour {
 public:
  float degreesPerSecond = 30.0f;

  static void Describe(engine::TypeBuilder<Turntable, engine::Behaviour>& t);

 protected:
  void OnUpdate() override;
};
