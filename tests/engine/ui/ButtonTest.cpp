/*
 * Checks what a click on a button runs, when it is refused and what happens if the button goes
 * away during it. A click first invokes the button's list of stored calls, then publishes the
 * event that code subscribes to. Both write into one recorder's journal, so its order shows the
 * path of the click.
 */
#include "engine/ui/Button.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include "Recorder.hpp"
#include "engine/scene/Subscription.hpp"
#include "support/WorldTest.hpp"

namespace {

using uitest::CallOf;
using uitest::Recorder;

// Code listening to the button on its own object, the way game screens do: while enabled.
class ClickListener : public engine::Behaviour {
 public:
  engine::Ref<Recorder> recorder;

  static void Describe(engine::TypeBuilder<ClickListener, engine::Behaviour>&) {}

 protected:
  void OnCreate() override {
    // OnClick is the event for code, unlike onClick, the list of stored calls. The result of
    // GetComponent is used directly, so the button has to be on the object before this component.
    click_.Follow(GetComponent<engine::Button>()->OnClick, &ClickListener::Clicked);
  }

 private:
  void Clicked() {
    if (recorder) recorder->journal.push_back("listener");
  }
  engine::Subscription click_{*this};
};

class ButtonTest : public WorldTest {
 protected:
  ButtonTest() {
    // The constructor body runs after all the members below are initialised, so the recorder
    // exists by now. Every test therefore starts with one "Count" in the list.
    button.onClick.Add(CallOf(recorder, "Count"));
    listener.recorder = recorder;
  }

  // Members are initialised in the order of declaration, and each one here builds on those above:
  // the button's object needs the canvas, and the listener needs the button.
  engine::SceneObject& canvas = world().CreateObject("Canvas");
  engine::SceneObject& buttonObject = world().CreateObject("Play", &canvas);
  engine::Button& button = buttonObject.AddComponent<engine::Button>();
  ClickListener& listener = buttonObject.AddComponent<ClickListener>();
  Recorder& recorder = world().CreateObject("Menu").AddComponent<Recorder>();
};

TEST_F(ButtonTest, ClickRunsTheListInOrderThenTheCodeListeners) {
  button.onClick.Add(CallOf(recorder, "Add", 2.5f));
  EXPECT_TRUE(button.Click());
  EXPECT_EQ(recorder.journal, (std::vector<std::string>{"Count", "Add 2.5", "listener"}));

  listener.SetEnabled(false);  // unsubscribes
  recorder.journal.clear();
  EXPECT_TRUE(button.Click());
  EXPECT_EQ(recorder.journal, (std::vector<std::string>{"Count", "Add 2.5"}));
}

TEST_F(ButtonTest, ACallOfTheListThatThrowsIsAnErrorLineAndTheClickGoesOn) {
  button.onClick.Add(CallOf(recorder, "Fail"));
  button.onClick.Add(CallOf(recorder, "Count"));
  EXPECT_TRUE(button.Click());
  // The first "Count" comes from the fixture and the second was added after the failing call, so
  // the throw stops neither the rest of the list nor the listener.
  EXPECT_EQ(recorder.journal, (std::vector<std::string>{"Count", "Count", "listener"}));
  EXPECT_TRUE(log.Contains("event list: the call of Fail threw: the recorder jammed"));
}

TEST_F(ButtonTest, ClickIsAnOperationEventListsCanCall) {
  engine::EventList other;
  other.Add(CallOf(button, "Click"));
  other.Invoke();
  EXPECT_EQ(recorder.journal, (std::vector<std::string>{"Count", "listener"}));
}

struct RefusalCase {
  const char* name;
  // Makes the button unclickable (off) or undoes it; the canvas is the button's parent.
  std::function<void(engine::Button&, engine::SceneObject& canvas, bool off)> set;
  friend void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.name; }
};

class ButtonRefusalTest : public ButtonTest, public testing::WithParamInterface<RefusalCase> {};

TEST_P(ButtonRefusalTest, RefusedClickDoesNothingAndTheButtonWorksAgainOnceRestored) {
  GetParam().set(button, canvas, true);
  EXPECT_FALSE(button.Click());
  // An empty journal shows that the refusal comes before both the list and the event, as either
  // would have left an entry.
  EXPECT_TRUE(recorder.journal.empty());

  GetParam().set(button, canvas, false);
  EXPECT_TRUE(button.Click());
  EXPECT_EQ(recorder.journal, (std::vector<std::string>{"Count", "listener"}));
}

// The cases cover the button's own flag, the component, its object and the object's parent. The
// names become part of the test names, where googletest takes only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, ButtonRefusalTest,
    testing::Values(RefusalCase{"NotInteractable", [](engine::Button& b, engine::SceneObject&,
                                                      bool off) { b.interactable = !off; }},
                    RefusalCase{"Disabled", [](engine::Button& b, engine::SceneObject&,
                                               bool off) { b.SetEnabled(!off); }},
                    RefusalCase{"ObjectInactive", [](engine::Button& b, engine::SceneObject&,
                                                     bool off) { b.sceneObject().SetActive(!off); }},
                    RefusalCase{"ParentInactive", [](engine::Button&, engine::SceneObject& c,
                                                     bool off) { c.SetActive(!off); }}),
    [](const testing::TestParamInfo<RefusalCase>& named) { return std::string(named.param.name); });

TEST_F(ButtonTest, ButtonDestroyedByItsOwnListStopsThere) {
  auto& vanisher = buttonObject.AddComponent<Recorder>();
  // The vanisher sits on the button's own object and is called second of three, while the click is
  // still walking through the list.
  button.onClick.Add(CallOf(vanisher, "Vanish"));
  button.onClick.Add(CallOf(recorder, "Count"));
  const engine::Ref<engine::Button> handle(button);

  EXPECT_TRUE(button.Click());
  // The handle is empty before any tick, so the button went during the click and its reference
  // must not be used from here on.
  EXPECT_FALSE(handle);
  // The list had been copied, so its later calls still ran; the listener went with the button.
  EXPECT_EQ(recorder.journal, (std::vector<std::string>{"Count", "Count"}));
  // Runs a frame after the destruction, so that anything the world still held of the button would
  // be met here.
  Tick();
}

}  // namespace
