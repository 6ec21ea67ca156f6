// The bundled backend under load: 10,000 players stored, 8 clients on loopback, each on its own
// kept-open connection, for 30 seconds (SKIRMISH_LOAD_SECONDS to change it), mixing reads of the top
// of the board and of the board around the player with score submissions. Afterwards every player's
// best score must be the highest of what was stored and what was submitted for it: an error answer or
// a lost write fails the run. Prints reads and writes per second and the latencies.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/backend/Server.hpp"
#include "app/backend/SqliteStore.hpp"
#include "services/net/CurlTransport.hpp"
#include "support/TempDir.hpp"

namespace {

using Clock = std::chrono::steady_clock;

// Clients take players 0 to kClients * kPlayersPerClient - 1, here 0 to 399, so this must not be
// smaller than that product: FillStore gives scores only to players below kPlayers.
constexpr int kPlayers = 10000;
constexpr int kClients = 8;
constexpr int kPlayersPerClient = 50;  // each client submits for players of its own
constexpr const char* kTitle = "LOAD";
constexpr const char* kStatistic = "highscore";

// Spreads the players over scores 0 to 4999: player 1 gets 2919, player 2 gets 15838 % 5000 = 838.
// FillStore and LoadClient both call it, so the expected scores start from what was stored.
int32_t SeededScore(int player) {
  return (player * 7919) % 5000;
}

// FillStore creates the accounts under these ids and LoadClient logs in with them, so both must
// build the same string.
std::string DeviceOf(int player) {
  return "load-device-" + std::to_string(player);
}

// What one client did and saw.
struct ClientTally {
  int64_t reads = 0;
  int64_t writes = 0;
  int64_t errors = 0;
  std::string firstError;
  std::vector<float> latencyMs;
  // Holds the higher of the seeded score and the accepted submissions. A player without an
  // accepted submission has no entry.
  std::map<std::string, int32_t> bestSubmitted;  // by player id
};

class LoadClient {
 public:
  // Client 2, for example, takes players 100 to 149. As no two clients share a player, each can
  // work out its players' final scores without asking the others. The seed differs by client but
  // is the same on every run.
  LoadClient(std::string address, int index) : address_(std::move(address)), random_(1234 + index) {
    for (int i = 0; i < kPlayersPerClient; ++i) {
      const int player = index * kPlayersPerClient + i;
      const nlohmann::json answer =
          Call("LoginWithAndroidDeviceID", {{"TitleId", kTitle}, {"AndroidDeviceId", DeviceOf(player)}}, {});
      // A failed login leaves the player out, and the caller notices by comparing players() with
      // kPlayersPerClient.
      if (!answer.contains("data")) continue;
      players_.push_back({answer["data"]["SessionTicket"], answer["data"]["PlayFabId"], SeededScore(player)});
    }
  }

  size_t players() const { return players_.size(); }

  // Reads and writes until `end`: about 45% top reads, 35% reads around the player, 20% submissions.
  void Run(Clock::time_point end) {
    const nlohmann::json top{{"StatisticName", kStatistic}, {"StartPosition", 0}, {"MaxResultsCount", 3}};
    const nlohmann::json around{{"StatisticName", kStatistic}, {"MaxResultsCount", 1}};
    std::uniform_int_distribution<int> mix(0, 99);
    // Needs at least one player: with none, size() - 1 would wrap round to a huge index.
    std::uniform_int_distribution<size_t> who(0, players_.size() - 1);
    // The range reaches past the highest seeded score, 4999, so some submissions raise a best
    // score and others fall below it.
    std::uniform_int_distribution<int32_t> score(0, 10000);
    // The time is checked only between requests, so one begun just before the end is still
    // finished and counted.
    while (Clock::now() < end) {
      Player& player = players_[who(random_)];
      const int roll = mix(random_);
      if (roll < 45) {
        Timed("GetLeaderboard", top, player.ticket, tally.reads);
      } else if (roll < 80) {
        Timed("GetLeaderboardAroundPlayer", around, player.ticket, tally.reads);
      } else {
        const int32_t value = score(random_);
        const nlohmann::json body{{"Statistics", {{{"StatisticName", kStatistic}, {"Value", value}}}}};
        if (Timed("UpdatePlayerStatistics", body, player.ticket, tally.writes)) {
          // The first accepted submission starts the entry from the seeded score; later ones find
          // it there. With a seed of 2919, submitting 1200 leaves 2919 and then 7000 makes it
          // 7000.
          int32_t& best = tally.bestSubmitted.try_emplace(player.id, player.seeded).first->second;
          best = std::max(best, value);
        }
      }
    }
  }

