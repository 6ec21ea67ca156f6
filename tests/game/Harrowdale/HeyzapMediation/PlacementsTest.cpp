/*
 * Builds small scenes from JSON text and checks the components that place ads in them: full-screen
 * ads, banners, reward buttons and the consent question. Started() comes before Build(), since a
 * placement may ask for its ad as soon as it is built or enabled and clearing the log later would
 * lose that request. For rewards the path is longer: a report reaches the manager, its event
 * reaches the reward buttons, and a button with the matching tag runs the calls listed in its
 * JSON. Those calls change the economy's money or the test's Wallet, where the results are read.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/content/HierarchyLoader.hpp"
#include "engine/content/Resources.hpp"
#include "engine/ui/Button.hpp"
#include "game/Harrowdale/HeyzapMediation/AdsTest.hpp"
#include "game/Harrowdale/HeyzapMediation/ConsentQuestion.hpp"
#include "game/Harrowdale/HeyzapMediation/ShowAdOnEnable.hpp"
#include "game/Harrowdale/HeyzapMediation/ShowBanner.hpp"
#include "game/Harrowdale/HeyzapMediation/ShowRewardAd.hpp"
#include "game/ThisGame/data/EconomyData.hpp"

namespace {

using mediation::AdKind;
using Lines = std::vector<std::string>;
namespace ads = Harrowdale::HeyzapMediation;

// Counts the ads that ended early, wired through the scene's event lists.
class Wallet : public engine::Behaviour {
 public:
  int skips = 0;
  void Skipped() { ++skips; }
  static void Describe(engine::TypeBuilder<Wallet, engine::Behaviour>& t) {
    // Makes the method callable by name, which is how the "call" entry in a button's JSON reaches
    // it.
    t.Operation("Skipped", &Wallet::Skipped);
  }
};

class PlacementsTest : public AdsTest {
 protected:
  // The type has to be registered before Build() meets its name in the JSON.
  PlacementsTest() { world().Get<engine::TypeRegistry>().Register<Wallet>(); }

  // Takes the objects as a comma-separated list without the outer brackets. The roots come back in
  // the order written, and the tests rely on that for their indices.
  std::vector<engine::SceneObject*> Build(const std::string& objects) {
    return engine::HierarchyLoader(world(), "placements.json")
        .BuildScene(nlohmann::json::parse(R"({"objects": [)" + objects + "]}"), world().activeScene());
  }
  // A wallet and one reward button per tag, each paying its amount.
  std::vector<engine::SceneObject*> RewardButtons(const std::vector<std::pair<std::string, int>>& buttons) {
    // The wallet comes first, so roots[0] is the wallet and the buttons start at roots[1]. Their
    // skip calls find it by its id.
    std::string objects = R"({"id": "wallet", "name": "Wallet", "components": [{"type": "Wallet"}]})";
    for (const auto& [tag, amount] : buttons) {
      // An empty tag leaves the adTag field out, so the component keeps its own default. The pair
      // {"lives", 7} gives a button with the tag lives that adds 7 on completion.
      objects +=
          R"(, {"name": "Reward Ad", "components": [{"type": "Button"}, {"type": "ShowRewardAd", "fields": {)" +
          std::string(tag.empty() ? "" : R"("adTag": ")" + tag + R"(", )") +
          R"("AdCompletedCallback": [{"asset": "Data/EconomyData", "call": "AddMoney", "argument": )" +
          std::to_string(amount) +
          R"(}], "AdSkippedCallback": [{"object": "wallet", "component": "Wallet", "call": "Skipped"}]}}]})";
    }
    return Build(objects);
  }
  // The player's money, as the economy keeps it.
  static int Money(const std::vector<engine::SceneObject*>&) {
    return engine::Resources::Load<EconomyData>("Data/EconomyData")->GetMoney();
  }
  void Complete(const std::string& tag) {
    ads().Report(AdKind::Rewarded, "incentivized_result_complete", tag);
  }
};

TEST_F(PlacementsTest, AFullScreenPlacementAsksOnEveryEnablingByTheNameOfItsTag) {
  Started(5.0f);
  // Both objects start inactive, so nothing is asked until a test enables them. The type Static
  // leads to an interstitial and Video to a video.
  auto roots = Build(R"({"name": "Game Over", "active": false, "components": [
      {"type": "ShowAdOnEnable", "fields": {"_adType": "Video", "_adTag": "GameOver"}}]},
    {"name": "Pause", "active": false, "components": [
      {"type": "ShowAdOnEnable", "fields": {"_adType": "Static", "_adTag": "Pause"}}]})");
  roots[0]->SetActive(true);
  Shown(AdKind::Video, "GameOver");
  roots[1]->SetActive(true);  // within the pause: nothing, and nothing later
  world().RunFor(5.0f);
  EXPECT_EQ(Shows(), Lines{"show video GameOver"});
  // The 5 s are over, but an object that stays enabled does not ask again; it has to be switched
  // off and on.
  roots[1]->SetActive(false);
  roots[1]->SetActive(true);
  EXPECT_EQ(Shows(), (Lines{"show video GameOver", "show interstitial Pause"}));
}

TEST_F(PlacementsTest, TheOneBannerShowsWhileEnabledAndAnyBannerPlacementReleasesIt) {
  Started();
  auto roots =
      Build(R"({"name": "Menu", "components": [{"type": "ShowBanner", "fields": {"bannerPosition": "Top"}}]},
    {"name": "Shop", "components": [{"type": "ShowBanner", "fields": {"bannerPosition": "Bottom"}}]})");
  // Disabling Shop destroys the banner although Menu is still enabled, because both share the one
  // banner and neither keeps a claim to it.
  roots[1]->SetActive(false);
  EXPECT_EQ(ads().CallsStartingWith("banner"),
            (Lines{"banner show top", "banner show bottom", "banner destroy"}));
}

TEST_F(PlacementsTest, ARewardButtonPaysOncePerCompletedAdOfItsOwnTag) {
  Started();
  // roots[1] has no tag of its own and pays 50; roots[2] has the tag lives and pays 7.
  auto roots = RewardButtons({{"", 50}, {"lives", 7}});
  Tick();
  ASSERT_TRUE(roots[1]->GetComponent<engine::Button>()->Click());
  EXPECT_EQ(Shows(), Lines{"show rewarded free-currency"});
  Complete("free-currency");
  EXPECT_EQ(Money(roots), 50);
  Complete("Free-Currency");  // the comparison is exact
  ads().Report(AdKind::Rewarded, "incentivized_result_incomplete", "free-currency");
  EXPECT_EQ(Money(roots), 50);
  // Both buttons point to the same wallet, so a count of 1 shows that the button with the tag
  // lives ignored the other tag's outcome.
  EXPECT_EQ(roots[0]->GetComponent<Wallet>()->skips, 1);
  Complete("lives");
  // 50 + 7 = 57: the second completion pays through its own button and leaves the first one's
  // amount as it was.
  EXPECT_EQ(Money(roots), 57);
}

TEST_F(PlacementsTest, TwoButtonsOfOneTagBothPayAndADisabledOnePaysNothing) {
  Started();
  auto roots = RewardButtons({{"free-currency", 50}, {"free-currency", 20}});
  Tick();
  // No click comes before this. A button answers any completion of its tag, so one report pays 50
  // + 20 = 70.
  Complete("free-currency");
  EXPECT_EQ(Money(roots), 70);
  // One button is stopped through its object and the other through its component. Either way it no
  // longer hears the report, and the money stays at 70.
  roots[1]->SetActive(false);
  roots[2]->GetComponent<ads::ShowRewardAd>()->SetEnabled(false);
  Complete("free-currency");
  EXPECT_EQ(Money(roots), 70);
}

TEST_F(PlacementsTest, AClickWithoutAReadyAdShowsNothingAndAButtonlessPlacementSaysSo) {
  Started();
  // Takes back the ad that Started() made ready. The click itself still succeeds, as the button
  // works and there is just nothing to show.
  ads().SetAvailable(AdKind::Rewarded, "free-currency", false);
  auto roots = RewardButtons({{"", 50}});
  Build(R"({"name": "Broken", "components": [{"type": "ShowRewardAd"}]})");
  Tick();
  EXPECT_TRUE(roots[1]->GetComponent<engine::Button>()->Click());
  EXPECT_TRUE(Shows().empty());
  EXPECT_TRUE(log.Contains("ShowRewardAd on Broken: the object has no Button to play the ad"));
}

TEST_F(PlacementsTest, TheConsentQuestionIsAskedOnceAndItsAnswerStoredAndPassedOn) {
  Started();
  // The panel starts inactive, so finding it active right after Build() means the question opened
  // it. Building the same text again leaves it closed, because the answer is stored by then.
  const std::string menu = R"({"id": "question", "name": "Consent", "active": false},
    {"name": "Menu", "components": [{"type": "ConsentQuestion", "fields": {"panel": "question"}}]})";
  auto roots = Build(menu);
  EXPECT_TRUE(roots[0]->activeSelf());
  roots[1]->GetComponent<ads::ConsentQuestion>()->OnClick_Accept();
  EXPECT_FALSE(roots[0]->activeSelf());
  EXPECT_EQ(preferences().GetInt(Constants::KEY_GDPR_CONSENT), 1);
  EXPECT_EQ(ads().calls().back(), "consent true");

  auto again = Build(menu);
  EXPECT_FALSE(again[0]->activeSelf());
}

TEST_F(PlacementsTest, DecliningStoresFalse) {
  Started();
  auto roots = Build(R"({"id": "question", "name": "Consent"},
    {"name": "Menu", "components": [{"type": "ConsentQuestion", "fields": {"panel": "question"}}]})");
  roots[1]->GetComponent<ads::ConsentQuestion>()->OnClick_Decline();
  // Declining is stored as 0 and counts as an answer; the fallback of -1 would show a missing key.
  EXPECT_EQ(preferences().GetInt(Constants::KEY_GDPR_CONSENT, -1), 0);
  EXPECT_EQ(ads().calls().back(), "consent false");
}

}  // namespace
