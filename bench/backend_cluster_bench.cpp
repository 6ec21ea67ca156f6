// The shared backend under load: 1,000,000 players on one board in PostgreSQL (SKIRMISH_LOAD_PLAYERS to
// change it), their ranks in Redis, four skirmish-backend processes behind HAProxy as
// scripts/backend-cluster starts them, and 32 clients on loopback, each on its own kept-open connection,
// mixing reads of the board's top (40%) and of the board around the player (40%) with score
// submissions (20%) for 60 seconds (SKIRMISH_LOAD_SECONDS). Then the same load against one process on
// a SQLite file holding the same players, as a ratio. Before each, reads around the player alone at
// 10,000, 100,000 and all the players, to show what a rank costs as the board grows. PostgreSQL waits
// for the disk on every commit. Every best score submitted must afterwards be what the store holds
// for its player; an error answer or a lost write is counted and fails the run. Each figure comes
// with the machine's load average, since other work shares its cores.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/backend/PgConnection.hpp"
#include "app/backend/SqliteStore.hpp"
#include "app/backend/Store.hpp"
#include "app/backend/StoreOpener.hpp"
#include "engine/platform/sqlite/RowChecksum.hpp"
#include "support/BackendProcess.hpp"
#include "support/DatabaseServers.hpp"
#include "support/RawClient.hpp"
#include "support/SpawnedProgram.hpp"
#include "support/TempDir.hpp"

#ifndef SKIRMISH_BACKEND_CLUSTER
#define SKIRMISH_BACKEND_CLUSTER "scripts/backend-cluster"
#endif

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kClients = 32;
constexpr int kPlayersPerClient = 50;  // each client logs in players of its own, and submits for them
constexpr const char* kBackends = "4";
constexpr const char* kTitle = "LOAD";
constexpr auto kAroundSeconds = 10.0;
constexpr std::array<int64_t, 2> kSmallerBoards{10000, 100000};

int64_t FromEnvironment(const char* name, int64_t otherwise) {
  const char* given = std::getenv(name);
  const int64_t value = given != nullptr ? std::atoll(given) : 0;
  return value > 0 ? value : otherwise;
}

int64_t Players() {
  return std::max<int64_t>(FromEnvironment("SKIRMISH_LOAD_PLAYERS", 1000000), kClients * kPlayersPerClient);
}

// Players are numbered from 1; their seeded scores tie in groups, as a real board's do.
int32_t SeededScore(int64_t player) {
  return static_cast<int32_t>((player * 7919) % 5000);
}

std::string DeviceOf(int64_t player) {
  return "load-device-" + std::to_string(player);
}

std::string LoadAverage() {
  std::array<double, 3> load{};
  getloadavg(load.data(), 3);
  std::array<char, 64> text{};
  std::snprintf(text.data(), text.size(), "%.1f %.1f %.1f", load[0], load[1], load[2]);
  return text.data();
}

enum Call { kTop, kAround, kSubmit, kCalls };
constexpr std::array<const char*, kCalls> kCallNames{"top", "around", "submit"};

// The shares of the calls, in percent.
struct Mix {
  int top;
  int around;
};

float Percentile(std::vector<float>& values, double fraction) {
  if (values.empty()) return 0;
  const auto at = static_cast<size_t>(fraction * static_cast<double>(values.size() - 1));
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(at), values.end());
  return values[at];
}

// What the clients of one run did and saw.
struct Tally {
  std::array<int64_t, kCalls> answered{};
  std::array<std::vector<float>, kCalls> latencyMs;
  int64_t errors = 0;
  std::string firstError;
  std::map<std::string, int32_t> bestSubmitted;  // by player id

  void Add(const Tally& other) {
    for (int call = 0; call < kCalls; ++call) {
      answered[call] += other.answered[call];
      latencyMs[call].insert(latencyMs[call].end(), other.latencyMs[call].begin(),
                             other.latencyMs[call].end());
    }
    errors += other.errors;
    if (firstError.empty()) firstError = other.firstError;
    bestSubmitted.insert(other.bestSubmitted.begin(), other.bestSubmitted.end());
  }
};

