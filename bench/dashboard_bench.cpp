// The operator dashboard's cost with many players and events: 1,000,000 players on a board and
// 10,000,000 analytics events over 30 days (SKIRMISH_DASHBOARD_PLAYERS and SKIRMISH_DASHBOARD_EVENTS
// choose others), on a SQLite file and on PostgreSQL with Redis (where scripts/database-servers can
// start them). The events go in through the store's own write path, which keeps the dashboard's
// counters as they arrive. Then the page is opened as a browser opens it, over HTTP: the page, its
// script, Chart.js, the figures, the calls, the boards and the board's top 100, one after the other,
// 10 times, each time reading the store; and the game's leaderboard reads are timed with the page
// reloading beside them without a pause (as many open pages would) and without it. The store is made in a
// temporary folder and removed at the end.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "app/backend/PgConnection.hpp"
#include "app/backend/Server.hpp"
#include "app/backend/SqliteStore.hpp"
#include "app/backend/Store.hpp"
#include "app/backend/StoreOpener.hpp"
#include "engine/platform/sqlite/RowChecksum.hpp"
#include "support/DatabaseServers.hpp"
#include "support/RawClient.hpp"
#include "support/TempDir.hpp"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr const char* kKey = "bench operator key";
constexpr int64_t kDays = 30;
constexpr size_t kEventsPerBatch = 5000;
constexpr int kOpenings = 10;
// Each process answers the figures as it read them within the last few seconds: the openings are
// further apart, so that each reads the store.
constexpr auto kBetweenOpenings = std::chrono::milliseconds(5100);
constexpr int kReaders = 8;
constexpr auto kReadSeconds = std::chrono::seconds(5);

int64_t FromEnvironment(const char* name, int64_t otherwise) {
  const char* given = std::getenv(name);
  const int64_t value = given != nullptr ? std::atoll(given) : 0;
  return value > 0 ? value : otherwise;
}

std::string LoadAverage() {
  std::array<double, 3> load{};
  getloadavg(load.data(), 3);
  std::array<char, 64> text{};
  std::snprintf(text.data(), text.size(), "%.1f", load[0]);
  return text.data();
}

double Milliseconds(Clock::duration took) {
  return std::chrono::duration<double, std::milli>(took).count();
}

double Percentile(std::vector<double> values, double fraction) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[static_cast<size_t>(fraction * static_cast<double>(values.size() - 1))];
}

// Players 1 to `players`, each with a name ("Player_17") and a seeded score, straight into the store.
void FillSqlitePlayers(const fs::path& file, int64_t players) {
  {
    std::string error;
    backend::SqliteStore::Open(file, error);  // the schema
  }
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  engine::sqlite::AddRowChecksumFunction(db);
  const std::string count = std::to_string(players);
  const std::string fill =
      "BEGIN;"
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
      count +
      ") "
      "INSERT INTO players (id, device_id, display_name, name_key, created) SELECT printf('%016X', i), "
      "'bench-device-' || i, 'Player_' || i, 'player_' || i, 1700000000 FROM n;"
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
      count +
      ") "
      "INSERT INTO statistics (player_id, name, value, reached) SELECT printf('%016X', i), 'highscore', "
      "(i * 7919) % 5000, i FROM n;"
      "INSERT INTO tallies (kind, day, key, count) VALUES ('accounts', 1700000000 / 86400, '', " +
      count +
      ");"
      "DELETE FROM meta WHERE key = 'last_reached'; COMMIT; ANALYZE";
  char* failure = nullptr;
  if (sqlite3_exec(db, fill.c_str(), nullptr, nullptr, &failure) != SQLITE_OK) {
    std::fprintf(stderr, "dashboard_bench: %s\n", failure);
    sqlite3_free(failure);
  }
  sqlite3_close(db);
}

