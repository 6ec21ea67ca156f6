#pragma once

#include <string>

#include "engine/content/EventList.hpp"
#include "engine/core/Ref.hpp"
#include "engine/scene/Behaviour.hpp"
#include "engine/scene/Subscription.hpp"
#include "engine/ui/Button.hpp"
#include "game/Harrowdale/HeyzapMediation/HeyzapSingleton.hpp"

namespace Harrowdale::HeyzapMediation {

// Turns the button on its object into one that plays a rewarded ad with its tag. The outcome runs
// one of two event lists set in the scene (the reward, or what happens when the ad ended early), and
// only while the component is enabled: an ad that ends after its screen closed pays nothing. The
// button stays clickable; a click while no ad is ready does nothing.
class ShowRewardAd : public engine::Behaviour {
 public:
  std::string adTag = "free-currency";
  engine::EventList AdCompletedCallback;
  engine::EventList AdSkippedCallback;
  engine::Ref<engine::Button> button;

  static void Describe(engine::TypeBuilder<ShowRewardAd, engine::Behaviour>& t);

 protected:
  void OnStart() override;

 private:
  void ClickHandler();
  void RewardAdCompleted(const std::string& _tag);
  void RewardAdSkipped(const std::string& _tag);

  engine::Subscription completed_{*this, HeyzapSingleton::OnRewardAdCompleted,
                                  &ShowRewardAd::RewardAdCompleted};
  engine::Subscription skipped_{*this, HeyzapSingleton::OnRewardAdSkipped, &ShowRewardAd::RewardAdSkipped};
  engine::Subscription click_{*this};
};

}  // namespace Harrowdale::HeyzapMediation
