#include "app/backend/RedisRanks.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/crypto/SecureRandom.hpp"
#include "support/DatabaseServers.hpp"

namespace {

using backend::RedisRanks;
using Row = RedisRanks::Row;

// Sorted sets of the test's own (under a prefix of its own) in a Redis, mirroring rows the test holds
// in place of a store's.
class RedisRanksTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!DatabaseServers::Shared().available())
      GTEST_SKIP() << "Redis is not available here: " << DatabaseServers::Shared().why();
  }

  std::unique_ptr<RedisRanks> Open(const DatabaseServers& servers = DatabaseServers::Shared()) {
    std::string error;
    const auto address = backend::RedisConnection::Parse(servers.redis(), error);
    EXPECT_TRUE(address) << error;
    auto ranks = std::make_unique<RedisRanks>(
        *address, prefix,
        [this](const std::function<bool(const Row&)>& take) {
          std::lock_guard lock(mutex);
          for (const Row& row : rows) {
            if (!take(row)) return false;
          }
          return true;
        },
        [this](const std::string& line) {
          std::lock_guard lock(mutex);
          lines.push_back(line);
        });
    ranks->Start();
    return ranks;
  }
  // A write the store committed, then mirrored.
  void Write(RedisRanks& ranks, const Row& row) {
    {
      std::lock_guard lock(mutex);
      rows.push_back(row);
    }
    ranks.Mirror(row);
  }
  // "<player><value>@<position>" of each entry; nothing when the sets are not to be read.
  static std::optional<std::vector<std::string>> Shown(
      const std::optional<std::vector<RedisRanks::Ranked>>& ranked) {
    if (!ranked) return std::nullopt;
    std::vector<std::string> shown;
    for (const RedisRanks::Ranked& entry : *ranked)
      shown.push_back(entry.playerId + std::to_string(entry.value) + "@" + std::to_string(entry.position));
    return shown;
  }
  // The board's top once it can be read again, within ten seconds.
  std::optional<std::vector<std::string>> TopOnceReady(RedisRanks& ranks) {
    for (int i = 0; i < 200; ++i) {
      if (auto top = Shown(ranks.Top("highscore", 0, 10))) return top;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return std::nullopt;
  }
  bool Said(const std::string& text) {
    std::lock_guard lock(mutex);
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& line) { return line.find(text) != std::string::npos; });
  }

  std::string prefix = [] {
    std::array<unsigned char, 8> bytes{};
    engine::SecureRandom::Fill(bytes);
    std::string name = "test:";
    for (const unsigned char byte : bytes)
      name += "0123456789abcdef"[byte & 0xf];
    return name + ":";
  }();
  std::mutex mutex;
  std::vector<Row> rows;
  std::vector<std::string> lines;
};

using Board = std::vector<std::string>;

// Equal values rank in the order they were reached, whatever order their mirrors came in; a mirror
// of a player's older write that arrives after a newer one changes nothing. Sequence numbers as large
// as a store's after years of writes keep their order.
TEST_F(RedisRanksTest, TiesRankAsReachedAndALateMirrorChangesNothing) {
  const std::unique_ptr<RedisRanks> ranks = Open();
  constexpr int64_t kYears = 1000000000000;
  Write(*ranks, {"highscore", "B", 50, kYears + 3});
  Write(*ranks, {"highscore", "A", 50, kYears + 5});
  Write(*ranks, {"highscore", "C", 70, kYears + 9});
  Write(*ranks, {"highscore", "D", 50, kYears + 4});
  ranks->Mirror({"highscore", "C", 10, kYears + 2});  // C's older write, mirrored late
  Write(*ranks, {"highscore", "A", 60, kYears + 12});
  Write(*ranks, {"other", "A", -5, kYears + 13});

  EXPECT_EQ(Shown(ranks->Top("highscore", 0, 10)), (Board{"C70@0", "A60@1", "B50@2", "D50@3"}));
  EXPECT_EQ(Shown(ranks->Top("highscore", 2, 1)), Board{"B50@2"});
  EXPECT_EQ(Shown(ranks->Around("highscore", "B", 1)), Board{"B50@2"});
  EXPECT_EQ(Shown(ranks->Around("highscore", "D", 3)), (Board{"A60@1", "B50@2", "D50@3"}))
      << "at the end the window slides to stay full";
  EXPECT_EQ(Shown(ranks->Around("highscore", "C", 2)), (Board{"C70@0", "A60@1"}));
  EXPECT_EQ(Shown(ranks->Around("other", "A", 10)), Board{"A-5@0"});
  EXPECT_EQ(Shown(ranks->Around("highscore", "nobody", 3)), Board{});
  EXPECT_EQ(Shown(ranks->Top("empty", 0, 10)), Board{});

  // Another process's view, after its start merged the same rows in again.
  const std::unique_ptr<RedisRanks> other = Open();
  EXPECT_EQ(Shown(other->Top("highscore", 0, 10)), (Board{"C70@0", "A60@1", "B50@2", "D50@3"}));
}

// The sets are read only while they hold every committed write: a mirror lost while Redis hung, or
// everything lost with a Redis that restarted empty, keeps them from being read (the store answers
// instead) until a rebuild from the store has brought them back.
TEST_F(RedisRanksTest, SetsThatMissAWriteAreNotReadUntilRebuilt) {
  const DatabaseServers own;
  ASSERT_TRUE(own.available()) << own.why();
  rows = {{"highscore", "A", 10, 1}};
  const std::unique_ptr<RedisRanks> ranks = Open(own);
  Write(*ranks, {"highscore", "B", 20, 2});
  EXPECT_EQ(Shown(ranks->Top("highscore", 0, 10)), (Board{"B20@0", "A10@1"}));

  own.PauseRedis();
  Write(*ranks, {"highscore", "C", 30, 3});
  EXPECT_FALSE(ranks->Top("highscore", 0, 10)) << "a Redis that hangs is not waited for";
  own.ResumeRedis();
  EXPECT_EQ(TopOnceReady(*ranks), (Board{"C30@0", "B20@1", "A10@2"}));
  EXPECT_TRUE(Said("does not answer"));
  EXPECT_TRUE(Said("answers again"));

  own.KillRedis();
  own.StartRedis();
  EXPECT_FALSE(ranks->Top("highscore", 0, 10)) << "an empty Redis holds no ranks";
  EXPECT_EQ(TopOnceReady(*ranks), (Board{"C30@0", "B20@1", "A10@2"}));
  EXPECT_TRUE(Said("rebuilt from PostgreSQL: 3 entries"));
}

}  // namespace
