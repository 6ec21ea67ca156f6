#pragma once

#include "engine/core/Color.hpp"
#include "engine/core/Math.hpp"
#include "engine/scene/Viewpoint.hpp"

namespace engine {

class World;

// A view into the scene from its object's transform, looking along the object's forward (+z) with
// its up (+y). The frame is drawn from the main camera: the main viewpoint (the live one on an
// object tagged "MainCamera" with the highest depth), so that a cutscene's camera takes over the
// view while it is live and hands it back when it goes.
class Camera : public Viewpoint {
 public:
  static constexpr const char* kMainCameraTag = Viewpoint::kMainTag;

  // Vertical, in degrees.
  float fieldOfView = 60.0f;
  float nearClipPlane = 0.1f;
  float farClipPlane = 500.0f;
  // What is seen where nothing is drawn: the sky.
  Color backgroundColor{0.53f, 0.72f, 0.90f, 1.0f};

  // The main viewpoint when it is a camera (cameras are the only viewpoints content places), or null.
  static Camera* Main(const World& world);
  // Through the current world; null without one.
  static Camera* Main();

  // World to view space, in the renderer's convention (looking down -z).
  glm::mat4 ViewMatrix() const;
  // View to clip space for a screen of this width over height. Values that cannot be used (a far
  // plane before the near one, a field of view out of 1..179) are read as usable ones.
  glm::mat4 ProjectionMatrix(float aspect) const;

  static void Describe(TypeBuilder<Camera, Viewpoint>& t);
};

}  // namespace engine
