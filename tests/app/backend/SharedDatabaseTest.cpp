#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/backend/PgConnection.hpp"
#include "app/backend/RedisConnection.hpp"
#include "app/backend/Store.hpp"
#include "app/backend/StoreOpener.hpp"
#include "support/BackendProcess.hpp"
#include "support/DatabaseServers.hpp"
#include "support/RawClient.hpp"
#include "support/StoreKinds.hpp"
#include "support/TempDir.hpp"

namespace {

using namespace std::chrono_literals;

constexpr const char* kSharedTitle = "TITLE";

struct CallAnswer {
  int status = 0;  // 0: no answer came
  nlohmann::json body;
};

// A client of one backend on a kept-open connection, calling it as the game's client does.
class GameClient {
 public:
  explicit GameClient(int port) : port_(port), connection_(std::make_unique<RawClient>(port)) {}

  CallAnswer Call(const std::string& method, const nlohmann::json& body, const std::string& ticket = {}) {
    const std::string text = body.dump();
    std::string request =
        "POST /Client/" + method + " HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n";
    if (!ticket.empty()) request += "X-Authorization: " + ticket + "\r\n";
    request += "Content-Length: " + std::to_string(text.size()) + "\r\n\r\n" + text;
    const RawClient::Answer answer =
        connection_->Send(request) ? connection_->Read(15s) : RawClient::Answer{};
    if (answer.status == 0) {
      connection_ = std::make_unique<RawClient>(port_);
      return {};
    }
    return {answer.status, nlohmann::json::parse(answer.body, nullptr, false)};
  }
  // The session ticket of the device's player, made at its first login.
  std::string LogIn(const std::string& device) {
    const CallAnswer answer =
        Call("LoginWithAndroidDeviceID",
             {{"TitleId", kSharedTitle}, {"AndroidDeviceId", device}, {"CreateAccount", true}});
    return answer.status == 200 ? answer.body["data"]["SessionTicket"].get<std::string>() : std::string();
  }
  CallAnswer Submit(const std::string& ticket, int value) {
    return Call("UpdatePlayerStatistics",
                {{"Statistics", {{{"StatisticName", "highscore"}, {"Value", value}}}}}, ticket);
  }
  CallAnswer Top(const std::string& ticket, int count = 10) {
    return Call("GetLeaderboard",
                {{"StatisticName", "highscore"}, {"StartPosition", 0}, {"MaxResultsCount", count}}, ticket);
  }
  CallAnswer Around(const std::string& ticket, int count = 1) {
    return Call("GetLeaderboardAroundPlayer", {{"StatisticName", "highscore"}, {"MaxResultsCount", count}},
                ticket);
  }

