/*
 * Keeps a slider's value fitted to its range and announces changes. The setters refuse or repair
 * their input, store a new range or rounding mode, and end in Change, which fits the value and
 * tells listeners only if it moved. Fitting relies on ends in ascending order, so the range is put
 * right before Change is called. CheckFields makes similar repairs to the stored fields, without
 * telling listeners.
 */
#include "engine/ui/Slider.hpp"
#include "engine/reflect/TypeBuilder.hpp"

#include <algorithm>
#include <any>
#include <cmath>
#include <utility>

#include "engine/core/Text.hpp"

namespace engine {
namespace {}  // namespace

void Slider::Describe(TypeBuilder<Slider, UIElement>& t) {
  t.Field("interactable", &Slider::interactable);
  t.Field("minValue", &Slider::minValue_);
  t.Field("maxValue", &Slider::maxValue_);
  t.Field("value", &Slider::value_);
  t.Field("wholeNumbers", &Slider::wholeNumbers_);
  t.Field("onValueChanged", &Slider::onValueChanged);
  t.Operation("SetValue", &Slider::SetValue);
}

float Slider::normalizedValue() const {
  const float range = maxValue_ - minValue_;
  // Written as a negation so that a NaN range also returns 0; an empty range would divide by zero.
  if (!(range > 0.0f)) return 0.0f;
  return std::clamp((value_ - minValue_) / range, 0.0f, 1.0f);
}

float Slider::Fitted(float value) const {
  // With whole numbers and a range of 0.5..2.5, a value of 2.5 rounds to 3 and is clamped back to
  // 2.5, so at such an end the value is not whole.
  value = std::clamp(value, minValue_, maxValue_);
  // Rounding may step past an end that is not whole itself.
  if (wholeNumbers_) value = std::clamp(std::round(value), minValue_, maxValue_);
  return value;
}

void Slider::Change(float value) {
  const float fitted = Fitted(value);
  if (fitted == value_) return;
  // Stored before the calls run, so a listener reading value() sees the new one, and one that sets
  // the same value again stops at the comparison above.
  value_ = fitted;
  // A call of the list may destroy the slider; a destroyed slider tells no one.
  if (StillAliveAfter(*this, [&] { onValueChanged.Invoke(std::any(fitted)); }))
    OnValueChanged.Publish(fitted);
}

void Slider::SetValue(float value) {
  // NaN would pass through std::clamp unchanged; infinities are let through and end up at one of
  // the ends.
  if (std::isnan(value)) {
    Warn("value NaN ignored");
    return;
  }
  Change(value);
}

void Slider::SetNormalizedValue(float fraction) {
  if (std::isnan(fraction)) {
    Warn("normalized value NaN ignored");
    return;
  }
  fraction = std::clamp(fraction, 0.0f, 1.0f);
  // In a range of 10..20, a fraction of 0.25 gives 12.5, which Fitted rounds to 13 when
  // wholeNumbers is set.
  Change(minValue_ + fraction * (maxValue_ - minValue_));
}

void Slider::SetRange(float minValue, float maxValue) {
  if (!std::isfinite(minValue) || !std::isfinite(maxValue)) {
    Warn("range " + NumberText(minValue) + ".." + NumberText(maxValue) + " ignored");
    return;
  }
  if (minValue > maxValue) {
    Warn("range " + NumberText(minValue) + ".." + NumberText(maxValue) + " turned round");
    std::swap(minValue, maxValue);
  }
  minValue_ = minValue;
  maxValue_ = maxValue;
  // Refits the current value: 8 in 0..10 becomes 5 when the range shrinks to 0..5, and listeners
  // hear of it; a value that still fits runs nothing.
  Change(value_);
}

void Slider::SetMinValue(float minValue) {
  if (!std::isfinite(minValue)) {
    Warn("minValue " + NumberText(minValue) + " ignored");
    return;
  }
  if (minValue > maxValue_) {
    Warn("minValue " + NumberText(minValue) + " above maxValue " + NumberText(maxValue_) +
         ": maxValue raised with it");
    // std::clamp needs its low bound no higher than its high one, so the other end moves before
    // Change runs. Raising the minimum of 0..1 to 3 leaves 3..3 and a value of 3.
    maxValue_ = minValue;
  }
  minValue_ = minValue;
  Change(value_);
}

void Slider::SetMaxValue(float maxValue) {
  if (!std::isfinite(maxValue)) {
    Warn("maxValue " + NumberText(maxValue) + " ignored");
    return;
  }
  if (maxValue < minValue_) {
    Warn("maxValue " + NumberText(maxValue) + " below minValue " + NumberText(minValue_) +
         ": minValue lowered with it");
    minValue_ = maxValue;
  }
  maxValue_ = maxValue;
  Change(value_);
}

void Slider::SetWholeNumbers(bool wholeNumbers) {
  wholeNumbers_ = wholeNumbers;
  Change(value_);
}

void Slider::CheckFields(std::vector<std::string>& fixes) {
  auto fixEnd = [&](float& end, float fallback, const char* name) {
    if (std::isfinite(end)) return;
    fixes.push_back(std::string(name) + " " + NumberText(end) + " set to " + NumberText(fallback));
    end = fallback;
  };
  fixEnd(minValue_, 0.0f, "minValue");
  // Uses the minimum repaired just above: with a minimum of 5, an infinite maximum becomes 5
  // rather than 1, which would turn the range upside down.
  fixEnd(maxValue_, std::max(minValue_, 1.0f), "maxValue");
  if (minValue_ > maxValue_) {
    fixes.push_back("range " + NumberText(minValue_) + ".." + NumberText(maxValue_) + " turned round");
    std::swap(minValue_, maxValue_);
  }
  // Content states the value; nothing changed, so nothing is told.
  const float fitted = std::isnan(value_) ? minValue_ : Fitted(value_);
  if (fitted != value_) {
    fixes.push_back("value " + NumberText(value_) + " set to " + NumberText(fitted));
    value_ = fitted;
  }
}

}  // namespace engine