void FillPostgresPlayers(const std::string& location, int64_t players) {
  backend::PgConnection database(location);
  database.RunText(
      "INSERT INTO players (id, credential, display_name, name_key, created) SELECT "
      "upper(lpad(to_hex(i), 16, '0')), 'bench-device-' || i, 'Player_' || i, 'player_' || i, 1700000000 "
      "FROM generate_series(1, $1::bigint) i",
      {players});
  database.RunText(
      "INSERT INTO statistics (player_id, name, value, reached) SELECT upper(lpad(to_hex(i), 16, '0')), "
      "'highscore', (i * 7919) % 5000, nextval('statistics_reached') FROM generate_series(1, $1::bigint) i",
      {players});
  database.RunText(
      "INSERT INTO tallies (kind, day, key, count) VALUES ('accounts', 1700000000 / 86400, ''::bytea, $1)",
      {players});
  database.Exec("VACUUM ANALYZE");
}

// `count` events of `players` players over the last 30 days, as a game sends them: a session's start
// and end (a fifth of the events each), design events of 200 ids and the stages' progression.
void FillEvents(backend::Store& store, int64_t players, int64_t count, int64_t now) {
  std::mt19937_64 random(24301);
  std::uniform_int_distribution<int64_t> player(1, players);
  std::uniform_int_distribution<int64_t> second(0, kDays * 86400 - 1);
  std::uniform_int_distribution<int> kind(0, 9);
  std::uniform_int_distribution<int> design(0, 199);
  std::uniform_int_distribution<int> stage(1, 4);
  std::uniform_int_distribution<int> length(5, 3000);
  std::vector<backend::Store::Event> batch;
  for (int64_t made = 0; made < count; ++made) {
    const std::string user = "user-" + std::to_string(player(random));
    const std::string head = R"({"v":2,"user_id":")" + user + R"(","client_ts":)" +
                             std::to_string(now - second(random)) + R"(,"platform":"linux",)";
    const int which = kind(random);
    std::string event;
    if (which < 2) {
      event = head + R"("category":"user"})";
    } else if (which < 4) {
      event = head + R"("category":"session_end","length":)" + std::to_string(length(random)) + "}";
    } else if (which < 7) {
      event =
          head + R"("category":"design","event_id":"Bench:Design)" + std::to_string(design(random)) + R"("})";
    } else {
      event = head + R"("category":"progression","event_id":")" + (which == 9 ? "Complete" : "Fail") +
              ":Stage no. " + std::to_string(stage(random)) + R"("})";
    }
    batch.push_back({"", std::move(event)});
    if (batch.size() == kEventsPerBatch || made + 1 == count) {
      store.AddEvents("bench", batch, now);
      batch.clear();
    }
  }
}

// A browser's connection to the backend, which sends one request at a time and reads its answer; made
// anew for each opening of the page, as the backend closes one that waits.
class Browser {
 public:
  explicit Browser(int port) : port_(port) { Reconnect(); }

  void Reconnect() { client_ = std::make_unique<RawClient>(port_); }
  RawClient::Answer Get(const std::string& target) {
    client_->Send("GET " + target + " HTTP/1.1\r\nHost: bench\r\nCookie: " + cookie_ + "\r\n\r\n");
    return client_->Read(std::chrono::seconds(60));
  }
  RawClient::Answer Post(const std::string& target, const std::string& body) {
    client_->Send("POST " + target +
                  " HTTP/1.1\r\nHost: bench\r\nContent-Type: application/json\r\nContent-Length: " +
                  std::to_string(body.size()) + "\r\n\r\n" + body);
    return client_->Read(std::chrono::seconds(60));
  }
  void SignIn() {
    const std::string body = "key=bench+operator+key";
    const RawClient::Answer answer = Post("/dashboard/signin", body);
    const size_t at = answer.head.find("Set-Cookie: ");
    if (at != std::string::npos) cookie_ = answer.head.substr(at + 12, answer.head.find(';', at) - at - 12);
  }

 private:
  int port_;
  std::unique_ptr<RawClient> client_;
  std::string cookie_;
};

