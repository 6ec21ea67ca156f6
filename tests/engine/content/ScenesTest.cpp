/*
 * Drives scene loading through a build list and checks which scenes and objects exist after each
 * frame. SetUp writes the list and two scene files; tests then ask Scenes for a load and use Tick
 * to let frames pass, since LoadScene and LoadSceneAsync finish only as frames end, while
 * LoadSceneNow needs none. Count shows which objects were replaced, kept or made persistent. A
 * changed build list takes effect through a restarted world.
 */
#include <gtest/gtest.h>

#include "engine/content/ContentFixtures.hpp"
#include "engine/content/Scenes.hpp"
#include "support/ContentTest.hpp"

namespace {

// Makes its object survive scene loads as soon as it comes to life.
class Keeper : public engine::Behaviour {
 public:
  // Empty because Keeper has no fields that a file could set.
  static void Describe(engine::TypeBuilder<Keeper, engine::Behaviour>&) {}

 protected:
  void OnCreate() override { sceneObject().world().MakePersistent(sceneObject()); }
};

class ScenesTest : public ContentTest {
 protected:
  // The list names "Missing" without a file for it, so that being listed and being loadable can be
  // told apart. The types are registered before a test loads the scenes that use them.
  void SetUp() override {
    Write("build.json", R"({"scenes": ["Splash", "Level", "Missing"]})");
    Write("Scenes/Splash.json", R"({"objects": [{"name": "Logo"}, {"name": "Manager",
        "components": [{"type": "Keeper"}]}]})");
    Write("Scenes/Level.json", R"({"objects": [{"name": "Thing",
        "components": [{"type": "Gadget", "fields": {"count": 3}}]}]})");
    auto& registry = world().Get<engine::TypeRegistry>();
    fixtures::RegisterFixtures(registry);
    registry.Register<Keeper>();
  }

  engine::Scenes& scenes() { return world().Get<engine::Scenes>(); }

  // Counts root objects with this name; children are not looked at. The persistent scene is walked
  // separately because it is not among the numbered scenes, and an object moved there would
  // otherwise seem to be gone.
  size_t Count(const std::string& name) {
    size_t found = 0;
    for (size_t s = 0; s < world().sceneCount(); ++s) {
      for (size_t r = 0; r < world().scene(s).rootCount(); ++r)
        found += world().scene(s).root(r).name() == name;
    }
    for (size_t r = 0; r < world().persistentScene().rootCount(); ++r) {
      found += world().persistentScene().root(r).name() == name;
    }
    return found;
  }
};

// Three entries make 0 to 2 the valid indices. Index 2 is refused for its absent file, 3 and -1
// for being out of range.
TEST_F(ScenesTest, BuildListAndLoadability) {
  EXPECT_EQ(scenes().sceneCountInBuild(), 3);
  EXPECT_EQ(scenes().NameAt(1), "Level");
  EXPECT_EQ(scenes().IndexOf("Level"), 1);
  EXPECT_TRUE(scenes().CanLoad("Level"));
  EXPECT_TRUE(scenes().CanLoad(0));
  EXPECT_FALSE(scenes().CanLoad("Missing")) << "listed, but there is no file";
  EXPECT_FALSE(scenes().CanLoad(2));
  EXPECT_FALSE(scenes().CanLoad("Elsewhere"));
  EXPECT_FALSE(scenes().CanLoad(3));
  EXPECT_FALSE(scenes().CanLoad(-1));
}

// The request by itself changes nothing; the scene appears with the next Tick. The second load
// asks for the scene that is already active and must still replace it.
TEST_F(ScenesTest, LoadAtOnceCompletesAtTheEndOfTheFrameAndMayRepeat) {
  scenes().LoadScene("Level");
  EXPECT_EQ(Count("Thing"), 0u);
  Tick();
  EXPECT_EQ(scenes().activeSceneName(), "Level");
  EXPECT_EQ(scenes().activeSceneBuildIndex(), 1);
  // A Ref turns false once its object is destroyed, so it can be tested after the reload, where a
  // raw pointer would dangle.
  engine::Ref<engine::SceneObject> first(world().activeScene().root(0));
  scenes().LoadScene(1);
  Tick();
  EXPECT_FALSE(first) << "the scene was replaced by a fresh copy";
  EXPECT_EQ(Count("Thing"), 1u);
  EXPECT_EQ(world().activeScene().root(0).GetComponent<fixtures::Gadget>()->count, 3);
}

