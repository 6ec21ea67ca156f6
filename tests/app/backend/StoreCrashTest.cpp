#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "app/backend/GameBackend.hpp"
#include "app/backend/Store.hpp"
#include "support/KilledChild.hpp"
#include "support/StoreFiles.hpp"
#include "support/StoreKinds.hpp"
#include "support/TempDir.hpp"

namespace {

namespace fs = std::filesystem;

constexpr int64_t kNow = 1700000000;

backend::GameBackend BackendOver(backend::Store& store) {
  std::string error;
  return backend::GameBackend(
      store, backend::Tickets(*store.SigningKey(error)),
      {"TITLE", {{"kills", backend::Aggregation::Sum}}, 3600, [] { return kNow; }, nullptr, {}});
}

// Runs in the forked child: the same player submits a rising best score and one more kill per call,
// reporting each call the backend answered as done through the pipe, until it is killed.
[[noreturn]] void SubmitUntilKilled(const StoreLocation& where, int reportFd) {
  try {
    std::string error;
    std::unique_ptr<backend::Store> store = where.Open(error);
    if (!store) _exit(2);
    backend::GameBackend game = BackendOver(*store);
    const nlohmann::json login = {
        {"TitleId", "TITLE"}, {"AndroidDeviceId", "device"}, {"CreateAccount", true}};
    const backend::Reply loggedIn =
        game.Handle("LoginWithAndroidDeviceID", "application/json", {}, login.dump());
    const nlohmann::json session = nlohmann::json::parse(loggedIn.body);
    const std::string ticket = session["data"]["SessionTicket"];
    const std::vector<backend::Store::Entry> own =
        store->Around("highscore", session["data"]["PlayFabId"], 1);
    for (int32_t score = own.empty() ? 1 : own.front().value + 1; score < INT32_MAX; ++score) {
      const nlohmann::json body = {
          {"Statistics",
           {{{"StatisticName", "highscore"}, {"Value", score}}, {{"StatisticName", "kills"}, {"Value", 1}}}}};
      if (game.Handle("UpdatePlayerStatistics", "application/json", ticket, body.dump()).status != 200)
        _exit(3);
      if (!ReportDone(reportFd, score)) _exit(4);
    }
  } catch (...) {
    _exit(5);
  }
  _exit(0);
}

class StoreCrashTest : public testing::TestWithParam<StoreKind> {};

// Every write the backend answered is committed: killed at any point, the store opens again whole and
// holds every answered submission, and at most the one under way besides, of which it holds all or
// nothing; its boards' ranks, rebuilt as a process starts, show the same.
TEST_P(StoreCrashTest, AKilledBackendKeepsEveryAnsweredWrite) {
  TempDir folder;
  const StoreLocation where = FreshStore(GetParam(), folder.path());
  if (!where.unavailable.empty()) GTEST_SKIP() << where.unavailable;
  int32_t stored = 0;
  // Waits of different lengths after a report spread the kills over a call, its commit included.
  for (const int waitMicroseconds : {0, 90, 210, 370, 560, 980}) {
    SCOPED_TRACE("killed " + std::to_string(waitMicroseconds) + " µs after a report");
    const KilledRun run = KillWhileWorking([&](int reportFd) { SubmitUntilKilled(where, reportFd); }, stored,
                                           100, waitMicroseconds);
    const int32_t reported = run.lastReported;
    ASSERT_TRUE(run.killed) << "the child stopped early";
    ASSERT_GE(reported, stored + 100);

    if (GetParam() == StoreKind::Sqlite) {
      EXPECT_EQ(IntegrityOf(where.location), "ok");
    }
    std::string error;
    std::unique_ptr<backend::Store> store = where.Open(error);
    ASSERT_TRUE(store) << error;
    const std::vector<backend::Store::Entry> best = store->Top("highscore", 0, 10);
    const std::vector<backend::Store::Entry> kills = store->Top("kills", 0, 10);
    ASSERT_EQ(best.size(), 1u);
    ASSERT_EQ(kills.size(), 1u);
    stored = best.front().value;
    EXPECT_GE(stored, reported);
    EXPECT_LE(stored, reported + 1) << "only the call under way may have landed unanswered";
    EXPECT_EQ(kills.front().value, stored) << "both statistics of a call, or neither";
  }
}

INSTANTIATE_TEST_SUITE_P(Stores, StoreCrashTest,
                         testing::Values(StoreKind::Sqlite, StoreKind::PostgresWithRedis), NameOf);

}  // namespace
