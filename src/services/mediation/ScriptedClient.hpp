#pragma once

#include <array>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "services/mediation/Client.hpp"

namespace mediation {

// Keeps every call as a short line instead of showing anything, answers availability as the test
// set it, and reports the ad states the test scripts through the listeners the game set.
class ScriptedClient : public Client {
 public:
  void SetGdprConsent(bool consent) override;
  void Start(const std::string& publisherId, int flags) override;
  void ShowTestSuite() override;
  void Fetch(AdKind kind, const std::string& tag) override;
  bool IsAvailable(AdKind kind, const std::string& tag) const override;
  void Show(AdKind kind, const ShowOptions& options) override;
  void SetDisplayListener(AdKind kind, DisplayListener listener) override;
  void ShowBanner(const BannerOptions& options) override;
  void HideBanner() override;
  void DestroyBanner() override;

  // Whether an ad of the kind is ready for the tag (the empty tag is the untagged question).
  void SetAvailable(AdKind kind, const std::string& tag, bool available = true);
  // Reports a state through the listener of the kind, as the service does; false when no listener
  // is set.
  bool Report(AdKind kind, const std::string& state, const std::string& tag);
  bool HasListener(AdKind kind) const;

  // "consent true", "start <id> 0", "test suite", "fetch interstitial Pause", "show video GameOver",
  // "show rewarded free-currency", "banner show top", "banner hide", "banner destroy", in order.
  const std::vector<std::string>& calls() const { return calls_; }
  // The calls that start with `prefix` ("show", "fetch", "banner").
  std::vector<std::string> CallsStartingWith(const std::string& prefix) const;
  void ClearCalls() { calls_.clear(); }

 private:
  std::vector<std::string> calls_;
  std::set<std::pair<AdKind, std::string>> available_;
  std::array<DisplayListener, kAdKinds.size()> listeners_;
};

}  // namespace mediation
