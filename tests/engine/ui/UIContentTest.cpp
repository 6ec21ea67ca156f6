/*
 * Builds UI elements from scene JSON and checks that they act as the text says: an event-list
 * entry names an object by id, a component and an operation, and using the element reaches that
 * target. Load registers the types and builds the scene, after which the tests look elements up by
 * type and read the journal, the elements and the log. The second test feeds in values out of
 * range, which are corrected with a warning instead of an error.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "Recorder.hpp"
#include "engine/content/HierarchyLoader.hpp"
#include "engine/scene/TypeRegistry.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/InputField.hpp"
#include "engine/ui/Slider.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UITypes.hpp"
#include "support/WorldTest.hpp"

namespace {

using nlohmann::json;
using uitest::Recorder;

class UIContentTest : public WorldTest {
 protected:
  void Load(const char* text) {
    // Registration comes before building, because the loader has to resolve type names such as
    // "Slider". Recorder belongs to the tests and is registered separately.
    engine::RegisterUITypes(world().Get<engine::TypeRegistry>());
    world().Get<engine::TypeRegistry>().Register<Recorder>();
    engine::HierarchyLoader(world(), "test.json").BuildScene(json::parse(text), world().activeScene());
  }
  template <class T>
  T& Find() {
    // Takes the first match in the world, so a scene used here should hold one element of each
    // type looked up.
    T* found = world().FindFirst<T>();
    EXPECT_NE(found, nullptr);
    return *found;
  }
};

TEST_F(UIContentTest, ElementsSetUpInASceneFileCallWhatTheFileNames) {
  // Entries with "dynamic" receive the event's own value, such as the slider's new number. The
  // button's entries have no such value: Count takes nothing and SetText gets the fixed "Go".
  Load(R"({"objects": [
    {"id": "menu", "name": "Menu", "components": [{"type": "Recorder"}]},
    {"id": "canvas", "name": "Canvas", "children": [
      {"id": "label", "name": "Label", "components": [{"type": "Text", "fields": {
        "text": "Ready", "fontSize": 20, "alignment": "MiddleCenter", "color": "#ff8800",
        "layout": {"anchor": [0.5, 0], "pivot": [0.5, 0], "size": [400, 40]}}}]},
      {"id": "play", "name": "Play", "components": [{"type": "Button", "fields": {"onClick": [
        {"object": "menu", "component": "Recorder", "call": "Count"},
        {"object": "label", "component": "Text", "call": "SetText", "argument": "Go"}]}}]},
      {"id": "volume", "name": "Volume", "components": [{"type": "Slider", "fields": {
        "minValue": 0, "maxValue": 10, "wholeNumbers": true, "onValueChanged": [
          {"object": "menu", "component": "Recorder", "call": "Add", "dynamic": true}]}}]},
      {"id": "name", "name": "Name", "components": [{"type": "InputField", "fields": {
        "characterLimit": 5, "placeholderText": "Your name", "onEndEdit": [
          {"object": "menu", "component": "Recorder", "call": "Rename", "dynamic": true}]}}]}
    ]}
  ]})");
  // Stops here on a failed load, before elements are looked up. The streamed text is evaluated
  // only on failure, so front() is not called on an empty list.
  ASSERT_EQ(log.Count(engine::Log::Level::Error), 0u) << log.texts(engine::Log::Level::Error).front();
  auto& recorder = Find<Recorder>();
  auto& label = Find<engine::Text>();

  EXPECT_TRUE(Find<engine::Button>().Click());
  EXPECT_EQ(label.text(), "Go");
  // The file asks for whole numbers, so 3.4 is stored and told as 3.
  Find<engine::Slider>().SetValue(3.4f);
  EXPECT_TRUE(Find<engine::InputField>().EndEdit("Alexander"));
  EXPECT_EQ(recorder.journal, (std::vector<std::string>{"Count", "Add 3", "Rename Alexa"}));

  // What automation reads back: the fields as content writes them.
  json written;
  engine::TypeOf<engine::Text>().WriteFields(&label, written);
  // The text is the "Go" set by the click, not the "Ready" of the file: the current state is
  // written.
  EXPECT_EQ(written["text"], "Go");
  EXPECT_EQ(written["alignment"], "MiddleCenter");
  EXPECT_EQ(written["fontSize"], 20.0);
  EXPECT_EQ(written["layout"]["size"], json::array({400.0, 40.0}));
  EXPECT_EQ(written["layout"]["anchor"], json::array({0.5, 0.0}));
}

TEST_F(UIContentTest, ValuesThatCannotBeUsedAreFixedWithOneWarningPerElement) {
  Load(R"({"objects": [
    {"name": "Volume", "components": [{"type": "Slider", "fields": {"minValue": 5, "maxValue": 1, "value": 9}}]},
    {"name": "Title", "components": [{"type": "Text", "fields": {"fontSize": -3}}]},
    {"name": "Bar", "components": [{"type": "Image", "fields": {
      "fillAmount": 2, "layout": {"size": [-10, 20], "anchor": [1.5, 0]}}}]},
    {"name": "Name", "components": [{"type": "InputField", "fields": {"characterLimit": 3, "text": "abcdef"}}]}
  ]})");
  EXPECT_EQ(log.Count(engine::Log::Level::Error), 0u);
  // One per element, not per value: the image has three unusable values, its fill amount, width
  // and horizontal anchor, yet warns once.
  EXPECT_EQ(log.Count(engine::Log::Level::Warning), 4u);
  EXPECT_TRUE(log.Contains("Image on 'Bar': "));

  auto& slider = Find<engine::Slider>();
  // The ends 5 and 1 are swapped first, then 9 is cut to the new top, 5.
  EXPECT_EQ(slider.minValue(), 1.0f);
  EXPECT_EQ(slider.maxValue(), 5.0f);
  EXPECT_EQ(slider.value(), 5.0f);
  EXPECT_EQ(Find<engine::Text>().fontSize(), engine::Text::kMinFontSize);
  auto& image = Find<engine::Image>();
  EXPECT_EQ(image.fillAmount(), 1.0f);
  // Only the unusable half of a pair changes: -10 becomes 0 while 20 stays.
  EXPECT_EQ(image.layout.size, glm::vec2(0.0f, 20.0f));
  EXPECT_EQ(image.layout.anchor, glm::vec2(1.0f, 0.0f));
  EXPECT_EQ(Find<engine::InputField>().text(), "abc");
}

}  // namespace