constexpr std::array<const char*, 7> kPage{"/dashboard",
                                           "/dashboard/dashboard.js",
                                           "/dashboard/chart.js",
                                           "/dashboard/api/figures",
                                           "/dashboard/api/calls",
                                           "/dashboard/api/boards",
                                           "/dashboard/api/board?name=highscore"};

// One opening of the page, each request after the other: the milliseconds of each, and of all.
std::vector<double> OpenPage(Browser& browser, bool& failed) {
  std::vector<double> took;
  const Clock::time_point began = Clock::now();
  for (const char* target : kPage) {
    const Clock::time_point sent = Clock::now();
    failed = failed || browser.Get(target).status != 200;
    took.push_back(Milliseconds(Clock::now() - sent));
  }
  took.push_back(Milliseconds(Clock::now() - began));
  return took;
}

// The p99 of top-10 leaderboard reads by `kReaders` clients for a few seconds, in milliseconds.
double LeaderboardP99(int port, const std::string& ticket) {
  std::vector<std::vector<double>> times(kReaders);
  std::vector<std::thread> readers;
  const Clock::time_point end = Clock::now() + kReadSeconds;
  for (int reader = 0; reader < kReaders; ++reader) {
    readers.emplace_back([&, reader] {
      RawClient client(port);
      const std::string body = R"({"StatisticName":"highscore","StartPosition":0,"MaxResultsCount":10})";
      while (Clock::now() < end) {
        const Clock::time_point sent = Clock::now();
        client.Send(
            "POST /Client/GetLeaderboard HTTP/1.1\r\nHost: bench\r\nContent-Type: application/json\r\n"
            "X-Authorization: " +
            ticket + "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
        if (client.Read(std::chrono::seconds(30)).status != 200) break;
        times[static_cast<size_t>(reader)].push_back(Milliseconds(Clock::now() - sent));
      }
    });
  }
  for (std::thread& thread : readers)
    thread.join();
  std::vector<double> all;
  for (const auto& some : times)
    all.insert(all.end(), some.begin(), some.end());
  return Percentile(all, 0.99);
}

void Measure(const char* kind, backend::Server::Options options) {
  options.titleId = "BENCH";
  options.operatorKey = kKey;
  std::string error;
  std::unique_ptr<backend::Server> server = backend::Server::Start(options, error);
  if (!server) {
    std::printf("%s: the backend did not start: %s\n", kind, error.c_str());
    return;
  }
  Browser browser(server->port());
  browser.SignIn();
  bool failed = false;
  OpenPage(browser, failed);  // the first, to warm the caches as a browser's first visit would not
  std::vector<std::vector<double>> openings;
  for (int i = 0; i < kOpenings; ++i) {
    std::this_thread::sleep_for(kBetweenOpenings);
    browser.Reconnect();
    openings.push_back(OpenPage(browser, failed));
  }
  std::printf("%s, load %s: the page opened %d times%s; median (max) ms:\n", kind, LoadAverage().c_str(),
              kOpenings, failed ? " WITH FAILED REQUESTS" : "");
  for (size_t part = 0; part <= kPage.size(); ++part) {
    std::vector<double> times;
    for (const auto& opening : openings)
      times.push_back(opening[part]);
    std::printf("  %-40s %8.2f (%8.2f)\n", part < kPage.size() ? kPage[part] : "the whole page",
                Percentile(times, 0.5), Percentile(times, 1.0));
  }
  const Clock::time_point searched = Clock::now();
  browser.Reconnect();
  const RawClient::Answer found = browser.Get("/dashboard/api/search?board=highscore&name=Player_99999");
  std::printf("  %-40s %8.2f (status %d)\n", "a search by name", Milliseconds(Clock::now() - searched),
              found.status);

  // The game's reads alone, then with the page reloading beside them.
  RawClient login(server->port());
  const std::string body = R"({"TitleId":"BENCH","CustomId":"bench-reader","CreateAccount":true})";
  login.Send(
      "POST /Client/LoginWithCustomID HTTP/1.1\r\nHost: bench\r\nContent-Type: application/json\r\n"
      "Content-Length: " +
      std::to_string(body.size()) + "\r\n\r\n" + body);
  const RawClient::Answer answer = login.Read(std::chrono::seconds(30));
  const size_t at = answer.body.find("\"SessionTicket\":\"");
  const std::string ticket =
      at == std::string::npos ? "" : answer.body.substr(at + 17, answer.body.find('"', at + 17) - at - 17);
  const double alone = LeaderboardP99(server->port(), ticket);
  std::atomic<bool> reloading{true};
  std::thread reloader([&] {
    Browser other(server->port());
    other.SignIn();
    bool ignored = false;
    while (reloading)
      OpenPage(other, ignored);
  });
  const double beside = LeaderboardP99(server->port(), ticket);
  reloading = false;
  reloader.join();
  std::printf("  GetLeaderboard p99, %d clients: %.2f ms alone, %.2f ms with the page reloading\n", kReaders,
              alone, beside);
  std::fflush(stdout);
}

void BM_DashboardOpens(benchmark::State& state) {
  for (auto _ : state) {
    const int64_t players = FromEnvironment("SKIRMISH_DASHBOARD_PLAYERS", 1000000);
    const int64_t events = FromEnvironment("SKIRMISH_DASHBOARD_EVENTS", 10000000);
    const int64_t now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    std::printf("%lld players, %lld events\n", static_cast<long long>(players),
                static_cast<long long>(events));
    {
      TempDir folder;
      const fs::path file = folder.path() / "backend.sqlite";
      Clock::time_point began = Clock::now();
      FillSqlitePlayers(file, players);
      std::string error;
      {
        std::unique_ptr<backend::Store> store = backend::StoreOpener::Open(file.string(), error);
        const double playerSeconds = std::chrono::duration<double>(Clock::now() - began).count();
        began = Clock::now();
        FillEvents(*store, players, events, now);
        const double eventSeconds = std::chrono::duration<double>(Clock::now() - began).count();
        std::printf(
            "SQLite: players in %.0f s, events in %.0f s (%.0f events/s with their counters), file %.2f GB\n",
            playerSeconds, eventSeconds, static_cast<double>(events) / eventSeconds,
            static_cast<double>(fs::file_size(file)) / 1e9);
      }
      backend::Server::Options options;
      options.database = file.string();
      Measure("SQLite", options);
    }
    const DatabaseServers servers(true, {"shared_buffers=1GB", "max_wal_size=2GB"});
    if (!servers.available()) {
      std::printf("PostgreSQL: not measured (%s)\n", servers.why().c_str());
      continue;
    }
    const std::string location = servers.FreshDatabase();
    std::string error;
    Clock::time_point began = Clock::now();
    {
      std::unique_ptr<backend::Store> store = backend::StoreOpener::Open(location, error);
      if (!store) {
        std::printf("PostgreSQL: %s\n", error.c_str());
        continue;
      }
      FillPostgresPlayers(location, players);
      const double playerSeconds = std::chrono::duration<double>(Clock::now() - began).count();
      began = Clock::now();
      FillEvents(*store, players, events, now);
      const double eventSeconds = std::chrono::duration<double>(Clock::now() - began).count();
      backend::PgConnection(location).Exec("VACUUM ANALYZE");
      std::printf("PostgreSQL: players in %.0f s, events in %.0f s (%.0f events/s with their counters)\n",
                  playerSeconds, eventSeconds, static_cast<double>(events) / eventSeconds);
    }
    backend::Server::Options options;
    options.database = location;
    options.redis = servers.redis();
    options.open = backend::StoreOpener::Open;
    Measure("PostgreSQL with Redis", options);
  }
}

}  // namespace

BENCHMARK(BM_DashboardOpens)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
