/*
 * Builds scenes from JSON through the hierarchy loader and checks both the resulting objects and
 * the error log. The fixture first registers the Gadget and Tuning types and writes the resource
 * files that the documents refer to; each test then loads a document and inspects the roots it
 * gets back. Most of the cases are tables of faulty content, and they share one rule: a fault
 * gives exactly one error line that says where it is, and what is not affected still loads.
 * Templates are covered from both sides, as files that may be wrong and as instances that change
 * parts of themselves.
 */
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

// Holds the resources shared by the tests below. Changing a file written here affects many of
// them, since they check its exact values.
class HierarchyLoaderTest : public ContentTest {
 protected:
  void SetUp() override {
    fixtures::RegisterFixtures(world().Get<engine::TypeRegistry>());
    Write("Resources/Data/Tuning.json", R"({"type": "Tuning", "fields": {"speed": 2.5, "lives": 3}})");
    // Valid JSON of a registered type that is a behaviour and not a data asset, for the case that
    // points a data asset field at it.
    Write("Resources/Data/Odd.json", R"({"type": "Gadget"})");
    Write("Resources/Notes/Readme.txt", "hello");
    // The // line in the file is deliberate: loading the crate also shows that template files may
    // contain comments.
    Write("Resources/Templates/Crate.json", R"({
      // a crate with a lid
      "objects": [{"name": "Crate", "tag": "Prop", "components": [{"type": "Gadget", "fields": {"count": 4}}],
                   "children": [{"name": "Lid", "transform": {"position": [0, 1, 0]}}]}]})");
    // Two pixels of four bytes, red and then green. The last argument of the write below is the
    // length of a row, 2 * 4 = 8 bytes.
    const unsigned char pixels[] = {255, 0, 0, 255, 0, 255, 0, 255};
    const std::filesystem::path png = content.path() / "Resources/Icons/Dot.png";
    // The picture writer does not create folders, so the parent has to exist first.
    std::filesystem::create_directories(png.parent_path());
    stbi_write_png(png.c_str(), 2, 1, 4, pixels, 8);
  }

  // Builds an already parsed document into the active scene. No file called level.json is written;
  // the name only marks where errors come from, and several tests look for it.
  std::vector<engine::SceneObject*> Load(const json& document) {
    return engine::HierarchyLoader(world(), "level.json").BuildScene(document, world().activeScene());
  }
};

TEST_F(HierarchyLoaderTest, BuildsObjectsAndSetsEveryKindOfField) {
  // References point in all directions here: the boss names its own child and a crate that stands
  // later in the document, so ids can only be resolved once all objects have been read.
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
  // A turn of 90 degrees about y takes the forward direction from +z to +x.
  EXPECT_NEAR(boss.transform().forward().x, 1.0f, 1e-5f);
  EXPECT_TRUE(gadget.on);
  EXPECT_EQ(gadget.count, 7);
  EXPECT_EQ(gadget.title, "big");
  EXPECT_EQ(gadget.mode, fixtures::Mode::Loud);
  // The last two digits of #ff000080 are the alpha: 0x80 is 128 of 255.
  EXPECT_NEAR(gadget.tint.a, 128.0f / 255, 1e-6f);
  EXPECT_EQ(gadget.target.Get(), &crate);
  // The same id "helper" gives a Gadget here and a Transform in the next check; the type of the
  // field decides which component is taken.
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
  // The second pixel starts at byte 4, and green is its second byte.
  EXPECT_EQ(gadget.icon->rgba()[4 + 1], 255) << "second pixel is green";
  EXPECT_TRUE(gadget.swatch->plainColour());
  EXPECT_EQ(gadget.notes->text(), "hello");
  ASSERT_TRUE(gadget.spawn);
  EXPECT_EQ(gadget.spawn.Get()->name(), "Crate");
  // The boss's OnCreate reads its partner's count. It would have stored 7, its own count, had the
  // reference not been set yet, and 0 had the helper's fields not been filled in.
  EXPECT_EQ(gadget.countAtCreate, 5)
      << "every field of the file is set before the first object comes to life";

  EXPECT_EQ(crate.name(), "Crate 1");
  EXPECT_EQ(crate.tag(), "Prop");
  // The override replaces the 4 of the template, while the tag, which the instance does not
  // mention, stays that of the template.
  EXPECT_EQ(crate.GetComponent<Gadget>()->count, 40);
  EXPECT_EQ(crate.transform().position(), glm::vec3(9, 0, 0));
  // The lid sits at (0, 1, 0) below its root, and the root was moved to (9, 0, 0).
  EXPECT_EQ(crate.child(0).transform().position(), glm::vec3(9, 1, 0));
  // `enabled` is not among the fields Gadget itself describes; it is set through the base type.
  EXPECT_FALSE(helperGadget.enabled());

  // One event runs all four calls. Calls with an argument in the file use that one, so Add takes
  // the helper from 5 to 15, while the dynamic call receives the string passed here.
  gadget.onPoke.Invoke(std::string("renamed"));
  EXPECT_EQ(helperGadget.count, 15);
  EXPECT_FALSE(helper.activeSelf());
  EXPECT_EQ(gadget.tuning->timesReset, 1);
  EXPECT_EQ(gadget.lastName, "renamed");

  // An instance made at run time lands in a live scene and not in the store that holds templates.
  // Its count is 4, which shows that the crate's override of 40 did not reach the template.
  engine::SceneObject& copy = gadget.spawn.Instantiate({0, 0, 5}, engine::kIdentity);
  EXPECT_FALSE(copy.scene().isTemplateStore());
  EXPECT_EQ(copy.GetComponent<Gadget>()->count, 4);
}

