// Content that is not a regular file, or too large to be one the game ships: every kind of resource
// gives nothing and one error line naming the file and why, at once (a FIFO is never waited on, a
// link to an endless device never read).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "engine/content/ContentFile.hpp"
#include "engine/content/ContentFixtures.hpp"
#include "engine/content/Picture.hpp"
#include "engine/content/Resources.hpp"
#include "engine/content/TemplateRef.hpp"
#include "engine/content/TextAsset.hpp"
#include "support/CaseName.hpp"
#include "support/ContentTest.hpp"

namespace {

namespace fs = std::filesystem;

struct OddContent {
  const char* name;
  const char* says;
};

class OddContentTest : public ContentTest, public testing::WithParamInterface<OddContent> {
 protected:
  void SetUp() override { fixtures::RegisterFixtures(world().Get<engine::TypeRegistry>()); }

  // Puts the odd kind of file at the path, under the content folder's resources.
  void MakeOdd(const std::string& relativePath) {
    const fs::path file = content.path() / "Resources" / relativePath;
    fs::create_directories(file.parent_path());
    const std::string kind = GetParam().name;
    if (kind == "FIFO") {
      ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
    } else if (kind == "LinkToDevZero") {
      fs::create_symlink("/dev/zero", file);
    } else if (kind == "Folder") {
      fs::create_directory(file);
    } else {
      WriteFile(file, "{}");
      fs::resize_file(file, engine::ContentFile::kMaxFileBytes + 1);  // sparse: no disk used
    }
  }
  void ExpectOneLine(const std::string& fileName) {
    const std::vector<std::string> errors = log.texts(engine::Log::Level::Error);
    ASSERT_EQ(errors.size(), 1u) << fileName;
    EXPECT_NE(errors[0].find(fileName + ": cannot be read: " + GetParam().says), std::string::npos)
        << errors[0];
    log.Clear();
  }
};

TEST_P(OddContentTest, IsOneErrorLineForEveryKindOfResource) {
  MakeOdd("Templates/Odd.json");
  EXPECT_FALSE(engine::Resources::Load<engine::TemplateRef>("Templates/Odd"));
  ExpectOneLine("Odd.json");

  MakeOdd("Data/Odd.json");
  EXPECT_EQ(engine::Resources::Load<fixtures::Tuning>("Data/Odd"), nullptr);
  ExpectOneLine("Odd.json");

  MakeOdd("Odd.txt");
  EXPECT_EQ(engine::Resources::Load<engine::TextAsset>("Odd"), nullptr);
  ExpectOneLine("Odd.txt");

  MakeOdd("Odd.png");
  EXPECT_EQ(engine::Resources::Load<engine::Picture>("Odd"), nullptr);
  ExpectOneLine("Odd.png");
}

INSTANTIATE_TEST_SUITE_P(ContentFile, OddContentTest,
                         testing::Values(OddContent{"FIFO", "it is a FIFO, not a regular file"},
                                         OddContent{"LinkToDevZero", "it is a device, not a regular file"},
                                         OddContent{"Folder", "it is a folder, not a regular file"},
                                         OddContent{"TooLarge", "it is larger than 64 MB"}),
                         CaseName());

}  // namespace
