#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/content/ContentFile.hpp"
#include "engine/content/HierarchyLoader.hpp"
#include "engine/content/Resources.hpp"
#include "engine/content/Scenes.hpp"
#include "engine/scene/TypeRegistry.hpp"
#include "game/GameTypes.hpp"
#include "game/level/LevelTestKit.hpp"
#include "support/WorldTest.hpp"

namespace {

std::string ResourcesPathOf(const std::filesystem::path& file, const std::filesystem::path& resources) {
  std::filesystem::path relative = std::filesystem::relative(file, resources);
  relative.replace_extension();
  return relative.generic_string();
}

// Every shipped file must load without a single error line: scenes of the build, templates, data
// assets, pictures and texts.
TEST_F(WorldTest, EveryShippedContentFileLoadsCleanly) {
  RegisterGameTypes(world().Get<engine::TypeRegistry>());
  const std::filesystem::path root = world().options().contentRoot;
  const std::filesystem::path resources = root / "Resources";
  ASSERT_TRUE(std::filesystem::is_directory(root)) << root;

  engine::Scenes& scenes = world().Get<engine::Scenes>();
  ASSERT_GT(scenes.sceneCountInBuild(), 0);
  for (int index = 0; index < scenes.sceneCountInBuild(); ++index) {
    EXPECT_TRUE(scenes.CanLoad(index)) << scenes.NameAt(index);
    EXPECT_NE(scenes.LoadSceneNow(scenes.NameAt(index), engine::LoadSceneMode::Additive), nullptr);
  }

  size_t files = 0;
  engine::Resources& loader = world().Get<engine::Resources>();
  for (const auto& entry : std::filesystem::recursive_directory_iterator(resources)) {
    if (!entry.is_regular_file()) continue;
    const std::string path = ResourcesPathOf(entry.path(), resources);
    const std::string extension = entry.path().extension().string();
    SCOPED_TRACE(entry.path().string());
    ++files;
    if (extension == ".png") {
      EXPECT_TRUE(loader.LoadPicture(path));
    } else if (extension == ".txt") {
      EXPECT_TRUE(loader.LoadText(path));
    } else if (extension == ".json") {
      std::optional<nlohmann::json> document = engine::ContentFile::Read(entry.path());
      ASSERT_TRUE(document);
      if (document->contains("objects")) {
        EXPECT_TRUE(loader.LoadTemplate(path).assigned());
      } else {
        EXPECT_TRUE(loader.LoadDataAsset(path, engine::TypeOf<engine::DataAsset>()));
      }
    } else {
      ADD_FAILURE() << "a file of unknown kind in the resources";
    }
  }
  EXPECT_GT(files, 0u);
  for (const engine::Log::Line& line : log.lines()) {
    EXPECT_NE(line.level, engine::Log::Level::Error) << line.text;
  }
}

// The four stages and the challenge arena are built on one level shell, so that a change of a panel is
// one edit; the arena turns on its score and its share button and turns off the boss's health and the
// win panel, which the stages show.
TEST_F(WorldTest, EveryLevelIsBuiltOnTheOneLevelShell) {
  RegisterGameTypes(world().Get<engine::TypeRegistry>());
  for (const std::string scene : {"1", "2", "3", "4", "ChallengeMode"}) {
    SCOPED_TRACE(scene);
    std::optional<nlohmann::json> document =
        engine::ContentFile::Read(world().options().contentRoot / "Scenes" / (scene + ".json"));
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
