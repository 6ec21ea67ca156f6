/*
 * Checks that a frame can be captured as an image in memory and as a PNG on disk while the screen
 * has no renderer. Each test runs in the fixture's world, and the file tests write into its data
 * folder. They judge a capture by the returned flag, the error lines in the log and what is left
 * in the folder afterwards.
 */
#include <gtest/gtest.h>

#include "engine/render/Camera.hpp"
#include "engine/render/Screen.hpp"
#include "engine/render/ScreenCapture.hpp"
#include "support/Files.hpp"
#include "support/WorldTest.hpp"

namespace {

namespace fs = std::filesystem;

class ScreenCaptureTest : public WorldTest {
 protected:
  fs::path File(const char* name) const { return dataDir.path() / name; }
  // Looks only at the top level of the data folder, since directory_iterator does not descend. Any
  // name containing ".part" counts as a leftover of an unfinished write.
  bool OnlyFinalFiles() const {
    for (const auto& entry : fs::directory_iterator(dataDir.path())) {
      if (entry.path().filename().string().find(".part") != std::string::npos) return false;
    }
    return true;
  }
};

TEST_F(ScreenCaptureTest, HeadlessACaptureIsAPlainImageOfTheScreenInTheSkyColour) {
  engine::SceneObject& camera = world().CreateObject("Camera");
  camera.SetTag(engine::Camera::kMainCameraTag);
  camera.AddComponent<engine::Camera>().backgroundColor = {1.0f, 0.0f, 0.5f, 1.0f};
  world().Get<engine::Screen>().SetSize({64, 32});
  const engine::FrameImage image = engine::ScreenCapture::Capture(world());
  ASSERT_EQ(image.width, 64);
  ASSERT_EQ(image.height, 32);
  ASSERT_EQ(image.rgba.size(), 64u * 32u * 4u);
  // The last pixel stands for the fill. Its green-to-blue step shows the rounding: 0.5 * 255 is
  // 127.5 and must come out as 128, not 127.
  EXPECT_EQ(std::vector<uint8_t>(image.rgba.end() - 4, image.rgba.end()),
            (std::vector<uint8_t>{255, 0, 128, 255}));
}

TEST_F(ScreenCaptureTest, AFileReplacesTheOldOneWholeAndLeavesNothingBehind) {
  WriteFile(File("screenshot.png"), "the old capture");
  ASSERT_TRUE(engine::ScreenCapture::CaptureToFile(world(), File("screenshot.png")));
  const std::string bytes = ReadFile(File("screenshot.png"));
  // Byte 0 of a PNG signature is not a letter, so the comparison starts at byte 1.
  EXPECT_EQ(bytes.substr(1, 3), "PNG");
  EXPECT_TRUE(OnlyFinalFiles());
  EXPECT_EQ(log.Count(engine::Log::Level::Error), 0u);
}

TEST_F(ScreenCaptureTest, AFileThatCannotBeWrittenIsAnErrorLineAndKeepsWhatWasThere) {
  EXPECT_FALSE(engine::ScreenCapture::CaptureToFile(world(), dataDir.path() / "missing" / "shot.png"));
  fs::create_directories(File("taken.png"));  // a folder where the file should go
  EXPECT_FALSE(engine::ScreenCapture::CaptureToFile(world(), File("taken.png")));
  EXPECT_TRUE(fs::is_directory(File("taken.png")));
  EXPECT_FALSE(engine::ScreenCapture::CaptureToFile(world(), ""));
  // One line for each failed call: the absent folder, the folder in the way and the empty path.
  EXPECT_EQ(log.Count(engine::Log::Level::Error), 3u);
  EXPECT_TRUE(
      log.Contains("screen capture to " + (dataDir.path() / "missing" / "shot.png").string() + " failed"));
  EXPECT_TRUE(OnlyFinalFiles());
}

TEST_F(ScreenCaptureTest, TheScreenIsNeverSmallerThanAPixel) {
  // One zero and one negative side, so both kinds of bad input have to end at 1.
  world().Get<engine::Screen>().SetSize({0, -5});
  EXPECT_EQ(world().Get<engine::Screen>().size(), glm::ivec2(1, 1));
  EXPECT_FALSE(world().Get<engine::Screen>().hasRenderer());
}

}  // namespace
