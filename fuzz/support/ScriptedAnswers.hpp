#pragma once

#include <charconv>
#include <chrono>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/scene/World.hpp"
#include "services/net/Http.hpp"
#include "services/net/HttpTransport.hpp"

namespace fuzz {

// The answers an input scripts for an outside service, in the order its requests will come, separated
// by lines holding "%%". Each is its HTTP status on the first line and the body after it; a first
// line that is no status in 100 to 599 stands for no answer at all (the connection failed or timed
// out), which is what a client meets when the service stops:
//
//   200
//   {"code": 200, "status": "OK", "data": {"SessionTicket": "abc", "PlayFabId": "0A1B"}}
//   %%
//   none
class ScriptedAnswers {
 public:
  explicit ScriptedAnswers(std::string_view input) {
    while (!input.empty()) {
      const size_t end = input.find("\n%%\n");
      const std::string_view part = input.substr(0, end);
      input = end == std::string_view::npos ? std::string_view() : input.substr(end + 4);
      const size_t lineEnd = part.find('\n');
      const std::string_view status = part.substr(0, lineEnd);
      net::HttpResponse response;
      int code = 0;
      const auto [rest, problem] = std::from_chars(status.data(), status.data() + status.size(), code);
      if (problem == std::errc() && rest == status.data() + status.size() && code >= 100 && code <= 599) {
        response.status = code;
        if (lineEnd != std::string_view::npos) response.body = std::string(part.substr(lineEnd + 1));
      } else {
        response.failure = "no answer (scripted)";
      }
      answers_.push_back(std::move(response));
    }
  }

  // The next answer; no answer once the script has run out.
  net::HttpResponse Next(const net::HttpRequest& request) {
    std::lock_guard lock(mutex_);
    asked_.push_back(request.url);
    if (answers_.empty()) return {0, {}, "no answer (the script ran out)"};
    net::HttpResponse next = std::move(answers_.front());
    answers_.pop_front();
    return next;
  }
  // Whether the next answer is one (rather than none at all).
  bool PeekAnswered() const {
    std::lock_guard lock(mutex_);
    return !answers_.empty() && answers_.front().answered();
  }
  size_t left() const {
    std::lock_guard lock(mutex_);
    return answers_.size();
  }
  std::vector<std::string> asked() const {
    std::lock_guard lock(mutex_);
    return asked_;
  }

 private:
  mutable std::mutex mutex_;
  std::deque<net::HttpResponse> answers_;
  std::vector<std::string> asked_;
};

// A transport that answers from the script instead of the network.
class ScriptedTransport : public net::HttpTransport {
 public:
  explicit ScriptedTransport(std::shared_ptr<ScriptedAnswers> answers) : answers_(std::move(answers)) {}
  net::HttpResponse Send(const net::HttpRequest& request, const std::atomic<bool>&) override {
    return answers_->Next(request);
  }

 private:
  std::shared_ptr<ScriptedAnswers> answers_;
};

// Runs frames of 1/60 s until every request sent has had its answer handed over (the transport
// answers on the world's network thread, in real time). False when that takes seconds: a request
// that never gets its outcome is a fault of its own.
inline bool SettleAnswers(engine::World& world) {
  net::Http& http = world.Get<net::Http>();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (http.inFlight() > 0) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    world.Tick(1.0f / 60);
    if (http.inFlight() > 0) std::this_thread::sleep_for(std::chrono::microseconds(50));
  }
  return true;
}

}  // namespace fuzz
