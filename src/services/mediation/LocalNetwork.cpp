/*
 * Moves each ad through one cycle: Fetch, or Start for rewarded ads, puts a slot in loading_,
 * AdvanceLoads moves it to ready_, Show takes it from there to onScreen_, and closing or skipping
 * puts it back in loading_. Time passes only in Update, so nothing loads or plays to its end
 * between frames. Reports run the listener inside the reporting call, and the listener may call
 * back into this object; the state is therefore changed before most reports.
 */
#include "services/mediation/LocalNetwork.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/Log.hpp"
#include "engine/core/Text.hpp"
#include "engine/core/Time.hpp"

namespace mediation {
namespace {

// The kind's number is its index in listeners_, so AdKind must count up from zero without gaps.
size_t ListenerSlot(AdKind kind) {
  return static_cast<size_t>(kind);
}

// A duration from the options: negative or not a number counts as none.
float Seconds(float value) {
  // Infinity counts as none too; a load with an infinite wait would never finish.
  return std::isfinite(value) ? std::max(0.0f, value) : 0.0f;
}

}  // namespace

LocalNetwork::LocalNetwork(Options options) : options_(options) {
  // With a fetch time of zero an ad is still not ready at once, but at the next Update.
  options_.fetchSeconds = Seconds(options_.fetchSeconds);
  options_.closeDelaySeconds = Seconds(options_.closeDelaySeconds);
  options_.videoSeconds = Seconds(options_.videoSeconds);
  options_.rewardedSeconds = Seconds(options_.rewardedSeconds);
}

LocalNetwork::Slot LocalNetwork::SlotFor(AdKind kind, const std::string& tag) {
  // Fetching a rewarded ad for "coins" and showing one for "lives" both use the slot {Rewarded,
  // ""}, while an untagged video uses {Video, "default"}.
  return {kind, kind == AdKind::Rewarded ? std::string() : TagOf(tag)};
}

void LocalNetwork::Start(const std::string& publisherId, int) {
  if (started_) return;
  if (publisherId.empty()) {
    engine::Log::Error("ads: the mediation service was started without a publisher id; no ad is shown");
    return;
  }
  // Must be set before the banner call below, which would otherwise only store the banner again.
  started_ = true;
  publisherId_ = publisherId;
  Load(SlotFor(AdKind::Rewarded, {}));
  if (pendingBanner_) ShowBanner(*std::exchange(pendingBanner_, std::nullopt));
}

void LocalNetwork::Fetch(AdKind kind, const std::string& tag) {
  if (!started_) {
    Report(kind, AdState::kFetchFailed, TagOf(tag));
    return;
  }
  Load(SlotFor(kind, tag));
}

void LocalNetwork::Load(const Slot& slot) {
  const bool underWay =
      std::any_of(loading_.begin(), loading_.end(), [&](const Loading& each) { return each.slot == slot; });
  // A slot is never loading twice, nor loading while ready; fetching a ready ad therefore brings
  // no second "available".
  if (underWay || ready_.contains(slot)) return;
  loading_.push_back({slot, options_.fetchSeconds});
}

bool LocalNetwork::IsAvailable(AdKind kind, const std::string& tag) const {
  return started_ && ready_.contains(SlotFor(kind, tag));
}

void LocalNetwork::Show(AdKind kind, const ShowOptions& options) {
  const std::string tag = TagOf(options.tag);
  const Slot slot = SlotFor(kind, options.tag);
  // A refused show leaves a loaded ad in ready_ for a later try.
  if (!started_ || onScreen_ || !ready_.contains(slot)) {
    Report(kind, AdState::kFailed, tag);
    return;
  }
  ready_.erase(slot);
  OnScreen shown;
  shown.kind = kind;
  shown.tag = tag;
  shown.length = kind == AdKind::Interstitial ? options_.closeDelaySeconds
                 : kind == AdKind::Video      ? options_.videoSeconds
                                              : options_.rewardedSeconds;
  // Set before the reports, so that a listener asking for another ad meanwhile gets "failed".
  onScreen_ = shown;
  Report(kind, AdState::kShow, tag);
  if (kind != AdKind::Interstitial) Report(kind, AdState::kAudioStarting, tag);
}

void LocalNetwork::SetDisplayListener(AdKind kind, DisplayListener listener) {
  listeners_[ListenerSlot(kind)] = std::move(listener);
}

void LocalNetwork::ShowBanner(const BannerOptions& options) {
  if (!started_) {
    // Kept for the start: a screen that opens with the game shows its banner once ads can be shown.
    pendingBanner_ = options;
    return;
  }
  std::string position = options.position;
  if (position != "top" && position != "bottom") {
    engine::Log::Warning("ads: banner position " + engine::Quoted(position) +
                         " is neither 'top' nor 'bottom'; the banner goes to the bottom");
    position = "bottom";
  }
  banner_ = Banner{std::move(position), true};
}

void LocalNetwork::HideBanner() {
  // The banner keeps its position while hidden; ShowBanner replaces it with a shown one.
  if (banner_) banner_->shown = false;
  pendingBanner_.reset();
}

void LocalNetwork::DestroyBanner() {
  banner_.reset();
  pendingBanner_.reset();
}

void LocalNetwork::Update(float realSeconds) {
  const float seconds = Seconds(realSeconds);
  AdvanceLoads(seconds);
  AdvanceOnScreen(seconds);
}

void LocalNetwork::AdvanceLoads(float realSeconds) {
  // Collected first because a listener may call Fetch, which can grow loading_ and would upset a
  // loop over it.
  std::vector<Slot> done;
  for (Loading& each : loading_) {
    each.remaining -= realSeconds;
    // The same limit as in the erase below, so exactly the slots listed here leave loading_. A
    // wait of 1.5 with frames of 0.5 ends in the third.
    if (each.remaining <= engine::Time::kTolerance) done.push_back(each.slot);
  }
  std::erase_if(loading_, [](const Loading& each) { return each.remaining <= engine::Time::kTolerance; });
  // Ready before any listener hears of it, so that a listener may show it at once.
  for (const Slot& slot : done)
    ready_.insert(slot);
  // A rewarded slot has no tag, so its "available" carries "default" whatever tag was fetched.
  for (const Slot& slot : done)
    Report(slot.first, AdState::kAvailable, TagOf(slot.second));
}

void LocalNetwork::AdvanceOnScreen(float realSeconds) {
  if (!onScreen_) return;
  onScreen_->elapsed += realSeconds;
  // An interstitial only needs its elapsed time, which canClose reads; played makes the end of the
  // others be reported once.
  if (onScreen_->kind == AdKind::Interstitial || onScreen_->played) return;
  if (onScreen_->elapsed + engine::Time::kTolerance < onScreen_->length) return;
  onScreen_->played = true;
  // A copy, since the listener may close the ad during the first report and so empty onScreen_.
  const OnScreen ad = *onScreen_;
  Report(ad.kind, AdState::kAudioFinished, ad.tag);
  if (ad.kind == AdKind::Rewarded) Report(ad.kind, AdState::kIncentivizedComplete, ad.tag);
}

bool LocalNetwork::Close() {
  if (!onScreen_ || !onScreen_->canClose()) return false;
  EndOnScreen();
  return true;
}

bool LocalNetwork::Skip() {
  if (!onScreen_ || !onScreen_->canSkip()) return false;
  const OnScreen ad = *onScreen_;
  Report(ad.kind, AdState::kAudioFinished, ad.tag);
  Report(ad.kind, AdState::kIncentivizedIncomplete, ad.tag);
  EndOnScreen();
  return true;
}

bool LocalNetwork::Click() {
  if (!onScreen_) return false;
  Report(onScreen_->kind, AdState::kClick, onScreen_->tag);
  return true;
}

void LocalNetwork::EndOnScreen() {
  const OnScreen ad = *onScreen_;
  // Cleared before "hide" so that its listener can show another ad that is ready. The same slot
  // has only begun to load again, and showing it there gives "failed".
  onScreen_.reset();
  Load(SlotFor(ad.kind, ad.tag));
  Report(ad.kind, AdState::kHide, ad.tag);
}

std::vector<std::string> LocalNetwork::ReadyAds() const {
  std::vector<std::string> lines;
  // The set's order: by kind as AdKind lists them, then by tag.
  for (const Slot& slot : ready_) {
    lines.push_back(engine::NameOf(slot.first) + " " +
                    (slot.first == AdKind::Rewarded ? std::string("(every tag)") : slot.second));
  }
  return lines;
}

void LocalNetwork::Report(AdKind kind, std::string_view state, const std::string& tag) const {
  // A copy: the listener may set another listener while it runs.
  const DisplayListener listener = listeners_[ListenerSlot(kind)];
  if (listener) listener(std::string(state), tag);
}

}  // namespace mediation