TEST_F(ScenesTest, AsynchronousLoadHoldsAtNinetyUntilActivationIsAllowed) {
  scenes().LoadSceneNow("Level");
  std::shared_ptr<engine::SceneLoad> load = scenes().LoadSceneAsync("Splash");
  ASSERT_TRUE(load);
  // Has to be set before the first Tick, or the scene could become active before the test sees it
  // waiting.
  load->SetAllowSceneActivation(false);
  EXPECT_EQ(load->progress(), 0.0f);
  // Five frames are ample for the load to reach its holding point, and further ones must not carry
  // it past 0.9.
  Tick(5);
  EXPECT_FLOAT_EQ(load->progress(), 0.9f);
  EXPECT_FALSE(load->isDone());
  EXPECT_EQ(scenes().activeSceneName(), "Level");
  load->SetAllowSceneActivation(true);
  Tick();
  EXPECT_TRUE(load->isDone());
  EXPECT_FLOAT_EQ(load->progress(), 1.0f);
  EXPECT_EQ(scenes().activeSceneName(), "Splash");
  EXPECT_EQ(Count("Thing"), 0u);
  EXPECT_EQ(Count("Manager"), 1u);

  // The persistent manager survives the next load; its second copy in the new scene is only a copy.
  scenes().LoadSceneAsync("Level");
  // Level has no Manager of its own, so the one counted below is the one that moved to the
  // persistent scene. Logo came from the same file without a Keeper and goes with its scene.
  Tick(2);
  EXPECT_EQ(scenes().activeSceneName(), "Level");
  EXPECT_EQ(Count("Manager"), 1u);
  EXPECT_EQ(Count("Logo"), 0u);
}

// The second scene joins the first, and the active scene stays the one loaded earlier.
TEST_F(ScenesTest, AdditiveLoadKeepsWhatIsLoaded) {
  scenes().LoadSceneNow("Level");
  scenes().LoadSceneNow("Splash", engine::LoadSceneMode::Additive);
  EXPECT_EQ(world().sceneCount(), 2u);
  EXPECT_EQ(scenes().activeSceneName(), "Level");
  EXPECT_EQ(Count("Thing"), 1u);
  EXPECT_EQ(Count("Logo"), 1u);
}

// The asynchronous call reports failure by a null result, LoadScene just by its error line;
// together they make the two errors.
TEST_F(ScenesTest, UnloadableSceneIsAnErrorAndLoadsNothing) {
  EXPECT_EQ(scenes().LoadSceneAsync("Missing"), nullptr);
  scenes().LoadScene(7);
  Tick();
  EXPECT_EQ(log.Count(engine::Log::Level::Error), 2u);
  EXPECT_EQ(world().sceneCount(), 0u);
}

// Of four entries two are usable, so "Level" moves from place 3 in the file to index 1 in the
// build. The error lines keep the places of the file, scenes[1] and scenes[2].
TEST_F(ScenesTest, BuildListKeepsTheGoodNamesAndReportsEachProblemOnce) {
  Write("build.json", R"({"scenes": ["Splash", 5, "../Level", "Level"], "first": "Splash"})");
  engine::World::Options options = OptionsFor(dataDir);
  options.contentRoot = content.path();
  // The list was rewritten after the first world had started, so a new world is needed to read it,
  // with its content root set to the same folder.
  RestartWorld(options);
  EXPECT_EQ(world().Get<engine::Scenes>().sceneCountInBuild(), 2);
  EXPECT_EQ(world().Get<engine::Scenes>().NameAt(1), "Level");
  const std::vector<std::string> errors = log.texts(engine::Log::Level::Error);
  ASSERT_EQ(errors.size(), 3u);
  EXPECT_NE(errors[0].find("build.json: unknown key 'first' in the build list (known: scenes)"),
            std::string::npos)
      << errors[0];
  EXPECT_NE(errors[1].find("build.json: field 'scenes[1]': scene names must be plain names, got number 5"),
            std::string::npos)
      << errors[1];
  EXPECT_NE(errors[2].find("field 'scenes[2]'"), std::string::npos) << errors[2];
}

TEST_F(ScenesTest, MalformedBuildListIsOneErrorAndAnEmptyBuild) {
  // A single string where a list is expected: nothing is taken from it, not even as a list of one.
  Write("build.json", R"({"scenes": "Level"})");
  engine::World::Options options = OptionsFor(dataDir);
  options.contentRoot = content.path();
  RestartWorld(options);
  EXPECT_EQ(world().Get<engine::Scenes>().sceneCountInBuild(), 0);
  EXPECT_EQ(log.Count(engine::Log::Level::Error), 1u);
}

}  // namespace
