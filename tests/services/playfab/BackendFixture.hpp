#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include "app/backend/Server.hpp"
#include "engine/platform/Settings.hpp"
#include "services/playfab/Backend.hpp"
#include "services/playfab/HttpClient.hpp"
#include "support/TempDir.hpp"
#include "support/WorldTest.hpp"

// The bundled backend in this process on a free loopback port, and a world whose backend client
// talks to it with a short time limit.
class BackendFixture : public WorldTest {
 protected:
  static constexpr const char* kTitle = "TESTTITLE";

  BackendFixture() { StartServer(); }
  ~BackendFixture() override { server.reset(); }

  void StartServer(std::optional<backend::HttpServer::Tls> tls = {}) {
    backend::Server::Options options;
    options.tls = std::move(tls);
    options.database = storeDir.path() / "backend.sqlite";
    options.titleId = kTitle;
    options.analyticsGameKey = "gamekey0123456789abcdef0123456789";
    options.analyticsSecretKey = "secret0123456789abcdef0123456789abcdef01";
    std::string error;
    server = backend::Server::Start(options, error);
    ASSERT_TRUE(server) << error;
  }

  // The client of the world, made from settings that name the server.
  playfab::Client& Client() {
    if (!configured_) {
      engine::Settings& settings = world().Get<engine::Settings>();
      settings.Set(playfab::Backend::kUrlSetting, server->address());
      settings.Set(playfab::Backend::kTitleIdSetting, std::string(kTitle));
      settings.Set(playfab::Backend::kTimeoutSetting, 2.0);
      configured_ = true;
    }
    return world().Get<playfab::Backend>().client();
  }

  // Steps frames until `done` holds; real time passes meanwhile, since the server answers in it.
  bool TickUntil(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(5)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      Tick();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }

  // Calls `call` with handlers that keep the outcome, and waits for it.
  template <class Result, class Call>
  std::pair<std::optional<Result>, std::optional<playfab::PlayFabError>> Await(Call call) {
    std::optional<Result> result;
    std::optional<playfab::PlayFabError> error;
    call([&](const Result& r) { result = r; }, [&](const playfab::PlayFabError& e) { error = e; });
    EXPECT_TRUE(TickUntil([&] { return result || error; })) << "no answer";
    return {result, error};
  }

  protocol::LoginResult LogIn(const std::string& device) {
    protocol::LoginWithAndroidDeviceIDRequest request;
    request.TitleId = kTitle;
    request.AndroidDeviceId = device;
    request.CreateAccount = true;
    auto [result, error] = Await<protocol::LoginResult>(
        [&](auto ok, auto fail) { Client().LoginWithAndroidDeviceID(request, ok, fail); });
    EXPECT_TRUE(result) << (error ? error->GenerateErrorReport() : "");
    return result.value_or(protocol::LoginResult{});
  }

  TempDir storeDir;
  std::unique_ptr<backend::Server> server;

 private:
  bool configured_ = false;
};
