/*
 * Holds a label's font size to a usable minimum and turns alignments into placement fractions.
 * SetFontSize and CheckFields share one test, so both apply the same limit.
 */
#include "engine/ui/Text.hpp"
#include "engine/reflect/TypeBuilder.hpp"

#include <cmath>

#include "engine/core/Text.hpp"

namespace engine {
namespace {

bool UsableFontSize(float size) {
  // An infinite size fails too, and so ends up at the minimum.
  return std::isfinite(size) && size >= Text::kMinFontSize;
}

}  // namespace

glm::vec2 AlignmentPoint(TextAlignment alignment) {
  const int index = static_cast<int>(alignment);
  if (index < 0 || index > 8) return glm::vec2(0.0f);  // a number no alignment has: upper left
  // The enumerators run row by row, three to a row: MiddleRight is 5, so column 2 and row 1 give
  // (1, 0.5). Reordering them would break this.
  return glm::vec2(static_cast<float>(index % 3) * 0.5f, static_cast<float>(index / 3) * 0.5f);
}

void Text::Describe(TypeBuilder<Text, UIElement>& t) {
  t.Field("text", &Text::text_);
  t.Field("fontSize", &Text::fontSize_);
  t.Field("color", &Text::color);
  t.Field("alignment", &Text::alignment);
  t.Operation("SetText", &Text::SetText);
}

void Text::SetFontSize(float size) {
  if (!UsableFontSize(size)) {
    Warn("font size " + NumberText(size) + " raised to " + NumberText(kMinFontSize));
    size = kMinFontSize;
  }
  fontSize_ = size;
}

void Text::CheckFields(std::vector<std::string>& fixes) {
  if (UsableFontSize(fontSize_)) return;
  fixes.push_back("fontSize " + NumberText(fontSize_) + " raised to " + NumberText(kMinFontSize));
  fontSize_ = kMinFontSize;
}

}  // namespace engine
