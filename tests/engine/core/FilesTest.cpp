// Whole-file reads and writes: only regular files, within a size, never waiting on a FIFO and never
// writing over anything but a regular file.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <filesystem>
#include <string>

#include "engine/core/Files.hpp"
#include "support/CaseName.hpp"
#include "support/ChildReport.hpp"
#include "support/Files.hpp"
#include "support/TempDir.hpp"

namespace {

namespace fs = std::filesystem;

// Makes an odd file at `file`; false when this system or user cannot make that kind.
bool MakeOddFile(const std::string& kind, const fs::path& file) {
  // mkfifo gives 0 on success, so a file system without FIFOs leads to a skipped case, not a
  // failed one.
  if (kind == "FIFO") return mkfifo(file.c_str(), 0600) == 0;
  if (kind == "Folder") return fs::create_directory(file);
  if (kind == "LinkToADevice") {
    fs::create_symlink("/dev/zero", file);
    return true;
  }
  // A node of its own for the null device, made only where that is allowed (as root).
  if (kind == "Device") return mknod(file.c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0;
  return false;
}

// One kind of file that is not regular. `name` is both the test's name and the kind handed to
// MakeOddFile, so it has to match a string there; any other makes MakeOddFile return false and the
// case is skipped.
struct OddFile {
  const char* name;
  const char* says;  // in the problem a read or a write gives
};

// Puts the odd file alone into a fresh temporary folder. A skip in SetUp also keeps the test body
// from running, so the body can count on the file being there.
class OddFileTest : public testing::TestWithParam<OddFile> {
 protected:
  void SetUp() override {
    if (!MakeOddFile(GetParam().name, odd())) GTEST_SKIP() << "cannot make a " << GetParam().name << " here";
  }
  fs::path odd() const { return folder.path() / "odd"; }
  TempDir folder;
};

TEST_P(OddFileTest, IsNeitherReadNorWrittenOver) {
  std::string problem;
  EXPECT_FALSE(engine::ReadRegularFile(odd(), 1 << 20, problem))
      << "nothing waits on a FIFO, nothing reads a device";
  EXPECT_NE(problem.find(GetParam().says), std::string::npos) << problem;
  EXPECT_NE(problem.find("not a regular file"), std::string::npos) << problem;

  problem.clear();
  // symlink_status does not follow links, so LinkToADevice is recorded as a link. A write that put
  // a regular file in its place would change the type and be noticed.
  const fs::file_type before = fs::symlink_status(odd()).type();
  EXPECT_FALSE(engine::WriteRegularFile(odd(), "a picture", problem));
  EXPECT_NE(problem.find("not a regular file"), std::string::npos) << problem;
  EXPECT_EQ(fs::symlink_status(odd()).type(), before) << "the odd file is still there, as it was";
  // The folder held only the odd file, so any other entry would be a leftover of the refused
  // write.
  for (const auto& entry : fs::directory_iterator(folder.path()))
    EXPECT_EQ(entry.path(), odd()) << "nothing was left beside it";
}

INSTANTIATE_TEST_SUITE_P(Files, OddFileTest,
                         testing::Values(OddFile{"FIFO", "a FIFO"}, OddFile{"Folder", "a folder"},
                                         OddFile{"LinkToADevice", "a device"}, OddFile{"Device", "a device"}),
                         CaseName());

TEST(Files, AWriteOverALinkLeavesTheLinkAndWhatItNamesAlone) {
  TempDir folder;
  WriteFile(folder.path() / "elsewhere.png", "someone else's");
  fs::create_symlink(folder.path() / "elsewhere.png", folder.path() / "shot.png");
  std::string problem;
  // The link names a regular file that could be written, so the refusal has to come from the link
  // itself and not from its target.
  EXPECT_FALSE(engine::WriteRegularFile(folder.path() / "shot.png", "a picture", problem));
  EXPECT_NE(problem.find("a symbolic link"), std::string::npos) << problem;
  EXPECT_TRUE(fs::is_symlink(folder.path() / "shot.png"));
  EXPECT_EQ(ReadFile(folder.path() / "elsewhere.png"), "someone else's");
}

TEST(Files, AWriteReplacesARegularFileWholeInAFolderThatExists) {
  TempDir folder;
  const fs::path file = folder.path() / "shot.png";
  std::string problem;
  ASSERT_TRUE(engine::WriteRegularFile(file, "first", problem)) << problem;
  ASSERT_TRUE(engine::WriteRegularFile(file, "second", problem)) << problem;
  EXPECT_EQ(ReadFile(file), "second");
  // Masks out the owner's bits: neither the group nor others may have any access to the written
  // file.
  EXPECT_EQ(fs::status(file).permissions() & (fs::perms::group_all | fs::perms::others_all), fs::perms::none);
  // Counts the folder's entries; exactly one means that two writes left no temporary file behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);

  EXPECT_FALSE(engine::WriteRegularFile(folder.path() / "missing" / "shot.png", "x", problem));
  EXPECT_NE(problem.find("does not exist"), std::string::npos) << problem;
  EXPECT_FALSE(fs::exists(folder.path() / "missing")) << "no folder is made on the way";
  EXPECT_FALSE(engine::WriteRegularFile("", "x", problem));
}

// The limit is inclusive: 16 bytes pass with a limit of 16 and fail with 15.
TEST(Files, AReadTakesUpToItsLimit) {
  TempDir folder;
  const fs::path file = folder.path() / "text.txt";
  WriteFile(file, std::string(16, 'x'));
  std::string problem;
  EXPECT_EQ(engine::ReadRegularFile(file, 16, problem), std::string(16, 'x'));
  EXPECT_FALSE(engine::ReadRegularFile(file, 15, problem));
  EXPECT_EQ(problem, "it is larger than 15 bytes");
  // A file as large as the default limit and a byte more, with no disk used for it.
  fs::resize_file(file, engine::kMaxWholeFileBytes + 1);
  EXPECT_FALSE(engine::ReadWholeFile(file));
  EXPECT_FALSE(engine::ReadRegularFile(folder.path() / "missing.txt", 16, problem));
  // The same string held the message about 15 bytes before, so equality also shows that a new
  // problem replaces the old text and is not appended to it.
  EXPECT_EQ(problem, "it does not exist");
}

TEST(Files, AWriteStoppedByTheFileSizeLimitFailsLikeAFullDiskAndKeepsTheOldFile) {
  TempDir folder;
  const fs::path file = folder.path() / "shot.png";
  WriteFile(file, "the old one");
  // The limit is set in a child because it holds for the whole process, and a lowered hard limit
  // cannot be raised again without privilege. The child's outcome comes back as text: "written",
  // the problem, or a line starting with "skip:".
  const std::string report = ReportOfAChild([&] {
    // By default this signal ends the process; ignored, it lets the write fail with an error that
    // can be reported.
    signal(SIGXFSZ, SIG_IGN);  // as the game does
    // 4096 bytes is far below the 65536 written, so the limit is met partway through the data, and
    // the old content must survive that.
    const rlimit limit{4096, 4096};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return std::string("skip: no file-size limit");
    std::string problem;
    return engine::WriteRegularFile(file, std::string(65536, 'x'), problem) ? std::string("written")
                                                                            : problem;
  });
  if (report.starts_with("skip:")) GTEST_SKIP() << report;
  EXPECT_EQ(report, "the file-size limit is reached");
  EXPECT_EQ(ReadFile(file), "the old one");
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
}

}  // namespace
