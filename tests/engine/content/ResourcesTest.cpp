/*
 * Exercises loading by resource path: each test writes files under Resources/ and asks
 * engine::Resources for them by a path without that folder or the extension, so
 * "Resources/Data/Tuning.json" loads as "Data/Tuning". What comes back is checked together with
 * the captured log, since a load that fails gives null and one error line, while a smaller mistake
 * in a data asset gives the line and still the asset. Log counts are exact, so an extra error line
 * fails a test too.
 */
#include <gtest/gtest.h>

#include "engine/content/ContentFixtures.hpp"
#include "engine/content/Resources.hpp"
#include "support/CaseName.hpp"
#include "support/ContentTest.hpp"

namespace {

class ResourcesTest : public ContentTest {
 protected:
  // Runs before each test body, so that type names in the JSON, such as "Tuning", can be looked up
  // when a file is loaded. BadAssetTest inherits it.
  void SetUp() override { fixtures::RegisterFixtures(world().Get<engine::TypeRegistry>()); }
};

TEST_F(ResourcesTest, DataAssetIsSharedPerPathWithLiveFieldsFresh) {
  Write("Resources/Data/Tuning.json", R"({"type": "Tuning", "fields": {"speed": 4, "lives": 2}})");
  auto first = engine::Resources::Load<fixtures::Tuning>("Data/Tuning");
  ASSERT_TRUE(first);
  EXPECT_EQ(first->path(), "Data/Tuning");
  EXPECT_EQ(first->lives, 2);
  EXPECT_EQ(first->timesReset, 0);
  first->Reset();
  // Compares handles, not contents: the second load has to give back the very object that Reset
  // was called on, not a new one read from the file.
  EXPECT_EQ(engine::Resources::Load<fixtures::Tuning>("Data/Tuning"), first);
  EXPECT_EQ(engine::Resources::Load<engine::DataAsset>("Data/Tuning"), first) << "a base type finds it too";
  EXPECT_EQ(log.Count(engine::Log::Level::Error), 0u);
}

// One file that cannot become a Tuning. A null `text` means that no file is written at all, and
// `mentions` is a fragment the single error line has to contain.
struct BadAsset {
  const char* name;
  const char* text;
  const char* mentions;
  // GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
  // raw bytes of the struct.
  friend void PrintTo(const BadAsset& c, std::ostream* out) { *out << c.name; }
};

class BadAssetTest : public ResourcesTest, public testing::WithParamInterface<BadAsset> {};

TEST_P(BadAssetTest, GivesNothingAndOneErrorLine) {
  if (GetParam().text != nullptr) Write("Resources/Data/Broken.json", GetParam().text);
  EXPECT_EQ(engine::Resources::Load<fixtures::Tuning>("Data/Broken"), nullptr);
  const std::vector<std::string> errors = log.texts(engine::Log::Level::Error);
  // ASSERT, not EXPECT, because errors[0] below would be out of range on an empty list.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("Broken"), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find(GetParam().mentions), std::string::npos) << errors[0];
}

// 1e400 is well-formed as JSON grammar goes but lies beyond the largest double, about 1.8e308, and
// is expected to be refused as malformed instead of turning into infinity.
INSTANTIATE_TEST_SUITE_P(
    Resources, BadAssetTest,
    testing::Values(BadAsset{"Missing", nullptr, "cannot be read"},
                    BadAsset{"MalformedJson", R"({"type": "Tuning", "fields": {)", "malformed JSON"},
                    BadAsset{"NumberTooLargeForADouble", R"({"type": "Tuning", "fields": {"speed": 1e400}})",
                             "malformed JSON"},
                    BadAsset{"NotADataAsset", R"({"objects": []})", "needs {\"type\""},
                    BadAsset{"UnknownType", R"({"type": "Nonsense"})", "not a known data asset type"},
                    BadAsset{"ComponentTypeInstead", R"({"type": "Gadget"})", "not a known data asset type"}),
    CaseName());

// A string where a number belongs costs only that field: speed stays at 0 while lives, which comes
// after it in the file, is still read as 9.
TEST_F(ResourcesTest, BadFieldKeepsItsDefaultAndTheAssetLoads) {
  Write("Resources/Data/Tuning.json", R"({"type": "Tuning", "fields": {"speed": "fast", "lives": 9}})");
  auto tuning = engine::Resources::Load<fixtures::Tuning>("Data/Tuning");
  ASSERT_TRUE(tuning);
  EXPECT_EQ(tuning->speed, 0.0f);
  EXPECT_EQ(tuning->lives, 9);
  const std::vector<std::string> errors = log.texts(engine::Log::Level::Error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("Tuning.json: field 'speed': expected a number"), std::string::npos) << errors[0];
}

// The stray key sits beside "fields", not inside it, and the error line lists the keys that are
// known at that level.
TEST_F(ResourcesTest, UnknownKeyOfADataAssetFileIsOneLineAndTheAssetLoads) {
  Write("Resources/Data/Tuning.json", R"({"type": "Tuning", "fields": {"lives": 9}, "notes": "x"})");
  auto tuning = engine::Resources::Load<fixtures::Tuning>("Data/Tuning");
  ASSERT_TRUE(tuning);
  EXPECT_EQ(tuning->lives, 9);
  const std::vector<std::string> errors = log.texts(engine::Log::Level::Error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("Tuning.json: unknown key 'notes' in a data asset file (known: type, fields)"),
            std::string::npos)
      << errors[0];
}

// A data asset's templates are loaded when one is first used, as the one the resources share; a
// path that cannot be one is said as the asset loads, a file that is no template when it is used.
TEST_F(ResourcesTest, ADataAssetsTemplateIsLoadedWhenFirstUsed) {
  Write("Resources/Templates/Crate.json", R"({"objects": [{"name": "Crate", "tag": "Prop"}]})");
  Write("Resources/Templates/Broken.json", R"({"objects": [)");
  Write("Resources/Data/Tuning.json", R"({"type": "Tuning", "fields": {"spawn": "Templates/Crate"}})");
  auto tuning = engine::Resources::Load<fixtures::Tuning>("Data/Tuning");
  ASSERT_TRUE(tuning);
  EXPECT_TRUE(tuning->spawn.deferred());
  EXPECT_EQ(tuning->spawn.path(), "Templates/Crate");
  // Instantiate is the first use: it loads the template, which is why deferred() turns false after
  // it.
  engine::SceneObject& crate = tuning->spawn.Instantiate();
  EXPECT_EQ(crate.tag(), "Prop");
  EXPECT_FALSE(tuning->spawn.deferred());
  EXPECT_EQ(tuning->spawn.Get(), engine::Resources::Load<engine::TemplateRef>("Templates/Crate").Get());
  EXPECT_EQ(log.Count(engine::Log::Level::Error), 0u);

  // `saidAtLoad` tells when the one error line appears. For Templates/Missing the count is 1
  // straight after Load and still 1 after assigned(); for Templates/Broken it is 0 after Load and
  // becomes 1 only through assigned().
  struct Case {
    const char* path;
    bool saidAtLoad;
    const char* mentions;
  };
  int asset = 0;
  for (const Case& c :
       {Case{"Templates/Missing", true, "Tuning1.json: field 'spawn': cannot load the template"},
        Case{"../Templates/Crate", true, "field 'spawn': the resources path '../Templates/Crate'"},
        Case{"Templates/Broken", false, "cannot load the template 'Templates/Broken'"}}) {
    SCOPED_TRACE(c.path);
    log.Clear();
    // Each case needs a path of its own, since assets are shared per path and "Data/Tuning" is
    // already loaded. The first becomes Data/Tuning1, the name its expected message contains.
    const std::string path = "Data/Tuning" + std::to_string(++asset);
    Write("Resources/" + path + ".json",
          std::string(R"({"type": "Tuning", "fields": {"spawn": ")") + c.path + "\"}}");
    auto other = engine::Resources::Load<fixtures::Tuning>(path);
    ASSERT_TRUE(other);
    EXPECT_EQ(log.Count(engine::Log::Level::Error), c.saidAtLoad ? 1u : 0u);
    // This call counts as a use and makes a deferred template load, so it has to come before the
    // error lines are collected below.
    EXPECT_FALSE(other->spawn.assigned());
    const std::vector<std::string> errors = log.texts(engine::Log::Level::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(c.mentions), std::string::npos) << errors[0];
  }
}

TEST_F(ResourcesTest, TextsAndPathsThatLeaveTheFolder) {
  Write("Resources/Names.txt", "Ann\nBob\n");
  EXPECT_EQ(engine::Resources::Load<engine::TextAsset>("Names")->text(), "Ann\nBob\n");
  EXPECT_EQ(engine::Resources::Load<engine::TextAsset>("../build"), nullptr);
  EXPECT_EQ(engine::Resources::Load<engine::TextAsset>("/etc/hostname"), nullptr);
  // The long path goes last so that its message is errors[2], which the checks below rely on.
  EXPECT_EQ(engine::Resources::Load<engine::TextAsset>(std::string(100000, 'n')), nullptr);
  const std::vector<std::string> errors = log.texts(engine::Log::Level::Error);
  ASSERT_EQ(errors.size(), 3u);
  EXPECT_NE(errors[2].find("is longer than 1024 characters"), std::string::npos) << errors[2];
  EXPECT_LT(errors[2].size(), 200u) << "the path is shown by its start";
}

}  // namespace