  // Written only by the thread in Run, and read by others after that thread is joined, so it needs
  // no lock.
  ClientTally tally;

 private:
  struct Player {
    std::string ticket;
    std::string id;
    int32_t seeded;
  };

  bool Timed(const std::string& method, const nlohmann::json& body, const std::string& ticket,
             int64_t& count) {
    const Clock::time_point start = Clock::now();
    const net::HttpResponse response = Send(method, body, ticket);
    // Error answers are timed too, so the percentiles cover every request made by Run. Logins go
    // through Call and are left out.
    tally.latencyMs.push_back(std::chrono::duration<float, std::milli>(Clock::now() - start).count());
    if (response.status == 200) {
      ++count;
      return true;
    }
    // Only the first error's text is kept; the later ones are just counted.
    if (tally.errors++ == 0)
      tally.firstError =
          method + ": HTTP " + std::to_string(response.status) + " " + response.failure + " " + response.body;
    return false;
  }

  net::HttpResponse Send(const std::string& method, const nlohmann::json& body, const std::string& ticket) {
    static const std::atomic<bool> never{false};
    net::HttpRequest request;
    request.url = address_ + "/Client/" + method;
    request.body = body.dump();
    request.headers = {{"Content-Type", "application/json"}};
    if (!ticket.empty()) request.headers.emplace_back("X-Authorization", ticket);
    return transport_.Send(request, never);
  }

  nlohmann::json Call(const std::string& method, const nlohmann::json& body, const std::string& ticket) {
    const net::HttpResponse response = Send(method, body, ticket);
    // With exceptions off, a body that is not JSON gives a discarded value, in which
    // contains("data") is false, so the constructor skips that player instead of throwing.
    return nlohmann::json::parse(response.body, nullptr, false);
  }

  std::string address_;
  net::CurlTransport transport_;
  std::mt19937 random_;
  std::vector<Player> players_;
};

// atof gives 0 for text that is no number, so such text falls back to 30 seconds, as do zero and
// negative values.
double LoadSeconds() {
  const char* asked = std::getenv("SKIRMISH_LOAD_SECONDS");
  const double seconds = asked != nullptr ? std::atof(asked) : 30.0;
  return seconds > 0 ? seconds : 30.0;
}

// Reorders the caller's values, which is harmless to later calls as none is lost. The index is
// rounded down: of 5 values, 0.50 picks index 2 and 0.99 picks index 3 (3.96), not the highest.
float Percentile(std::vector<float>& values, double fraction) {
  if (values.empty()) return 0;
  const auto at = static_cast<size_t>(fraction * static_cast<double>(values.size() - 1));
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(at), values.end());
  return values[at];
}

// The store the server runs on, filled before it starts.
void FillStore(const std::filesystem::path& file) {
  std::string error;
  std::unique_ptr<backend::Store> store = backend::SqliteStore::Open(file, error);
  for (int i = 0; i < kPlayers; ++i) {
    const auto player =
        store->LogIn(backend::Store::Credential::Device(DeviceOf(i)), true, 1700000000, error);
    store->UpdateStatistic(player->id, kStatistic, SeededScore(i), backend::Aggregation::Max);
  }
}

