#pragma once

#include <string>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/reflect/TypeBuilder.hpp"
#include "engine/ui/Rect.hpp"

namespace engine {

// Where a user-interface element sits within its parent's rectangle (or the screen). Designers lay
// the interface out at a reference resolution; on the real screen every length is scaled by one
// factor, so the layout fits without stretching, while anchors keep elements attached to the
// parent's edges or corners.
//
// Fractions and offsets follow the screen: (0, 0) is the upper-left corner, y grows downwards.
struct RectLayout {
  // The point of the parent's rectangle the element's pivot attaches to, as fractions (0..1) of it.
  glm::vec2 anchor{0.5f};
  // The point of the element that attaches, as fractions (0..1) of the element's own size.
  glm::vec2 pivot{0.5f};
  // Offset of the pivot from the anchor point, in reference pixels.
  glm::vec2 position{0.0f};
  // In reference pixels.
  glm::vec2 size{100.0f};

  // The element's rectangle within `parent`, with `scale` screen pixels per reference pixel. Values
  // that cannot be laid out are read as Sanitize would fix them.
  Rect Place(const Rect& parent, float scale) const;

  // Sets values that cannot be laid out to usable ones: a NaN or infinite number to the default,
  // anchors and pivots into 0..1, negative sizes to 0. Appends a description of each fix to `fixes`
  // when given.
  void Sanitize(std::vector<std::string>* fixes);

  // Screen pixels per reference pixel: the largest scale at which the whole reference area fits on
  // the screen. A reference size that is not positive counts as the screen's own.
  static float ScaleFor(glm::vec2 screenSize, glm::vec2 referenceSize);

  static void Describe(TypeBuilder<RectLayout>& t);
};

}  // namespace engine
