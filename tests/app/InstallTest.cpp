// The game as a player installs it: laid out under a prefix by the build's install rules, moved
// elsewhere as a whole, and started from another working folder; and the Debian package's files.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/ChildProgram.hpp"
#include "support/Files.hpp"
#include "support/TempDir.hpp"

namespace {

namespace fs = std::filesystem;

using Variables = std::vector<std::pair<std::string, std::string>>;

// A program started in a working folder, its standard output and error together in one file;
// `variables` go into its environment besides.
class Started {
 public:
  Started(std::vector<std::string> words, const fs::path& workingFolder, const fs::path& output,
          Variables variables = {})
      : output_(output) {
    std::vector<char*> argv = childprogram::Pointers(words);
    // Nothing of the test's own content or data folder reaches the program.
    variables.insert(variables.end(),
                     {{"XDG_DATA_HOME", (workingFolder / "xdg").string()}, {"SKIRMISH_CONTENT_DIR", ""}});
    std::vector<std::string> environment = childprogram::Environment(variables);
    std::vector<char*> envp = childprogram::Pointers(environment);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, workingFolder.c_str());
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    if (posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~Started() {
    if (pid_ > 0) Wait();
  }
  Started(const Started&) = delete;
  Started& operator=(const Started&) = delete;

  // The exit code (-1 when it did not start or did not exit).
  int Wait() {
    int status = 0;
    if (pid_ <= 0 || waitpid(pid_, &status, 0) != pid_) return -1;
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string Output() const { return ReadFile(output_); }
  // The line that begins with `start`, else nothing.
  std::string LineStarting(const std::string& start) const {
    std::istringstream lines(Output());
    for (std::string line; std::getline(lines, line);) {
      if (line.starts_with(start)) return line;
    }
    return {};
  }

 private:
  fs::path output_;
  pid_t pid_ = -1;
};

// Runs a program to its end; its exit code, with everything it wrote.
int RunToTheEnd(const std::vector<std::string>& words, const fs::path& workingFolder, std::string& output,
                Variables variables = {}) {
  Started program(words, workingFolder, workingFolder / "output.txt", std::move(variables));
  const int code = program.Wait();
  output = program.Output();
  return code;
}

class InstallTest : public testing::Test {
 protected:
  InstallTest() { fs::create_directories(elsewhere); }

  TempDir folder;
  const fs::path elsewhere = folder.path() / "elsewhere";
};

// Installed, moved and started from another folder, the game reads everything from its pack and
// plays the same challenge run, to the same summary, as the build tree's program over the content
// folder. A pack damaged after the install stops the start with one error line naming it.
TEST_F(InstallTest, AMovedInstallPlaysTheSameRunFromItsPackAndRefusesADamagedOne) {
  std::string output;
  ASSERT_EQ(RunToTheEnd({CMAKE_COMMAND, "--install", SKIRMISH_BUILD_DIR, "--prefix",
                         (folder.path() / "prefix").string()},
                        elsewhere, output),
            0)
      << output;
  const fs::path moved = folder.path() / "moved" / "skirmish";
  fs::create_directories(moved.parent_path());
  fs::rename(folder.path() / "prefix", moved);
  const fs::path installed = moved / "bin" / "skirmish";
  const fs::path pack = moved / "share" / "skirmish" / "skirmish.pak";

  ASSERT_EQ(RunToTheEnd({installed.string(), "--version"}, elsewhere, output), 0) << output;
  EXPECT_NE(output.find("content " + pack.string() + " (the pack)\n"), std::string::npos) << output;
  // Its window back end comes from the install too (drawn by SDL's offscreen driver, whose graphics
  // stack leaks a little at exit).
  ASSERT_EQ(RunToTheEnd({installed.string(), "--frames", "3", "--data-dir", "window-data"}, elsewhere, output,
                        {{"SDL_VIDEODRIVER", "offscreen"},
                         {"SDL_AUDIODRIVER", "dummy"},
                         {"ASAN_OPTIONS", "detect_leaks=0"}}),
            0)
      << output;
  EXPECT_NE(output.find("scene Splash in a window;"), std::string::npos) << output;

  // Both at once, each with a fresh data folder of its own.
  Started fromPack({installed.string(), "--headless", "--autopilot", "--data-dir", "pack-data"}, elsewhere,
                   elsewhere / "pack.txt");
  Started fromTree({SKIRMISH_PROGRAM, "--headless", "--autopilot", "--data-dir", "tree-data"}, elsewhere,
                   elsewhere / "tree.txt");
  EXPECT_EQ(fromPack.Wait(), 0) << fromPack.Output();
  EXPECT_EQ(fromTree.Wait(), 0) << fromTree.Output();
  const std::string summary = fromTree.LineStarting("run summary: ");
  ASSERT_NE(summary, "") << fromTree.Output();
  EXPECT_EQ(fromPack.LineStarting("run summary: "), summary) << fromPack.Output();
  EXPECT_NE(summary.find(R"("state":"GameOver")"), std::string::npos) << summary;

  std::string bytes = ReadFile(pack);
  bytes[bytes.size() / 2] = static_cast<char>(bytes[bytes.size() / 2] ^ 1);
  WriteFile(pack, bytes);
  EXPECT_EQ(RunToTheEnd({installed.string(), "--headless", "--autopilot", "--data-dir", "pack-data"},
                        elsewhere, output),
            1);
  std::vector<std::string> errors;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);)
    if (line.starts_with("[error]")) errors.push_back(line);
  ASSERT_EQ(errors.size(), 1u) << output;
  EXPECT_EQ(errors[0].find("[error] the content pack " + pack.string() + " is damaged"), 0u) << errors[0];
  EXPECT_EQ(output.find("run summary"), std::string::npos) << output;
}

// The Debian package holds the programs, the window back end, the pack, the desktop entry, the icons,
// the metadata and the man pages, and depends on the libraries the programs and the window back end
// link (SDL's, which only the window back end links, among them) and on the one they load later.
TEST_F(InstallTest, TheDebianPackageHoldsTheInstallAndNamesItsLibraries) {
  std::string output;
  ASSERT_EQ(
      RunToTheEnd({CMAKE_CPACK_COMMAND, "--config", std::string(SKIRMISH_BUILD_DIR) + "/CPackConfig.cmake",
                   "-B", (folder.path() / "package").string()},
                  elsewhere, output),
      0)
      << output;
  fs::path deb;
  for (const auto& entry : fs::directory_iterator(folder.path() / "package"))
    if (entry.path().extension() == ".deb") deb = entry.path();
  ASSERT_FALSE(deb.empty()) << output;

  ASSERT_EQ(RunToTheEnd({"dpkg-deb", "-c", deb.string()}, elsewhere, output), 0) << output;
  std::vector<std::string> expected = {"./usr/bin/skirmish",
                                       "./usr/bin/skirmish-backend",
                                       "./usr/lib/skirmish/skirmish-window.so",
                                       "./usr/share/skirmish/skirmish.pak",
                                       "./usr/share/applications/com.harrowdale.skirmish.desktop",
                                       "./usr/share/metainfo/com.harrowdale.skirmish.metainfo.xml",
                                       "./usr/share/man/man6/skirmish.6.gz",
                                       "./usr/share/man/man1/skirmish-backend.1.gz"};
  for (const char* size : {"16x16", "32x32", "48x48", "64x64", "128x128", "256x256"})
    expected.push_back(std::string("./usr/share/icons/hicolor/") + size +
                       "/apps/com.harrowdale.skirmish.png");
  for (const std::string& file : expected)
    EXPECT_NE(output.find(" " + file + "\n"), std::string::npos) << file << " is missing from\n" << output;

  ASSERT_EQ(RunToTheEnd({"dpkg-deb", "-f", deb.string(), "Depends"}, elsewhere, output), 0) << output;
  for (const char* library : {"libphysfs1", "libsdl2-2.0-0", "libsqlite3-0", "libcurl4"})
    EXPECT_NE(output.find(library), std::string::npos) << library << " in " << output;
}

}  // namespace
