#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/Log.hpp"
#include "engine/core/StaticEvent.hpp"

namespace {

// Every test must leave the static events as it found them: empty. A handler left behind would be
// called on a destroyed subscriber by the next test.
class StaticEventsStayEmpty : public testing::EmptyTestEventListener {
  void OnTestEnd(const testing::TestInfo&) override {
    for (const std::string& handler : engine::StaticEvents::StillSubscribed()) {
      ADD_FAILURE() << "a static event still has a handler of " << handler;
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  engine::Log::SetEcho(std::getenv("SKIRMISH_TEST_LOG") != nullptr);
  testing::UnitTest::GetInstance()->listeners().Append(new StaticEventsStayEmpty);
  return RUN_ALL_TESTS();
}
