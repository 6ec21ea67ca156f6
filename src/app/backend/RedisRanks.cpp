#include "app/backend/RedisRanks.hpp"

#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "engine/platform/crypto/SecureRandom.hpp"

namespace backend {
namespace {

using Value = RedisConnection::Value;

constexpr size_t kRedisConnections = 8;
constexpr auto kRedisTimeout = std::chrono::milliseconds(250);
constexpr size_t kRowsPerMerge = 500;
constexpr const char* kLockMilliseconds = "30000";
constexpr int kRebuildTries = 3;
constexpr auto kRetryRebuildAfter = std::chrono::seconds(1);

// Members begin with the tie's number: this minus the sequence number, in 15 digits, so that Redis,
// which orders equal scores by their members' bytes (highest first when it reads a board from the
// top), puts the value reached first ahead. Sequence numbers stay far below it.
constexpr int64_t kTieBase = 999999999999999;
constexpr size_t kTieDigits = 15;

std::string MemberOf(const RedisRanks::Row& row) {
  const int64_t tie = kTieBase - std::clamp<int64_t>(row.reached, 0, kTieBase);
  std::string digits = std::to_string(tie);
  return std::string(kTieDigits - digits.size(), '0') + digits + row.playerId;
}

// A Lua script, run by its SHA-1 once Redis has it.
struct LuaScript {
  explicit LuaScript(const char* text) : source(text) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    EVP_Digest(source, std::char_traits<char>::length(source), digest.data(), &length, EVP_sha1(), nullptr);
    constexpr std::string_view kDigits = "0123456789abcdef";
    for (unsigned int i = 0; i < length; ++i) {
      sha += kDigits[digest[i] >> 4];
      sha += kDigits[digest[i] & 0xf];
    }
  }
  const char* source;
  std::string sha;
};

// Keeps of each player the member reached last. KEYS: the board, the players' members. ARGV: player,
// member and score, again for each row.
const LuaScript kMergeScript(R"(
local changed = 0
for i = 1, #ARGV, 3 do
  local player, member, score = ARGV[i], ARGV[i + 1], ARGV[i + 2]
  local old = redis.call('HGET', KEYS[2], player)
  if not old or tonumber(string.sub(old, 1, 15)) > tonumber(string.sub(member, 1, 15)) then
    if old then redis.call('ZREM', KEYS[1], old) end
    redis.call('ZADD', KEYS[1], score, member)
    redis.call('HSET', KEYS[2], player, member)
    changed = changed + 1
  end
end
return changed
)");

// KEYS: the marker, the board. ARGV: the first and last position. Nil when the sets are not ready.
const LuaScript kTopScript(R"(
if redis.call('EXISTS', KEYS[1]) == 0 then return false end
return redis.call('ZREVRANGE', KEYS[2], ARGV[1], ARGV[2], 'WITHSCORES')
)");

// KEYS: the marker, the board, the players' members. ARGV: the player, the count. The window's first
// position followed by its members and scores; empty when the player has no value; nil when the sets
// are not ready.
const LuaScript kAroundScript(R"(
if redis.call('EXISTS', KEYS[1]) == 0 then return false end
local member = redis.call('HGET', KEYS[3], ARGV[1])
if not member then return {} end
local rank = redis.call('ZREVRANK', KEYS[2], member)
if not rank then return {} end
local count = tonumber(ARGV[2])
local total = redis.call('ZCARD', KEYS[2])
local start = math.max(0, rank - math.floor((count - 1) / 2))
if start + count > total then start = math.max(0, total - count) end
local rows = redis.call('ZREVRANGE', KEYS[2], start, start + count - 1, 'WITHSCORES')
table.insert(rows, 1, start)
return rows
)");

// KEYS: the epoch, the marker. ARGV: the epoch the rebuild began in. The sets are ready unless someone
// took the marker away since.
const LuaScript kFinishScript(R"(
if redis.call('GET', KEYS[1]) ~= ARGV[1] then return 0 end
redis.call('SET', KEYS[2], '1')
return 1
)");

// KEYS: the lock. ARGV: its holder's token, and the time to hold it for, or nothing to let it go.
const LuaScript kHoldScript(R"(
if redis.call('GET', KEYS[1]) ~= ARGV[1] then return 0 end
if ARGV[2] == '' then redis.call('DEL', KEYS[1]) else redis.call('PEXPIRE', KEYS[1], ARGV[2]) end
return 1
)");

std::vector<std::string> EvalCommand(const char* verb, const std::string& script,
                                     const std::vector<std::string>& keys,
                                     const std::vector<std::string>& arguments) {
  std::vector<std::string> command{verb, script, std::to_string(keys.size())};
  command.insert(command.end(), keys.begin(), keys.end());
  command.insert(command.end(), arguments.begin(), arguments.end());
  return command;
}

// The script's reply: by its SHA-1, and by its text when this Redis has not seen it yet (it keeps it
// then). An error reply is a failure too.
std::optional<Value> Eval(RedisConnection& connection, const LuaScript& script,
                          const std::vector<std::string>& keys, const std::vector<std::string>& arguments,
                          std::string& error) {
  std::optional<Value> reply = connection.Command(EvalCommand("EVALSHA", script.sha, keys, arguments), error);
  if (reply && reply->IsError() && reply->text.starts_with("NOSCRIPT"))
    reply = connection.Command(EvalCommand("EVAL", script.source, keys, arguments), error);
  if (reply && reply->IsError()) {
    error = "Redis: " + reply->text;
    return std::nullopt;
  }
  return reply;
}

int32_t ScoreOf(const std::string& text) {
  const double score = std::strtod(text.c_str(), nullptr);
  if (!(score >= std::numeric_limits<int32_t>::min() && score <= std::numeric_limits<int32_t>::max()))
    return 0;
  return static_cast<int32_t>(std::llround(score));
}

// Members and scores from `from` on, the first at `start`.
std::optional<std::vector<RedisRanks::Ranked>> RankedOf(const Value& reply, size_t from, int32_t start) {
  if (reply.kind != Value::Kind::Array || (reply.items.size() - from) % 2 != 0) return std::nullopt;
  std::vector<RedisRanks::Ranked> ranked;
  for (size_t i = from; i + 1 < reply.items.size(); i += 2) {
    const std::string& member = reply.items[i].text;
    if (member.size() <= kTieDigits) return std::nullopt;
    ranked.push_back({member.substr(kTieDigits), ScoreOf(reply.items[i + 1].text),
                      start + static_cast<int32_t>(ranked.size())});
  }
  return ranked;
}

std::string RandomToken() {
  std::array<unsigned char, 16> bytes{};
  engine::SecureRandom::Fill(bytes);
  std::string token;
  for (const unsigned char byte : bytes)
    token += std::to_string(byte) + ".";
  return token;
}

}  // namespace

