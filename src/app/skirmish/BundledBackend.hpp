#pragma once

#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <string_view>
#include <thread>

#include "app/backend/Server.hpp"
#include "app/skirmish/CommandLine.hpp"
#include "engine/platform/Settings.hpp"
#include "protocol/DefaultTitle.hpp"

namespace engine {
class World;
}

namespace app {

// Which game backend the run talks to: --backend, else the settings' backendUrl or titleId, else the
// backend bundled with the game, started here in this process on a free loopback port with its
// store in the data folder, so that leaderboards work on a first run without a network.
//
// The bundled backend starts on its own thread (opening its store takes longer than a frame), so
// that nothing the game shows waits for it. Until it is up the settings name it by a stand-in
// address, and the world's requests to that address wait for it as they would for a slow network.
class BundledBackend {
 public:
  static constexpr std::string_view kTitleId = protocol::kDefaultTitleId;
  static constexpr std::string_view kStoreFile = "backend.sqlite";
  // What the settings name the backend by. The ".invalid" domain names no host anywhere, so a
  // request that reached the network with it would find nothing.
  static constexpr std::string_view kStandIn = "http://bundled-backend.invalid";

  using Starter =
      std::function<std::unique_ptr<backend::Server>(backend::Server::Options, std::string& error)>;

  // Puts the backend's address in the settings, and the title id it serves where the settings name
  // none: a backend named by its address alone is one of ours (skirmish-backend), which serves
  // kTitleId unless told otherwise. Nothing when an outside backend is named. Otherwise the bundled
  // one is starting, and lives as long as the returned handle, which must outlive the world; when it
  // cannot start an error line says why and the game plays logged out. `start` starts the server
  // (tests hold it back). With `verify` (the game program, which can play replays) the backend
  // verifies challenge scores with this very program in its verify mode.
  static std::unique_ptr<BundledBackend> Configure(engine::Settings& settings, const CommandLine& line,
                                                   const std::filesystem::path& dataDir,
                                                   Starter start = backend::Server::Start,
                                                   bool verify = false);
  ~BundledBackend();
  BundledBackend(const BundledBackend&) = delete;
  BundledBackend& operator=(const BundledBackend&) = delete;

  // Lets the world's requests to the stand-in wait for the backend and then go to it.
  void Connect(engine::World& world) const;
  // Waits for the start; the server, or null when it could not start.
  backend::Server* server();

 private:
  // Challenge scores verified by this program in its verify mode, where the machine can give the
  // verifier its limits.
  static void AddVerifier(backend::Server::Options& options);
  BundledBackend(backend::Server::Options options, Starter start);

  std::promise<std::string> promised_;
  std::shared_future<std::string> address_;
  std::unique_ptr<backend::Server> server_;  // written by the thread, read once it has ended
  std::thread thread_;
};

}  // namespace app