class LoadClient {
 public:
  LoadClient(int port, int index)
      : port_(port), connection_(std::make_unique<RawClient>(port)), random_(4321 + index) {
    for (int i = 0; i < kPlayersPerClient; ++i) {
      const int64_t player = 1 + index * kPlayersPerClient + i;
      const auto [status, body] =
          Send("LoginWithAndroidDeviceID", {{"TitleId", kTitle}, {"AndroidDeviceId", DeviceOf(player)}}, "");
      if (status != 200) continue;
      players_.push_back({body["data"]["SessionTicket"], body["data"]["PlayFabId"], SeededScore(player)});
    }
  }

  bool ready() const { return players_.size() == kPlayersPerClient; }

  void Run(Clock::time_point end, Mix mix) {
    const nlohmann::json top{{"StatisticName", "highscore"}, {"StartPosition", 0}, {"MaxResultsCount", 3}};
    const nlohmann::json around{{"StatisticName", "highscore"}, {"MaxResultsCount", 1}};
    std::uniform_int_distribution<int> roll(0, 99);
    std::uniform_int_distribution<size_t> who(0, players_.size() - 1);
    std::uniform_int_distribution<int32_t> score(0, 10000);
    while (Clock::now() < end) {
      Player& player = players_[who(random_)];
      const int share = roll(random_);
      if (share < mix.top) {
        Timed(kTop, "GetLeaderboard", top, player.ticket);
      } else if (share < mix.top + mix.around) {
        Timed(kAround, "GetLeaderboardAroundPlayer", around, player.ticket);
      } else {
        const int32_t value = score(random_);
        if (Timed(kSubmit, "UpdatePlayerStatistics",
                  {{"Statistics", {{{"StatisticName", "highscore"}, {"Value", value}}}}}, player.ticket)) {
          int32_t& best = tally.bestSubmitted.try_emplace(player.id, player.seeded).first->second;
          best = std::max(best, value);
        }
      }
    }
  }

  Tally tally;

 private:
  struct Player {
    std::string ticket;
    std::string id;
    int32_t seeded;
  };

  bool Timed(Call call, const std::string& method, const nlohmann::json& body, const std::string& ticket) {
    const Clock::time_point start = Clock::now();
    const auto [status, answer] = Send(method, body, ticket);
    tally.latencyMs[call].push_back(std::chrono::duration<float, std::milli>(Clock::now() - start).count());
    if (status == 200) {
      ++tally.answered[call];
      return true;
    }
    if (tally.errors++ == 0)
      tally.firstError = method + ": HTTP " + std::to_string(status) + " " + answer.dump();
    return false;
  }

  std::pair<int, nlohmann::json> Send(const std::string& method, const nlohmann::json& body,
                                      const std::string& ticket) {
    const std::string text = body.dump();
    std::string request =
        "POST /Client/" + method + " HTTP/1.1\r\nHost: load\r\nContent-Type: application/json\r\n";
    if (!ticket.empty()) request += "X-Authorization: " + ticket + "\r\n";
    request += "Content-Length: " + std::to_string(text.size()) + "\r\n\r\n" + text;
    const RawClient::Answer answer =
        connection_->Send(request) ? connection_->Read(std::chrono::seconds(30)) : RawClient::Answer{};
    if (answer.status == 0) connection_ = std::make_unique<RawClient>(port_);
    return {answer.status, nlohmann::json::parse(answer.body, nullptr, false)};
  }

  int port_;
  std::unique_ptr<RawClient> connection_;
  std::mt19937 random_;
  std::vector<Player> players_;
};

struct Figures {
  double seconds = 0;
  Tally tally;
  std::string load;  // the load average at the end
};