RedisRanks::RedisRanks(RedisConnection::Address address, std::string prefix, Source source, Report report)
    : prefix_(std::move(prefix)),
      source_(std::move(source)),
      report_(std::move(report)),
      pool_(kRedisConnections,
            [address = std::move(address)] {
              return std::make_unique<RedisConnection>(address, kRedisTimeout);
            }),
      worker_([this] { Work(); }) {}

RedisRanks::~RedisRanks() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  worker_.join();
}

std::string RedisRanks::BoardKey(const std::string& board) const {
  return prefix_ + "board:" + board;
}

std::string RedisRanks::PlacesKey(const std::string& board) const {
  return prefix_ + "members:" + board;
}

void RedisRanks::Down(const std::string& why) {
  if (!down_.exchange(true))
    report_("the boards' Redis does not answer (" + why + "); ranks are read from PostgreSQL until it does");
}

void RedisRanks::Up() {
  if (down_.exchange(false)) report_("the boards' Redis answers again");
}

void RedisRanks::Want() {
  // Every read that finds the sets not ready asks; one request a second is plenty.
  const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
  auto last = lastWanted_.load();
  if (now - last <
          std::chrono::duration_cast<std::chrono::steady_clock::duration>(kRetryRebuildAfter).count() ||
      !lastWanted_.compare_exchange_strong(last, now))
    return;
  {
    std::lock_guard lock(mutex_);
    wanted_ = true;
  }
  wake_.notify_all();
}

bool RedisRanks::Settle(RedisConnection& connection) {
  if (!owed_.load()) return true;
  std::string error;
  const std::optional<std::vector<Value>> replies =
      connection.Pipeline({{"INCR", prefix_ + "epoch"}, {"DEL", prefix_ + "ready"}}, error);
  if (!replies || replies->at(0).IsError() || replies->at(1).IsError()) {
    Down(replies ? "refused: " + replies->at(0).text + replies->at(1).text : error);
    return false;
  }
  owed_ = false;
  Up();
  Want();
  return true;
}

void RedisRanks::Start() {
  Rebuild();
}

void RedisRanks::Mirror(const Row& row) {
  ConnectionPool<RedisConnection>::Lease connection = pool_.Take();
  if (!Settle(*connection)) {
    owed_ = true;
    return;
  }
  std::string error;
  if (!Eval(*connection, kMergeScript, {BoardKey(row.board), PlacesKey(row.board)},
            {row.playerId, MemberOf(row), std::to_string(row.value)}, error)) {
    owed_ = true;
    Down(error);
    return;
  }
  Up();
}

std::optional<std::vector<RedisRanks::Ranked>> RedisRanks::Top(const std::string& board, int32_t start,
                                                               int32_t count) {
  ConnectionPool<RedisConnection>::Lease connection = pool_.Take();
  if (!Settle(*connection)) return std::nullopt;
  std::string error;
  const std::optional<Value> reply =
      Eval(*connection, kTopScript, {prefix_ + "ready", BoardKey(board)},
           {std::to_string(start), std::to_string(static_cast<int64_t>(start) + count - 1)}, error);
  if (!reply) {
    Down(error);
    return std::nullopt;
  }
  Up();
  if (reply->kind == Value::Kind::Nil) {
    Want();
    return std::nullopt;
  }
  return RankedOf(*reply, 0, start);
}

