/*
 * Reads the target's health as a fraction each late update and writes it to the Slider or Image on
 * its own object. SetTarget runs the same read and draw at once, without waiting for the next
 * frame. The health found is cached along with the target it belongs to.
 */
#include "kits/shooter/HealthBar.hpp"
#include "engine/reflect/TypeBuilder.hpp"
#include "engine/scene/RefCodec.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Slider.hpp"

namespace shooter {

void HealthBar::Describe(engine::TypeBuilder<HealthBar, engine::Behaviour>& t) {
  t.Field("target", &HealthBar::target);
}

void HealthBar::SetTarget(engine::SceneObject* newTarget) {
  target = newTarget;
  Show(ReadFraction());
}

void HealthBar::OnLateUpdate() {
  Show(ReadFraction());
}

CharacterHealth* HealthBar::FindHealth() {
  engine::SceneObject* object = target.Get();
  if (object == nullptr) return nullptr;
  if (!(healthOf_ == target) || !health_) {
    // Looked up again only when the target changed or its health went away, not every frame.
    healthOf_ = target;
    health_ = object->GetComponentInChildren<CharacterHealth>({.includeInactive = true});
  }
  return health_.Get();
}

float HealthBar::ReadFraction() {
  const CharacterHealth* health = FindHealth();
  if (health == nullptr) return 0.0f;
  // Health is unset until the character is first created, and then starts full.
  const float current = std::isnan(health->Health) ? health->MaxHealth : health->Health;
  // The negated test also catches a NaN maximum, and zero would divide by zero. Otherwise 30 of
  // 120 gives 0.25, and health above the maximum shows as full.
  if (!(health->MaxHealth > 0.0f) || std::isnan(current)) return 0.0f;
  return std::clamp(current / health->MaxHealth, 0.0f, 1.0f);
}

void HealthBar::Show(float fraction) {
  shown_ = fraction;
  if (auto* slider = GetComponent<engine::Slider>()) {
    // Range and whole numbers are settled before the value, since either could clip or round a
    // fraction such as 0.25.
    if (slider->minValue() != 0.0f || slider->maxValue() != 1.0f) slider->SetRange(0.0f, 1.0f);
    if (slider->wholeNumbers()) slider->SetWholeNumbers(false);
    slider->interactable = false;
    slider->SetValue(fraction);
  } else if (auto* image = GetComponent<engine::Image>()) {
    image->SetFillAmount(fraction);
  } else if (!warnedNoBar_) {
    // Show runs every frame, so the flag limits the warning to one per bar.
    warnedNoBar_ = true;
    engine::Log::Warning("HealthBar on '" + sceneObject().name() +
                         "' has no Slider or Image to show health on");
  }
}

}  // namespace shooter
