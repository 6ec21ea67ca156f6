#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

struct pg_conn;
struct pg_result;

namespace backend {

// One connection to PostgreSQL through libpq. Statements run with bound parameters only: named ones
// are prepared on the connection the first time they run there. A connection that broke (the server
// restarted, say) is opened again by the next statement; every statement has a time limit, so that a
// stuck server holds no thread for long.
class PgConnection {
 public:
  // Why a statement failed.
  class Error : public std::runtime_error {
   public:
    Error(const std::string& why, std::string state, bool lost, bool inDoubt = false)
        : std::runtime_error(why), state_(std::move(state)), lost_(lost), inDoubt_(inDoubt) {}
    // The server's SQLSTATE ("23505"); empty when the server was not reached.
    const std::string& state() const { return state_; }
    // The connection broke or could not be made: nothing after it ran.
    bool lost() const { return lost_; }
    // The same statement may well work in a moment: the connection was lost, the server is starting
    // or stopping, or two transactions met.
    bool temporary() const;
    // A commit was sent and no answer came: it may have happened.
    bool inDoubt() const { return inDoubt_; }

   private:
    std::string state_;
    bool lost_;
    bool inDoubt_;
  };

  // A statement run by name: prepared once per connection. Both texts are constants.
  struct Statement {
    const char* name;
    const char* sql;
  };

  // A bound value: text, bytes (sent as they are, for a bytea parameter) or NULL.
  class Param {
   public:
    Param(std::string_view text) : value_(text) {}             // NOLINT: values read best bare at call sites
    Param(const char* text) : value_(std::string(text)) {}     // NOLINT
    Param(const std::string& text) : value_(text) {}           // NOLINT
    Param(int32_t number) : value_(std::to_string(number)) {}  // NOLINT
    Param(int64_t number) : value_(std::to_string(number)) {}  // NOLINT
    static Param Bytes(std::string_view bytes);
    static Param Bool(bool value) { return Param(value ? "true" : "false"); }
    static Param Null();

    const std::optional<std::string>& value() const { return value_; }
    bool binary() const { return binary_; }

   private:
    Param() = default;
    std::optional<std::string> value_;
    bool binary_ = false;
  };

  // The rows a statement gave, every value as text.
  class Result {
   public:
    explicit Result(pg_result* result);
    int rows() const;
    // The rows an INSERT, UPDATE or DELETE touched.
    int64_t affected() const;
    bool IsNull(int row, int column) const;
    std::string Text(int row, int column) const;
    int64_t Int(int row, int column) const;
    bool Bool(int row, int column) const;
    // A bytea value, decoded.
    std::string Bytes(int row, int column) const;

   private:
    struct Clear {
      void operator()(pg_result* result) const;
    };
    std::unique_ptr<pg_result, Clear> result_;
  };

  // `location` is a connection URL or string as libpq reads it; the password may come from it, from
  // PGPASSWORD or from the password file, as libpq finds them. Nothing connects before the first
  // statement.
  explicit PgConnection(std::string location);
  ~PgConnection();
  PgConnection(const PgConnection&) = delete;
  PgConnection& operator=(const PgConnection&) = delete;

  // Each throws Error when the statement fails.
  Result Run(const Statement& statement, const std::vector<Param>& params = {});
  // A statement whose text is made at run time (of placeholders alone), not kept prepared.
  Result RunText(const std::string& sql, const std::vector<Param>& params = {});
  // SQL without parameters: transaction control, the schema.
  void Exec(const char* sql);

  // Connects now, when it is not; throws Error when it cannot.
  void Connect();

 private:
  Result Check(pg_result* result, std::string_view what);
  [[noreturn]] void Fail(std::string_view what, pg_result* result);

  std::string location_;
  pg_conn* connection_ = nullptr;
  std::set<std::string, std::less<>> prepared_;
};

}  // namespace backend
