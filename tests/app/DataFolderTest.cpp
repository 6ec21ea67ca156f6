/*
 * Checks how a folder is prepared for use as the data folder and which text comes back when it is
 * refused. Each test lays out its own temporary folder, and Refusal turns the outcome into one
 * string, so acceptance and the reasons for refusal are compared in the same way. The access
 * rights are tried as another user, whose findings come back as lines of one report.
 */
#include "app/skirmish/DataFolder.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "support/AnotherUser.hpp"
#include "support/Files.hpp"
#include "support/TempDir.hpp"

namespace {

namespace fs = std::filesystem;

std::string Refusal(const fs::path& folder) {
  std::string error;
  const auto ready = app::DataFolder::Prepare(folder, error);
  return ready ? "accepted" : error;
}

TEST(DataFolder, IsMadeWhereMissing) {
  TempDir base;
  const fs::path folder = base.path() / "player" / "data";
  EXPECT_EQ(Refusal(folder), "accepted");
  EXPECT_TRUE(fs::is_directory(folder));
}

TEST(DataFolder, ThatIsNoFolderOrCannotBeMadeIsRefused) {
  TempDir base;
  WriteFile(base.path() / "file", "x");
  EXPECT_EQ(Refusal(base.path() / "file"), "it is not a folder");
  EXPECT_EQ(Refusal(base.path() / "file" / "below"), "it cannot be made (Not a directory)");
}

TEST(DataFolder, ThatMayNotBeReadIsRefusedButOneThatMayNotBeWrittenIsNot) {
  TempDir base;
  const fs::path locked = base.path() / "locked";
  const fs::path readOnly = base.path() / "read-only";
  fs::create_directories(locked);
  fs::create_directories(readOnly);
  // The other user has to pass through this folder; otherwise the paths below would fail for its
  // mode and not for their own.
  fs::permissions(base.path(), fs::perms(0755));
  fs::permissions(locked, fs::perms(0));
  fs::permissions(readOnly, fs::perms(0555));
  const std::string report = ReportOfAnotherUser([&]() -> std::string {
    // A privileged user passes the mode checks, so the refusals below could not occur for it.
    if (access(locked.c_str(), R_OK) == 0) return "skip: this user may read a folder of mode 000";
    return Refusal(locked) + "\n" + Refusal(readOnly) + "\n" + Refusal(locked / "inside");
  });
  // Comes before the skip, which leaves the test at once and would keep the folder at mode 000.
  fs::permissions(locked, fs::perms(0755));
  if (report.starts_with("skip: ")) GTEST_SKIP() << report.substr(6);
  EXPECT_EQ(report,
            "no right to read it (Permission denied)\n"
            "accepted\n"
            "it cannot be made (Permission denied)");
}

}  // namespace
