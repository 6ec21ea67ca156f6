#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "app/backend/CallMeter.hpp"
#include "app/backend/HttpServer.hpp"
#include "app/backend/Reply.hpp"
#include "app/backend/Store.hpp"
#include "app/backend/Tickets.hpp"

namespace backend {

// The operator's dashboard at /dashboard: players, sessions, the progression funnel, design events,
// the boards and the backend's own calls, read from the store's counters (EventTally, CallMeter) and
// indexes, so that it opens as fast on a million players as on ten. Every process of a cluster serves
// the same page from the shared store, and any of them honours a session another signed in.
//
// Off (every route 404) unless an operator key is set. The operator signs in with it and gets a session
// cookie (HttpOnly, SameSite=Strict, Secure over TLS, for the dashboard's paths only) that holds for a
// time: a ticket signed under a key made of the store's own and the operator key, so that a new operator
// key ends every session. Every data route checks it (401 without). The page reads and never writes.
class Dashboard {
 public:
  static constexpr std::string_view kPath = "/dashboard";
  static constexpr std::string_view kCookie = "skirmish_operator";
  // The game's setting that turns on its bundled backend's dashboard; skirmish-backend reads the
  // environment variable.
  static constexpr std::string_view kOperatorKeySetting = "operatorKey";
  static constexpr const char* kOperatorKeyVariable = "SKIRMISH_OPERATOR_KEY";
  // Where Debian's libjs-chart.js puts Chart.js.
  static constexpr const char* kChartScript = "/usr/share/javascript/chart.js/chart.min.js";
  static constexpr int64_t kDays = 30;
  static constexpr int32_t kDesignIds = 20;
  static constexpr int32_t kBoardEntries = 100;
  static constexpr int32_t kFound = 10;
  static constexpr int64_t kCallMinutes = 60;
  static constexpr size_t kMaxBodyBytes = 4 * 1024;
  // How long a process answers the figures, the calls and the boards' names as it last read them:
  // however many pages are open, the store is asked for them no more often than this.
  static constexpr int64_t kFreshSeconds = 5;

  struct Options {
    std::string operatorKey;  // none: the dashboard is off
    int64_t sessionSeconds = 60 * 60;
    std::function<int64_t()> clock;  // Unix seconds; the system's when empty
    bool tls = false;                // the page is served over HTTPS: its cookie says Secure
    std::string chartScript = kChartScript;
    std::chrono::milliseconds flushEvery{5000};  // how often the call counts go to the store
  };

  Dashboard(Store& store, const std::string& signingKey, Options options);
  // Stores the counts not stored yet.
  ~Dashboard();
  Dashboard(const Dashboard&) = delete;
  Dashboard& operator=(const Dashboard&) = delete;

  static bool IsRoute(std::string_view target);
  bool on() const { return !options_.operatorKey.empty(); }

  Reply Answer(const HttpRequest& request);
  // Counts one answer of the backend (nothing while the dashboard is off).
  void Record(std::string_view call, int status, std::chrono::microseconds took);
  // Stores the call counts now rather than at the next turn of the clock.
  void Flush();

 private:
  Reply Page(const HttpRequest& request);
  Reply SignIn(const HttpRequest& request);
  Reply SignedOut() const;
  Reply Data(std::string_view route, std::string_view target);
  // The answer read within kFreshSeconds, else `read`'s, kept for the next.
  Reply Fresh(std::string_view route, const std::function<Reply()>& read);
  Reply Figures();
  Reply Calls();
  Reply Board(std::string_view target);
  Reply Search(std::string_view target);
  bool SignedIn(const HttpRequest& request) const;
  bool IsOperatorKey(std::string_view given) const;
  int64_t Now() const;
  void FlushEvery();

  Store& store_;
  Options options_;
  std::string signingKey_;
  Tickets tickets_;
  std::optional<std::string> chartScript_;
  CallMeter meter_;
  struct Kept {
    int64_t read = 0;
    Reply reply;
  };
  std::mutex keeping_;
  std::map<std::string, Kept, std::less<>> kept_;  // by route
  std::mutex flushing_;
  std::condition_variable wake_;
  bool stopping_ = false;
  std::thread flusher_;
};

}  // namespace backend
