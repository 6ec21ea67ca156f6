/*
 * Clicks promotion buttons and checks the address handed to the platform, the request handed to
 * the share sheet, or the notice and log lines left when a link cannot be opened. An address draws
 * on the links in PromoData, which settings can override, and on the package id the platform
 * reports. The fixture therefore installs a platform with a known id before any button is made.
 * Addresses and share requests are recorded, so most tests read those lists after a click.
 */
#include <gtest/gtest.h>

#include "engine/content/Resources.hpp"
#include "engine/platform/Platform.hpp"
#include "engine/platform/Settings.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Text.hpp"
#include "game/GameTest.hpp"
#include "game/Harrowdale/Essentials/BuildData.hpp"
#include "game/Harrowdale/Promo/PromoButton.hpp"
#include "game/Harrowdale/Promo/PromoData.hpp"

namespace {

using Harrowdale::Promo::PromoButton;
using Harrowdale::Promo::PromoData;
using Type = PromoButton::ButtonType;

// Ends right at the equals sign, so a package id is appended with nothing between; an empty id
// leaves just this prefix.
constexpr const char* kStorePrefix = "https://play.google.com/store/apps/details?id=";

// Promotion buttons of an installed application with its own package id.
class PromoButtonTest : public GameTest {
 protected:
  PromoButtonTest() { InstalledAs("com.harrowdale.skirmish"); }

