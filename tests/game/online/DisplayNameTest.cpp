/*
 * Checks the screen on which a player changes the display name, over the recording backend client.
 * A test logs in or fails the login, builds the screen, calls UpdateDisplayName, then answers the
 * recorded call by its index and runs a frame before it looks at the texts, the spinner and the
 * stored username. The login leaves a name update of its own open, so the screen's call has to be
 * taken as the newest one of that name.
 */
#include "game/ThisGame/online/DisplayName.hpp"

#include "game/online/OnlineTest.hpp"

namespace {

class DisplayNameTest : public OnlineTest {
 protected:
  // The fields are set while the screen is still inactive, and SetActive comes last so that its
  // enabling code finds them filled. The old status text is there to show that enabling clears it.
  DisplayName& MakeScreen() {
    engine::SceneObject& screen = Screen("NameScreen");
    placeholder = &TextOn(screen, "Placeholder");
    status = &TextOn(screen, "Status");
    status->SetText("old status");
    DisplayName& name = screen.AddComponent<DisplayName>();
    name.placeHolder = *placeholder;
    name.statusText = *status;
    name.spinner = Spinner(screen);
    spinner = &Spinner(screen);
    screen.SetActive(true);
    return name;
  }

  engine::Text* placeholder = nullptr;
  engine::Text* status = nullptr;
  engine::SceneObject* spinner = nullptr;
};

TEST_F(DisplayNameTest, WhileLoggedOutItSaysSoAndSendsNothing) {
  FailLogin();
  DisplayName& name = MakeScreen();
  EXPECT_EQ(placeholder->text(), "Player_" + DeviceId().substr(0, 6));
  EXPECT_EQ(status->text(), "") << "cleared when enabled";
  const size_t calls = backend().calls().size();
  name.UpdateDisplayName("Newcomer");
  EXPECT_EQ(status->text(), "You are not logged in.");
  EXPECT_EQ(backend().calls().size(), calls);
  EXPECT_FALSE(spinner->activeSelf());
}

TEST_F(DisplayNameTest, AnAcceptedNameIsStoredShownAndAnnounced) {
  LogIn();
  OnlineListener& listener = world().CreateObject("Listener").AddComponent<OnlineListener>();
  DisplayName& name = MakeScreen();
  name.UpdateDisplayName("  Spaced Out ");
  const auto call = static_cast<size_t>(Last("UpdateUserTitleDisplayName"));
  EXPECT_EQ(backend().calls()[call].request["DisplayName"], "  Spaced Out ") << "sent as entered";
  EXPECT_TRUE(spinner->activeSelf());
  status->SetText("stale");
  backend().Succeed(call, {{"DisplayName", "Spaced Out"}});
  Tick();
  EXPECT_EQ(Preferences().GetString("username"), "Spaced Out");
  EXPECT_EQ(placeholder->text(), "Spaced Out");
  EXPECT_EQ(status->text(), "");
  EXPECT_FALSE(spinner->activeSelf());
  EXPECT_EQ(listener.heard, std::vector<std::string>{"username"});
}

TEST_F(DisplayNameTest, ARefusedNameShowsTheBackendsMessageAndKeepsTheOldName) {
  Preferences().SetString("username", "Keeper");
  LogIn();
  DisplayName& name = MakeScreen();
  name.UpdateDisplayName("Taken");
  // Changed by hand so that the return to Keeper can be seen.
  placeholder->SetText("Taken");
  log.Clear();
  backend().Fail(static_cast<size_t>(Last("UpdateUserTitleDisplayName")),
                 Error(protocol::ErrorCode::NameNotAvailable, 400, "Name not available"));
  Tick();
  EXPECT_EQ(status->text(), "Name not available");
  EXPECT_EQ(placeholder->text(), "Keeper");
  EXPECT_FALSE(spinner->activeSelf());
  EXPECT_EQ(log.texts(engine::Log::Level::Warning).back(), "Name not available")
      << "after the manager's line on the call";
  EXPECT_EQ(log.Count(engine::Log::Level::Error), 0u);
  EXPECT_EQ(Preferences().GetString("username"), "Keeper");
}

TEST_F(DisplayNameTest, AnAnswerForADestroyedScreenIsDropped) {
  LogIn();
  DisplayName& name = MakeScreen();
  name.UpdateDisplayName("Gone");
  // The call is still open when its screen goes. The login's own name update was never answered,
  // so a stored username could come only from this answer.
  engine::DestroyImmediate(name.sceneObject());
  backend().Succeed(static_cast<size_t>(Last("UpdateUserTitleDisplayName")), {{"DisplayName", "Gone"}});
  Tick();
  EXPECT_FALSE(Preferences().HasKey("username"));
  EXPECT_EQ(log.Count(engine::Log::Level::Error), 0u);
}

}  // namespace
