/*
 * Holds the fill fraction within 0..1 on both ways in: SetFillAmount clamps what callers pass, and
 * CheckFields repairs a value written straight into the field.
 */
#include "engine/ui/Image.hpp"
#include "engine/reflect/TypeBuilder.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Text.hpp"

namespace engine {

void Image::Describe(TypeBuilder<Image, UIElement>& t) {
  t.Field("picture", &Image::picture);
  t.Field("color", &Image::color);
  t.Field("fillAmount", &Image::fillAmount_);
  t.Operation("SetFillAmount", &Image::SetFillAmount);
}

void Image::SetFillAmount(float amount) {
  if (std::isnan(amount)) {
    Warn("fill amount NaN ignored");
    return;
  }
  fillAmount_ = std::clamp(amount, 0.0f, 1.0f);
}

void Image::CheckFields(std::vector<std::string>& fixes) {
  // NaN becomes 1, a full image; as NaN equals nothing, it passes the comparison below and gets
  // reported.
  const float fixed = std::isnan(fillAmount_) ? 1.0f : std::clamp(fillAmount_, 0.0f, 1.0f);
  if (fixed == fillAmount_) return;
  fixes.push_back("fillAmount " + NumberText(fillAmount_) + " set to " + NumberText(fixed));
  fillAmount_ = fixed;
}

}  // namespace engine
