#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/platform/Platform.hpp"
#include "engine/platform/Preferences.hpp"
#include "engine/scene/Subscription.hpp"
#include "engine/ui/Text.hpp"
#include "game/GameTest.hpp"
#include "game/ThisGame/online/PlayFabManager.hpp"

// Hears both backend events and keeps them in order: "login true", "username".
class OnlineListener : public engine::Behaviour {
 public:
  std::vector<std::string> heard;
  static void Describe(engine::TypeBuilder<OnlineListener, engine::Behaviour>&) {}

 private:
  void LoginHandler(bool success) { heard.push_back(success ? "login true" : "login false"); }
  void UsernameHandler() { heard.emplace_back("username"); }

  engine::Subscription login_{*this, PlayFabManager::OnPlayfabLogin, &OnlineListener::LoginHandler};
  engine::Subscription username_{*this, PlayFabManager::OnUsernameChange, &OnlineListener::UsernameHandler};
};

// The manager over the recording backend client, with helpers that answer its calls.
class OnlineTest : public GameTest {
 protected:
  PlayFabManager& Manager() { return PlayFabManager::Instance(); }
  std::string DeviceId() { return world().Get<engine::Platform>().DeviceUniqueIdentifier(); }
  engine::Preferences& Preferences() { return world().Get<engine::Preferences>(); }

  int Last(std::string_view name) { return backend().Last(name); }
  // Starts the manager and lets its login succeed; the login-time name update stays unanswered.
  void LogIn() {
    Manager();
    Tick();
    ASSERT_GE(Last("LoginWithAndroidDeviceID"), 0);
    backend().Succeed(static_cast<size_t>(Last("LoginWithAndroidDeviceID")),
                      {{"SessionTicket", "ticket"}, {"PlayFabId", "ME"}});
    Tick();
    ASSERT_TRUE(PlayFabManager::isLoggedIn);
  }
  void FailLogin() {
    Manager();
    Tick();
    backend().Fail(static_cast<size_t>(Last("LoginWithAndroidDeviceID")),
                   Error(protocol::ErrorCode::NotAuthorized));
    Tick();
  }
  static playfab::PlayFabError Error(protocol::ErrorCode code, int httpCode = 400,
                                     std::string message = "the backend says no") {
    return playfab::PlayFabError::Of("/Client/Call", code, httpCode, std::move(message));
  }

  // An inactive object with a text child per name under a content child, so that fields can be set
  // before it comes to life.
  engine::SceneObject& Screen(const std::string& name) {
    engine::SceneObject& screen = world().CreateObject(name);
    screen.SetActive(false);
    world().CreateObject("Content", &screen);
    world().CreateObject("Spinner", &screen);
    return screen;
  }
  engine::Text& TextOn(engine::SceneObject& screen, const std::string& name) {
    return world()
        .CreateObject(name, &screen.transform().GetChild(0).sceneObject())
        .AddComponent<engine::Text>();
  }
  static engine::SceneObject& Content(engine::SceneObject& screen) {
    return screen.transform().GetChild(0).sceneObject();
  }
  static engine::SceneObject& Spinner(engine::SceneObject& screen) {
    return screen.transform().GetChild(1).sceneObject();
  }

  static nlohmann::json Board(std::vector<nlohmann::json> entries) {
    return {{"Leaderboard", entries}, {"Version", 0}};
  }
  static nlohmann::json Entry(std::string name, int value, int position) {
    nlohmann::json entry{
        {"PlayFabId", "P" + std::to_string(position)}, {"StatValue", value}, {"Position", position}};
    if (!name.empty()) entry["DisplayName"] = name;
    return entry;
  }
};
