#pragma once

#include <functional>

#include "engine/core/Math.hpp"

namespace engine {

class SceneObject;
class UIElement;
class World;

// Which user-interface element is on top: elements are drawn scene by scene (the loaded scenes in
// their order, the persistent scene last), parents before children and siblings in their order, so
// the one drawn last at a point is the one a press there reaches. The renderer's hit tests, the
// touch controls and the readers of keys all ask here, so that a modal screen owns the input
// however it arrives.
class UIOrder {
 public:
  UIOrder() = delete;

  // The elements a press acts on by themselves: buttons, sliders and input fields.
  static bool InterfaceItem(const UIElement& element);

  // Whether `a` is drawn before `b` (an object is drawn before its children).
  static bool DrawnBefore(const SceneObject& a, const SceneObject& b);

  // The live element a pointer press at `point` (screen pixels, on a screen of `screen` pixels)
  // reaches: the one drawn last of those containing the point that `takes` accepts or that block
  // input there, where a live modal element stands for everything drawn before it. Null when the
  // press reaches no element.
  static UIElement* TopAt(World& world, glm::vec2 point, glm::vec2 screen,
                          const std::function<bool(const UIElement&)>& takes);

  // The live modal element drawn last, or null when none is up.
  static UIElement* TopModal(World& world);
  // Whether `object` lies beneath a live modal element: drawn before it and not part of it. Its
  // clicks and keys then belong to that screen.
  static bool Beneath(const SceneObject& object);
};

}  // namespace engine
