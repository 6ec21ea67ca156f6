/*
 * Checks where the player's data and the game's content are looked for when nothing but the
 * environment decides. ScopedEnv sets the variables for the length of a scope, and the answer is
 * compared while they hold. The data folder is tried over a table of cases, the content folder
 * once with its variable and once without.
 */
#include "app/skirmish/Identity.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/ScopedEnv.hpp"
#include "support/CaseName.hpp"

namespace {

struct DataFolderCase {
  const char* name;
  // No value means the variable is not set, which is a separate case from one set to an empty
  // string.
  std::optional<std::string> xdgDataHome;
  std::optional<std::string> home;
  // Empty where the environment names no place at all: the default is then an empty path, not a
  // folder relative to the working one.
  std::string dataDir;
};

class DefaultDataFolder : public testing::TestWithParam<DataFolderCase> {};

TEST_P(DefaultDataFolder, ComesFromTheEnvironment) {
  const DataFolderCase& c = GetParam();
  ScopedEnv xdgDataHome("XDG_DATA_HOME", c.xdgDataHome);
  ScopedEnv home("HOME", c.home);
  EXPECT_EQ(app::Identity::DefaultDataDir(), std::filesystem::path(c.dataDir));
}

// XDG_DATA_HOME wins over HOME when it holds an absolute path. Empty or relative, it counts as not
// set, so "relative" with HOME at /nowhere/home gives /nowhere/home/.local/share/skirmish.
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

TEST(DefaultContentFolder, IsTheEnvironmentsElseTheSourceTrees) {
  {
    ScopedEnv content("SKIRMISH_CONTENT_DIR", "/nowhere/content");
    EXPECT_EQ(app::Identity::DefaultContentDir(), std::filesystem::path("/nowhere/content"));
  }
  ScopedEnv content("SKIRMISH_CONTENT_DIR", std::nullopt);
  EXPECT_TRUE(std::filesystem::exists(app::Identity::DefaultContentDir() / "build.json"));
}

}  // namespace
