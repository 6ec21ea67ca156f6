#pragma once

namespace engine {

class World;

// A part of the engine that takes its turn in fixed steps of every frame (physics, input, the
// animation clips, scene activation, rendering). The world calls them in the order they were added.
class Subsystem {
 public:
  virtual ~Subsystem() = default;

  // Step 1: hand over what arrived since the last frame (answers of outside services).
  virtual void BeginFrame(World&) {}
  // Step 2: input devices.
  virtual void UpdateInput(World&) {}
  // Step 4: one fixed physics step of the given game seconds; not called while the time scale is 0.
  virtual void FixedStep(World&, float) {}
  // Step 7: advance by the frame's game seconds.
  virtual void Animate(World&, float) {}
  // Step 9: draw the frame.
  virtual void Render(World&) {}
  // Step 10, after this frame's destroys.
  virtual void EndFrame(World&) {}
};

}  // namespace engine
