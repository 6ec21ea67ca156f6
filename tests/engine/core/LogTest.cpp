#include "engine/core/Log.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using engine::Log;

// Debug lines are the developer's: captures (and so the tests) always read them, standard error
// shows them only when verbose.
TEST(LogTest, DebugLinesAreCapturedAlwaysAndEchoedOnlyWhenVerbose) {
  const bool echo = Log::echo();
  Log::SetEcho(true);
  Log::Capture capture;
  testing::internal::CaptureStderr();
  Log::Debug("Character: 2");
  Log::Info("shown");
  Log::SetVerbose(true);
  Log::Debug("OnEnable");
  Log::SetVerbose(false);
  const std::string echoed = testing::internal::GetCapturedStderr();
  Log::SetEcho(echo);
  EXPECT_EQ(echoed, "[info] shown\n[debug] OnEnable\n");
  EXPECT_EQ(capture.texts(Log::Level::Debug), (std::vector<std::string>{"Character: 2", "OnEnable"}));
  EXPECT_EQ(capture.Count(Log::Level::Info), 1u);
  EXPECT_EQ(Log::LevelName(Log::Level::Debug), "debug");
}

}  // namespace
