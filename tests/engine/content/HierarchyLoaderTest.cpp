#include <gtest/gtest.h>

#include <stb_image_write.h>

#include <nlohmann/json.hpp>

#include "engine/content/ContentFixtures.hpp"
#include "engine/content/HierarchyLoader.hpp"
#include "engine/content/Resources.hpp"
#include "engine/scene/SceneObject.hpp"
#include "support/CaseName.hpp"
#include "support/ContentTest.hpp"

namespace {

using fixtures::Gadget;
using nlohmann::json;

class HierarchyLoaderTest : public ContentTest {
 protected:
  void SetUp() override {
    fixtures::RegisterFixtures(world().Get<engine::TypeRegistry>());
    Write("Resources/Data/Tuning.json", R"({"type": "Tuning", "fields": {"speed": 2.5, "lives": 3}})");
    Write("Resources/Notes/Readme.txt", "hello");
    Write("Resources/Templates/Crate.json", R"({
      // a crate with a lid
      "objects": [{"name": "Crate", "tag": "Prop", "components": [{"type": "Gadget", "fields": {"count": 4}}],
                   "children": [{"name": "Lid", "transform": {"position": [0, 1, 0]}}]}]})");
    const unsigned char pixels[] = {255, 0, 0, 255, 0, 255, 0, 255};
    const std::filesystem::path png = content.path() / "Resources/Icons/Dot.png";
    std::filesystem::create_directories(png.parent_path());
    stbi_write_png(png.c_str(), 2, 1, 4, pixels, 8);
  }

  std::vector<engine::SceneObject*> Load(const json& document) {
    return engine::HierarchyLoader(world(), "level.json").BuildScene(document, world().activeScene());
  }
};

TEST_F(HierarchyLoaderTest, BuildsObjectsAndSetsEveryKindOfField) {
  const json document = json::parse(R"({"objects": [
    {"id": "boss", "name": "Boss", "tag": "Enemy", "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0]},
     "components": [{"type": "Gadget", "fields": {
        "on": true, "count": 7, "speed": 1.5, "title": "big", "mode": "Loud", "offset": [1, 0, 0],
        "turn": [0, 0, 0, 1], "tint": "#ff000080", "target": "crate", "partner": {"ref": "helper"},
        "anchor": "helper", "route": [{"label": "a", "at": [1, 1, 1]}, {"label": "b"}],
        "tuning": "Data/Tuning", "icon": "Icons/Dot", "swatch": {"color": [0, 0, 1]}, "notes": "Notes/Readme",
        "spawn": "Templates/Crate",
        "onPoke": [{"object": "helper", "component": "Gadget", "call": "Add", "argument": 10},
                   {"object": "helper", "call": "SetActive", "argument": false},
                   {"asset": "Data/Tuning", "call": "Reset"},
                   {"object": "boss", "component": "Gadget", "call": "Rename", "dynamic": true}]}}],
     "children": [{"id": "helper", "name": "Helper", "active": true,
                   "components": [{"type": "Gadget", "fields": {"count": 5, "enabled": false}}]}]},
    {"id": "crate", "template": "Templates/Crate", "name": "Crate 1", "transform": {"position": [9, 0, 0]},
     "overrides": {"Gadget": {"count": 40}}}
  ]})");
  std::vector<engine::SceneObject*> roots = Load(document);
  ASSERT_EQ(roots.size(), 2u);
  EXPECT_EQ(log.Count(engine::Log::Level::Error), 0u) << (log.lines().empty() ? "" : log.lines()[0].text);

  engine::SceneObject& boss = *roots[0];
  auto& gadget = *boss.GetComponent<Gadget>();
  engine::SceneObject& helper = boss.child(0);
  auto& helperGadget = *helper.GetComponent<Gadget>();
  engine::SceneObject& crate = *roots[1];

  EXPECT_EQ(boss.tag(), "Enemy");
  EXPECT_NEAR(boss.transform().forward().x, 1.0f, 1e-5f);
  EXPECT_TRUE(gadget.on);
  EXPECT_EQ(gadget.count, 7);
  EXPECT_EQ(gadget.title, "big");
  EXPECT_EQ(gadget.mode, fixtures::Mode::Loud);
  EXPECT_NEAR(gadget.tint.a, 128.0f / 255, 1e-6f);
  EXPECT_EQ(gadget.target.Get(), &crate);
  EXPECT_EQ(gadget.partner.Get(), &helperGadget);
  EXPECT_EQ(gadget.anchor.Get(), &helper.transform());
  ASSERT_EQ(gadget.route.size(), 2u);
  EXPECT_EQ(gadget.route[0].at, glm::vec3(1.0f));
  EXPECT_EQ(gadget.route[1].label, "b");
  ASSERT_TRUE(gadget.tuning);
  EXPECT_FLOAT_EQ(gadget.tuning->speed, 2.5f);
  EXPECT_EQ(gadget.tuning, engine::Resources::Load<fixtures::Tuning>("Data/Tuning")) << "one shared instance";
  ASSERT_TRUE(gadget.icon);
  EXPECT_EQ(gadget.icon->width(), 2);
  EXPECT_EQ(gadget.icon->rgba()[4 + 1], 255) << "second pixel is green";
  EXPECT_TRUE(gadget.swatch->plainColour());
  EXPECT_EQ(gadget.notes->text(), "hello");
  ASSERT_TRUE(gadget.spawn);
  EXPECT_EQ(gadget.spawn.Get()->name(), "Crate");
  EXPECT_EQ(gadget.countAtCreate, 5)
      << "every field of the file is set before the first object comes to life";

  EXPECT_EQ(crate.name(), "Crate 1");
  EXPECT_EQ(crate.tag(), "Prop");
  EXPECT_EQ(crate.GetComponent<Gadget>()->count, 40);
  EXPECT_EQ(crate.transform().position(), glm::vec3(9, 0, 0));
  EXPECT_EQ(crate.child(0).transform().position(), glm::vec3(9, 1, 0));
  EXPECT_FALSE(helperGadget.enabled());

  gadget.onPoke.Invoke(std::string("renamed"));
  EXPECT_EQ(helperGadget.count, 15);
  EXPECT_FALSE(helper.activeSelf());
  EXPECT_EQ(gadget.tuning->timesReset, 1);
  EXPECT_EQ(gadget.lastName, "renamed");

  engine::SceneObject& copy = gadget.spawn.Instantiate({0, 0, 5}, engine::kIdentity);
  EXPECT_FALSE(copy.scene().isTemplateStore());
  EXPECT_EQ(copy.GetComponent<Gadget>()->count, 4);
}

