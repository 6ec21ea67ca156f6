/*
 * Checks which desktop program a share request ends up in, with small shell scripts standing in
 * for the mail composer and the opener. A test makes scripts with Program, hands their paths to
 * Share, composer first and opener second, and compares the file named by Seen with the arguments
 * it expects. Share ticks the world until no started program is left running, so that file is
 * complete when it is read. Where no such file exists, the script was not run.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "engine/platform/Platform.hpp"
#include "services/sharesheet/DesktopShareSheet.hpp"
#include "support/Files.hpp"
#include "support/WorldTest.hpp"

namespace {

namespace fs = std::filesystem;

// Programs of the test's own in place of the desktop's, each writing the arguments it got, one a
// line, to a file named after it.
class DesktopShareSheetTest : public WorldTest {
 protected:
  fs::path Program(const std::string& name) {
    const fs::path script = programs.path() / name;
    // The quoted "$@" keeps an argument with spaces whole, and printf reuses its format for each
    // one. The > empties the file first, so a second run replaces what the first left.
    WriteFile(script, "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + Seen(name).string() + "'\n");
    fs::permissions(script, fs::perms::owner_all);
    return script;
  }
  fs::path Seen(const std::string& name) const { return programs.path() / (name + ".seen"); }
  fs::path Missing(const std::string& name) const { return programs.path() / ("no-" + name); }

  void Share(const sharesheet::DesktopShareSheet::Programs& use, const sharesheet::ShareRequest& request) {
    sharesheet::DesktopShareSheet(world(), use).Share(request);
    auto& platform = world().Get<engine::Platform>();
    // Waits through at most 1000 sleeps of 10 ms, about ten seconds, and not at all when nothing
    // was started.
    for (int i = 0; i < 1000 && platform.runningOpeners() > 0; ++i) {
      Tick();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // A failed ASSERT leaves only this helper; the calling test goes on with its next line.
    ASSERT_EQ(platform.runningOpeners(), 0u);
  }

  static sharesheet::ShareRequest Picture() {
    // The text holds shell syntax on purpose: if a shell ever expanded it, the output of id would
    // show up in the recorded arguments.
    return {"Look at this; $(id) `id`",
            "/data/03-07-2020_14:05:09_screenshot.png",
            "",
            "Test subject.",
            "image/png",
            true,
            "Select sharing app"};
  }

  TempDir programs;
};

TEST_F(DesktopShareSheetTest, TheMailComposerGetsSubjectBodyLinkAndFileAsSeparateArguments) {
  const fs::path composer = Program("composer");
  sharesheet::ShareRequest request = Picture();
  request.link = "https://store.example/?id=a b";
  Share({composer.string(), Program("opener").string()}, request);
  EXPECT_EQ(ReadFile(Seen("composer")),
            "--utf8\n--subject\nTest subject.\n--body\nLook at this; $(id) `id`\nhttps://store.example/?id=a "
            "b\n--attach\n/data/03-07-2020_14:05:09_screenshot.png\n");
  EXPECT_FALSE(fs::exists(Seen("opener")));

  // The empty subject and file path must drop --subject and --attach altogether, not pass them
  // with empty values.
  request = {"I'm loving this new game! https://store.example/?id=x", "", "", "", "text/html", false, ""};
  Share({composer.string(), ""}, request);
  EXPECT_EQ(ReadFile(Seen("composer")),
            "--utf8\n--body\nI'm loving this new game! https://store.example/?id=x\n");
  EXPECT_EQ(log.Count(engine::Log::Level::Error), 0u);
}

TEST_F(DesktopShareSheetTest, WithoutAComposerTheFileIsOpenedAndWithNeitherOneLineSaysSo) {
  Share({Missing("composer").string(), Program("opener").string()}, Picture());
  EXPECT_EQ(ReadFile(Seen("opener")), "/data/03-07-2020_14:05:09_screenshot.png\n");

  Share({Missing("composer").string(), Missing("opener").string()}, Picture());
  sharesheet::ShareRequest text{"just words", "", "", "", "text/html", false, ""};
  Share({Missing("composer").string(), Program("opener2").string()}, text);
  EXPECT_FALSE(fs::exists(Seen("opener2")));
  // The count covers all three shares so far: one line each for the picture with neither program
  // and for the text without a file, none for the opened picture.
  EXPECT_EQ(log.Count(engine::Log::Level::Info), 2u);
  EXPECT_TRUE(log.Contains("nothing was shared (the picture is /data/03-07-2020_14:05:09_screenshot.png)"));

  sharesheet::ShareRequest option = Picture();
  // An opener would take a path with a leading dash for an option, so it must not be started.
  option.filePath = "--help";
  Share({Missing("composer").string(), Program("opener3").string()}, option);
  EXPECT_FALSE(fs::exists(Seen("opener3")));
  EXPECT_EQ(log.Count(engine::Log::Level::Error), 1u);
}

TEST_F(DesktopShareSheetTest, AProgramIsFoundByItsPathOrOnThePath) {
  EXPECT_TRUE(engine::Platform::FindsProgram("sh"));
  EXPECT_TRUE(engine::Platform::FindsProgram(Program("here").string()));
  EXPECT_FALSE(engine::Platform::FindsProgram(Missing("here").string()));
  EXPECT_FALSE(engine::Platform::FindsProgram(programs.path().string()));  // a folder
  EXPECT_FALSE(engine::Platform::FindsProgram("no-such-program-anywhere"));
  EXPECT_FALSE(engine::Platform::FindsProgram(""));
}

}  // namespace
