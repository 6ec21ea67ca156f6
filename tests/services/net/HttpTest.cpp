/*
 * Checks that waiting for HTTP answers and handing them over are two steps: WaitForAnswers blocks
 * until the answers are in or the time is up, and the callbacks run in the frame after it.
 */
#include "services/net/Http.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "services/net/HttpTransport.hpp"
#include "support/WorldTest.hpp"

namespace {

using namespace std::chrono_literals;

// A service that takes its time over every request.
class SlowTransport : public net::HttpTransport {
 public:
  explicit SlowTransport(std::chrono::milliseconds delay) : delay_(delay) {}
  // Ignores the flag it is given, so a request always takes its full delay.
  net::HttpResponse Send(const net::HttpRequest&, const std::atomic<bool>&) override {
    std::this_thread::sleep_for(delay_);
    return {200, "{}", ""};
  }

 private:
  std::chrono::milliseconds delay_;
};

class HttpTest : public WorldTest {
 protected:
  // Swaps the world's Http for one over the slow transport; call it before sending.
  net::Http& Over(std::chrono::milliseconds delay) {
    return world().ReplaceSubsystem<net::Http>(world(), std::make_unique<SlowTransport>(delay));
  }
  int answers = 0;
};

TEST_F(HttpTest, AfterTheWaitTheNextFrameHandsOverEveryAnswerHoweverSlowTheService) {
  net::Http& http = Over(150ms);
  // Adds 1 only for a status of 200.
  http.Send({}, [&](const net::HttpResponse& response) { answers += response.status == 200; });
  http.Send({}, [&](const net::HttpResponse& response) { answers += response.status == 200; });
  EXPECT_TRUE(http.WaitForAnswers(10s));
  Tick();
  EXPECT_EQ(answers, 2);
  EXPECT_EQ(http.inFlight(), 0u);
  EXPECT_TRUE(http.WaitForAnswers(0ms)) << "nothing under way: nothing to wait for";
}

TEST_F(HttpTest, AWaitThatRunsOutSaysSoAndTheAnswerStillComesLater) {
  net::Http& http = Over(300ms);
  http.Send({}, [&](const net::HttpResponse&) { ++answers; });
  // 10 ms against a delay of 300 ms. Running out of time does not cancel the request, so the
  // second wait finds it.
  EXPECT_FALSE(http.WaitForAnswers(10ms));
  EXPECT_TRUE(http.WaitForAnswers(10s));
  Tick();
  EXPECT_EQ(answers, 1);
}

}  // namespace
