/*
 * Turns a layout in reference pixels into a rectangle in screen pixels. Place repairs a copy of
 * the layout, scales its lengths and lines its pivot up with the anchor point of the parent. The
 * repairs run through the two Fix overloads, one component at a time.
 */
#include "engine/ui/RectLayout.hpp"
#include "engine/reflect/TypeBuilder.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Text.hpp"

namespace engine {
namespace {

// Brings one component into [low, high]; a value that is not finite becomes `fallback`.
void Fix(float& value, float fallback, float low, float high, const char* name, char axis,
         std::vector<std::string>* fixes) {
  // An infinite value takes the fallback, not the nearer bound: an infinite size becomes 100,
  // while a size of -5 is clamped to 0.
  float fixed = std::isfinite(value) ? std::clamp(value, low, high) : fallback;
  if (fixed == value) return;
  if (fixes != nullptr) {
    fixes->push_back(std::string("layout.") + name + "." + axis + " " + NumberText(value) + " set to " +
                     NumberText(fixed));
  }
  value = fixed;
}

void Fix(glm::vec2& value, glm::vec2 fallback, float low, float high, const char* name,
         std::vector<std::string>* fixes) {
  Fix(value.x, fallback.x, low, high, name, 'x', fixes);
  Fix(value.y, fallback.y, low, high, name, 'y', fixes);
}

}  // namespace

void RectLayout::Describe(TypeBuilder<RectLayout>& t) {
  t.Field("anchor", &RectLayout::anchor);
  t.Field("pivot", &RectLayout::pivot);
  t.Field("position", &RectLayout::position);
  t.Field("size", &RectLayout::size);
}

void RectLayout::Sanitize(std::vector<std::string>* fixes) {
  const RectLayout defaults;
  constexpr float kHuge = std::numeric_limits<float>::max();
  Fix(anchor, defaults.anchor, 0.0f, 1.0f, "anchor", fixes);
  Fix(pivot, defaults.pivot, 0.0f, 1.0f, "pivot", fixes);
  Fix(position, defaults.position, -kHuge, kHuge, "position", fixes);
  Fix(size, defaults.size, 0.0f, kHuge, "size", fixes);
}

Rect RectLayout::Place(const Rect& parent, float scale) const {
  RectLayout clean = *this;
  // The fields are public and may change at any time, so each placement cleans its own copy and
  // reports nothing.
  clean.Sanitize(nullptr);
  Rect rect;
  rect.size = clean.size * scale;
  const glm::vec2 attachPoint = parent.min + clean.anchor * parent.size + clean.position * scale;
  // With a 1920x1080 parent at the origin, default anchor and pivot, size 100 and scale 1.5, the
  // attach point is (960, 540) and min is (885, 465).
  rect.min = attachPoint - clean.pivot * rect.size;
  return rect;
}

float RectLayout::ScaleFor(glm::vec2 screenSize, glm::vec2 referenceSize) {
  auto axis = [](float screen, float reference) {
    if (!std::isfinite(screen) || screen <= 0.0f) return 0.0f;
    if (!std::isfinite(reference) || reference <= 0.0f) return 1.0f;
    return screen / reference;
  };
  // The smaller ratio keeps both axes on the screen: 1920x1200 over 1280x720 gives 1.5, not 1.67.
  return std::min(axis(screenSize.x, referenceSize.x), axis(screenSize.y, referenceSize.y));
}

}  // namespace engine
