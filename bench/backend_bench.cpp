// The bundled backend on loopback: leaderboard reads from concurrent clients over a board of 10,000
// players, and logins; and opening its store, empty in memory or the board's file (checked whole).
#include <benchmark/benchmark.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

#include <nlohmann/json.hpp>

#include "app/backend/Server.hpp"
#include "app/backend/SqliteStore.hpp"
#include "services/net/CurlTransport.hpp"
#include "support/TempDir.hpp"

namespace {

// Times HTTP requests against one in-process server on loopback, whose SQLite file is seeded
// before the server opens it. The benchmarks share the Backend made by the first call to
// TheBackend, and each makes that call before its timed loop so that the seeding stays out of the
// figures. LogIn trades a device name for a session ticket, and Post carries that ticket on the
// reads that follow.
constexpr int kPlayers = 10000;
constexpr const char* kTitle = "BENCH";

// One server for the whole program, its store filled once.
struct Backend {
  // Declared before the server so that it is destroyed after it, since members go in reverse order
  // and the database lies in this folder.
  TempDir folder;
  std::unique_ptr<backend::Server> server;

  Backend() {
    const auto file = folder.path() / "backend.sqlite";
    std::string error;
    {
      auto store = backend::SqliteStore::Open(file, error);
      for (int i = 0; i < kPlayers; ++i) {
        const auto player = store->LogIn(
            backend::Store::Credential::Device("bench-device-" + std::to_string(i)), true, 1700000000, error);
        store->UpdateStatistic(player->id, "highscore", (i * 7919) % 5000, backend::Aggregation::Max);
      }
    }
    backend::Server::Options options;
    options.database = file;
    options.titleId = kTitle;
    server = backend::Server::Start(options, error);
  }
};

Backend& TheBackend() {
  // Benchmark threads may arrive here together; a function-local static is built once, and the
  // others wait until it is ready.
  static Backend backend;
  return backend;
}

net::HttpResponse Post(net::CurlTransport& transport, const std::string& method, const nlohmann::json& body,
                       const std::string& ticket = {}) {
  static const std::atomic<bool> never{false};
  net::HttpRequest request;
  request.url = TheBackend().server->address() + "/Client/" + method;
  request.body = body.dump();
  request.headers = {{"Content-Type", "application/json"}};
  if (!ticket.empty()) request.headers.emplace_back("X-Authorization", ticket);
  return transport.Send(request, never);
}

std::string LogIn(net::CurlTransport& transport, const std::string& device) {
  const net::HttpResponse response =
      Post(transport, "LoginWithAndroidDeviceID",
           {{"TitleId", kTitle}, {"AndroidDeviceId", device}, {"CreateAccount", true}});
  // A reply without a ticket throws here, because a JSON null does not convert to a string, so no
  // benchmark goes on with an empty ticket.
  return nlohmann::json::parse(response.body)["data"]["SessionTicket"];
}

// Reads of the top three, each of 8 clients on its own kept-open connection.
void BM_LeaderboardReads(benchmark::State& state) {
  TheBackend();
  net::CurlTransport transport;
  const std::string ticket = LogIn(transport, "reader-" + std::to_string(state.thread_index()));
  const nlohmann::json body{{"StatisticName", "highscore"}, {"StartPosition", 0}, {"MaxResultsCount", 3}};
  for (auto _ : state) {
    const net::HttpResponse response = Post(transport, "GetLeaderboard", body, ticket);
    if (response.status != 200) state.SkipWithError("a read failed");
  }
  state.SetItemsProcessed(state.iterations());
}
// The threads spend much of their time waiting for answers, so the figures go by wall time and not
// CPU time.
BENCHMARK(BM_LeaderboardReads)->Threads(8)->UseRealTime()->MinTime(2.0);

// The player's own entry among 10,000.
void BM_AroundPlayerReads(benchmark::State& state) {
  TheBackend();
  net::CurlTransport transport;
  // Threads 0 to 7 log in as devices 4242 to 4249, which were all seeded, so each has an entry to
  // look around; device 4242 holds 2398.
  const std::string ticket = LogIn(transport, "bench-device-" + std::to_string(4242 + state.thread_index()));
  const nlohmann::json body{{"StatisticName", "highscore"}, {"MaxResultsCount", 1}};
  for (auto _ : state) {
    const net::HttpResponse response = Post(transport, "GetLeaderboardAroundPlayer", body, ticket);
    if (response.status != 200) state.SkipWithError("a read failed");
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AroundPlayerReads)->Threads(8)->UseRealTime()->MinTime(2.0);

// One login answered, a known device, on a kept-open connection: the time is the answer's.
void BM_Login(benchmark::State& state) {
  TheBackend();
  net::CurlTransport transport;
  int i = 0;
  for (auto _ : state) {
    // The index wraps from 9999 to 0, so each login meets a seeded device and none creates an
    // account.
    const net::HttpResponse response =
        Post(transport, "LoginWithAndroidDeviceID",
             {{"TitleId", kTitle}, {"AndroidDeviceId", "bench-device-" + std::to_string(i++ % kPlayers)}});
    if (response.status != 200) state.SkipWithError("a login failed");
  }
}
BENCHMARK(BM_Login)->Unit(benchmark::kMillisecond)->UseRealTime();

// Opening the store: a new one in memory, and the board's file of 10,000 players, which is checked whole
// (its integrity and every row's checksum) as it opens.
void BM_OpenStore(benchmark::State& state) {
  const std::filesystem::path file =
      state.range(0) == 0 ? std::filesystem::path(":memory:") : TheBackend().folder.path() / "backend.sqlite";
  std::string error;
  for (auto _ : state) {
    if (!backend::SqliteStore::Open(file, error)) state.SkipWithError(error.c_str());
  }
}
BENCHMARK(BM_OpenStore)->Arg(0)->Arg(kPlayers)->Unit(benchmark::kMicrosecond);

}  // namespace