// One fault in the fields of a Gadget.
struct BadCase {
  const char* name;
  // Raw JSON members without surrounding braces, as they are pasted after another field.
  const char* fields;    // the Gadget fields of an object named "Bad"
  const char* mentions;  // part of the one error line, after the file, object and component
  // Lets the test framework print a case by its name instead of dumping its bytes.
  friend void PrintTo(const BadCase& c, std::ostream* out) { *out << c.name; }
};

class BadContentTest : public HierarchyLoaderTest, public testing::WithParamInterface<BadCase> {};

TEST_P(BadContentTest, OneErrorLineAndTheRestLoads) {
  // "title" comes before the faulty field, and a second object follows, so the test can tell that
  // neither the same component nor its neighbour is lost. The plain object is the target of cases
  // that need one without a Gadget.
  const std::string text = std::string(R"({"objects": [
      {"name": "Bad", "components": [{"type": "Gadget", "fields": {"title": "kept", )") +
                           GetParam().fields + R"(}}]},
      {"name": "Fine", "components": [{"type": "Gadget", "fields": {"count": 5}}]},
      {"id": "noGadget", "name": "Plain"}]})";
  std::vector<engine::SceneObject*> roots = Load(json::parse(text));
  const std::vector<std::string> errors = log.texts(engine::Log::Level::Error);
  // Exactly one: a fault reported again by an outer layer fails here just as a silent one does.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("level.json: object 'Bad': component Gadget: "), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find(GetParam().mentions), std::string::npos) << errors[0];
  ASSERT_EQ(roots.size(), 3u);
  EXPECT_EQ(roots[0]->GetComponent<Gadget>()->title, "kept");
  EXPECT_EQ(roots[1]->GetComponent<Gadget>()->count, 5);
}

// Each fault is the only one in its case. 1e300 and -1e39 are ordinary doubles but exceed the
// largest float, about 3.4e38, and would turn infinite if converted unchecked. "ghost" is an id
// nobody has, whereas "noGadget" exists but lacks the wanted component, so the two reference cases
// fail at different steps.
INSTANTIATE_TEST_SUITE_P(
    Content, BadContentTest,
    testing::Values(
        BadCase{"UnknownField", R"("nope": 1)", "field 'nope': unknown field of Gadget"},
        BadCase{"WrongType", R"("count": "seven")", "field 'count': expected a whole number, got string"},
        BadCase{"FractionForWholeNumber", R"("count": 1.5)", "field 'count': expected a whole number"},
        BadCase{"BeyondTheFloatRange", R"("speed": 1e300)", "field 'speed': expected a finite number"},
        BadCase{"VectorBeyondTheFloatRange", R"("offset": [0, -1e39, 0])",
                "field 'offset': expected [x, y, z]"},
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
                "SetActive needs an \"argument\""},
        BadCase{"UnknownKeyInACall",
                R"("onPoke": [{"object": "noGadget", "call": "SetActive", "argument": true, "when": 1}])",
                "field 'onPoke[0]': unknown key 'when' in a call (known: object, component, asset, call, "
                "argument, dynamic)"},
        BadCase{"DynamicNotTrueOrFalse",
                R"("onPoke": [{"object": "noGadget", "call": "SetActive", "dynamic": "yes"}])",
                "field 'onPoke[0].dynamic': expected true or false, got string \"yes\""},
        BadCase{"DataAssetNotAPath", R"("tuning": 5)",
                "field 'tuning': expected the resources path of a data asset or null, got number 5"},
        BadCase{"PictureNotAPath", R"("icon": [1])",
                "field 'icon': expected the resources path of a picture, {\"color\": ...} or null, got array "
                "[1]"},
        BadCase{"TextNotAPath", R"("notes": true)",
                "field 'notes': expected the resources path of a text or null, got boolean true"},
        BadCase{"TemplateNotAPath", R"("spawn": {"path": "Templates/Crate"})",
                "field 'spawn': expected the resources path of a template or null, got object"},
        BadCase{"UnknownKeyInAPlainColour", R"("swatch": {"color": "#ff0000", "alpha": 1})",
                "field 'swatch': unknown key 'alpha' in a plain-colour picture (known: color)"},
        BadCase{"FileThatIsNoDataAsset", R"("tuning": "Data/Odd")",
                "field 'tuning': cannot use the data asset file "}),
    CaseName());