// 32 clients on the server at `port` for `seconds`; nothing when they could not log in.
std::optional<Figures> RunLoad(int port, double seconds, Mix mix) {
  std::vector<std::unique_ptr<LoadClient>> clients;
  for (int i = 0; i < kClients; ++i) {
    clients.push_back(std::make_unique<LoadClient>(port, i));
    if (!clients.back()->ready()) return std::nullopt;
  }
  const Clock::time_point start = Clock::now();
  const Clock::time_point end =
      start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  std::vector<std::thread> threads;
  for (auto& client : clients)
    threads.emplace_back([&client, end, mix] { client->Run(end, mix); });
  for (std::thread& thread : threads)
    thread.join();
  Figures figures;
  figures.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  figures.load = LoadAverage();
  for (const auto& client : clients)
    figures.tally.Add(client->tally);
  return figures;
}

// Best scores submitted that the store does not hold.
int64_t LostWrites(backend::Store& store, const Tally& tally) {
  int64_t lost = 0;
  for (const auto& [player, best] : tally.bestSubmitted) {
    const std::vector<backend::Store::Entry> own = store.Around("highscore", player, 1);
    if (own.empty() || own.front().value != best) ++lost;
  }
  return lost;
}

void Print(const std::string& what, Figures& figures, int64_t lost) {
  const double seconds = figures.seconds;
  Tally& tally = figures.tally;
  std::printf("%s: %.1f s, %.0f reads/s, %.0f writes/s;", what.c_str(), seconds,
              static_cast<double>(tally.answered[kTop] + tally.answered[kAround]) / seconds,
              static_cast<double>(tally.answered[kSubmit]) / seconds);
  for (int call = 0; call < kCalls; ++call) {
    std::vector<float>& latency = tally.latencyMs[call];
    if (latency.empty()) continue;
    const float most = *std::max_element(latency.begin(), latency.end());
    std::printf(" %s p50 %.2f p99 %.2f max %.1f ms;", kCallNames[call], Percentile(latency, 0.5),
                Percentile(latency, 0.99), most);
  }
  std::printf(" %lld error answers%s%s, %lld lost writes; load average %s\n",
              static_cast<long long>(tally.errors), tally.firstError.empty() ? "" : " (the first: ",
              tally.firstError.empty() ? "" : (tally.firstError + ")").c_str(), static_cast<long long>(lost),
              figures.load.c_str());
  std::fflush(stdout);
}

// Players `from` to `to` with their seeded scores, straight into PostgreSQL; then the statistics the
// planner needs and the map that lets a rank be counted on the index alone.
void FillPostgres(const std::string& location, int64_t from, int64_t to) {
  backend::PgConnection database(location);
  database.RunText(
      "INSERT INTO players (id, credential, created, last_login) SELECT upper(lpad(to_hex(i), 16, '0')), "
      "'load-device-' || i, 1700000000, 0 FROM generate_series($1::bigint, $2::bigint) i",
      {from, to});
  database.RunText(
      "INSERT INTO statistics (player_id, name, value, reached) SELECT upper(lpad(to_hex(i), 16, '0')), "
      "'highscore', (i * 7919) % 5000, nextval('statistics_reached') FROM generate_series($1::bigint, "
      "$2::bigint) i",
      {from, to});
  database.Exec("VACUUM ANALYZE");
}

