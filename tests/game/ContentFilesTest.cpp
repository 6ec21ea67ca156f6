#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/content/ContentFile.hpp"
#include "engine/content/ContentFileSystem.hpp"
#include "engine/content/HierarchyLoader.hpp"
#include "engine/content/Resources.hpp"
#include "engine/content/Scenes.hpp"
#include "engine/core/Files.hpp"
#include "engine/scene/TypeRegistry.hpp"
#include "game/GameTypes.hpp"
#include "game/level/LevelTestKit.hpp"
#include "support/WorldTest.hpp"

namespace {

// "Data/CharacterData" for "Resources/Data/CharacterData.json".
std::string ResourcesPathOf(const std::string& file) {
  std::filesystem::path relative = std::filesystem::path(file).lexically_relative("Resources");
  relative.replace_extension();
  return relative.generic_string();
}

// Every shipped file must load without a single error line, from the content folder and from the
// pack the build makes of it: scenes of the build, templates, data assets, pictures, texts and fonts.
class ShippedContentTest : public WorldTest, public testing::WithParamInterface<std::string> {
 protected:
  ShippedContentTest() {
    engine::World::Options options = OptionsFor(dataDir);
    if (GetParam() == "Pack") {
      options.contentRoot = SKIRMISH_CONTENT_PACK;
      // What the build wrote beside the pack: the digest and a line end.
      options.contentSha256 =
          engine::ReadWholeFile(std::string(SKIRMISH_CONTENT_PACK) + ".sha256").value_or("");
      options.contentSha256.resize(std::min<size_t>(options.contentSha256.size(), 64));
    }
    RestartWorld(options);
  }
};

TEST_P(ShippedContentTest, EveryFileLoadsCleanly) {
  RegisterGameTypes(world().Get<engine::TypeRegistry>());
  ASSERT_TRUE(world().Get<engine::ContentFileSystem>().mounted());

  engine::Scenes& scenes = world().Get<engine::Scenes>();
  ASSERT_GT(scenes.sceneCountInBuild(), 0);
  for (int index = 0; index < scenes.sceneCountInBuild(); ++index) {
    EXPECT_TRUE(scenes.CanLoad(index)) << scenes.NameAt(index);
    EXPECT_NE(scenes.LoadSceneNow(scenes.NameAt(index), engine::LoadSceneMode::Additive), nullptr);
  }

  size_t files = 0;
  engine::Resources& loader = world().Get<engine::Resources>();
  for (const std::string& file : engine::ContentFileSystem::FilesUnder("Resources")) {
    const std::string path = ResourcesPathOf(file);
    const std::string extension = std::filesystem::path(file).extension().string();
    SCOPED_TRACE(file);
    ++files;
    if (extension == ".png") {
      EXPECT_TRUE(loader.LoadPicture(path));
    } else if (extension == ".txt") {
      EXPECT_TRUE(loader.LoadText(path));
    } else if (extension == ".json") {
      std::optional<nlohmann::json> document = engine::ContentFile::Read(file);
      ASSERT_TRUE(document);
      if (document->contains("objects")) {
        EXPECT_TRUE(loader.LoadTemplate(path).assigned());
      } else {
        EXPECT_TRUE(loader.LoadDataAsset(path, engine::TypeOf<engine::DataAsset>()));
      }
    } else if (extension == ".ttf") {
      std::string error;
      EXPECT_TRUE(engine::ContentFile::ReadBytes(file, error)) << error;
    } else {
      ADD_FAILURE() << "a file of unknown kind in the resources";
    }
  }
  EXPECT_GT(files, 0u);
  for (const engine::Log::Line& line : log.lines()) {
    EXPECT_NE(line.level, engine::Log::Level::Error) << line.text;
  }
}

INSTANTIATE_TEST_SUITE_P(Content, ShippedContentTest, testing::Values("Folder", "Pack"),
                         [](const testing::TestParamInfo<std::string>& each) { return each.param; });

// The four stages and the challenge arena are built on one level shell, so that a change of a panel is
// one edit; the arena turns on its score and its share button and turns off the boss's health and the
// win panel, which the stages show.
TEST_F(WorldTest, EveryLevelIsBuiltOnTheOneLevelShell) {
  RegisterGameTypes(world().Get<engine::TypeRegistry>());
  world().Get<engine::ContentFileSystem>();  // the world's content, read here before any scene
  for (const std::string scene : {"1", "2", "3", "4", "ChallengeMode"}) {
    SCOPED_TRACE(scene);
    std::optional<nlohmann::json> document = engine::ContentFile::Read("Scenes/" + scene + ".json");
    ASSERT_TRUE(document);
    size_t shells = 0;
    for (const nlohmann::json& object : (*document)["objects"])
      shells += object.value("template", "") == "Templates/LevelShell" ? 1 : 0;
    EXPECT_EQ(shells, 1u);

    ASSERT_NE(world().Get<engine::Scenes>().LoadSceneNow(scene), nullptr);
    const bool arena = scene == "ChallengeMode";
    EXPECT_EQ(leveltest::Find(world(), "Canvas/Score").activeSelf(), arena);
    EXPECT_EQ(leveltest::Find(world(), "GameOverPanel/ShareButton").activeSelf(), arena);
    EXPECT_EQ(leveltest::Find(world(), "GameplayPanel/BossHealthBar").activeSelf(), !arena);
    EXPECT_EQ(leveltest::Find(world(), "Canvas/GameWinScreen").activeSelf(), !arena);
  }
  for (const engine::Log::Line& line : log.lines()) {
    EXPECT_NE(line.level, engine::Log::Level::Error) << line.text;
  }
}

}  // namespace
