#pragma once

#include "engine/scene/Behaviour.hpp"

namespace engine {

class World;

// A place the scene is seen and heard from: its object's transform, looking along its forward (+z).
// The main one is the live viewpoint on an object tagged "MainCamera" with the highest depth, so that
// a cutscene's view takes over while it is live and hands back when it goes. The camera is the one
// kind the content places; the mixer listens from the main one without building on the renderer.
class Viewpoint : public Behaviour {
 public:
  static constexpr const char* kMainTag = "MainCamera";

  ~Viewpoint() override;

  // Among live main viewpoints, the deepest one counts; of equal depths the one made first.
  float depth = 0.0f;

  // The live viewpoint of the highest depth on an active object tagged "MainCamera", or null.
  static Viewpoint* Main(const World& world);

  static void Describe(TypeBuilder<Viewpoint, Behaviour>& t);
};

}  // namespace engine