// The same players in a SQLite file, through a connection that keeps the rows' checksums.
void FillSqlite(const fs::path& file, int64_t from, int64_t to) {
  {
    std::string error;
    backend::SqliteStore::Open(file, error);  // the schema
  }
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  engine::sqlite::AddRowChecksumFunction(db);
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  sqlite3_stmt* player = nullptr;
  sqlite3_stmt* statistic = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO players (id, device_id, created) VALUES (?1, ?2, 1700000000)", -1,
                     &player, nullptr);
  sqlite3_prepare_v2(
      db, "INSERT INTO statistics (player_id, name, value, reached) VALUES (?1, 'highscore', ?2, ?3)", -1,
      &statistic, nullptr);
  for (int64_t i = from; i <= to; ++i) {
    std::array<char, 17> id{};
    std::snprintf(id.data(), id.size(), "%016llX", static_cast<unsigned long long>(i));
    const std::string device = DeviceOf(i);
    sqlite3_bind_text(player, 1, id.data(), 16, SQLITE_TRANSIENT);
    sqlite3_bind_text(player, 2, device.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_step(player);
    sqlite3_reset(player);
    sqlite3_bind_text(statistic, 1, id.data(), 16, SQLITE_TRANSIENT);
    sqlite3_bind_int64(statistic, 2, SeededScore(i));
    sqlite3_bind_int64(statistic, 3, i);
    sqlite3_step(statistic);
    sqlite3_reset(statistic);
  }
  sqlite3_finalize(player);
  sqlite3_finalize(statistic);
  // The store starts its sequence of ties again from the values it holds.
  sqlite3_exec(db, "DELETE FROM meta WHERE key = 'last_reached'; COMMIT; ANALYZE", nullptr, nullptr, nullptr);
  sqlite3_close(db);
}

// scripts/backend-cluster with four backends on the given servers, stopped (SIGTERM) when it goes.
class Cluster {
 public:
  Cluster(const DatabaseServers& servers, const std::string& location, const fs::path& output)
      : program_({"bash", SKIRMISH_BACKEND_CLUSTER, kBackends, "--title-id", kTitle}, output,
                 {"SKIRMISH_CLUSTER_DATABASE=" + location, "SKIRMISH_CLUSTER_REDIS=" + servers.redis(),
                  std::string("SKIRMISH_BACKEND_PROGRAM=") + SKIRMISH_BACKEND_PROGRAM}) {
    const std::optional<std::string> port =
        program_.After("serving on http://127.0.0.1:", std::chrono::minutes(5));
    port_ = port ? std::atoi(port->c_str()) : 0;
  }

  int port() const { return port_; }
  std::string Output() const { return program_.Output(); }

 private:
  SpawnedProgram program_;
  int port_ = 0;
};

double Reads(const Figures& figures) {
  return static_cast<double>(figures.tally.answered[kTop] + figures.tally.answered[kAround]) /
         figures.seconds;
}
double Writes(const Figures& figures) {
  return static_cast<double>(figures.tally.answered[kSubmit]) / figures.seconds;
}

