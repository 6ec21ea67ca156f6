#pragma once

#include "engine/scene/Behaviour.hpp"
#include "game/Harrowdale/HeyzapMediation/AdTags.hpp"
#include "game/Harrowdale/HeyzapMediation/AdType.hpp"

namespace Harrowdale::HeyzapMediation {

// Asks for a full-screen ad every time its object is enabled (a screen opening); whether one is
// shown is the ad manager's decision, and a request it refuses is not repeated later.
class ShowAdOnEnable : public engine::Behaviour {
 public:
  AdType _adType = AdType::Static;
  AdTags _adTag = AdTags::Default;

  static void Describe(engine::TypeBuilder<ShowAdOnEnable, engine::Behaviour>& t);

 protected:
  void OnEnable() override;
};

}  // namespace Harrowdale::HeyzapMediation
