#pragma once

#include "engine/content/EventList.hpp"
#include "engine/core/Event.hpp"
#include "engine/ui/UIElement.hpp"

namespace engine {

// A value within a range, drawn as a bar with a handle; bars that only show a value (health) are
// not interactable. The value always lies within [minValue, maxValue], rounded to a whole number
// when wholeNumbers is set.
//
// Every change of the value (SetValue, and range changes that move it) runs onValueChanged, whose
// dynamic calls get the new value as a float, then the OnValueChanged handlers. Setting the value
// it already has runs nothing.
class Slider : public UIElement {
 public:
  // Whether pointer input may drag the handle.
  bool interactable = true;
  EventList onValueChanged;
  // Handlers added by code (a behaviour follows it with a Subscription).
  Event<Slider, float> OnValueChanged;

  float minValue() const { return minValue_; }
  float maxValue() const { return maxValue_; }
  float value() const { return value_; }
  bool wholeNumbers() const { return wholeNumbers_; }
  // Where the value lies in the range, 0..1; 0 for an empty range.
  float normalizedValue() const;

  // Clamps (and rounds, with wholeNumbers) into the range. A value that is not a number is refused
  // with a warning.
  void SetValue(float value);
  // For dragging: the value at a fraction 0..1 of the range.
  void SetNormalizedValue(float fraction);
  // Both ends at once; a range given upside down is turned round, with a warning. Ends that are
  // not finite are refused with a warning.
  void SetRange(float minValue, float maxValue);
  // One end, the other kept; an end moved past the other takes the other along, with a warning.
  void SetMinValue(float minValue);
  void SetMaxValue(float maxValue);
  void SetWholeNumbers(bool wholeNumbers);

  static void Describe(TypeBuilder<Slider, UIElement>& t);

 protected:
  void CheckFields(std::vector<std::string>& fixes) override;

 private:
  float Fitted(float value) const;
  void Change(float value);

  float minValue_ = 0.0f;
  float maxValue_ = 1.0f;
  float value_ = 0.0f;
  bool wholeNumbers_ = false;
};

}  // namespace engine
