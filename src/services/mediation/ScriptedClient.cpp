/*
 * Records requests as text lines in calls_ and never acts on them: showing an ad changes no
 * availability and triggers no report. The test drives the other direction itself, with
 * SetAvailable for the answers and Report for the listeners. Availability questions and listener
 * changes leave no line.
 */
#include "services/mediation/ScriptedClient.hpp"

namespace mediation {
namespace {

size_t SlotOf(AdKind kind) {
  return static_cast<size_t>(kind);
}

}  // namespace

void ScriptedClient::SetGdprConsent(bool consent) {
  calls_.push_back(std::string("consent ") + (consent ? "true" : "false"));
}

void ScriptedClient::Start(const std::string& publisherId, int flags) {
  calls_.push_back("start " + publisherId + " " + std::to_string(flags));
}

void ScriptedClient::ShowTestSuite() {
  calls_.emplace_back("test suite");
}

void ScriptedClient::Fetch(AdKind kind, const std::string& tag) {
  // An empty tag leaves the line ending in a space, as in "fetch video ".
  calls_.push_back("fetch " + engine::NameOf(kind) + " " + tag);
}

bool ScriptedClient::IsAvailable(AdKind kind, const std::string& tag) const {
  // The tag must match exactly: an ad set for "Pause" does not answer the empty tag, and rewarded
  // ads are kept by tag as well.
  return available_.contains({kind, tag});
}

void ScriptedClient::Show(AdKind kind, const ShowOptions& options) {
  calls_.push_back("show " + engine::NameOf(kind) + " " + options.tag);
}

void ScriptedClient::SetDisplayListener(AdKind kind, DisplayListener listener) {
  listeners_[SlotOf(kind)] = std::move(listener);
}

void ScriptedClient::ShowBanner(const BannerOptions& options) {
  calls_.push_back("banner show " + options.position);
}

void ScriptedClient::HideBanner() {
  calls_.emplace_back("banner hide");
}

void ScriptedClient::DestroyBanner() {
  calls_.emplace_back("banner destroy");
}

void ScriptedClient::SetAvailable(AdKind kind, const std::string& tag, bool available) {
  if (available) {
    available_.insert({kind, tag});
  } else {
    available_.erase({kind, tag});
  }
}

bool ScriptedClient::Report(AdKind kind, const std::string& state, const std::string& tag) {
  // A copy: the listener may set another listener while it runs.
  const DisplayListener listener = listeners_[SlotOf(kind)];
  if (!listener) return false;
  // Runs before Report returns, so a test can check the effects right after.
  listener(state, tag);
  return true;
}

bool ScriptedClient::HasListener(AdKind kind) const {
  return static_cast<bool>(listeners_[SlotOf(kind)]);
}

std::vector<std::string> ScriptedClient::CallsStartingWith(const std::string& prefix) const {
  std::vector<std::string> found;
  // Only the start of a line counts: "show" finds "show video GameOver" but not "banner show top".
  // An empty prefix finds every call.
  for (const std::string& call : calls_)
    if (call.starts_with(prefix)) found.push_back(call);
  return found;
}

}  // namespace mediation
