/*
 * Lets a test play the ad service around the real ad manager. The fixture puts the scripted client
 * in place in its constructor, before a test first asks for the manager, so that the consent and
 * listeners the manager sets on coming up reach that client. Started() then brings the manager
 * past its first frame with ads ready and an empty call log, after which a test makes requests,
 * reads them with Shows() and answers with reports. The base class is a parameter, so the same
 * helpers serve both world and content tests.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/platform/Platform.hpp"
#include "engine/platform/Preferences.hpp"
#include "engine/platform/Settings.hpp"
#include "engine/scene/Subscription.hpp"
#include "game/GameTest.hpp"
#include "game/Harrowdale/HeyzapMediation/Constants.hpp"
#include "game/Harrowdale/HeyzapMediation/HeyzapSingleton.hpp"
#include "services/mediation/Mediation.hpp"
#include "services/mediation/ScriptedClient.hpp"

// Hears both reward events, in order: "completed free-currency", "skipped lives".
class RewardListener : public engine::Behaviour {
 public:
  std::vector<std::string> heard;
  static void Describe(engine::TypeBuilder<RewardListener, engine::Behaviour>&) {}

 private:
  using Manager = Harrowdale::HeyzapMediation::HeyzapSingleton;
  void Completed(const std::string& tag) { heard.push_back("completed " + tag); }
  void Skipped(const std::string& tag) { heard.push_back("skipped " + tag); }

  // Both subscriptions are declared after heard, so the list exists before an event can arrive and
  // is destroyed after them.
  engine::Subscription completed_{*this, Manager::OnRewardAdCompleted, &RewardListener::Completed};
  engine::Subscription skipped_{*this, Manager::OnRewardAdSkipped, &RewardListener::Skipped};
};

// The ad manager over a scripted mediation client.
template <class Base>
class AdsTestOf : public GameTestOf<Base> {
 protected:
  using Manager = Harrowdale::HeyzapMediation::HeyzapSingleton;
  using Constants = Harrowdale::HeyzapMediation::Constants;

  AdsTestOf() {
    // The base depends on a template parameter, so its members need this->, and the template
    // keyword makes the following < open an argument list.
    this->world().template Get<mediation::Mediation>().Use(std::make_unique<mediation::ScriptedClient>());
  }

  mediation::ScriptedClient& ads() {
    // The cast throws std::bad_cast if another kind of client is in use, so a restarted world
    // needs its own scripted client first.
    return dynamic_cast<mediation::ScriptedClient&>(
        this->world().template Get<mediation::Mediation>().client());
  }
  Manager& manager() { return Manager::Instance(); }
  engine::Preferences& preferences() { return this->world().template Get<engine::Preferences>(); }
  float volume() { return this->world().template Get<engine::Platform>().AudioVolume(); }

  // A manager that has had its first frame, with every fetched ad ready.
  Manager& Started(float pause = 30.0f) {
    Manager& started = manager();
    // Set before the first frame, so the manager begins with the test's pause and not the shipped
    // one.
    started.heyzapData->minTimeBetweenAdRequestsInSeconds = pause;
    this->Tick();
    for (const char* tag : {"Settings", "Pause", "LevelSelect"})
      ads().SetAvailable(mediation::AdKind::Interstitial, tag);
    for (const char* tag : {"GameOver", "GameWin"})
      ads().SetAvailable(mediation::AdKind::Video, tag);
    ads().SetAvailable(mediation::AdKind::Rewarded, "free-currency");
    // Drops the consent, start and fetch lines, so tests can compare whole lists that hold just
    // their own requests.
    ads().ClearCalls();
    return started;
  }
  std::vector<std::string> Shows() { return ads().CallsStartingWith("show"); }
  // What the service reports when it shows a full-screen ad.
  void Shown(mediation::AdKind kind, const std::string& tag) { ads().Report(kind, "show", tag); }
};

using AdsTest = AdsTestOf<WorldTest>;
using AdsContentTest = AdsTestOf<ContentTest>;
