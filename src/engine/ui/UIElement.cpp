#include "engine/ui/UIElement.hpp"
#include "engine/reflect/TypeBuilder.hpp"

#include "engine/core/Log.hpp"

namespace engine {

void UIElement::Describe(TypeBuilder<UIElement, Behaviour>& t) {
  t.Field("layout", &UIElement::layout);
  t.Field("blocksInput", &UIElement::blocksInput);
  t.Field("modal", &UIElement::modal);
}

Rect UIElement::ScreenRect(glm::vec2 screenSize, glm::vec2 referenceResolution) const {
  return PlaceIn(screenSize, RectLayout::ScaleFor(screenSize, referenceResolution));
}

Rect UIElement::PlaceIn(glm::vec2 screenSize, float scale) const {
  for (const SceneObject* above = sceneObject().parent(); above != nullptr; above = above->parent()) {
    if (const UIElement* parent = above->GetComponent<UIElement>())
      return layout.Place(parent->PlaceIn(screenSize, scale), scale);
  }
  return layout.Place(Rect{glm::vec2(0.0f), screenSize}, scale);
}

void UIElement::OnCreate() {
  std::vector<std::string> fixes;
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
