/*
 * Turns layouts into screen rectangles and checks designer-set values when an element is created.
 * A rectangle is found by climbing to the nearest ancestor object with a UI element, and so on up
 * to the interface area; each layout is then placed inside the one above it. Rectangles are worked
 * out afresh on each call, so a changed layout higher up shows in the next one.
 */
#include "engine/ui/UIElement.hpp"
#include "engine/reflect/TypeBuilder.hpp"

#include "engine/core/Log.hpp"
#include "engine/render/Screen.hpp"
#include "engine/scene/World.hpp"

namespace engine {

void UIElement::Describe(TypeBuilder<UIElement, Behaviour>& t) {
  t.Field("layout", &UIElement::layout);
  t.Field("blocksInput", &UIElement::blocksInput);
  t.Field("modal", &UIElement::modal);
}

Rect UIElement::ScreenRect(glm::vec2 screenSize, glm::vec2 referenceResolution) const {
  const Rect area = InterfaceArea(sceneObject().world(), screenSize);
  return PlaceIn(area, RectLayout::ScaleFor(area.size, referenceResolution));
}

Rect UIElement::InterfaceArea(const World& world, glm::vec2 screenSize) {
  const Screen* screen = world.GetSubsystem<Screen>();
  const glm::vec4 insets = screen != nullptr ? screen->safeInsets() : glm::vec4(0.0f);
  // The cap keeps at least half of each side: on a 1000 x 800 screen a left inset of 400 counts as
  // 250.
  const glm::vec2 quarter = screenSize * 0.25f;
  const glm::vec2 low = glm::min(glm::vec2(insets.x, insets.y), quarter);
  const glm::vec2 high = glm::min(glm::vec2(insets.z, insets.w), quarter);
  return Rect{low, screenSize - low - high};
}

float UIElement::InterfaceScale(const World& world, glm::vec2 screenSize) {
  return RectLayout::ScaleFor(InterfaceArea(world, screenSize).size, kReferenceResolution);
}

// The interface's scale is handed up unchanged and each element applies PlacementScale to its own
// layout alone, so an enlarged parent does not enlarge its children's lengths.
Rect UIElement::PlaceIn(const Rect& area, float scale) const {
  for (const SceneObject* above = sceneObject().parent(); above != nullptr; above = above->parent()) {
    if (const UIElement* parent = above->GetComponent<UIElement>())
      return layout.Place(parent->PlaceIn(area, scale), PlacementScale(scale));
  }
  return layout.Place(area, PlacementScale(scale));
}

void UIElement::OnCreate() {
  std::vector<std::string> fixes;
  // The layout is fixed first, so a CheckFields override already sees usable layout values.
  layout.Sanitize(&fixes);
  CheckFields(fixes);
  if (fixes.empty()) return;
  std::string text;
  for (const std::string& fix : fixes)
    text += (text.empty() ? "" : "; ") + fix;
  Warn(text);
}

void UIElement::CheckFields(std::vector<std::string>&) {}

void UIElement::AppendShapes(const Rect&, float, std::vector<UIShape>&) const {}

void UIElement::Warn(std::string_view problem) const {
  Log::Warning(type().name() + " on '" + sceneObject().name() + "': " + std::string(problem));
}

}  // namespace engine