// One faulty template file. The two texts are searched for separately in the same line: the first
// mostly names who asked for the template, the second says what is wrong.
struct BadTemplate {
  const char* name;
  const char* text;      // of Resources/Templates/Bad.json
  const char* mentions;  // parts of the one error line
  const char* alsoMentions;
  friend void PrintTo(const BadTemplate& c, std::ostream* out) { *out << c.name; }
};

class BadTemplateTest : public HierarchyLoaderTest, public testing::WithParamInterface<BadTemplate> {};

// Whatever is wrong with a template, the instance that asked for it gets one line, however many
// layers (loader, resources, the instance) the problem passes through.
TEST_P(BadTemplateTest, OneErrorLineAndTheInstanceIsLeftOut) {
  // Written before loading, as the document below asks for this file. SetUp has already put the
  // good templates beside it.
  Write("Resources/Templates/Bad.json", GetParam().text);
  std::vector<engine::SceneObject*> roots = Load(json::parse(R"({"objects": [
      {"id": "crate", "template": "Templates/Bad"}, {"name": "Fine"}]})"));
  // The instance is dropped as a whole and leaves no empty object behind, so the good object
  // becomes the first root.
  ASSERT_EQ(roots.size(), 1u);
  EXPECT_EQ(roots[0]->name(), "Fine");
  const std::vector<std::string> errors = log.texts(engine::Log::Level::Error);
  ASSERT_EQ(errors.size(), 1u) << testing::PrintToString(errors);
  EXPECT_NE(errors[0].find(GetParam().mentions), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find(GetParam().alsoMentions), std::string::npos) << errors[0];
}

// Where a template asks for a missing one, the line must name the inner instance and its file,
// because that is where the wrong path stands; the crate outside is not the place to look. The two
// cases with a wrong number of objects check that the message gives the number found.
INSTANTIATE_TEST_SUITE_P(
    Templates, BadTemplateTest,
    testing::Values(
        BadTemplate{"TwoObjects", R"({"objects": [{"name": "A"}, {"name": "B"}]})",
                    "level.json: object with id \"crate\": cannot use the template file ",
                    "Templates/Bad.json: a template file holds exactly one object, this one holds 2"},
        BadTemplate{"NoObject", R"({"objects": []})", "object with id \"crate\"", "this one holds 0"},
        BadTemplate{"NotAnObject", R"({"objects": [7]})", "object with id \"crate\"",
                    "Bad.json: expected an object, got number"},
        BadTemplate{"OtherForm", R"({"template": {"name": "A"}})", "object with id \"crate\"",
                    "Bad.json: expected {\"objects\": [one object]} at the top of the file"},
        BadTemplate{"Malformed", R"({"objects": [)",
                    "object with id \"crate\": cannot load the template 'Templates/Bad': ", "malformed JSON"},
        // The instance inside the template that asked for the missing one is named, in its file.
        BadTemplate{"ItsOwnTemplateMissing",
                    R"({"objects": [{"id": "inner", "template": "Templates/Nothing"}]})",
                    "Bad.json: object with id \"inner\": cannot load the template 'Templates/Nothing'",
                    "Nothing.json: cannot be read"}),
    CaseName());

