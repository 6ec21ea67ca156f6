#pragma once

#include <cstddef>
#include <cstdint>

namespace engine {

class World;

// Where a subsystem takes its turn within each step of the frame. The engine fixes this order,
// never the order in which code happened to reach the subsystems first.
enum class FrameOrder : uint8_t {
  Services,    // answers of outside services, first of all (step 1)
  Scenes,      // scene loading: reads that finished (step 1), activation (step 10)
  Input,       // input devices (step 2)
  Simulation,  // physics, animation and the rest of the engine's own work
  Rendering,   // drawing the frame (step 9)
  Storage,     // the preference store: commits last, after everything that may still write (step 10)
};

// A part of the engine that takes its turn in fixed steps of every frame (physics, input, the
// animation clips, scene activation, rendering). Only the world calls the steps.
class Subsystem {
 public:
  virtual ~Subsystem();

  // Where this subsystem runs within each step; read once, when the world takes it.
  virtual FrameOrder frameOrder() const { return FrameOrder::Simulation; }

 private:
  friend class World;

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
  // Step 10, after this frame's destroys; the destroys a subsystem causes here follow at once.
  virtual void EndFrame(World&) {}

  // A number per subsystem type, so that the world finds each in constant time.
  static size_t NextSlot();
};

}  // namespace engine
