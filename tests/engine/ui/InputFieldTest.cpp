/*
 * Checks that ending an edit stores the text cut to the character limit and hands that same text
 * to the field's event list and to its code listeners, while setting the text directly tells
 * neither. The fixture wires one field to a Recorder through a dynamic call and to an
 * EndEditListener on the same object, so the tests compare the journal, the heard list and the
 * field's own text. A separate table drives the static cutting function without a world.
 */
#include "engine/ui/InputField.hpp"

#include <gtest/gtest.h>

#include <ostream>

#include "Recorder.hpp"
#include "engine/scene/Subscription.hpp"
#include "support/WorldTest.hpp"

namespace {

using uitest::DynamicCallOf;
using uitest::Recorder;

// Code listening to the field on its own object, while enabled.
class EndEditListener : public engine::Behaviour {
 public:
  std::vector<std::string> heard;
  bool retype = false;  // sets the field's text while it is being told

  static void Describe(engine::TypeBuilder<EndEditListener, engine::Behaviour>&) {}

 protected:
  void OnCreate() override { endEdit_.Follow(Field().OnEndEdit, &EndEditListener::Heard); }

 private:
  // Dereferenced without a check: the object must already hold an InputField when this component
  // is created.
  engine::InputField& Field() { return *GetComponent<engine::InputField>(); }
  void Heard(const std::string& text) {
    heard.push_back(text);
    // Runs inside EndEdit. SetText tells nobody, so this cannot call Heard again.
    if (retype) Field().SetText("Al");
  }
  engine::Subscription endEdit_{*this};
};

class InputFieldTest : public WorldTest {
 protected:
  InputFieldTest() {
    field.characterLimit = 5;
    field.onEndEdit.Add(DynamicCallOf(recorder, "Rename"));
  }

  // Members initialise in this order: the listener looks up the field on its object, so the field
  // has to be declared before it.
  engine::SceneObject& fieldObject = world().CreateObject("NameBox");
  engine::InputField& field = fieldObject.AddComponent<engine::InputField>();
  EndEditListener& listener = fieldObject.AddComponent<EndEditListener>();
  Recorder& recorder = world().CreateObject("Profile").AddComponent<Recorder>();
};

TEST_F(InputFieldTest, EndEditHandsTheEnteredTextCutToTheLimitToTheListAndTheListeners) {
  listener.retype = true;
  // Created second, so it subscribes after the listener that retypes.
  auto& later = fieldObject.AddComponent<EndEditListener>();
  EXPECT_TRUE(field.EndEdit("Alexander"));
  EXPECT_EQ(recorder.journal, (std::vector<std::string>{"Rename Alexa"}));
  EXPECT_EQ(listener.heard, (std::vector<std::string>{"Alexa"}));
  // A listener that changed the text did not change what the others were told.
  EXPECT_EQ(later.heard, (std::vector<std::string>{"Alexa"}));
  // "Alexander" was stored as "Alexa" before the listeners ran, so the "Al" set during the
  // callback is what remains.
  EXPECT_EQ(field.text(), "Al");
}

TEST_F(InputFieldTest, SetTextCutsButTellsNobody) {
  field.SetText("Bartholomew");
  EXPECT_EQ(field.text(), "Barth");
  EXPECT_TRUE(recorder.journal.empty());
  EXPECT_TRUE(listener.heard.empty());
}

TEST_F(InputFieldTest, FieldThatCannotBeEditedRefusesTheEdit) {
  field.interactable = false;
  EXPECT_FALSE(field.EndEdit("Bob"));
  // Restored so that the inactive object alone causes the second refusal.
  field.interactable = true;
  fieldObject.SetActive(false);
  EXPECT_FALSE(field.EndEdit("Bob"));
  EXPECT_EQ(field.text(), "");
  EXPECT_TRUE(recorder.journal.empty());
  EXPECT_TRUE(listener.heard.empty());
}

struct CutCase {
  const char* name;
  const char* text;
  int limit;
  const char* expected;
  friend void PrintTo(const CutCase& c, std::ostream* out) { *out << c.name; }
};

class CutTest : public testing::TestWithParam<CutCase> {};

TEST_P(CutTest, CountsCharactersNotBytes) {
  EXPECT_EQ(engine::InputField::CutToLimit(GetParam().text, GetParam().limit), GetParam().expected);
}

// "Zo\xC3\xAB!" is five bytes but four characters: a limit of 3 keeps four bytes, where counting
// bytes would split the last character. In the three-byte case a limit of 2 keeps six of nine
// bytes.
INSTANTIATE_TEST_SUITE_P(
    Cases, CutTest,
    testing::Values(CutCase{"NoLimit", "abcdef", 0, "abcdef"}, CutCase{"NegativeIsNoLimit", "abc", -2, "abc"},
                    CutCase{"Shorter", "ab", 3, "ab"}, CutCase{"Exactly", "abc", 3, "abc"},
                    CutCase{"Longer", "abcdef", 3, "abc"},
                    CutCase{"TwoByteCharacterKept", "Zo\xC3\xAB!", 3, "Zo\xC3\xAB"},
                    CutCase{"ThreeByteCharacters", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", 2,
                            "\xE6\x97\xA5\xE6\x9C\xAC"},
                    CutCase{"Empty", "", 3, ""}),
    [](const testing::TestParamInfo<CutCase>& named) { return std::string(named.param.name); });

}  // namespace
