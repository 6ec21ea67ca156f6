/*
 * Feeds content that nests far too deep to the loaders and checks that it is refused with one
 * error line while its neighbours still load. Separate limits are tested: objects below one
 * another, levels of arrays and objects in a file, and files that ask for further files. The
 * inputs are generated as text, some far beyond a limit and some exactly at it, so both sides of
 * the boundary are covered.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/content/ContentFile.hpp"
#include "engine/content/ContentFixtures.hpp"
#include "engine/content/HierarchyLoader.hpp"
#include "engine/content/Resources.hpp"
#include "engine/content/Scenes.hpp"
#include "engine/scene/SceneObject.hpp"
#include "support/ContentTest.hpp"

namespace {

using nlohmann::json;

// One object holding a chain of `links` objects, each the only child of the one before, the last
// carrying `innermost` (more keys of that object), as the text of a scene object.
std::string Chain(size_t links, const std::string& innermost = "") {
  // `Chain(2)` gives {"name": "Link", "children": [{"name": "Link"}]}. `innermost` is pasted right
  // after the last name, so it must begin with a comma.
  std::string text;
  for (size_t i = 1; i < links; ++i)
    text += R"({"name": "Link", "children": [)";
  text += R"({"name": "Link")" + innermost + "}";
  for (size_t i = 1; i < links; ++i)
    text += "]}";
  return text;
}

// How many objects deep the first-child line below `object` goes, the object included.
size_t ChainLength(const engine::SceneObject& object) {
  // Walks in a loop instead of recursing, so a long chain costs no stack. An object without
  // children counts as 1.
  size_t length = 1;
  for (const engine::SceneObject* link = &object; link->childCount() > 0; link = &link->child(0))
    ++length;
  return length;
}

// Two levels give [[]], so the text is always balanced and depth is the one thing wrong with it.
std::string NestedArrays(size_t levels) {
  return std::string(levels, '[') + std::string(levels, ']');
}

class DeepContentTest : public ContentTest {
 protected:
  void SetUp() override { fixtures::RegisterFixtures(world().Get<engine::TypeRegistry>()); }

  // The text is parsed by the JSON library directly and not by `ContentFile`, so the file's level
  // limit does not apply and the loader has to cope with the depth itself.
  std::vector<engine::SceneObject*> Load(const std::string& text) {
    return engine::HierarchyLoader(world(), "deep.json").BuildScene(json::parse(text), world().activeScene());
  }

  std::vector<std::string> Errors() const { return log.texts(engine::Log::Level::Error); }
};

// The expected error text and the template test spell out 128, so changing the limit means
// changing them as well.
constexpr size_t kObjectLimit = engine::HierarchyLoader::kMaxObjectDepth;

TEST_F(DeepContentTest, ObjectsUpToTheLimitLoadAndDeeperOnesAreLeftOutWithOneLine) {
  // The limit itself, one more, and a depth at which a walk that recursed once per object could
  // exhaust the stack.
  for (size_t links : {kObjectLimit, kObjectLimit + 1, size_t{40000}}) {
    SCOPED_TRACE(links);
    log.Clear();
    std::vector<engine::SceneObject*> roots =
        Load(R"({"objects": [)" + Chain(links) + R"(, {"name": "Beside"}]})");
    ASSERT_EQ(roots.size(), 2u);
    // Too long a chain is cut and not dropped: 129 and 40000 links both leave 128 objects.
    EXPECT_EQ(ChainLength(*roots[0]), std::min(links, kObjectLimit));
    EXPECT_EQ(roots[1]->name(), "Beside");
    const std::vector<std::string> errors = Errors();
    if (links <= kObjectLimit) {
      EXPECT_TRUE(errors.empty()) << errors.front();
    } else {
      // One line in all, however many objects were left out.
      ASSERT_EQ(errors.size(), 1u);
      EXPECT_NE(errors[0].find("deep.json: object 'Link': its children would nest objects deeper than 128"),
                std::string::npos)
          << errors[0];
    }
  }
}

TEST_F(DeepContentTest, DeeplyNestedFieldValueIsOneShortErrorLine) {
  const std::string deep = NestedArrays(100000);
  std::vector<engine::SceneObject*> roots =
      Load(R"({"objects": [{"name": "Bad", "components": [{"type": "Gadget",
      "fields": {"count": )" +
           deep + R"(, "title": "kept"}}]}, {"name": "Fine"}]})");
  ASSERT_EQ(roots.size(), 2u);
  // The field after the bad one is still read, so one wrong value does not cost the component its
  // other fields.
  EXPECT_EQ(roots[0]->GetComponent<fixtures::Gadget>()->title, "kept");
  const std::vector<std::string> errors = Errors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("field 'count': expected a whole number, got array [[[[[["), std::string::npos)
      << errors[0];
  // The value alone is 200000 characters long, so the message must quote just its beginning.
  EXPECT_LT(errors[0].size(), 200u);
}

TEST_F(DeepContentTest, FilesNestedBeyondTheDocumentLimitAreRefusedWithOneLine) {
  const size_t limit = engine::ContentFile::kMaxDepth;
  std::string error;
  EXPECT_TRUE(engine::ContentFile::Parse(NestedArrays(limit), "fine.json", error)) << error;
  EXPECT_FALSE(engine::ContentFile::Parse("[\n " + NestedArrays(limit), "deep.json", error));
  EXPECT_EQ(error, "deep.json: arrays and objects nest deeper than 1000 levels (at line 2, column 1001)");
  // Brackets in strings and comments are text, not nesting.
  const std::string brackets = std::string(limit, '[') + std::string(limit, '{');
  // The second text has an escaped quote before the brackets. Taking it for the end of the string
  // would make the brackets count as nesting.
  for (const std::string& text : {"[\"" + brackets + "\"]", "[\"\\\"" + brackets + "\"]",
                                  "// " + brackets + "\n[]", "/* " + brackets + " */ {}"}) {
    EXPECT_TRUE(engine::ContentFile::Parse(text, "fine.json", error)) << error;
  }

  Write("build.json", R"({"scenes": ["Chain", "Field", "Fine"]})");
  Write("Scenes/Chain.json", R"({"objects": [)" + Chain(40000) + "]}");
  Write("Scenes/Field.json", R"({"objects": [{"name": "Bad", "components": [{"type": "Gadget",
      "fields": {"count": )" + NestedArrays(100000) +
                                 "}}]}]}");
  Write("Scenes/Fine.json", R"({"objects": [{"name": "Fine"}]})");
  engine::World::Options options = OptionsFor(dataDir);
  options.contentRoot = content.path();
  // The scene files and build.json are written before the restart, so the new world finds them in
  // its content root.
  RestartWorld(options);
  // The new world has its own registry, without what `SetUp` registered in the old one.
  fixtures::RegisterFixtures(world().Get<engine::TypeRegistry>());

  engine::Scenes& scenes = world().Get<engine::Scenes>();
  for (const char* name : {"Chain", "Field"}) {
    SCOPED_TRACE(name);
    log.Clear();
    // A refused scene gives null, and the error names the scene's own file.
    EXPECT_EQ(scenes.LoadSceneNow(name, engine::LoadSceneMode::Additive), nullptr);
    const std::vector<std::string> errors = Errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(
        errors[0].find(std::string(name) + ".json: arrays and objects nest deeper than 1000 levels (at line"),
        std::string::npos)
        << errors[0];
  }
  log.Clear();
  // The two refusals before it must not keep a good scene from loading.
  ASSERT_NE(scenes.LoadSceneNow("Fine", engine::LoadSceneMode::Additive), nullptr);
  EXPECT_EQ(log.Count(engine::Log::Level::Error), 0u);
}