// Per use, an instance changes objects inside it by their path below its root, and an id given there
// makes the part a target of the file's references; the template stays as it was.
class TemplatePartsTest : public HierarchyLoaderTest {
 protected:
  // The base version has to run first: it registers Gadget, which the shelf's knob uses.
  void SetUp() override {
    HierarchyLoaderTest::SetUp();
    // Paths in "parts" start below the root, so the knob is "Board/Knob" and the name Shelf does
    // not appear in them.
    Write("Resources/Templates/Shelf.json", R"({"objects": [{"name": "Shelf", "children": [
        {"name": "Board", "children": [
            {"name": "Knob", "components": [{"type": "Gadget", "fields": {"count": 1, "title": "knob"}}]},
            {"name": "Light"}]}]}]})");
  }
};

TEST_F(TemplatePartsTest, AnInstanceChangesObjectsInsideItByPath) {
  // The first instance is changed and the second is not, which gives a comparison for the template
  // being left as it was. The user's references name an id that exists only because the first
  // instance gives it to its knob.
  std::vector<engine::SceneObject*> roots = Load(json::parse(R"({"objects": [
      {"template": "Templates/Shelf", "parts": {
          "Board/Knob": {"id": "knob", "tag": "Handle", "transform": {"position": [0, 0, 2]},
                         "overrides": {"Gadget": {"count": 9}}},
          "Board/Light": {"active": false}}},
      {"template": "Templates/Shelf"},
      {"name": "User", "components": [{"type": "Gadget", "fields": {"target": "knob", "partner": "knob"}}]}]})"));
  ASSERT_EQ(roots.size(), 3u);
  EXPECT_EQ(log.Count(engine::Log::Level::Error), 0u) << (log.lines().empty() ? "" : log.lines()[0].text);

  // The first child is the board, and its first child is the knob.
  engine::SceneObject& knob = roots[0]->child(0).child(0);
  EXPECT_EQ(knob.GetComponent<Gadget>()->count, 9);
  EXPECT_EQ(knob.GetComponent<Gadget>()->title, "knob") << "fields not overridden keep the template's values";
  EXPECT_EQ(knob.tag(), "Handle");
  // This is the world position; it equals the one given in the file because neither the shelf nor
  // the board is moved.
  EXPECT_EQ(knob.transform().position(), glm::vec3(0, 0, 2));
  EXPECT_FALSE(roots[0]->child(0).child(1).activeSelf());

  const Gadget& user = *roots[2]->GetComponent<Gadget>();
  // One id serves both fields: as an object reference it gives the knob itself, as a Gadget
  // reference the component on it.
  EXPECT_EQ(user.target.Get(), &knob);
  EXPECT_EQ(user.partner.Get(), knob.GetComponent<Gadget>());

  engine::SceneObject& plain = *roots[1];
  // Had the changes been written into the template, this instance would show 9 and a light that is
  // off.
  EXPECT_EQ(plain.child(0).child(0).GetComponent<Gadget>()->count, 1);
  EXPECT_TRUE(plain.child(0).child(1).activeSelf());
}

// One faulty "parts" value, given as raw JSON of any kind, since not being a map is itself one of
// the cases.
struct BadPartsCase {
  const char* name;
  const char* parts;
  const char* mentions;
  friend void PrintTo(const BadPartsCase& c, std::ostream* out) { *out << c.name; }
};

class BadPartsTest : public TemplatePartsTest, public testing::WithParamInterface<BadPartsCase> {};

