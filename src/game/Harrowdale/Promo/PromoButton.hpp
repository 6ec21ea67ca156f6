#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Ref.hpp"
#include "engine/scene/Behaviour.hpp"
#include "engine/scene/Subscription.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Text.hpp"
#include "game/Harrowdale/Promo/PromoData.hpp"

namespace Harrowdale::Promo {

// A menu button that leads out of the game: rating it, more games of the publisher, the social
// network page, the privacy policy, recommending the game through the share sheet, or one other
// game's store page. Links are plain concatenations, handed to the platform unchecked but for what
// the platform itself refuses. An address the platform cannot open (no browser on this desktop) is
// shown on `linkNotice`, so that the player can still reach it.
class PromoButton : public engine::Behaviour {
 public:
  enum class ButtonType : int32_t {
    RateMyGame = 0,
    MoreGames = 1,
    FacebookPage = 2,
    PrivacyPolicy = 3,
    ShareApp = 4,
    AnotherGame = 5,
  };

  static constexpr std::string_view SHARE_TEXT = "I'm loving this new game! ";
  static constexpr std::string_view SHARE_CHOOSER_TITLE = "Select sharing app";

  std::shared_ptr<PromoData> data;
  ButtonType _buttonType = ButtonType::RateMyGame;
  std::string bundleIDOfOtherApp;
  engine::Ref<engine::Button> _button;
  // Optional: the line that shows an address that could not be opened.
  engine::Ref<engine::Text> linkNotice;

  static constexpr std::string_view NOT_OPENED = "No browser opened. The address: ";

  static void Describe(engine::TypeBuilder<PromoButton, engine::Behaviour>& t);

 protected:
  void OnCreate() override;
  void OnStart() override;

 private:
  // The Google Play app-details address, without a package id.
  static constexpr std::string_view prefix() { return "https://play.google.com/store/apps/details?id="; }

  void ClickHandler();
  void Open(const std::string& address);
  void ShareTheApp();

  engine::Subscription click_{*this};
};

}  // namespace Harrowdale::Promo

template <>
struct engine::EnumNames<Harrowdale::Promo::PromoButton::ButtonType> {
  static constexpr std::array<engine::EnumName, 6> values{{{0, "RateMyGame"},
                                                           {1, "MoreGames"},
                                                           {2, "FacebookPage"},
                                                           {3, "PrivacyPolicy"},
                                                           {4, "ShareApp"},
                                                           {5, "AnotherGame"}}};
};
