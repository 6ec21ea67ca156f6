/*
 * Checks how the program locates its data folder, its content, its window back end and its own
 * file. The data folder follows from environment variables alone, so those cases just set them;
 * the content and window cases lay out a small install or build tree in a temporary folder and
 * pass in the path the program would have there. That program file is never created, so the
 * searches must work from its path alone. Where nothing is found, the error has to name the places
 * that were tried.
 */
#include "app/skirmish/Identity.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/ScopedEnv.hpp"
#include "support/CaseName.hpp"
#include "support/Files.hpp"
#include "support/TempDir.hpp"

namespace {

struct DataFolderCase {
  const char* name;
  // No value means the variable is unset, which is a different case from one set to an empty
  // string.
  std::optional<std::string> xdgDataHome;
  std::optional<std::string> home;
  std::string dataDir;
};

class DefaultDataFolder : public testing::TestWithParam<DataFolderCase> {};

TEST_P(DefaultDataFolder, ComesFromTheEnvironment) {
  const DataFolderCase& c = GetParam();
  // Both variables are overridden in each case, so the result does not depend on the environment
  // the tests run in.
  ScopedEnv xdgDataHome("XDG_DATA_HOME", c.xdgDataHome);
  ScopedEnv home("HOME", c.home);
  EXPECT_EQ(app::Identity::DefaultDataDir(), std::filesystem::path(c.dataDir));
}

// XDG_DATA_HOME counts only when it is an absolute path: unset, empty and "relative" all fall back
// to .local/share under HOME. With neither variable there is no default, and the result is an
// empty path, not a guess.
INSTANTIATE_TEST_SUITE_P(Identity, DefaultDataFolder,
                         testing::Values(DataFolderCase{"XdgDataHome", "/nowhere/xdg", "/nowhere/home",
                                                        "/nowhere/xdg/skirmish"},
                                         DataFolderCase{"Home", std::nullopt, "/nowhere/home",
                                                        "/nowhere/home/.local/share/skirmish"},
                                         DataFolderCase{"EmptyXdgDataHome", "", "/nowhere/home",
                                                        "/nowhere/home/.local/share/skirmish"},
                                         DataFolderCase{"RelativeXdgDataHome", "relative", "/nowhere/home",
                                                        "/nowhere/home/.local/share/skirmish"},
                                         DataFolderCase{"Neither", std::nullopt, std::nullopt, ""}),
                         CaseName());

// Where the program finds its content, from where it is: an install (moved anywhere) has its pack in
// share/skirmish beside its bin folder, a build tree links the source tree's folder beside the
// program, and SKIRMISH_CONTENT_DIR goes over either, or stands alone.
struct ContentCase {
  const char* name;
  bool pack;         // share/skirmish/skirmish.pak beside bin/
  bool buildTree;    // bin/skirmish-content, a link to a folder
  bool variable;     // SKIRMISH_CONTENT_DIR set
  const char* root;  // what is mounted, under the test's folder; empty: no content
  // Whether the variable's folder lies over another root; false when that folder is itself the
  // root.
  bool overlaid;
};

class ContentOfTheProgram : public testing::TestWithParam<ContentCase> {};

TEST_P(ContentOfTheProgram, IsFoundFromWhereItIs) {
  const ContentCase& c = GetParam();
  TempDir folder;
  // One level below the temporary folder, so that the layout stands at a place no build or install
  // rule knows of.
  const std::filesystem::path at = folder.path() / "moved";
  std::filesystem::create_directories(at / "bin");
  std::filesystem::create_directories(at / "source" / "content");
  std::filesystem::create_directories(at / "mod");
  if (c.pack) {
    std::filesystem::create_directories(at / "share" / "skirmish");
    // Two bytes are enough, as the search goes by the file's presence and does not open it as a
    // pack.
    WriteFile(at / "share" / "skirmish" / "skirmish.pak", "PK");
  }
  // The link's target is a folder with another name, so the result shows whether the link was
  // followed.
  if (c.buildTree)
    std::filesystem::create_directory_symlink(at / "source" / "content", at / "bin" / "skirmish-content");
  // Without the variable in a case it is explicitly unset, so that a value from the tester's shell
  // cannot supply content.
  ScopedEnv variable("SKIRMISH_CONTENT_DIR",
                     c.variable ? std::optional((at / "mod").string()) : std::nullopt);

  std::string error;
  const std::optional<app::Identity::Content> content =
      app::Identity::FindContent(at / "bin" / "skirmish", error);
  // An empty root in the table stands for a search that must fail. The message has to give both
  // full paths, the pack's and the build tree's, so that a reader can tell where content was
  // expected.
  if (std::string(c.root).empty()) {
    ASSERT_FALSE(content);
    EXPECT_NE(error.find((at / "share" / "skirmish" / "skirmish.pak").string()), std::string::npos) << error;
    EXPECT_NE(error.find((at / "bin" / "skirmish-content").string()), std::string::npos) << error;
    return;
  }
  ASSERT_TRUE(content) << error;
  // For a build tree this is source/content and not bin/skirmish-content: the root comes back with
  // the link resolved.
  EXPECT_EQ(content->root, at / c.root);
  // Comparing with the case's input works because a pack, where there is one, wins over the build
  // tree's folder.
  EXPECT_EQ(content->pack, c.pack);
  // Without an overlay the path is empty, also when the variable's folder has become the root.
  EXPECT_EQ(content->overlay, c.overlaid ? at / "mod" : std::filesystem::path());
}

// The pack comes before the build tree's folder, and the variable's folder is laid over whichever
// was chosen. With neither of them present, that folder moves up to be the root and nothing lies
// over it.
INSTANTIATE_TEST_SUITE_P(
    Identity, ContentOfTheProgram,
    testing::Values(ContentCase{"Installed", true, false, false, "share/skirmish/skirmish.pak", false},
                    ContentCase{"InstalledWithAFolderOverIt", true, false, true,
                                "share/skirmish/skirmish.pak", true},
                    ContentCase{"ThePackBeforeABuildTreesFolder", true, true, false,
                                "share/skirmish/skirmish.pak", false},
                    ContentCase{"BuildTree", false, true, false, "source/content", false},
                    ContentCase{"BuildTreeWithAFolderOverIt", false, true, true, "source/content", true},
                    ContentCase{"TheVariableAlone", false, false, true, "mod", false},
                    ContentCase{"Nothing", false, false, false, "", false}),
    CaseName());

// Where the program finds its window back end, from where it is: an install (moved anywhere) keeps it
// in lib/skirmish beside its bin folder, a build tree beside the program.
struct WindowModuleCase {
  const char* name;
  bool installed;     // lib/skirmish/skirmish-window.so beside bin/
  bool buildTree;     // bin/skirmish-window.so
  // Relative to the moved folder, like the content cases' root.
  const char* found;  // under the test's folder; empty: none
};

class WindowModuleOfTheProgram : public testing::TestWithParam<WindowModuleCase> {};

TEST_P(WindowModuleOfTheProgram, IsFoundFromWhereItIs) {
  const WindowModuleCase& c = GetParam();
  TempDir folder;
  const std::filesystem::path at = folder.path() / "moved";
  std::filesystem::create_directories(at / "bin");
  std::filesystem::create_directories(at / "lib" / "skirmish");
  // A stand-alone marker text is enough: the search finds the module but does not load it.
  if (c.installed) WriteFile(at / "lib" / "skirmish" / "skirmish-window.so", "ELF");
  if (c.buildTree) WriteFile(at / "bin" / "skirmish-window.so", "ELF");

  std::string error;
  const std::optional<std::filesystem::path> module =
      app::Identity::FindWindowModule(at / "bin" / "skirmish", error);
  // As with the content, a failed search must name both places it looked in.
  if (std::string(c.found).empty()) {
    ASSERT_FALSE(module);
    EXPECT_NE(error.find((at / "lib" / "skirmish" / "skirmish-window.so").string()), std::string::npos)
        << error;
    EXPECT_NE(error.find((at / "bin" / "skirmish-window.so").string()), std::string::npos) << error;
    return;
  }
  ASSERT_TRUE(module) << error;
  EXPECT_EQ(*module, at / c.found);
}

// With both files present the installed one is taken, so a module lying beside the program does
// not displace it.
INSTANTIATE_TEST_SUITE_P(
    Identity, WindowModuleOfTheProgram,
    testing::Values(WindowModuleCase{"Installed", true, false, "lib/skirmish/skirmish-window.so"},
                    WindowModuleCase{"TheInstalledOneFirst", true, true, "lib/skirmish/skirmish-window.so"},
                    WindowModuleCase{"BuildTree", false, true, "bin/skirmish-window.so"},
                    WindowModuleCase{"Nothing", false, false, ""}),
    CaseName());

// The program that runs these tests is where /proc/self/exe says.
TEST(ProgramFile, IsTheRunningProgram) {
  // Tied to the test program's name: renaming that build target means changing this too.
  EXPECT_EQ(app::Identity::ProgramFile().filename(), "app_tests");
}

}  // namespace