struct BadCase {
  const char* name;
  const char* fields;    // the Gadget fields of an object named "Bad"
  const char* mentions;  // part of the one error line, after the file, object and component
  friend void PrintTo(const BadCase& c, std::ostream* out) { *out << c.name; }
};

class BadContentTest : public HierarchyLoaderTest, public testing::WithParamInterface<BadCase> {};

TEST_P(BadContentTest, OneErrorLineAndTheRestLoads) {
  const std::string text = std::string(R"({"objects": [
      {"name": "Bad", "components": [{"type": "Gadget", "fields": {"title": "kept", )") +
                           GetParam().fields + R"(}}]},
      {"name": "Fine", "components": [{"type": "Gadget", "fields": {"count": 5}}]},
      {"id": "noGadget", "name": "Plain"}]})";
  std::vector<engine::SceneObject*> roots = Load(json::parse(text));
  const std::vector<std::string> errors = log.texts(engine::Log::Level::Error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("level.json: object 'Bad': component Gadget: "), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find(GetParam().mentions), std::string::npos) << errors[0];
  ASSERT_EQ(roots.size(), 3u);
  EXPECT_EQ(roots[0]->GetComponent<Gadget>()->title, "kept");
  EXPECT_EQ(roots[1]->GetComponent<Gadget>()->count, 5);
}

INSTANTIATE_TEST_SUITE_P(
    Content, BadContentTest,
    testing::Values(
        BadCase{"UnknownField", R"("nope": 1)", "field 'nope': unknown field of Gadget"},
        BadCase{"WrongType", R"("count": "seven")", "field 'count': expected a whole number, got string"},
        BadCase{"FractionForWholeNumber", R"("count": 1.5)", "field 'count': expected a whole number"},
        BadCase{"UnknownEnumName", R"("mode": "Shouty")", "field 'mode': unknown value name"},
        BadCase{"DanglingReference", R"("target": "ghost")", "field 'target': no object has the id 'ghost'"},
        BadCase{"ReferenceToWrongComponent", R"("partner": "noGadget")", "has no Gadget"},
        BadCase{"MissingTemplate", R"("spawn": "Templates/Nothing")",
                "field 'spawn': cannot load the template"},
        BadCase{"MissingPicture", R"("icon": "Icons/Nothing")", "field 'icon': cannot load the picture"},
        BadCase{"PathLeavingTheResources", R"("notes": "../../etc/passwd")", "not a plain relative path"},
        BadCase{"BadArrayElement", R"("route": [{"label": "a"}, {"label": 3}])", "field 'route[1].label'"},
        BadCase{"UnknownOperation", R"("onPoke": [{"object": "noGadget", "call": "Fly"}])",
                "field 'onPoke[0]': SceneObject has no operation 'Fly'"},
        BadCase{"MissingArgument", R"("onPoke": [{"object": "noGadget", "call": "SetActive"}])",
                "SetActive needs an \"argument\""}),
    CaseName());

TEST_F(HierarchyLoaderTest, UnknownComponentTypeSkipsOnlyThatComponent) {
  std::vector<engine::SceneObject*> roots = Load(json::parse(R"({"objects": [
      {"id": "noGadget", "name": "Odd", "components": [{"type": "Warp"}, {"type": "Gadget", "fields": {"count": 2}}]}]})"));
  const std::vector<std::string> errors = log.texts(engine::Log::Level::Error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("object 'Odd': component Warp: unknown component type"), std::string::npos);
  EXPECT_EQ(roots[0]->GetComponent<Gadget>()->count, 2);
}

TEST_F(HierarchyLoaderTest, TemplateThatContainsItselfIsRefused) {
  Write("Resources/Templates/Loop.json", R"({"objects": [{"template": "Templates/Loop"}]})");
  EXPECT_FALSE(world().Get<engine::Resources>().LoadTemplate("Templates/Loop").assigned());
  EXPECT_GE(log.Count(engine::Log::Level::Error), 1u);
}

}  // namespace