 private:
  int port_;
  std::unique_ptr<RawClient> connection_;
};

// "<name or id's first two>:<value>@<position>" of each entry of a board's answer.
std::vector<std::string> Rows(const CallAnswer& answer) {
  std::vector<std::string> rows;
  for (const nlohmann::json& entry : answer.body["data"]["Leaderboard"]) {
    std::string name = entry.value("DisplayName", "");
    if (name.empty()) name = entry["PlayFabId"].get<std::string>().substr(0, 2);
    rows.push_back(name + ":" + std::to_string(entry["StatValue"].get<int>()) + "@" +
                   std::to_string(entry["Position"].get<int>()));
  }
  return rows;
}

std::string PlayerOf(const std::string& ticket) {
  return ticket.substr(33, 16);
}

std::vector<std::string> BackendArguments(const StoreLocation& where) {
  std::vector<std::string> arguments{"--db", where.location, "--title-id", kSharedTitle};
  if (!where.redis.empty()) arguments.insert(arguments.end(), {"--redis", where.redis});
  return arguments;
}

// The truth: what PostgreSQL holds, read past Redis.
std::unique_ptr<backend::Store> Truth(const StoreLocation& where) {
  std::string error;
  std::unique_ptr<backend::Store> store = backend::StoreOpener::Open(where.location, error);
  EXPECT_TRUE(store) << error;
  return store;
}

class SharedDatabaseTest : public testing::TestWithParam<StoreKind> {
 protected:
  TempDir folder;
};

// Two backend processes on one database are one backend: a ticket of one is good at the other, a
// name is unique across both, and a score submitted through one is on the board read through the
// other, in its place among equals.
TEST_P(SharedDatabaseTest, AScoreSubmittedThroughOneProcessIsReadThroughAnother) {
  const StoreLocation where = FreshStore(GetParam(), folder.path());
  if (!where.unavailable.empty()) GTEST_SKIP() << where.unavailable;
  BackendProcess one(BackendArguments(where), folder.path() / "one.log");
  BackendProcess two(BackendArguments(where), folder.path() / "two.log");
  ASSERT_TRUE(one.port() && two.port()) << one.Output() << two.Output();
  GameClient a(one.port()), b(two.port());

  const std::string rusty = a.LogIn("device-1");
  ASSERT_FALSE(rusty.empty());
  EXPECT_EQ(b.Call("UpdateUserTitleDisplayName", {{"DisplayName", "Rusty"}}, rusty).status, 200);
  const std::string other = b.LogIn("device-2");
  EXPECT_EQ(a.Call("UpdateUserTitleDisplayName", {{"DisplayName", "rUSTY"}}, other).body["error"],
            "NameNotAvailable");
  EXPECT_EQ(a.Call("UpdateUserTitleDisplayName", {{"DisplayName", "Dusty"}}, other).status, 200);

  EXPECT_EQ(a.Submit(rusty, 500).status, 200);
  EXPECT_EQ(Rows(b.Top(other)), std::vector<std::string>{"Rusty:500@0"});
  EXPECT_EQ(b.Submit(other, 500).status, 200);
  EXPECT_EQ(a.Submit(rusty, 400).status, 200) << "highscore keeps the highest";
  EXPECT_EQ(Rows(a.Top(rusty)), (std::vector<std::string>{"Rusty:500@0", "Dusty:500@1"}));
  EXPECT_EQ(Rows(b.Around(other)), std::vector<std::string>{"Dusty:500@1"});
  EXPECT_EQ(PlayerOf(a.LogIn("device-2")), PlayerOf(other)) << "one account, whichever process logs it in";
}

INSTANTIATE_TEST_SUITE_P(Stores, SharedDatabaseTest,
                         testing::Values(StoreKind::Postgres, StoreKind::PostgresWithRedis), NameOf);

// Servers of the test's own, which it breaks, and a fresh database on them.
class SharedDatabaseFaultTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!servers.available())
      GTEST_SKIP() << "PostgreSQL and Redis are not available here: " << servers.why();
    where = FreshStore(StoreKind::PostgresWithRedis, folder.path(), servers);
  }

  // Whether the sets of the database's boards are ready in Redis.
  bool RanksReady() {
    backend::PgConnection database(where.location);
    const backend::PgConnection::Result instance =
        database.RunText("SELECT encode(value, 'hex') FROM meta WHERE key = 'ranks_instance'");
    std::string error;
    backend::RedisConnection redis(*backend::RedisConnection::Parse(where.redis, error), 1s);
    const auto ready = redis.Command({"EXISTS", "skirmish:" + instance.Text(0, 0) + ":ready"}, error);
    return ready && ready->integer == 1;
  }

  TempDir folder;
  DatabaseServers servers;
  StoreLocation where;
};

// Players of one client thread, each with the best score an answered write gave it.
struct Players {
  std::vector<std::string> tickets;
  std::map<std::string, int> best;  // by player id
};

