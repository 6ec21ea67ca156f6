#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/scene/Behaviour.hpp"
#include "engine/ui/Rect.hpp"
#include "engine/ui/RectLayout.hpp"
#include "engine/ui/UIShape.hpp"

namespace engine {

class World;

// The base of the user-interface elements (buttons, texts, images, sliders, input fields). An
// element is logical: it holds what the renderer draws and what pointer input hits, and the
// renderer draws every element that is live (isActiveAndEnabled), parents before children and
// siblings in their order. Disabling an element hides it.
//
// Values designers set are checked once when the element is created; those that cannot be used are
// fixed, with one warning line per element naming every fix.
class UIElement : public Behaviour {
 public:
  // The screen size the content is laid out for.
  static constexpr glm::vec2 kReferenceResolution{1280.0f, 720.0f};

  RectLayout layout;
  // Pointer presses within the element's rectangle stop at it: nothing drawn beneath it is hit
  // there (a banner, a panel that only shows).
  bool blocksInput = false;
  // A modal screen (a question, an ad, the pause and end screens): while it is live, clicks
  // anywhere and keys reach only it and what is drawn over it (UIOrder).
  bool modal = false;

  // The element's rectangle on a screen of `screenSize` pixels: placed within the rectangle of the
  // nearest object above it that carries a UI element, or within the screen's safe area.
  Rect ScreenRect(glm::vec2 screenSize, glm::vec2 referenceResolution = kReferenceResolution) const;

  // Where the interface lays out on a screen of `screenSize` pixels: the screen less the world's
  // Screen's safe insets, each at most a quarter of the side it takes from, so that the interface
  // always has the middle of the screen. Also its screen pixels per reference pixel there.
  static Rect InterfaceArea(const World& world, glm::vec2 screenSize);
  static float InterfaceScale(const World& world, glm::vec2 screenSize);

  // The figures an element without a look of the renderer's own is drawn with, for its rectangle on
  // the screen and `scale` screen pixels per reference pixel. Buttons, texts, images, sliders and
  // input fields are drawn by the renderer itself and add none.
  virtual void AppendShapes(const Rect& rect, float scale, std::vector<UIShape>& out) const;

  static void Describe(TypeBuilder<UIElement, Behaviour>& t);

 protected:
  UIElement() = default;

  void OnCreate() override;
  // Fixes the element's own designer-set values, appending a description of each fix.
  virtual void CheckFields(std::vector<std::string>& fixes);
  // One warning line naming the element's type and object.
  void Warn(std::string_view problem) const;
  // The scale the element's own layout is placed at, given the interface's: the same, unless the
  // element must be larger on this screen (a touch target of a real size).
  virtual float PlacementScale(float scale) const { return scale; }

 private:
  Rect PlaceIn(const Rect& area, float scale) const;
};

}  // namespace engine
