#pragma once

#include <functional>
#include <string>

#include "services/mediation/AdKind.hpp"

namespace mediation {

// How an ad is shown: the tag names the place in the game; empty is the service's default place.
struct ShowOptions {
  std::string tag;
};

// Where the banner goes: "top" or "bottom".
struct BannerOptions {
  std::string position = "bottom";
};

// Receives every change of an ad's state (one of the AdState texts) with the tag it was shown with,
// on the main thread.
using DisplayListener = std::function<void(const std::string& state, const std::string& tag)>;

// The ad mediation client the game talks to. Consent goes in before the service starts; after Start
// with the publisher id, ads are fetched by tag in the background, asked after (answered at once)
// and shown over the game, and their progress comes back through the listener of their kind.
class Client {
 public:
  virtual ~Client();

  virtual void SetGdprConsent(bool consent) = 0;
  virtual void Start(const std::string& publisherId, int flags) = 0;
  // The service's diagnostic screen.
  virtual void ShowTestSuite() = 0;

  virtual void Fetch(AdKind kind, const std::string& tag) = 0;
  virtual bool IsAvailable(AdKind kind, const std::string& tag) const = 0;
  virtual void Show(AdKind kind, const ShowOptions& options) = 0;
  virtual void SetDisplayListener(AdKind kind, DisplayListener listener) = 0;

  virtual void ShowBanner(const BannerOptions& options) = 0;
  virtual void HideBanner() = 0;
  virtual void DestroyBanner() = 0;

  // Called once a frame on the main thread with the real seconds since the last: a client delivers
  // what became due.
  virtual void Update(float) {}
};

}  // namespace mediation
