#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct redisContext;

namespace backend {

// One connection to Redis through hiredis. Commands go as argument vectors, never as text to be
// parsed, and wait a short time at most: a Redis that is gone or stuck costs a caller little, and
// after a failure a new connection is tried no more than twice a second.
class RedisConnection {
 public:
  struct Address {
    std::string host = "127.0.0.1";
    int port = 6379;
    std::string socket;  // a Unix socket's path instead of host and port
    std::string password;
    int database = 0;
  };
  // "redis://[:password@]host[:port][/database]" or "unix:///path/to/redis.sock"; nothing, with
  // `error` saying why, for anything else.
  static std::optional<Address> Parse(const std::string& url, std::string& error);

  // A reply as Redis gave it.
  struct Value {
    enum class Kind { Nil, Integer, Text, Array, Status, Error };
    Kind kind = Kind::Nil;
    int64_t integer = 0;
    std::string text;  // of Text, Status and Error
    std::vector<Value> items;

    bool IsError() const { return kind == Kind::Error; }
  };

  RedisConnection(Address address, std::chrono::milliseconds timeout);
  ~RedisConnection();
  RedisConnection(const RedisConnection&) = delete;
  RedisConnection& operator=(const RedisConnection&) = delete;

  // The reply, an error reply included; nothing when Redis could not be reached or the connection
  // broke, `error` then saying why.
  std::optional<Value> Command(const std::vector<std::string>& arguments, std::string& error);
  // Several commands sent together, their replies in order.
  std::optional<std::vector<Value>> Pipeline(const std::vector<std::vector<std::string>>& commands,
                                             std::string& error);

 private:
  bool Connect(std::string& error);
  void Drop();

  Address address_;
  std::chrono::milliseconds timeout_;
  redisContext* context_ = nullptr;
  std::chrono::steady_clock::time_point nextTry_{};
};

}  // namespace backend