void BM_SharedBackendUnderMixedLoad(benchmark::State& state) {
  for (auto _ : state) {
    const int64_t players = Players();
    const double seconds = static_cast<double>(FromEnvironment("SKIRMISH_LOAD_SECONDS", 60));
    std::vector<int64_t> sizes;
    for (const int64_t size : kSmallerBoards)
      if (size < players) sizes.push_back(size);
    sizes.push_back(players);
    std::printf("load average at the start: %s\n", LoadAverage().c_str());

    // PostgreSQL and Redis, four backends behind HAProxy.
    const DatabaseServers servers(true,
                                  {"shared_buffers=1GB", "max_wal_size=8GB", "checkpoint_timeout=30min"});
    if (!servers.available()) {
      state.SkipWithError(("no PostgreSQL and Redis: " + servers.why()).c_str());
      return;
    }
    TempDir folder;
    const std::string location = servers.FreshDatabase();
    {
      std::string error;
      if (!backend::StoreOpener::Open(location, error)) {
        state.SkipWithError(("the database did not open: " + error).c_str());
        return;
      }
    }
    std::optional<Figures> cluster;
    int64_t filled = 0;
    for (const int64_t size : sizes) {
      const Clock::time_point began = Clock::now();
      FillPostgres(location, filled + 1, size);
      filled = size;
      const double fillSeconds = std::chrono::duration<double>(Clock::now() - began).count();
      const Clock::time_point starting = Clock::now();
      const Cluster running(servers, location, folder.path() / "cluster.log");
      if (running.port() == 0) {
        state.SkipWithError(("the cluster did not start: " + running.Output()).c_str());
        return;
      }
      std::printf(
          "cluster on %lld players: filled in %.1f s, serving %.1f s after its start (its sets rebuilt)\n",
          static_cast<long long>(size), fillSeconds,
          std::chrono::duration<double>(Clock::now() - starting).count());
      std::optional<Figures> around = RunLoad(running.port(), kAroundSeconds, {0, 100});
      if (!around) {
        state.SkipWithError("the clients could not log in to the cluster");
        return;
      }
      Print("cluster, around-player alone, " + std::to_string(size) + " players", *around, 0);
      state.counters["cluster_around_p99_ms_" + std::to_string(size)] =
          Percentile(around->tally.latencyMs[kAround], 0.99);
      if (size != players) continue;
      cluster = RunLoad(running.port(), seconds, {40, 40});
      if (!cluster) {
        state.SkipWithError("the clients could not log in to the cluster");
        return;
      }
    }
    std::string error;
    const std::unique_ptr<backend::Store> truth = backend::StoreOpener::Open(location, error);
    const int64_t clusterLost = LostWrites(*truth, cluster->tally);
    Print("cluster (4 backends, PostgreSQL, Redis, HAProxy), mixed load, " + std::to_string(players) +
              " players",
          *cluster, clusterLost);

    // One backend on a SQLite file holding the same players.
    const fs::path file = folder.path() / "backend.sqlite";
    std::optional<Figures> sqlite;
    filled = 0;
    for (const int64_t size : sizes) {
      FillSqlite(file, filled + 1, size);
      filled = size;
      const BackendProcess backend({"--db", file.string(), "--title-id", kTitle},
                                   folder.path() / "sqlite.log");
      if (backend.port() == 0) {
        state.SkipWithError(("the SQLite backend did not start: " + backend.Output()).c_str());
        return;
      }
      std::optional<Figures> around = RunLoad(backend.port(), kAroundSeconds, {0, 100});
      if (!around) {
        state.SkipWithError("the clients could not log in to the SQLite backend");
        return;
      }
      Print("SQLite, around-player alone, " + std::to_string(size) + " players", *around, 0);
      state.counters["sqlite_around_p99_ms_" + std::to_string(size)] =
          Percentile(around->tally.latencyMs[kAround], 0.99);
      if (size == players) sqlite = RunLoad(backend.port(), seconds, {40, 40});
    }
    const std::unique_ptr<backend::Store> sqliteTruth = backend::StoreOpener::Open(file.string(), error);
    const int64_t sqliteLost = LostWrites(*sqliteTruth, sqlite->tally);
    Print("one backend on SQLite, mixed load, " + std::to_string(players) + " players", *sqlite, sqliteLost);
    std::printf("cluster / SQLite: reads %.1f x, writes %.1f x\n", Reads(*cluster) / Reads(*sqlite),
                Writes(*cluster) / Writes(*sqlite));

    state.counters["cluster_reads/s"] = Reads(*cluster);
    state.counters["cluster_writes/s"] = Writes(*cluster);
    state.counters["sqlite_reads/s"] = Reads(*sqlite);
    state.counters["sqlite_writes/s"] = Writes(*sqlite);
    for (int call = 0; call < kCalls; ++call)
      state.counters[std::string("cluster_p99_ms_") + kCallNames[call]] =
          Percentile(cluster->tally.latencyMs[call], 0.99);
    state.counters["lost_writes"] = static_cast<double>(clusterLost + sqliteLost);
    if (cluster->tally.errors + sqlite->tally.errors > 0)
      state.SkipWithError("a call was answered with an error");
    if (clusterLost + sqliteLost > 0) state.SkipWithError("a submitted best score is not in the store");
  }
}
BENCHMARK(BM_SharedBackendUnderMixedLoad)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