// Every best score submitted is what the store holds for its player now.
int64_t LostWrites(const std::filesystem::path& file,
                   const std::vector<std::unique_ptr<LoadClient>>& clients) {
  std::string error;
  std::unique_ptr<backend::Store> store = backend::SqliteStore::Open(file, error);
  int64_t lost = 0;
  for (const auto& client : clients) {
    for (const auto& [player, best] : client->tally.bestSubmitted) {
      const std::vector<backend::Store::Entry> own = store->Around(kStatistic, player, 1);
      // A missing row counts as lost, and so does a value above the expected one, not just one
      // below.
      if (own.empty() || own.front().value != best) ++lost;
    }
  }
  return lost;
}

void BM_BackendUnderMixedLoad(benchmark::State& state) {
  for (auto _ : state) {
    // Declared first so that it is destroyed last, after the server and clients, also on the early
    // returns.
    TempDir folder;
    const std::filesystem::path file = folder.path() / "backend.sqlite";
    FillStore(file);
    backend::Server::Options options;
    options.database = file;
    options.titleId = kTitle;
    std::string error;
    std::unique_ptr<backend::Server> server = backend::Server::Start(options, error);
    if (!server) {
      state.SkipWithError(("the backend did not start: " + error).c_str());
      return;
    }
    std::vector<std::unique_ptr<LoadClient>> clients;
    for (int i = 0; i < kClients; ++i) {
      clients.push_back(std::make_unique<LoadClient>(server->address(), i));
      if (clients.back()->players() != kPlayersPerClient) {
        state.SkipWithError("a client's players could not log in");
        return;
      }
    }

    const double seconds = LoadSeconds();
    // Taken after all the logins, so they do not count towards the rates.
    const Clock::time_point start = Clock::now();
    const Clock::time_point end =
        start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    std::vector<std::thread> threads;
    // The threads hold references to the vector's elements, so it must not change until they are
    // joined.
    for (auto& client : clients)
      threads.emplace_back([&client, end] { client->Run(end); });
    for (std::thread& thread : threads)
      thread.join();
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    // The server is gone before LostWrites opens the file, so the check sees what was really
    // stored.
    server.reset();

    ClientTally all;
    for (const auto& client : clients) {
      all.reads += client->tally.reads;
      all.writes += client->tally.writes;
      all.errors += client->tally.errors;
      if (all.firstError.empty()) all.firstError = client->tally.firstError;
      all.latencyMs.insert(all.latencyMs.end(), client->tally.latencyMs.begin(),
                           client->tally.latencyMs.end());
    }
    const int64_t lost = LostWrites(file, clients);
    const float p50 = Percentile(all.latencyMs, 0.50);
    const float p99 = Percentile(all.latencyMs, 0.99);
    const float most =
        all.latencyMs.empty() ? 0 : *std::max_element(all.latencyMs.begin(), all.latencyMs.end());
    state.counters["reads/s"] = static_cast<double>(all.reads) / elapsed;
    state.counters["writes/s"] = static_cast<double>(all.writes) / elapsed;
    state.counters["p50_ms"] = p50;
    state.counters["p99_ms"] = p99;
    state.counters["max_ms"] = most;
    state.counters["errors"] = static_cast<double>(all.errors);
    state.counters["lost_writes"] = static_cast<double>(lost);
    std::printf(
        "backend under load: %d clients, %.1f s: %.0f reads/s, %.0f writes/s, latency p50 %.2f ms, p99 %.2f "
        "ms, max %.2f ms; %lld error answers, %lld lost writes\n",
        kClients, elapsed, static_cast<double>(all.reads) / elapsed,
        static_cast<double>(all.writes) / elapsed, p50, p99, most, static_cast<long long>(all.errors),
        static_cast<long long>(lost));
    // Comes after the printing, so a failed run still shows its figures.
    if (all.errors > 0) state.SkipWithError(("an error answer: " + all.firstError).c_str());
    if (lost > 0) state.SkipWithError("a submitted best score is not in the store");
  }
}
// One iteration already lasts the whole load time. Real time is used because the work happens on
// other threads.
BENCHMARK(BM_BackendUnderMixedLoad)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