// A change that cannot be made is one error line; the instance and its other changes load.
TEST_P(BadPartsTest, OneErrorLineAndTheOtherChangesHold) {
  // The position is set on the instance itself, outside "parts", so that it can show below that
  // the fault did not cost the instance its other settings.
  std::vector<engine::SceneObject*> roots = Load(json::parse(std::string(R"({"objects": [
      {"id": "shelf", "template": "Templates/Shelf", "transform": {"position": [1, 2, 3]}, "parts": )") +
                                                             GetParam().parts + "}]}"));
  const std::vector<std::string> errors = log.texts(engine::Log::Level::Error);
  ASSERT_EQ(errors.size(), 1u) << testing::PrintToString(errors);
  EXPECT_NE(errors[0].find(GetParam().mentions), std::string::npos) << errors[0];
  ASSERT_EQ(roots.size(), 1u);
  EXPECT_EQ(roots[0]->transform().position(), glm::vec3(1, 2, 3));
}

// The message names the object at which the fault is found. A path that leads nowhere is reported
// on the instance's root, 'Shelf', while a bad value in a part that exists is reported on that
// part, 'Knob'. The path itself appears in the first kind, since there is no object to name for
// it.
INSTANTIATE_TEST_SUITE_P(
    Templates, BadPartsTest,
    testing::Values(
        BadPartsCase{"NoSuchObject", R"({"Board/Nope": {"active": false}})",
                     "level.json: object 'Shelf': the template 'Templates/Shelf' has no object "
                     "'Board/Nope' to change; the change is left out"},
        BadPartsCase{"TheRootItself", R"({"": {"active": false}})", "has no object '' to change"},
        BadPartsCase{"NotAMap", R"(["Board"])", "\"parts\" must map paths of objects in the template"},
        BadPartsCase{"ChangeNotAnObject", R"({"Board": true})",
                     "object 'Board': a part's change must be an object"},
        BadPartsCase{
            "UnknownKey", R"({"Board": {"colour": 1}})",
            "object 'Board': unknown key 'colour' in a part of a template instance (known: id, name, "
            "tag, active, transform, overrides)"},
        BadPartsCase{"BadOverride", R"({"Board/Knob": {"overrides": {"Gadget": {"count": "nine"}}}})",
                     "object 'Knob': component Gadget: field 'count': expected a whole number"}),
    CaseName());

TEST_F(HierarchyLoaderTest, NullEmptiesEveryKindOfResourceField) {
  Write("Resources/Templates/Armed.json", R"({"objects": [{"name": "Armed", "components": [{"type": "Gadget",
      "fields": {"tuning": "Data/Tuning", "icon": "Icons/Dot", "notes": "Notes/Readme", "spawn": "Templates/Crate"}}]}]})");
  // The first instance overrides nothing and proves that the template fills all four fields;
  // without it, empty fields in the second could simply mean that nothing was loaded.
  std::vector<engine::SceneObject*> roots = Load(json::parse(R"({"objects": [
      {"template": "Templates/Armed"},
      {"template": "Templates/Armed",
       "overrides": {"Gadget": {"tuning": null, "icon": null, "notes": null, "spawn": null}}}]})"));
  ASSERT_EQ(roots.size(), 2u);
  EXPECT_EQ(log.Count(engine::Log::Level::Error), 0u);
  const Gadget& armed = *roots[0]->GetComponent<Gadget>();
  EXPECT_TRUE(armed.tuning && armed.icon && armed.notes && armed.spawn);
  const Gadget& emptied = *roots[1]->GetComponent<Gadget>();
  // A null in an override takes the template's value away. It does not mean that the field is left
  // as it was.
  EXPECT_FALSE(emptied.tuning || emptied.icon || emptied.notes || emptied.spawn);
}

// One document with keys the format does not know.
struct UnknownKeysCase {
  const char* name;
  // A string object and not a literal like the others, because one document is put together at run
  // time around a key of 100000 characters.
  std::string document;
  const char* mentions;
  friend void PrintTo(const UnknownKeysCase& c, std::ostream* out) { *out << c.name; }
};

class UnknownKeysTest : public HierarchyLoaderTest, public testing::WithParamInterface<UnknownKeysCase> {};

// Every object of the format with fixed keys reports the keys it does not know in one line, and
// the rest of it loads.
TEST_P(UnknownKeysTest, OneLineNamesThemAndTheRestLoads) {
  std::vector<engine::SceneObject*> roots = Load(json::parse(GetParam().document));
  const std::vector<std::string> errors = log.texts(engine::Log::Level::Error);
  ASSERT_EQ(errors.size(), 1u) << testing::PrintToString(errors);
  EXPECT_NE(errors[0].find(GetParam().mentions), std::string::npos) << errors[0];
  // Keeps the line readable whatever the content holds: the key of 100000 characters has to be
  // shortened, and a long list of keys has to be cut.
  EXPECT_LT(errors[0].size(), 300u);
  // Each document places its objects at (1, 2, 3), so this one check serves all cases, even the
  // one whose unknown key is inside the transform itself.
  for (const engine::SceneObject* root : roots)
    EXPECT_EQ(root->transform().position(), glm::vec3(1, 2, 3)) << "read all the same";
}

