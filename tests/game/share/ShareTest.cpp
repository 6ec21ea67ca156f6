/*
 * Checks how a picture of the screen is written into the data folder and then handed to the share
 * sheet. A call on the component only starts the work: a routine finishes it in later frames, so
 * the tests tick the world before they read the recorded requests. The fixture shares one lazily
 * made component, the temporary data folder and the list of requests among its helpers. The last
 * test takes the same road through a real scene and a click on its button.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>

#include "engine/content/Scenes.hpp"
#include "engine/ui/Button.hpp"
#include "game/GameTest.hpp"
#include "game/ThisGame/level/LevelManager.hpp"
#include "game/ThisGame/share/Share.hpp"
#include "game/level/LevelTestKit.hpp"
#include "support/Files.hpp"

namespace {

namespace fs = std::filesystem;
using sharesheet::ShareRequest;

class ShareTest : public GameTest {
 protected:
  Share& share() {
    // Made on the first call and kept, so repeated calls in a test reach the same component with
    // its routines and its settings.
    if (share_ == nullptr) share_ = &world().CreateObject("Share").AddComponent<Share>();
    return *share_;
  }
  fs::path File(const std::string& name) const { return dataDir.path() / name; }
  const std::vector<ShareRequest>& shared() { return shareSheet().requests(); }
  // A PNG file starts with one non-text byte followed by the letters PNG, hence the three
  // characters from index 1.
  static bool IsPng(const fs::path& file) { return ReadFile(file).substr(1, 3) == "PNG"; }

 private:
  Share* share_ = nullptr;
};

TEST_F(ShareTest, TheCaptureFileIsReplacedAndSharedWithTheTextOnceWritten) {
  WriteFile(File("screenshot.png"), "last time's picture");
  share().ShareScreenshotWithText("Look at my score!");
  EXPECT_FALSE(fs::exists(File("screenshot.png"))) << "the old capture goes first";
  share().ShareScreenshotWithText("Again");  // nothing left to delete; shares the same file
  world().time().SetTimeScale(0);            // even on the pause screen
  Tick();
  const ShareRequest first{
      "Look at my score!", File("screenshot.png").string(), "", "", "image/png", true, ""};
  // Both calls were made before the frame ended, so the two requests name the same file and differ
  // in their text alone.
  ShareRequest second = first;
  second.body = "Again";
  EXPECT_EQ(shared(), (std::vector<ShareRequest>{first, second}));
  EXPECT_TRUE(IsPng(File("screenshot.png")));
  EXPECT_EQ(world().runningRoutineCount(), 0u);
}

TEST_F(ShareTest, AScreenshotIsADatedPictureSharedWithTheFixedTexts) {
  share().Screenshot();
  EXPECT_TRUE(shared().empty());
  Tick();
  Tick();  // the wait for the file looks on the next frame
  ASSERT_EQ(shared().size(), 1u);
  const ShareRequest& request = shared()[0];
  const fs::path file = request.filePath;
  EXPECT_EQ(file.parent_path(), dataDir.path());
  EXPECT_TRUE(std::regex_match(file.filename().string(),
                               std::regex(R"(\d\d-\d\d-\d{4}_\d\d:\d\d:\d\d_screenshot\.png)")))
      << file;
  EXPECT_TRUE(IsPng(file));
  EXPECT_EQ(request, (ShareRequest{"Test text", file.string(), "", "Test subject.", "image/png", true,
                                   "Select sharing app"}));
}

TEST_F(ShareTest, DatedNamesReadDayMonthYearAndTime) {
  std::tm taken{};
  // std::tm counts years from 1900 and months from 0, so 6 is July and reads 07 in the name;
  // one-digit values are padded to two.
  taken.tm_year = 2020 - 1900;
  taken.tm_mon = 6;
  taken.tm_mday = 3;
  taken.tm_hour = 14;
  taken.tm_min = 5;
  taken.tm_sec = 9;
  EXPECT_EQ(Share::DatedName(taken, "screenshot.png"), "03-07-2020_14:05:09_screenshot.png");
}

TEST_F(ShareTest, ClearingDeletesOnlyThePngFilesDirectlyInTheDataFolder) {
  // The kept names each miss one condition: keep.PNG has the wrong case, notes.txt another
  // extension, and inner.png lies one folder down.
  for (const char* name : {"screenshot.png", "03-07-2020_14:05:09_screenshot.png", "other.png", "keep.PNG",
                           "notes.txt", "pictures/inner.png"})
    WriteFile(File(name), "x");
  fs::create_directories(File("folder.png"));
  share().Clear_SavedScreenShots();
  std::vector<std::string> left;
  // Folders ending in .png are collected too, otherwise folder.png could not be seen to survive.
  for (const auto& entry : fs::recursive_directory_iterator(dataDir.path()))
    if (entry.is_regular_file() || entry.path().extension() == ".png")
      left.push_back(entry.path().filename());
  for (const char* kept : {"keep.PNG", "notes.txt", "inner.png", "folder.png"})
    EXPECT_NE(std::find(left.begin(), left.end(), kept), left.end()) << kept;
  for (const char* gone : {"screenshot.png", "03-07-2020_14:05:09_screenshot.png", "other.png"})
    EXPECT_EQ(std::find(left.begin(), left.end(), gone), left.end()) << gone;
}

TEST_F(ShareTest, NothingIsSharedWhenTheObjectGoesFirstOrThePictureCannotBeWritten) {
  share().ShareScreenshotWithText("gone");
  // Deactivating the object before the frame ends stops the pending routine, so neither a file nor
  // a request appears.
  share().sceneObject().SetActive(false);
  Tick();
  EXPECT_TRUE(shared().empty());
  EXPECT_FALSE(fs::exists(File("screenshot.png")));

  share().sceneObject().SetActive(true);
  share().ScreenshotName = "missing/shot.png";
  share().ShareScreenshotWithText("nowhere");
  share().Screenshot();
  // A second is enough for both calls to give up on a file that never comes; they leave two errors
  // and no routine waiting.
  world().RunFor(1.0f);
  EXPECT_TRUE(shared().empty());
  EXPECT_EQ(world().runningRoutineCount(), 0u);
  EXPECT_EQ(log.Count(engine::Log::Level::Error), 2u);
}

TEST_F(ShareTest, TheChallengesGameOverScreenSharesAPictureOfTheRun) {
  ASSERT_NE(world().Get<engine::Scenes>().LoadSceneNow("ChallengeMode"), nullptr);
  Tick();
  LevelManager::Instance().ChangeState(LevelStates::GameOver);
  // The state change gets a frame of its own before the button is looked up and clicked.
  Tick();
  ASSERT_TRUE(leveltest::Find(world(), "GameOverPanel/ShareButton").GetComponent<engine::Button>()->Click());
  Tick();
  ASSERT_EQ(shared().size(), 1u);
  EXPECT_TRUE(shared()[0].body.starts_with("My challenge run in Skirmish! https://"));
  EXPECT_TRUE(IsPng(shared()[0].filePath));
}

}  // namespace