TEST_F(DeepContentTest, TemplateInstanceThatWouldNestTooDeepIsLeftOut) {
  Write("Resources/Templates/Tall.json", R"({"objects": [)" + Chain(100) + "]}");
  // Becomes the content of the last link, so the template's top object sits one level below the
  // chain.
  const std::string instance = R"(, "children": [{"template": "Templates/Tall", "id": "tall"}])";
  std::vector<engine::SceneObject*> roots =
      Load(R"({"objects": [)" + Chain(29, instance) + ", " + Chain(28, instance) + "]}");
  ASSERT_EQ(roots.size(), 2u);
  // The chain itself stays whole; just the instance below its last link is missing.
  EXPECT_EQ(ChainLength(*roots[0]), 29u) << "29 + 100 levels would be too deep";
  EXPECT_EQ(ChainLength(*roots[1]), 128u) << "28 + 100 fit";
  const std::vector<std::string> errors = Errors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(
      errors[0].find("object with id \"tall\": the template 'Templates/Tall' would nest objects deeper"),
      std::string::npos)
      << errors[0];
}

// Each file of a chain asks for the next: T0 for T1 and so on, past the limit.
TEST_F(DeepContentTest, ResourcesNestedBeyondTheLimitStopWithOneLine) {
  const size_t limit = engine::Resources::kMaxNesting;
  // Eight files more than allowed, so the chain stops because of the limit and not because it has
  // ended.
  const size_t files = limit + 8;
  for (size_t i = 0; i < files; ++i) {
    const std::string next = std::to_string(i + 1);
    Write("Resources/Templates/T" + std::to_string(i) + ".json",
          i + 1 < files ? R"({"objects": [{"template": "Templates/T)" + next + R"("}]})"
                        : R"({"objects": [{"name": "Last"}]})");
    Write("Resources/Data/D" + std::to_string(i) + ".json",
          R"({"type": "Tuning", "fields": {"lives": )" + std::to_string(i) +
              (i + 1 < files ? R"(, "fallback": "Data/D)" + next + "\"" : std::string()) + "}}");
  }
  // Counting from 0, the file numbered limit - 1 is the last one allowed, and its request for the
  // next is refused. The error therefore names that file.
  const std::string last = std::to_string(limit - 1);
  const std::string problem =
      "templates and data assets nest more than " + std::to_string(limit) + " files deep";

  // A refused template inside a template makes the outer one fail too, all the way up to T0, so
  // nothing is assigned.
  EXPECT_FALSE(world().Get<engine::Resources>().LoadTemplate("Templates/T0").assigned());
  std::vector<std::string> errors = Errors();
  ASSERT_EQ(errors.size(), 1u) << "the templates that held the refused one say nothing more";
  EXPECT_NE(errors[0].find("T" + last + ".json: object (template instance): " + problem), std::string::npos)
      << errors[0];

  log.Clear();
  std::shared_ptr<fixtures::Tuning> tuning = engine::Resources::Load<fixtures::Tuning>("Data/D0");
  size_t chain = 0;
  // Unlike templates, assets survive a refused reference: the field stays null, and the walk ends
  // there.
  for (; tuning; tuning = tuning->fallback)
    ++chain;
  EXPECT_EQ(chain, limit) << "the assets up to the limit load, the last without its fallback";
  errors = Errors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("D" + last + ".json: field 'fallback': " + problem), std::string::npos)
      << errors[0];
}

}  // namespace
