#pragma once

#include <memory>

#include "engine/content/Picture.hpp"
#include "engine/core/Color.hpp"
#include "engine/ui/UIElement.hpp"

namespace engine {

// A picture in a rectangle, tinted by `color`; with no picture, a rectangle of that colour. It is
// shown while enabled: SetEnabled(false) hides it, SetEnabled(true) shows it again.
//
// fillAmount draws only part of it, from the left edge (bars: 1 is full, 0 is empty).
class Image : public UIElement {
 public:
  std::shared_ptr<const Picture> picture;
  Color color;

  float fillAmount() const { return fillAmount_; }
  // Clamped into 0..1; a value that is not a number is refused with a warning.
  void SetFillAmount(float amount);

  static void Describe(TypeBuilder<Image, UIElement>& t);

 protected:
  void CheckFields(std::vector<std::string>& fixes) override;

 private:
  float fillAmount_ = 1.0f;
};

}  // namespace engine