// The misspelt keys are intended. What counts as unknown depends on the place: "children" is fine
// in a plain object but not in a template instance, whose children come from the template. Of the
// five unknown keys in one object three are named and the other 2 only counted. The lists of known
// keys are part of the messages, so a key added to the format changes the text expected here.
INSTANTIATE_TEST_SUITE_P(
    Content, UnknownKeysTest,
    testing::Values(
        UnknownKeysCase{"Object",
                        R"({"objects": [{"name": "A", "colour": 1, "transform": {"position": [1, 2, 3]}}]})",
                        "level.json: object 'A': unknown key 'colour' in an object (known: id, name, tag, "
                        "active, transform, components, children)"},
        UnknownKeysCase{"SeveralInOneLine",
                        R"({"objects": [{"name": "A", "a": 1, "b": 2, "c": 3, "d": 4, "e": 5,
                            "transform": {"position": [1, 2, 3]}}]})",
                        "unknown keys 'a', 'b', 'c' and 2 more in an object"},
        UnknownKeysCase{"HugeKey",
                        R"({"objects": [{"name": "A", ")" + std::string(100000, 'k') +
                            R"(": 1, "transform": {"position": [1, 2, 3]}}]})",
                        "unknown key 'kkkkkkkk"},
        UnknownKeysCase{"TemplateInstance",
                        R"({"objects": [{"template": "Templates/Crate", "id": "c", "children": [],
                            "transform": {"position": [1, 2, 3]}}]})",
                        "object with id \"c\": unknown key 'children' in a template instance"},
        UnknownKeysCase{
            "Component",
            R"({"objects": [{"name": "A", "components": [{"type": "Gadget", "feilds": {}}],
                            "transform": {"position": [1, 2, 3]}}]})",
            "object 'A': component Gadget: unknown key 'feilds' in a component (known: type, fields)"},
        UnknownKeysCase{
            "Transform",
            R"({"objects": [{"name": "A", "transform": {"position": [1, 2, 3], "posiiton": [0, 0, 0]}}]})",
            "object 'A': field 'transform': unknown key 'posiiton' in a transform (known: position, "
            "rotation, scale)"},
        UnknownKeysCase{"TopOfTheFile",
                        R"({"version": 2, "objects": [{"name": "A", "transform": {"position": [1, 2, 3]}}]})",
                        "level.json: unknown key 'version' in the file's top object (known: objects)"}),
    CaseName());

TEST_F(HierarchyLoaderTest, UnknownComponentTypeSkipsOnlyThatComponent) {
  // The unknown component stands before the good one, so the Gadget is only found if reading goes
  // on after the fault.
  std::vector<engine::SceneObject*> roots = Load(json::parse(R"({"objects": [
      {"id": "noGadget", "name": "Odd", "components": [{"type": "Warp"}, {"type": "Gadget", "fields": {"count": 2}}]}]})"));
  const std::vector<std::string> errors = log.texts(engine::Log::Level::Error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("object 'Odd': component Warp: unknown component type"), std::string::npos);
  EXPECT_EQ(roots[0]->GetComponent<Gadget>()->count, 2);
}

TEST_F(HierarchyLoaderTest, TemplateThatContainsItselfIsRefused) {
  // Building the only object of this file needs the same template again, while it is still being
  // loaded; without a check this would never end.
  Write("Resources/Templates/Loop.json", R"({"objects": [{"template": "Templates/Loop"}]})");
  // Loaded directly and not through a scene, so no outer instance exists that could add an error
  // of its own. The result is an unassigned reference.
  EXPECT_FALSE(world().Get<engine::Resources>().LoadTemplate("Templates/Loop").assigned());
  const std::vector<std::string> errors = log.texts(engine::Log::Level::Error);
  ASSERT_EQ(errors.size(), 1u) << "the loop is reported where it closes, and nowhere else";
  EXPECT_NE(
      errors[0].find("Loop.json: object (template instance): the template 'Templates/Loop' contains itself"),
      std::string::npos)
      << errors[0];
}

}  // namespace
