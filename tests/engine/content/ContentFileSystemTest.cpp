// The content file system: the content folder or the pack the build makes of it, a folder mounted
// over either, and the refusals every content read shares.
#include "engine/content/ContentFileSystem.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/content/ContentFile.hpp"
#include "support/CaseName.hpp"
#include "support/Files.hpp"
#include "support/TempDir.hpp"
#include "support/WorldTest.hpp"

namespace {

namespace fs = std::filesystem;

const fs::path kPack = SKIRMISH_CONTENT_PACK;
const fs::path kFolder = SKIRMISH_SOURCE_CONTENT_DIR;

// The digest the build wrote beside the pack.
std::string PackDigest() {
  return ReadFile(kPack.string() + ".sha256").substr(0, 64);
}

class ContentFileSystemTest : public WorldTest {
 protected:
  // A world over the given root (and folder over it), its content mounted; whether it was.
  bool Mount(const fs::path& root, const std::string& sha256 = "", const fs::path& overlay = {}) {
    engine::World::Options options = OptionsFor(dataDir);
    options.contentRoot = root;
    options.contentSha256 = sha256;
    options.contentOverlay = overlay;
    RestartWorld(options);
    return world().Get<engine::ContentFileSystem>().mounted();
  }

  static std::optional<std::string> Read(const std::string& path, std::string& error) {
    return engine::ContentFile::ReadBytes(path, error);
  }

  TempDir scratch;
};

TEST_F(ContentFileSystemTest, ThePackHoldsTheFolderByteForByteAndAFolderOverItWins) {
  ASSERT_TRUE(Mount(kPack, PackDigest()));
  const std::vector<std::string> files = engine::ContentFileSystem::FilesUnder("");
  ASSERT_FALSE(files.empty());
  std::vector<std::string> onDisk;
  for (const auto& entry : fs::recursive_directory_iterator(kFolder))
    if (entry.is_regular_file()) onDisk.push_back(entry.path().lexically_relative(kFolder).generic_string());
  std::sort(onDisk.begin(), onDisk.end());
  EXPECT_EQ(files, onDisk);
  for (const std::string& file : files) {
    std::string error;
    const std::optional<std::string> bytes = Read(file, error);
    ASSERT_TRUE(bytes) << error;
    EXPECT_EQ(*bytes, ReadFile(kFolder / file)) << file;
  }

  // A mod changes one file and adds another; everything else still comes from the pack.
  WriteFile(scratch.path() / "build.json", R"({"scenes": ["Modded"]})");
  WriteFile(scratch.path() / "Scenes" / "Modded.json", R"({"objects": []})");
  ASSERT_TRUE(Mount(kPack, PackDigest(), scratch.path()));
  std::string error;
  EXPECT_EQ(Read("build.json", error), R"({"scenes": ["Modded"]})");
  EXPECT_TRUE(engine::ContentFileSystem::HasFile("Scenes/Modded.json"));
  EXPECT_EQ(Read("Scenes/MainMenu.json", error), ReadFile(kFolder / "Scenes" / "MainMenu.json")) << error;
  EXPECT_FALSE(engine::ContentFileSystem::HasFile("Scenes"));
  EXPECT_EQ(log.Count(engine::Log::Level::Error), 0u);
}

struct BadPack {
  const char* name;
  bool withDigest;
  std::string says;
};

class BadPackTest : public ContentFileSystemTest, public testing::WithParamInterface<BadPack> {
 protected:
  // The shipped pack, damaged as the case says.
  fs::path Make() {
    const fs::path pack = scratch.path() / "skirmish.pak";
    std::string bytes = ReadFile(kPack);
    const std::string kind = GetParam().name;
    if (kind.starts_with("Truncated")) bytes.resize(bytes.size() / 2);
    if (kind == "OneByteChanged") bytes[bytes.size() / 3] = static_cast<char>(bytes[bytes.size() / 3] ^ 0x20);
    if (kind == "NotAZipArchive") bytes = "these are not the files you are looking for";
    if (kind != "Missing") WriteFile(pack, bytes);
    return pack;
  }
};

TEST_P(BadPackTest, IsOneErrorLineAtTheStartNamingThePack) {
  const fs::path pack = Make();
  EXPECT_FALSE(Mount(pack, GetParam().withDigest ? PackDigest() : ""));
  const std::vector<std::string> errors = log.texts(engine::Log::Level::Error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find(pack.string()), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find(GetParam().says), std::string::npos) << errors[0];
  // Nothing of it is read, nor of content mounted before it.
  std::string error;
  EXPECT_FALSE(Read("build.json", error));
  EXPECT_EQ(error, "build.json: cannot be read: it does not exist");
}

INSTANTIATE_TEST_SUITE_P(ContentFileSystem, BadPackTest,
                         testing::Values(BadPack{"Truncated", true, "is damaged: its SHA-256 is "},
                                         BadPack{"TruncatedWithoutItsDigest", false,
                                                 "cannot be read: it is not a whole zip archive"},
                                         BadPack{"OneByteChanged", true, "is damaged: its SHA-256 is "},
                                         BadPack{"NotAZipArchive", false,
                                                 "cannot be read: it is not a whole zip archive"},
                                         BadPack{"Missing", false, "cannot be used: it does not exist"}),
                         CaseName());

// Over a pack as over a folder: a path is relative to the content root and stays inside it.
class PathsOutsideTheContent : public ContentFileSystemTest,
                               public testing::WithParamInterface<std::string> {};

TEST_P(PathsOutsideTheContent, AreRefused) {
  WriteFile(scratch.path() / "content" / "Scenes" / "x.json", "{}");
  for (const fs::path& root : {kPack, kFolder}) {
    SCOPED_TRACE(root.string());
    ASSERT_TRUE(Mount(root, root == kPack ? PackDigest() : ""));
    std::string error;
    EXPECT_FALSE(Read(GetParam(), error));
    EXPECT_EQ(error, GetParam() + ": cannot be read: it is not a plain path inside the content");
  }
}

INSTANTIATE_TEST_SUITE_P(ContentFileSystem, PathsOutsideTheContent,
                         testing::Values("../content/build.json", "Scenes/../../content/build.json",
                                         "Scenes/../build.json", "./build.json", "/etc/hostname",
                                         SKIRMISH_SOURCE_CONTENT_DIR "/build.json", "C:build.json",
                                         "Scenes\\..\\build.json", ""),
                         [](const testing::TestParamInfo<std::string>& each) {
                           return "Case" + std::to_string(each.index);
                         });

// The pack keeps the size limit of loose files: its directory says how large a file is before any
// of it is inflated.
TEST_F(ContentFileSystemTest, AFileInThePackLargerThanTheLimitIsRefusedUnread) {
  const fs::path folder = scratch.path() / "large";
  WriteFile(folder / "build.json", "{}");
  WriteFile(folder / "Huge.txt", "");
  fs::resize_file(folder / "Huge.txt", engine::ContentFile::kMaxFileBytes + 1);
  const fs::path pack = scratch.path() / "large.pak";
  const std::string zip =
      "cd '" + folder.string() + "' && zip -q -X '" + pack.string() + "' build.json Huge.txt";
  ASSERT_EQ(std::system(zip.c_str()), 0);
  ASSERT_TRUE(Mount(pack));
  std::string error;
  EXPECT_EQ(Read("build.json", error), "{}");
  EXPECT_FALSE(Read("Huge.txt", error));
  EXPECT_EQ(error, "Huge.txt: cannot be read: it is larger than 64 MB");
}

}  // namespace