  void InstalledAs(const std::string& packageId) {
    // Goes in before the platform is replaced, so the new one is built with the id already in
    // place.
    world().Get<engine::Settings>().Set(engine::Platform::kPackageIdSetting, packageId);
    // The base fixture asked for recording on the platform being replaced, so the new one has to
    // be asked again.
    world().ReplaceSubsystem<engine::Platform>(world()).SetRecordOpenedAddresses(true);
  }
  PromoButton& Made(Type type, const std::string& otherApp = "") {
    engine::SceneObject& object = world().CreateObject("Promo");
    object.AddComponent<engine::Button>();
    PromoButton& button = object.AddComponent<PromoButton>();
    button._buttonType = type;
    button.bundleIDOfOtherApp = otherApp;
    // The type and the other app's id are set before this tick, so the component's first frame
    // already sees them.
    Tick();
    return button;
  }
  // Clicks a new button of the type and gives what it opened.
  std::vector<std::string> Opened(Type type, const std::string& otherApp = "") {
    // The list keeps growing through a test, so its size before the click marks where the new part
    // starts: with two addresses recorded, the copy begins at the third. A refused address gives
    // an empty result.
    const size_t before = openedAddresses().size();
    EXPECT_TRUE(Made(type, otherApp)._button->Click());
    return {openedAddresses().begin() + static_cast<std::ptrdiff_t>(before), openedAddresses().end()};
  }
};

TEST_F(PromoButtonTest, EachButtonOpensItsAddressComposedByPlainConcatenation) {
  const auto data = engine::Resources::Load<PromoData>(PromoData::PATH);
  ASSERT_TRUE(data);
  // The last two rows differ only in the other app's id; with none given, the bare prefix is still
  // opened.
  const struct {
    Type type;
    std::string otherApp;
    std::string address;
  } cases[] = {
      {Type::RateMyGame, "", std::string(kStorePrefix) + "com.harrowdale.skirmish"},
      {Type::MoreGames, "", "https://play.google.com/store/apps/developer?id=Harrowdale+Games"},
      {Type::FacebookPage, "", "https://www.facebook.com/HarrowdaleGames"},
      {Type::PrivacyPolicy, "", "https://harrowdale.example/privacy-policy"},
      {Type::AnotherGame, "com.harrowdale.racer", std::string(kStorePrefix) + "com.harrowdale.racer"},
      {Type::AnotherGame, "", kStorePrefix},
  };
  for (const auto& each : cases)
    EXPECT_EQ(Opened(each.type, each.otherApp), std::vector<std::string>{each.address})
        << engine::NameOf(each.type);
  EXPECT_EQ(data->RateUsLink(), std::string(kStorePrefix) + "com.harrowdale.skirmish");
  // None of the types above goes through the share sheet.
  EXPECT_TRUE(shareSheet().requests().empty());
}

TEST_F(PromoButtonTest, RatingAndSharingUseThePackageIdOfTheInstalledApplication) {
  // Differs from the id in the shipped build data, so a match below shows that the address follows
  // the installed application.
  InstalledAs("com.example.testbuild");
  EXPECT_EQ(Opened(Type::RateMyGame),
            std::vector<std::string>{std::string(kStorePrefix) + "com.example.testbuild"});
  // Sharing opens no address, so the request is read from the share sheet instead of through
  // Opened.
  Made(Type::ShareApp)._button->Click();
  ASSERT_EQ(shareSheet().requests().size(), 1u);
  // Compared as a whole, so the fields left empty are checked too.
  const sharesheet::ShareRequest expected{
      "I'm loving this new game! " + std::string(kStorePrefix) + "com.example.testbuild",
      "",
      "",
      "",
      "text/html",
      false,
      "Select sharing app"};
  EXPECT_EQ(shareSheet().requests()[0], expected);
}

TEST_F(PromoButtonTest, AddressesComeFromTheSettingsAndWhatThePlatformRefusesIsOneLine) {
  world().Get<engine::Settings>().Set("privacyPolicyLink", std::string("https://other.example/privacy"));
  world().Get<engine::Settings>().Set("googlePlayDeveloperPageLink", std::string("--help"));
  // Built in code after the settings were written, so it shows all three outcomes: a link taken
  // from a setting, a prefix with a default of its own, and a page that stays empty.
  const PromoData data;
  EXPECT_EQ(data.privacyPolicyLink, "https://other.example/privacy");
  EXPECT_EQ(data.googlePlayRateUsLinkPrefix, kStorePrefix);
  EXPECT_EQ(data.facebookPageLink, "");
  // The same button opens the shipped address in the first test, so the setting wins over the
  // asset.
  EXPECT_EQ(Opened(Type::PrivacyPolicy), std::vector<std::string>{"https://other.example/privacy"});
  EXPECT_TRUE(Opened(Type::MoreGames).empty());
  PromoButton& facebook = Made(Type::FacebookPage);
  facebook.data = std::make_shared<PromoData>();  // an asset that does not set the page
  facebook._button->Click();
  // One error for the refused "--help" and one for the empty page link; the privacy link that
  // opened adds none.
  EXPECT_EQ(log.Count(engine::Log::Level::Error), 2u);
}

// On a desktop without a browser opener the player still learns where the link leads.
TEST_F(PromoButtonTest, ALinkThatCannotBeOpenedShowsItsAddressAndIsOneWarning) {
  engine::Platform::Sources sources;
  sources.machineIdFiles = {};
  // A path in the test's own data folder where no program exists. Recording is not requested on
  // this platform, so the click gets as far as needing an opener.
  sources.opener = (dataDir.path() / "no-browser-here").string();
  world().ReplaceSubsystem<engine::Platform>(world(), sources);
  auto& notice = world().CreateObject("Notice").AddComponent<engine::Text>();
  PromoButton& privacy = Made(Type::PrivacyPolicy);
  // Assigned after the button's first frame, so the notice has to be looked up at the click.
  privacy.linkNotice = notice;
  privacy._button->Click();
  EXPECT_EQ(notice.text(),
            std::string(PromoButton::NOT_OPENED) + "https://harrowdale.example/privacy-policy");
  PromoButton& more = Made(Type::MoreGames);
  more.linkNotice = notice;
  more._button->Click();
  EXPECT_EQ(notice.text(), std::string(PromoButton::NOT_OPENED) +
                               "https://play.google.com/store/apps/developer?id=Harrowdale+Games");
  // Both clicks fail and both rewrite the notice, but only the first adds a warning.
  EXPECT_EQ(log.Count(engine::Log::Level::Warning), 1u) << "one warning in the run";
  EXPECT_EQ(log.Count(engine::Log::Level::Error), 0u);
}

TEST_F(PromoButtonTest, ABuildDescribesItselfWithItsDefaults) {
  // A fresh object shows the defaults in the code; the asset loaded below shows what the game
  // ships with.
  Harrowdale::Essentials::BuildData fresh;
  EXPECT_EQ(fresh.TargetOSVersion(), "9.0");
  EXPECT_EQ(fresh.appStore, Harrowdale::Essentials::BuildData::Store::GooglePlay);
  const auto shipped = engine::Resources::Load<Harrowdale::Essentials::BuildData>("BuildData");
  ASSERT_TRUE(shipped);
  EXPECT_EQ(shipped->BundleID(), "com.harrowdale.skirmish");
  EXPECT_EQ(shipped->GameName(), "Skirmish");
  EXPECT_EQ(Harrowdale::Essentials::BuildData::AMAZON_DEFINE, "AMAZON");
}

}  // namespace
