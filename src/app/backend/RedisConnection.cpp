/*
 * Talks to Redis through one blocking hiredis connection that is opened on first use and opened
 * again after a failure. Parse turns an address into its parts; Command is a Pipeline of one, and
 * Pipeline connects if need be, queues the commands, then reads one reply per command into values
 * that own their data. Connect itself sends AUTH and SELECT through Pipeline, which works because
 * the context is already set by then. A transport failure drops the context, and the next call
 * starts afresh. Nothing here locks, so callers must not share one object between threads at the
 * same time.
 */
#include "app/backend/RedisConnection.hpp"

#include <hiredis/hiredis.h>
#include <signal.h>
#include <sys/time.h>

#include <charconv>
#include <ctime>

namespace backend {
namespace {

// Counted from the start of an attempt, so that callers fail at once in between instead of each
// waiting out the connect timeout.
constexpr auto kRetryAfter = std::chrono::milliseconds(500);

// The whole text must be digits: "6379x" stops short of the end and fails, as do an empty text and
// a value too big for int. On false, `number` may already be overwritten ("70000" against 65535),
// so callers must give up on it.
bool ParseNumber(std::string_view text, int& number, int most) {
  const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), number);
  return failure == std::errc() && end == text.data() + text.size() && number >= 0 && number <= most;
}

// Splits into whole seconds and the remaining microseconds: 1500 ms gives 1 s and 500000 us.
timeval TimeOf(std::chrono::milliseconds time) {
  timeval value{};
  value.tv_sec = static_cast<time_t>(time.count() / 1000);
  value.tv_usec = static_cast<suseconds_t>((time.count() % 1000) * 1000);
  return value;
}

// hiredis writes to its socket plainly: to a Redis that went away, that raises SIGPIPE, which would
// end the process. While one of its calls runs the signal is held back on this thread, and one it
// raised is taken away, as libpq does for its own sockets.
class QuietPipe {
 public:
  QuietPipe() {
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    sigset_t pending;
    sigpending(&pending);
    // A SIGPIPE already pending belongs to someone else and must survive the destructor.
    wasPending_ = sigismember(&pending, SIGPIPE) == 1;
    pthread_sigmask(SIG_BLOCK, &pipe, &before_);
  }
  ~QuietPipe() {
    sigset_t pending;
    sigpending(&pending);
    if (!wasPending_ && sigismember(&pending, SIGPIPE) == 1) {
      sigset_t pipe;
      sigemptyset(&pipe);
      sigaddset(&pipe, SIGPIPE);
      // A zero timeout makes sigtimedwait poll. The signal has to be taken before the mask is
      // restored, or it would be delivered on unblocking.
      const timespec now{};
      sigtimedwait(&pipe, nullptr, &now);
    }
    pthread_sigmask(SIG_SETMASK, &before_, nullptr);
  }
  QuietPipe(const QuietPipe&) = delete;
  QuietPipe& operator=(const QuietPipe&) = delete;

 private:
  sigset_t before_{};
  bool wasPending_ = false;
};

// Copies a reply, arrays recursively, so that the caller can free the hiredis reply straight
// after. Types not listed, nil among them, leave the value as constructed.
RedisConnection::Value ValueOf(const redisReply& reply) {
  RedisConnection::Value value;
  switch (reply.type) {
    case REDIS_REPLY_INTEGER:
      value.kind = RedisConnection::Value::Kind::Integer;
      value.integer = reply.integer;
      break;
    case REDIS_REPLY_STRING:
    case REDIS_REPLY_STATUS:
    case REDIS_REPLY_ERROR:
      value.kind = reply.type == REDIS_REPLY_STRING   ? RedisConnection::Value::Kind::Text
                   : reply.type == REDIS_REPLY_STATUS ? RedisConnection::Value::Kind::Status
                                                      : RedisConnection::Value::Kind::Error;
      // Copied by length, since a Redis string may hold zero bytes.
      value.text.assign(reply.str, reply.len);
      break;
    case REDIS_REPLY_ARRAY:
      value.kind = RedisConnection::Value::Kind::Array;
      for (size_t i = 0; i < reply.elements; ++i)
        value.items.push_back(ValueOf(*reply.element[i]));
      break;
    default:
      break;
  }
  return value;
}

}  // namespace