// Redis killed while two backends serve reads and writes: no call fails (reads come from PostgreSQL
// meanwhile), every answered write is in PostgreSQL, and once Redis is back, empty, the sets are
// rebuilt and read again, showing what PostgreSQL holds.
TEST_F(SharedDatabaseFaultTest, RedisKilledUnderLoadLosesNothingAndReadsFallBack) {
  BackendProcess one(BackendArguments(where), folder.path() / "one.log");
  BackendProcess two(BackendArguments(where), folder.path() / "two.log");
  ASSERT_TRUE(one.port() && two.port()) << one.Output() << two.Output();
  constexpr int kThreads = 4;
  constexpr int kCallsEach = 300;
  std::vector<Players> players(kThreads);
  std::atomic<int> calls{0};
  std::mutex failures;
  std::vector<std::string> failed;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      GameClient client(t % 2 == 0 ? one.port() : two.port());
      Players& own = players[t];
      for (int p = 0; p < 2; ++p)
        own.tickets.push_back(client.LogIn("load-" + std::to_string(t) + "-" + std::to_string(p)));
      std::mt19937 random(static_cast<unsigned>(t + 1));
      for (int i = 0; i < kCallsEach; ++i, ++calls) {
        const std::string& ticket = own.tickets[random() % 2];
        const unsigned roll = random() % 10;
        const int value = static_cast<int>(random() % 100000);
        const CallAnswer answer = roll < 4   ? client.Submit(ticket, value)
                                  : roll < 7 ? client.Top(ticket, 3)
                                             : client.Around(ticket);
        if (answer.status != 200) {
          std::lock_guard lock(failures);
          failed.push_back(std::to_string(answer.status) + " " + answer.body.dump());
        } else if (roll < 4) {
          int& best = own.best.try_emplace(PlayerOf(ticket), 0).first->second;
          best = std::max(best, value);
        }
      }
    });
  }
  while (calls < 200)
    std::this_thread::sleep_for(5ms);
  servers.KillRedis();
  while (calls < 600)
    std::this_thread::sleep_for(5ms);
  servers.StartRedis();
  for (std::thread& thread : threads)
    thread.join();
  EXPECT_TRUE(failed.empty()) << failed.size() << " calls failed, the first: " << failed.front();

  const std::unique_ptr<backend::Store> truth = Truth(where);
  for (const Players& own : players) {
    for (const auto& [player, best] : own.best) {
      const std::vector<backend::Store::Entry> stored = truth->Around("highscore", player, 1);
      ASSERT_EQ(stored.size(), 1u);
      EXPECT_EQ(stored.front().value, best) << player;
    }
  }
  GameClient client(one.port());
  for (int i = 0; i < 200 && !RanksReady(); ++i) {
    client.Top(players[0].tickets[0]);  // a read that finds the sets not ready asks for them
    std::this_thread::sleep_for(50ms);
  }
  EXPECT_TRUE(RanksReady()) << one.Output();
  std::vector<std::string> expected;
  for (const backend::Store::Entry& entry : truth->Top("highscore", 0, 10))
    expected.push_back(entry.playerId.substr(0, 2) + ":" + std::to_string(entry.value) + "@" +
                       std::to_string(entry.position));
  EXPECT_EQ(Rows(client.Top(players[0].tickets[0])), expected);
  EXPECT_NE(one.Output().find("the boards' Redis does not answer"), std::string::npos) << one.Output();
}

// PostgreSQL restarted under a backend's calls: while it is away each call is answered with the
// service's error envelope, ServiceUnavailable, which clients retry; once it is back calls succeed
// again on new connections, and every write that was answered is kept.
TEST_F(SharedDatabaseFaultTest, PostgresRestartedCallsFailWithTheEnvelopeAndRecover) {
  BackendProcess backend(BackendArguments(where), folder.path() / "backend.log");
  ASSERT_TRUE(backend.port()) << backend.Output();
  GameClient client(backend.port());
  const std::string ticket = client.LogIn("device");
  ASSERT_FALSE(ticket.empty());
  std::atomic<bool> restarted{false};
  std::thread restart;
  int answered = 0;
  int unavailable = 0;
  std::vector<std::string> unexpected;
  std::vector<int> lastStatuses;
  for (int value = 1; value <= 4000 && (!restarted || lastStatuses.size() < 100); ++value) {
    if (value == 100) {
      restart = std::thread([&] {
        servers.RestartPostgres();
        restarted = true;
      });
    }
    const CallAnswer answer = value % 2 == 0 ? client.Submit(ticket, value) : client.Top(ticket, 3);
    if (answer.status == 200 && value % 2 == 0) answered = value;
    if (answer.status == 503 && answer.body["errorCode"] == 1123 &&
        answer.body["error"] == "ServiceUnavailable" && answer.body["code"] == 503) {
      ++unavailable;
    } else if (answer.status != 200) {
      unexpected.push_back(std::to_string(answer.status) + " " + answer.body.dump());
    }
    if (restarted) lastStatuses.push_back(answer.status);
  }
  restart.join();
  EXPECT_TRUE(unexpected.empty()) << unexpected.size() << " odd answers, the first: " << unexpected.front();
  EXPECT_GT(unavailable, 0) << "no call met the restart";
  const auto recovered = std::find(lastStatuses.begin(), lastStatuses.end(), 200);
  ASSERT_NE(recovered, lastStatuses.end());
  EXPECT_TRUE(std::all_of(recovered, lastStatuses.end(), [](int status) { return status == 200; }))
      << "once a call succeeds after the restart, every one does";
  const std::vector<backend::Store::Entry> stored = Truth(where)->Around("highscore", PlayerOf(ticket), 1);
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_GE(stored.front().value, answered);
  EXPECT_NE(backend.Output().find("PostgreSQL does not answer"), std::string::npos) << backend.Output();
  EXPECT_NE(backend.Output().find("PostgreSQL answers again"), std::string::npos) << backend.Output();
}

}  // namespace