std::optional<std::vector<RedisRanks::Ranked>> RedisRanks::Around(const std::string& board,
                                                                  const std::string& playerId,
                                                                  int32_t count) {
  ConnectionPool<RedisConnection>::Lease connection = pool_.Take();
  if (!Settle(*connection)) return std::nullopt;
  std::string error;
  const std::optional<Value> reply =
      Eval(*connection, kAroundScript, {prefix_ + "ready", BoardKey(board), PlacesKey(board)},
           {playerId, std::to_string(count)}, error);
  if (!reply) {
    Down(error);
    return std::nullopt;
  }
  Up();
  if (reply->kind == Value::Kind::Nil) {
    Want();
    return std::nullopt;
  }
  if (reply->kind == Value::Kind::Array && reply->items.empty()) return std::vector<Ranked>{};
  if (reply->kind != Value::Kind::Array || reply->items.front().kind != Value::Kind::Integer)
    return std::nullopt;
  return RankedOf(*reply, 1, static_cast<int32_t>(reply->items.front().integer));
}

RedisRanks::Rebuilt RedisRanks::Rebuild() {
  ConnectionPool<RedisConnection>::Lease connection = pool_.Take();
  std::string error;
  const std::string lock = prefix_ + "rebuilding";
  const std::string token = RandomToken();
  const std::optional<Value> taken =
      connection->Command({"SET", lock, token, "NX", "PX", kLockMilliseconds}, error);
  if (!taken || taken->IsError()) {
    Down(taken ? taken->text : error);
    return Rebuilt::Failed;
  }
  if (taken->kind == Value::Kind::Nil) return Rebuilt::Busy;

  const auto began = std::chrono::steady_clock::now();
  const std::optional<Value> marker = connection->Command({"EXISTS", prefix_ + "ready"}, error);
  const bool wasReady = marker && marker->kind == Value::Kind::Integer && marker->integer == 1;
  Rebuilt result = Rebuilt::Failed;
  int64_t rows = 0;
  int64_t mended = 0;
  for (int attempt = 0; attempt < kRebuildTries && result == Rebuilt::Failed; ++attempt) {
    // The epoch is read before the snapshot is taken: a mirror that fails after it moves it on, and this
    // rebuild, which may not hold that write, then does not make the sets ready.
    const std::optional<Value> epoch = connection->Command({"INCR", prefix_ + "epoch"}, error);
    if (!epoch || epoch->kind != Value::Kind::Integer) break;
    std::string board;
    std::vector<std::string> batch;
    bool failed = false;
    const auto flush = [&] {
      if (batch.empty()) return true;
      const std::optional<Value> merged =
          Eval(*connection, kMergeScript, {BoardKey(board), PlacesKey(board)}, batch, error);
      batch.clear();
      if (!merged) return false;
      mended += merged->integer;
      return Eval(*connection, kHoldScript, {lock}, {token, kLockMilliseconds}, error).has_value();
    };
    rows = 0;
    mended = 0;
    const bool read = source_([&](const Row& row) {
      if (row.board != board || batch.size() >= 3 * kRowsPerMerge) {
        failed = !flush();
        if (failed) return false;
      }
      board = row.board;
      batch.insert(batch.end(), {row.playerId, MemberOf(row), std::to_string(row.value)});
      ++rows;
      return true;
    });
    if (failed || !flush()) break;
    if (!read) {
      error = "the store could not give its boards";
      break;
    }
    const std::optional<Value> finished =
        Eval(*connection, kFinishScript, {prefix_ + "epoch", prefix_ + "ready"},
             {std::to_string(epoch->integer)}, error);
    if (!finished) break;
    if (finished->integer == 1) result = Rebuilt::Done;
  }
  std::string ignored;
  Eval(*connection, kHoldScript, {lock}, {token, ""}, ignored);
  if (result == Rebuilt::Done) {
    Up();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    std::array<char, 32> shown{};
    std::snprintf(shown.data(), shown.size(), "%.1f", seconds);
    if (!wasReady && rows > 0) {
      report_("the boards' sorted sets were rebuilt from PostgreSQL: " + std::to_string(rows) +
              " entries in " + shown.data() + " s");
    } else if (wasReady && mended > 0) {
      report_("the boards' sorted sets were brought up to date from PostgreSQL: " + std::to_string(mended) +
              " of " + std::to_string(rows) + " entries had not been mirrored");
    }
  } else if (!error.empty()) {
    Down(error);
  }
  return result;
}

void RedisRanks::Work() {
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    wake_.wait(lock, [this] { return stopping_ || wanted_; });
    if (stopping_) break;
    wanted_ = false;
    lock.unlock();
    Rebuild();
    lock.lock();
  }
}

}  // namespace backend