std::optional<RedisConnection::Address> RedisConnection::Parse(const std::string& url, std::string& error) {
  Address address;
  constexpr std::string_view kUnix = "unix://";
  constexpr std::string_view kRedis = "redis://";
  const std::string_view text = url;
  if (text.starts_with(kUnix)) {
    address.socket = std::string(text.substr(kUnix.size()));
    if (address.socket.empty() || address.socket.front() != '/') {
      error = "a unix:// Redis address should name the socket's absolute path";
      return std::nullopt;
    }
    return address;
  }
  if (!text.starts_with(kRedis)) {
    error = "the Redis address should begin with redis:// or unix://";
    return std::nullopt;
  }
  std::string_view rest = text.substr(kRedis.size());
  const size_t slash = rest.find('/');
  std::string_view authority = rest.substr(0, slash);
  if (slash != std::string_view::npos && !ParseNumber(rest.substr(slash + 1), address.database, 1 << 20)) {
    error = "the Redis address's database should be a number";
    return std::nullopt;
  }
  // The last '@' ends the credentials, so a password may contain one. Without a colon the whole
  // part is the password; with one, what precedes the first colon is ignored.
  if (const size_t at = authority.rfind('@'); at != std::string_view::npos) {
    const std::string_view user = authority.substr(0, at);
    const size_t colon = user.find(':');
    address.password = std::string(colon == std::string_view::npos ? user : user.substr(colon + 1));
    authority = authority.substr(at + 1);
  }
  // host, host:port, [v6 address] or [v6 address]:port
  std::string_view port;
  // Brackets keep an IPv6 address's own colons apart from the port's: "[::1]:6380" gives host
  // "::1" and port 6380.
  if (authority.starts_with('[')) {
    const size_t close = authority.find(']');
    const std::string_view after = close == std::string_view::npos ? "" : authority.substr(close + 1);
    if (close == std::string_view::npos || (!after.empty() && !after.starts_with(':'))) {
      error = "the Redis address's host is not readable";
      return std::nullopt;
    }
    if (!after.empty()) port = after.substr(1);
    authority = authority.substr(1, close - 1);
  } else if (const size_t colon = authority.rfind(':'); colon != std::string_view::npos) {
    port = authority.substr(colon + 1);
    authority = authority.substr(0, colon);
  }
  if (!port.empty() && !ParseNumber(port, address.port, 65535)) {
    error = "the Redis address's port should be 0 to 65535";
    return std::nullopt;
  }
  if (!authority.empty()) address.host = std::string(authority);
  return address;
}

RedisConnection::RedisConnection(Address address, std::chrono::milliseconds timeout)
    : address_(std::move(address)), timeout_(timeout) {}

RedisConnection::~RedisConnection() {
  Drop();
}

void RedisConnection::Drop() {
  if (context_ != nullptr) redisFree(context_);
  context_ = nullptr;
}

bool RedisConnection::Connect(std::string& error) {
  if (context_ != nullptr) return true;
  const auto now = std::chrono::steady_clock::now();
  if (now < nextTry_) {
    error = "Redis did not answer a moment ago";
    return false;
  }
  // Set before the attempt, so that it holds whichever way the attempt ends, and also for a
  // connection lost soon after it was made.
  nextTry_ = now + kRetryAfter;
  const timeval timeout = TimeOf(timeout_);
  context_ = address_.socket.empty() ? redisConnectWithTimeout(address_.host.c_str(), address_.port, timeout)
                                     : redisConnectUnixWithTimeout(address_.socket.c_str(), timeout);
  if (context_ == nullptr || context_->err != 0) {
    error = context_ != nullptr ? std::string("cannot connect to Redis: ") + context_->errstr
                                : "cannot connect to Redis";
    Drop();
    return false;
  }
  // The connect timeout covers connecting alone; this one bounds the later reads and writes.
  redisSetTimeout(context_, timeout);
  std::vector<std::vector<std::string>> setUp;
  if (!address_.password.empty()) setUp.push_back({"AUTH", address_.password});
  if (address_.database != 0) setUp.push_back({"SELECT", std::to_string(address_.database)});
  if (setUp.empty()) return true;
  // Pipeline calls Connect again, which returns at once as context_ is set. If it fails it has
  // already dropped the context, and the empty result makes this return false.
  const std::optional<std::vector<Value>> replies = Pipeline(setUp, error);
  for (const Value& reply : replies.value_or(std::vector<Value>{})) {
    if (reply.IsError()) {
      error = "Redis refused the connection: " + reply.text;
      Drop();
      return false;
    }
  }
  return replies.has_value();
}

std::optional<RedisConnection::Value> RedisConnection::Command(const std::vector<std::string>& arguments,
                                                               std::string& error) {
  std::optional<std::vector<Value>> replies = Pipeline({arguments}, error);
  if (!replies) return std::nullopt;
  // One command gives exactly one reply, so front() exists.
  return std::move(replies->front());
}

std::optional<std::vector<RedisConnection::Value>> RedisConnection::Pipeline(
    const std::vector<std::vector<std::string>>& commands, std::string& error) {
  // Made before Connect, so that it covers connecting too. The nested one during set-up finds the
  // signal blocked and leaves it so.
  const QuietPipe quiet;
  if (!Connect(error)) return std::nullopt;
  for (const std::vector<std::string>& arguments : commands) {
    std::vector<const char*> values;
    std::vector<size_t> lengths;
    for (const std::string& argument : arguments) {
      values.push_back(argument.data());
      lengths.push_back(argument.size());
    }
    // Only queues the command in hiredis's buffer; the first redisGetReply below sends them all
    // together.
    if (redisAppendCommandArgv(context_, static_cast<int>(values.size()), values.data(), lengths.data()) !=
        REDIS_OK) {
      error = std::string("Redis: ") + context_->errstr;
      Drop();
      return std::nullopt;
    }
  }
  std::vector<Value> replies;
  // Replies come in the order of the commands, so reply i answers command i. An error reply from
  // Redis is a value like the others, for the caller to check.
  for (size_t i = 0; i < commands.size(); ++i) {
    void* reply = nullptr;
    if (redisGetReply(context_, &reply) != REDIS_OK || reply == nullptr) {
      // The message is copied before Drop frees the context that holds it. Dropping also discards
      // replies still due, which would otherwise be taken for answers to later commands. Some of
      // the commands may have run by then.
      error = std::string("Redis: ") + (context_->errstr[0] != '\0' ? context_->errstr : "no reply");
      if (reply != nullptr) freeReplyObject(reply);
      Drop();
      return std::nullopt;
    }
    replies.push_back(ValueOf(*static_cast<redisReply*>(reply)));
    freeReplyObject(reply);
  }
  return replies;
}

}  // namespace backend
