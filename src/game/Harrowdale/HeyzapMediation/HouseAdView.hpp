#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Ref.hpp"
#include "engine/scene/Behaviour.hpp"
#include "engine/scene/Subscription.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Text.hpp"

namespace engine {
class AudioClip;
}

namespace mediation {
class LocalNetwork;
}

namespace Harrowdale::HeyzapMediation {

// Draws what the local ad network has on the screen, over the game: the full-screen house ad (its
// picture, the countdown of a video or rewarded ad, the close and skip buttons), the banner strip at
// the top or bottom edge, and the network's test screen; and hands the player's clicks back to the
// network. It builds its interface elements itself when created and shows each only while the
// network has that thing on the screen. Without the local network it shows nothing.
//
// A video or rewarded ad plays its tune until it has played to its end. The ad manager turns the
// game's sound down meanwhile, so the tune plays outside the global volume.
//
// The full-screen ad and the test screen are modal: clicks and keys reach only them, and Back
// ("MenuBack", Escape) closes them once their close button shows. The banner blocks presses on its
// strip.
class HouseAdView : public engine::Behaviour {
 public:
  std::string title = "Harrowdale Games";
  std::string message = "More action from the makers of Skirmish";
  std::string bannerText = "Harrowdale Games: play our other games";

  // For tests and automation, which click what a player would.
  engine::Button* closeButton() { return close_.Get(); }
  engine::Button* skipButton() { return skip_.Get(); }
  engine::Button* adButton() { return picture_.Get(); }
  engine::Button* testSuiteCloseButton() { return testSuiteClose_.Get(); }
  // The countdown line of the ad on the screen ("Reward in 7", "Ad ends in 3"); empty when none.
  const std::string& countdownText() const;
  bool showingAd() const;
  bool showingBanner() const;
  bool showingTestSuite() const;
  bool playingSound() const;

  static void Describe(engine::TypeBuilder<HouseAdView, engine::Behaviour>& t);

 protected:
  void OnCreate() override;
  void OnUpdate() override;
  void OnLateUpdate() override;
  void OnDisable() override;

 private:
  mediation::LocalNetwork* network();
  void BuildAd();
  void BuildBanner();
  void BuildTestSuite();
  void ShowAd(const mediation::LocalNetwork& network);
  void ShowBanner(const mediation::LocalNetwork& network);
  void ShowTestSuite(const mediation::LocalNetwork& network);
  void PlaySound(bool playing);

  void CloseHandler();
  void SkipHandler();
  void AdClickHandler();
  void TestSuiteCloseHandler();

  engine::Ref<engine::SceneObject> ad_;
  engine::Ref<engine::Button> picture_;
  engine::Ref<engine::Text> countdown_;
  engine::Ref<engine::Button> close_;
  engine::Ref<engine::Button> skip_;
  engine::Ref<engine::SceneObject> banner_;
  engine::Ref<engine::SceneObject> testSuite_;
  engine::Ref<engine::Text> testSuiteText_;
  engine::Ref<engine::Button> testSuiteClose_;

  std::shared_ptr<const engine::AudioClip> tune_;
  uint64_t soundVoice_ = 0;

  engine::Subscription closeClick_{*this};
  engine::Subscription skipClick_{*this};
  engine::Subscription adClick_{*this};
  engine::Subscription testSuiteCloseClick_{*this};
};

}  // namespace Harrowdale::HeyzapMediation
