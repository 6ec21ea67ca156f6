/*
 * Decides which element is drawn over which, what a press at a point reaches, and whether a live
 * modal screen covers an object. The answers rest on one key, an object's path of sibling indices
 * led by its scene's turn, compared entry by entry. Keys are rebuilt from the hierarchy on each
 * call, so reordered siblings or scenes count at once.
 */
#include "engine/ui/UIOrder.hpp"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/scene/Scene.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/scene/Transform.hpp"
#include "engine/scene/World.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/InputField.hpp"
#include "engine/ui/Slider.hpp"
#include "engine/ui/UIElement.hpp"

namespace engine {
namespace {

// The object's place in the drawing: its scene's turn, then the sibling index at every level from
// its root down. Drawn before is less, and an ancestor's place is a prefix of its children's.
std::vector<size_t> PlaceOf(const SceneObject& object) {
  // Collected from the object upwards, then reversed so that the scene weighs most: child 2 of
  // root 1 in scene 0 gives {0, 1, 2}, after its parent's {0, 1} and before the next root's {0,
  // 2}.
  std::vector<size_t> place;
  for (const SceneObject* at = &object; at != nullptr; at = at->parent())
    place.push_back(at->transform().GetSiblingIndex());
  const World& world = object.world();
  size_t turn = world.sceneCount();  // the persistent scene is drawn last
  for (size_t i = 0; i < world.sceneCount(); ++i) {
    if (&world.scene(i) == &object.scene()) turn = i;
  }
  place.push_back(turn);
  return {place.rbegin(), place.rend()};
}

// An object counts as inside itself.
bool Inside(const SceneObject& object, const SceneObject& ancestor) {
  for (const SceneObject* at = &object; at != nullptr; at = at->parent()) {
    if (at == &ancestor) return true;
  }
  return false;
}

// Every live element, in the order they are drawn.
std::vector<UIElement*> LiveInDrawOrder(World& world) {
  std::vector<UIElement*> live;
  for (UIElement* element : world.FindAll<UIElement>()) {
    if (element->isActiveAndEnabled()) live.push_back(element);
  }
  // Each place is worked out once, before sorting, because it takes a walk over ancestors and
  // scenes.
  std::vector<std::pair<std::vector<size_t>, UIElement*>> placed;
  placed.reserve(live.size());
  for (UIElement* element : live)
    placed.emplace_back(PlaceOf(element->sceneObject()), element);
  // Elements of one object keep their component order.
  std::stable_sort(placed.begin(), placed.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  live.clear();
  for (const auto& [place, element] : placed)
    live.push_back(element);
  return live;
}

}  // namespace

// The casts also accept classes derived from these three.
bool UIOrder::InterfaceItem(const UIElement& element) {
  return dynamic_cast<const Button*>(&element) != nullptr ||
         dynamic_cast<const Slider*>(&element) != nullptr ||
         dynamic_cast<const InputField*>(&element) != nullptr;
}

bool UIOrder::DrawnBefore(const SceneObject& a, const SceneObject& b) {
  return PlaceOf(a) < PlaceOf(b);
}

UIElement* UIOrder::TopAt(World& world, glm::vec2 point, glm::vec2 screen,
                          const std::function<bool(const UIElement&)>& takes) {
  UIElement* top = nullptr;
  for (UIElement* element : LiveInDrawOrder(world)) {
    // Tested before the rectangle, so a modal also takes points outside it from everything drawn
    // earlier. With button A, modal M and button B drawn in that order and both buttons accepted
    // by `takes`, a point on A alone gives M, while one on B gives B.
    if (element->modal) top = element;
    if (!element->ScreenRect(screen).Contains(point)) continue;
    // Without a `takes` function, only blocking and modal elements can be hit.
    if (element->blocksInput || element->modal || (takes && takes(*element))) top = element;
  }
  return top;
}

UIElement* UIOrder::TopModal(World& world) {
  UIElement* top = nullptr;
  for (UIElement* element : world.FindAll<UIElement>()) {
    if (!element->modal || !element->isActiveAndEnabled()) continue;
    if (top == nullptr || DrawnBefore(top->sceneObject(), element->sceneObject())) top = element;
  }
  return top;
}

bool UIOrder::Beneath(const SceneObject& object) {
  for (UIElement* element : object.world().FindAll<UIElement>()) {
    if (!element->modal || !element->isActiveAndEnabled()) continue;
    const SceneObject& screen = element->sceneObject();
    // An ancestor of the modal's object counts as beneath it, since its shorter place sorts first.
    if (!Inside(object, screen) && DrawnBefore(object, screen)) return true;
  }
  return false;
}

}  // namespace engine
