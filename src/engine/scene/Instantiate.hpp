#pragma once

#include "engine/core/Math.hpp"

namespace engine {

class SceneObject;
class Transform;

// Copies a hierarchy (a scene object or a template from the template store) into the parent's scene,
// or else the active scene. The copy's registered fields are those of the original, except that
// references into the copied hierarchy point at the copy's own parts; references outside it stay.
// The copy's root takes the given world position and rotation. Once the whole copy is built, its
// behaviours get OnCreate / OnEnable in hierarchy order.
SceneObject& Instantiate(const SceneObject& original, glm::vec3 position, glm::quat rotation,
                         Transform* parent = nullptr);
// The same at the original's own position and rotation.
SceneObject& Instantiate(const SceneObject& original, Transform* parent = nullptr);

}  // namespace engine
