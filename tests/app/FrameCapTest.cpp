/*
 * Checks how the frame cap is chosen from the display's refresh rate and a setting, and that a
 * setting too low to use is logged as an error and passed over.
 */
#include <gtest/gtest.h>

#include "app/skirmish/Game.hpp"
#include "engine/core/Log.hpp"
#include "engine/platform/Settings.hpp"

namespace {

TEST(FrameCapTest, TheDisplaysRefreshElseSixtyUnlessTheSettingNamesAnother) {
  engine::Log::Capture log;
  engine::Settings settings;
  EXPECT_EQ(app::Game::FrameCap(0, settings), 60.0);
  EXPECT_EQ(app::Game::FrameCap(144, settings), 144.0);
  settings.Set(app::Game::kFrameCapSetting, 240.0);
  EXPECT_EQ(app::Game::FrameCap(60, settings), 240.0);
  EXPECT_EQ(log.Count(engine::Log::Level::Error), 0u);
  settings.Set(app::Game::kFrameCapSetting, 5.0);
  EXPECT_EQ(app::Game::FrameCap(75, settings), 75.0) << "too low to be a cap";
  // The count runs over the whole test, and it was 0 before the last call.
  EXPECT_EQ(log.Count(engine::Log::Level::Error), 1u);
}

}  // namespace
