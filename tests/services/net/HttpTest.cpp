/*
 * Checks how net::Http carries requests over a transport and hands the answers back. Waiting and
 * handing over are separate steps: WaitForAnswers blocks until the answers are in or the time is
 * up, and the handlers run in the next Tick. Two small transports replace the network, one slow
 * and one that records addresses, so the tests need no server.
 */
#include "services/net/Http.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "services/net/HttpTransport.hpp"
#include "support/WorldTest.hpp"

namespace {

using namespace std::chrono_literals;

// A service that takes its time over every request.
class SlowTransport : public net::HttpTransport {
 public:
  explicit SlowTransport(std::chrono::milliseconds delay) : delay_(delay) {}
  // Sleeps the full delay without looking at the flag it is passed.
  net::HttpResponse Send(const net::HttpRequest&, const std::atomic<bool>&) override {
    std::this_thread::sleep_for(delay_);
    return {200, "{}", ""};
  }

 private:
  std::chrono::milliseconds delay_;
};

// Answers every request at once and keeps the address it went to.
class RecordingTransport : public net::HttpTransport {
 public:
  net::HttpResponse Send(const net::HttpRequest& request, const std::atomic<bool>&) override {
    // Send may run on another thread than the test's, so the list is guarded.
    std::lock_guard lock(mutex);
    urls.push_back(request.url);
    return {200, "{}", ""};
  }
  std::mutex mutex;
  std::vector<std::string> urls;
};

class HttpTest : public WorldTest {
 protected:
  // Replaces the world's Http, so call it before sending; the reference is to the new one.
  net::Http& Over(std::chrono::milliseconds delay) {
    return world().ReplaceSubsystem<net::Http>(world(), std::make_unique<SlowTransport>(delay));
  }
  int answers = 0;
};

TEST_F(HttpTest, AfterTheWaitTheNextFrameHandsOverEveryAnswerHoweverSlowTheService) {
  net::Http& http = Over(150ms);
  http.Send({}, [&](const net::HttpResponse& response) { answers += response.status == 200; });
  http.Send({}, [&](const net::HttpResponse& response) { answers += response.status == 200; });
  EXPECT_TRUE(http.WaitForAnswers(10s));
  // The handlers add to `answers` here, not during the wait.
  Tick();
  EXPECT_EQ(answers, 2);
  EXPECT_EQ(http.inFlight(), 0u);
  EXPECT_TRUE(http.WaitForAnswers(0ms)) << "nothing under way: nothing to wait for";
}

TEST_F(HttpTest, AWaitThatRunsOutSaysSoAndTheAnswerStillComesLater) {
  net::Http& http = Over(300ms);
  http.Send({}, [&](const net::HttpResponse&) { ++answers; });
  // 10 ms against a service that takes 300 ms. Running out of time cancels nothing, so a second
  // wait can still succeed.
  EXPECT_FALSE(http.WaitForAnswers(10ms));
  EXPECT_TRUE(http.WaitForAnswers(10s));
  Tick();
  EXPECT_EQ(answers, 1);
}

// A server of the run still starting: its requests wait for it and go where it came up, the others
// keep their address, and a server that cannot start fails its requests unsent.
TEST_F(HttpTest, RequestsToAServerStillStartingWaitForItAndGoWhereItCameUp) {
  auto transport = std::make_unique<RecordingTransport>();
  // Taken before the move below, after which Http owns the transport.
  RecordingTransport& carried = *transport;
  net::Http& http = world().ReplaceSubsystem<net::Http>(world(), std::move(transport));
  std::promise<std::string> up;
  std::promise<std::string> down;
  http.ServeLater("http://late.invalid", up.get_future().share());
  http.ServeLater("http://dead.invalid", down.get_future().share());
  std::vector<std::string> outcomes;
  const auto send = [&](std::string url) {
    net::HttpRequest request;
    request.url = std::move(url);
    http.Send(std::move(request), [&](const net::HttpResponse& answer) {
      outcomes.push_back(answer.answered() ? "answered" : answer.failure);
    });
  };
  send("http://late.invalid/Client/Login");
  // Begins with the same characters as the late server's address but names another host, so
  // comparing bare prefixes would send it to the wrong place.
  send("http://late.invalidity/v2/init");
  EXPECT_FALSE(http.WaitForAnswers(50ms)) << "the first waits for its server, and the rest behind it";
  up.set_value("http://127.0.0.1:4100");
  send("http://dead.invalid/Client/Login");
  down.set_value("");
  ASSERT_TRUE(http.WaitForAnswers(10s));
  Tick();
  // The request to the dead server is absent: it failed without reaching the transport.
  EXPECT_EQ(carried.urls, (std::vector<std::string>{"http://127.0.0.1:4100/Client/Login",
                                                    "http://late.invalidity/v2/init"}));
  EXPECT_EQ(outcomes, (std::vector<std::string>{"answered", "answered", "its server did not start"}));
}

}  // namespace
