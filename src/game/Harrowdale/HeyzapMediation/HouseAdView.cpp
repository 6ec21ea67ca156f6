/*
 * Builds the ad, the banner and the test screen once, hidden, and then lets every late update
 * show, hide and fill them from the state of the local ad network. Clicks and Back go the other
 * way: the handlers only call the network, and the picture changes when a late update reads the
 * new state. The network thus owns what is on the screen, and the view keeps just references to
 * its elements, the tune and the tune's voice.
 */
#include "game/Harrowdale/HeyzapMediation/HouseAdView.hpp"

#include <cmath>

#include "engine/audio/AudioClips.hpp"
#include "engine/audio/AudioMixer.hpp"
#include "engine/reflect/TypeBuilder.hpp"
#include "engine/scene/World.hpp"
#include "engine/ui/Image.hpp"
#include "game/ThisGame/menu/MenuNavigation.hpp"
#include "kits/touch/Input.hpp"
#include "services/mediation/LocalNetwork.hpp"
#include "services/mediation/Mediation.hpp"

namespace Harrowdale::HeyzapMediation {
namespace {

constexpr engine::Color kShade{0.0f, 0.0f, 0.0f, 0.85f};
// Also the background of the test screen, where its alpha of 1 hides the game; the shade behind an
// ad, at 0.85, lets a little of it through.
constexpr engine::Color kCard{0.13f, 0.2f, 0.33f, 1.0f};
constexpr engine::Color kStrip{0.1f, 0.1f, 0.12f, 0.95f};
constexpr engine::Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr engine::Color kAccent{0.95f, 0.65f, 0.15f, 1.0f};

// Anchor and pivot are fractions of the parent and of the element, with y running from 0 at the
// top to 1 at the bottom. The ad's Close button has both at {1, 0} and position {-16, 16}, so its
// top right corner lies 16 units inside that corner of the ad.
engine::RectLayout AdLayout(glm::vec2 anchor, glm::vec2 pivot, glm::vec2 position, glm::vec2 size) {
  engine::RectLayout layout;
  layout.anchor = anchor;
  layout.pivot = pivot;
  layout.position = position;
  layout.size = size;
  return layout;
}

engine::SceneObject& AdPanel(engine::SceneObject& parent, std::string name, const engine::RectLayout& layout,
                             engine::Color color) {
  engine::SceneObject& child = parent.world().CreateObject(std::move(name), &parent);
  auto& image = child.AddComponent<engine::Image>();
  image.layout = layout;
  image.color = color;
  return child;
}

engine::Text& AdLabel(engine::SceneObject& parent, const std::string& text, float fontSize,
                      const engine::RectLayout& layout) {
  auto& label = parent.world().CreateObject("Label", &parent).AddComponent<engine::Text>();
  label.layout = layout;
  label.SetText(text);
  label.SetFontSize(fontSize);
  label.alignment = engine::TextAlignment::MiddleCenter;
  label.color = kWhite;
  return label;
}

engine::RectLayout FullScreen() {
  return AdLayout({0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, engine::UIElement::kReferenceResolution);
}

engine::Button& AdButton(engine::SceneObject& parent, std::string name, const std::string& text,
                         const engine::RectLayout& layout) {
  engine::SceneObject& object = parent.world().CreateObject(std::move(name), &parent);
  auto& button = object.AddComponent<engine::Button>();
  button.layout = layout;
  // The label is a child with the button's own size, centred on it, so the text is laid out over
  // the whole button and is hidden together with it.
  AdLabel(object, text, 24.0f, AdLayout({0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, layout.size));
  return button;
}

// Called in each late update, so it touches the object just when the state differs; an empty
// reference is passed over.
void SetShown(const engine::Ref<engine::SceneObject>& object, bool active) {
  if (object && object->activeSelf() != active) object->SetActive(active);
}

void SetShown(const engine::Ref<engine::Button>& button, bool active) {
  if (button) SetShown(engine::Ref<engine::SceneObject>(button->sceneObject()), active);
}

}  // namespace

void HouseAdView::Describe(engine::TypeBuilder<HouseAdView, engine::Behaviour>& t) {
  t.Field("title", &HouseAdView::title);
  t.Field("message", &HouseAdView::message);
  t.Field("bannerText", &HouseAdView::bannerText);
}

// Null when the mediation service has no local network, so callers test the result; it is looked
// up on each call, not kept.
mediation::LocalNetwork* HouseAdView::network() {
  return sceneObject().world().Get<mediation::Mediation>().localNetwork();
}

void HouseAdView::OnCreate() {
  BuildBanner();
  BuildAd();
  BuildTestSuite();
}

void HouseAdView::BuildAd() {
  engine::SceneObject& ad = AdPanel(sceneObject(), "House Ad", FullScreen(), kShade);
  ad.GetComponent<engine::Image>()->modal = true;
  ad_ = ad;
  engine::SceneObject& card = ad.world().CreateObject("Picture", &ad);
  auto& picture = card.AddComponent<engine::Button>();
  picture.layout = AdLayout({0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {960.0f, 540.0f});
  // Reusing the button's centred layout inside the button makes the card cover it exactly. The
  // label centres lie at 0.4 and 0.55 of the 540 units, 81 apart, which keeps the boxes of 80 and
  // 50 units from overlapping.
  AdPanel(card, "Card", picture.layout, kCard);
  AdLabel(card, title, 56.0f, AdLayout({0.5f, 0.4f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {900.0f, 80.0f}));
  AdLabel(card, message, 30.0f, AdLayout({0.5f, 0.55f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {900.0f, 50.0f}));
  picture_ = picture;
  adClick_.Follow(picture.OnClick, &HouseAdView::AdClickHandler);

  // The text stays empty until ShowAd writes the line for the ad on the screen.
  countdown_ = AdLabel(ad, "", 28.0f, AdLayout({0.0f, 0.0f}, {0.0f, 0.0f}, {24.0f, 16.0f}, {400.0f, 48.0f}));
  countdown_->alignment = engine::TextAlignment::MiddleLeft;
  countdown_->color = kAccent;

  engine::Button& close =
      AdButton(ad, "Close", "X", AdLayout({1.0f, 0.0f}, {1.0f, 0.0f}, {-16.0f, 16.0f}, {64.0f, 64.0f}));
  close_ = close;
  closeClick_.Follow(close.OnClick, &HouseAdView::CloseHandler);
  engine::Button& skip =
      AdButton(ad, "Skip", "Skip", AdLayout({1.0f, 1.0f}, {1.0f, 1.0f}, {-16.0f, -16.0f}, {160.0f, 56.0f}));
  skip_ = skip;
  skipClick_.Follow(skip.OnClick, &HouseAdView::SkipHandler);
  // Everything above hangs from this object, so one switch hides the lot; ShowAd then sets the two
  // buttons separately.
  ad.SetActive(false);
}

void HouseAdView::BuildBanner() {
  engine::SceneObject& banner = AdPanel(
      sceneObject(), "Banner", AdLayout({0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, 0.0f}, {1280.0f, 72.0f}), kStrip);
  AdLabel(banner, bannerText, 26.0f, AdLayout({0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {1240.0f, 64.0f}));
  banner.GetComponent<engine::Image>()->blocksInput = true;
  banner_ = banner;
  banner.SetActive(false);
}

void HouseAdView::BuildTestSuite() {
  engine::SceneObject& suite = AdPanel(sceneObject(), "Test Suite", FullScreen(), kCard);
  suite.GetComponent<engine::Image>()->modal = true;
  testSuiteText_ =
      AdLabel(suite, "", 24.0f, AdLayout({0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {1100.0f, 560.0f}));
  testSuiteText_->alignment = engine::TextAlignment::UpperLeft;
  engine::Button& close = AdButton(suite, "Close", "Close",
                                   AdLayout({1.0f, 0.0f}, {1.0f, 0.0f}, {-16.0f, 16.0f}, {160.0f, 56.0f}));
  testSuiteClose_ = close;
  testSuiteCloseClick_.Follow(close.OnClick, &HouseAdView::TestSuiteCloseHandler);
  testSuite_ = suite;
  suite.SetActive(false);
}

void HouseAdView::OnUpdate() {
  // Back closes what is on the screen once it may be closed; the key then does nothing else.
  const bool closable = (close_ && close_->isActiveAndEnabled()) || showingTestSuite();
  if (!closable) return;
  if (touch::Input::GetButtonDown(MenuNavigation::kBack)) {
    // The test screen goes first: with both open, one press of Back closes it and leaves the ad.
    if (showingTestSuite()) {
      TestSuiteCloseHandler();
    } else {
      CloseHandler();
    }
  }
  // Claimed in each frame in which something can be closed, not just on the press, and after this
  // view has read the key itself.
  touch::Input::Claim(MenuNavigation::kBack);
}

void HouseAdView::OnLateUpdate() {
  mediation::LocalNetwork* local = network();
  // Without the network no state is left to read, so whatever was showing or sounding must be
  // ended here.
  if (local == nullptr) {
    PlaySound(false);
    SetShown(ad_, false);
    SetShown(banner_, false);
    SetShown(testSuite_, false);
    return;
  }
  ShowBanner(*local);
  ShowAd(*local);
  ShowTestSuite(*local);
}

void HouseAdView::ShowAd(const mediation::LocalNetwork& local) {
  const auto& onScreen = local.onScreen();
  SetShown(ad_, onScreen.has_value());
  // Must come before the return below: once the ad is gone, this call is what stops its tune.
  PlaySound(onScreen && onScreen->kind != mediation::AdKind::Interstitial && !onScreen->played);
  if (!onScreen) return;
  SetShown(close_, onScreen->canClose());
  SetShown(skip_, onScreen->canSkip());
  // Rounded up, so 6.2 seconds left reads 7 and the last fraction of a second still reads 1.
  const int seconds = static_cast<int>(std::ceil(onScreen->remaining()));
  // Stays empty for an interstitial and for an ad that has played out, which clears the text left
  // from before.
  std::string line;
  if (onScreen->kind == mediation::AdKind::Rewarded && !onScreen->played) {
    line = "Reward in " + std::to_string(seconds);
  } else if (onScreen->kind == mediation::AdKind::Video && !onScreen->played) {
    line = "Ad ends in " + std::to_string(seconds);
  }
  if (countdown_) countdown_->SetText(line);
}

void HouseAdView::ShowBanner(const mediation::LocalNetwork& local) {
  const bool shown = local.banner() && local.banner()->shown;
  SetShown(banner_, shown);
  if (!shown) return;
  // Any position but "top" means the bottom. Anchor and pivot take the same value, so the strip
  // lies inside the screen against that edge: 0 puts its top on the top edge, 1 its bottom on the
  // bottom edge.
  const float edge = local.banner()->position == "top" ? 0.0f : 1.0f;
  auto* strip = banner_->GetComponent<engine::Image>();
  strip->layout.anchor.y = edge;
  strip->layout.pivot.y = edge;
}

void HouseAdView::ShowTestSuite(const mediation::LocalNetwork& local) {
  SetShown(testSuite_, local.testSuiteOpen());
  if (!local.testSuiteOpen() || !testSuiteText_) return;
  // Put together anew in each late update while the screen is open, so the list of ready ads stays
  // current.
  std::string text =
      "Mediation test screen\n\nNetwork: local house ads\nPublisher id: " + local.publisherId() +
      "\nStarted: " + (local.started() ? "yes" : "no") +
      "\nPersonalised ads consented: " + (local.consent() ? "yes" : "no") + "\n\nReady:";
  for (const std::string& ready : local.ReadyAds())
    text += "\n  " + ready;
  testSuiteText_->SetText(std::move(text));
}

// A disabled view gets no late update that could end the tune, so it is stopped here.
void HouseAdView::OnDisable() {
  PlaySound(false);
}

// May be called every frame with the same value. Starting depends on the mixer, so a tune that ran
// out while still wanted begins again; stopping depends on the voice id, where 0 means none, so a
// second stop does nothing.
void HouseAdView::PlaySound(bool playing) {
  auto& mixer = sceneObject().world().Get<engine::AudioMixer>();
  if (playing && !mixer.IsVoicePlaying(soundVoice_)) {
    // Made when an ad first plays it, not with the view: the view is made on the splash.
    if (!tune_) tune_ = sceneObject().world().Get<engine::AudioClips>().Synth("Jingle");
    soundVoice_ = mixer.PlayOverGlobalVolume(tune_, 0.8f, true);
  } else if (!playing && soundVoice_ != 0) {
    mixer.StopVoice(soundVoice_);
    soundVoice_ = 0;
  }
}

// The id alone does not prove sound, as it stays set after a voice has ended by itself.
bool HouseAdView::playingSound() const {
  return soundVoice_ != 0 && sceneObject().world().Get<engine::AudioMixer>().IsVoicePlaying(soundVoice_);
}

const std::string& HouseAdView::countdownText() const {
  // The function returns a reference, so the empty answer needs a string that outlives the call.
  static const std::string kNone;
  return countdown_ && showingAd() ? countdown_->text() : kNone;
}

// Tells what the last late update set, which can lag behind the network until the next one.
bool HouseAdView::showingAd() const {
  return ad_ && ad_->activeSelf();
}

bool HouseAdView::showingBanner() const {
  return banner_ && banner_->activeSelf();
}

bool HouseAdView::showingTestSuite() const {
  return testSuite_ && testSuite_->activeSelf();
}

// Serves both the X button and Back. It does not ask canClose itself: the button is shown, and
// Back acts on an ad, just while closing is allowed.
void HouseAdView::CloseHandler() {
  if (mediation::LocalNetwork* local = network()) local->Close();
}

void HouseAdView::SkipHandler() {
  if (mediation::LocalNetwork* local = network()) local->Skip();
}

void HouseAdView::AdClickHandler() {
  if (mediation::LocalNetwork* local = network()) local->Click();
}

void HouseAdView::TestSuiteCloseHandler() {
  if (mediation::LocalNetwork* local = network()) local->CloseTestSuite();
}

}  // namespace Harrowdale::HeyzapMediation
