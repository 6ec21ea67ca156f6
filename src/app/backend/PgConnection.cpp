/*
 * Runs SQL on one PostgreSQL session through libpq, opening it when a call first needs it. Run,
 * RunText and Exec each go through Connect, send their statement and hand the raw result to Check,
 * which either wraps it in an owning Result or lets Fail throw an Error. A lost session is closed
 * by Fail, so the next call opens a new one; the failed statement is not repeated here. No lock is
 * taken, and libpq allows one thread at a time on a connection.
 */
#include "app/backend/PgConnection.hpp"

#include <libpq-fe.h>

#include <array>
#include <charconv>
#include <cstdlib>

namespace backend {
namespace {

constexpr const char* kConnectSeconds = "5";
// Longer than any call should take; a stuck statement gives its thread back after it.
constexpr const char* kSetUp = "SET statement_timeout = 10000";

// SQLSTATEs after which the same statement may work in a moment: the server is shutting down or
// starting, or has too many connections (class 08 is the connection's own), or two transactions met.
bool IsTemporaryState(std::string_view state) {
  return state.starts_with("08") || state == "57P01" || state == "57P02" || state == "57P03" ||
         state == "53300" || state == "40001" || state == "40P01";
}

// The server's messages below an error (notices of IF NOT EXISTS, say) are nobody's business.
void Quiet(void*, const char*) {}

}  // namespace

bool PgConnection::Error::temporary() const {
  // A lost connection counts even without a SQLSTATE, as when connecting fails. On a live one the
  // state decides: 40001 is temporary, 23505 (a duplicate key) is not.
  return lost_ || IsTemporaryState(state_);
}

// Sent in binary format, so zero bytes pass through and nothing needs escaping.
PgConnection::Param PgConnection::Param::Bytes(std::string_view bytes) {
  Param param;
  param.value_ = std::string(bytes);
  param.binary_ = true;
  return param;
}

PgConnection::Param PgConnection::Param::Null() {
  return Param();
}

void PgConnection::Result::Clear::operator()(pg_result* result) const {
  PQclear(result);
}

PgConnection::Result::Result(pg_result* result) : result_(result) {}

int PgConnection::Result::rows() const {
  return PQntuples(result_.get());
}

int64_t PgConnection::Result::affected() const {
  const char* count = PQcmdTuples(result_.get());
  // libpq gives an empty string for commands that count no rows, such as CREATE TABLE; "UPDATE 3"
  // gives "3".
  return count[0] == '\0' ? 0 : std::strtoll(count, nullptr, 10);
}

bool PgConnection::Result::IsNull(int row, int column) const {
  return PQgetisnull(result_.get(), row, column) != 0;
}

std::string PgConnection::Result::Text(int row, int column) const {
  return std::string(PQgetvalue(result_.get(), row, column),
                     static_cast<size_t>(PQgetlength(result_.get(), row, column)));
}

// NULL comes as empty text and reads as 0, as does a number too large for 64 bits; callers that
// must tell them apart ask IsNull first.
int64_t PgConnection::Result::Int(int row, int column) const {
  const char* text = PQgetvalue(result_.get(), row, column);
  const char* end = text + PQgetlength(result_.get(), row, column);
  int64_t value = 0;
  std::from_chars(text, end, value);
  return value;
}

bool PgConnection::Result::Bool(int row, int column) const {
  return PQgetvalue(result_.get(), row, column)[0] == 't';
}

std::string PgConnection::Result::Bytes(int row, int column) const {
  size_t length = 0;
  // Results are asked for in text format, so a bytea arrives escaped: \x4142 becomes the two bytes
  // "AB". The decoded copy is libpq's own allocation, hence PQfreemem.
  unsigned char* bytes = PQunescapeBytea(
      reinterpret_cast<const unsigned char*>(PQgetvalue(result_.get(), row, column)), &length);
  if (bytes == nullptr) return {};
  std::string value(reinterpret_cast<const char*>(bytes), length);
  PQfreemem(bytes);
  return value;
}

PgConnection::PgConnection(std::string location) : location_(std::move(location)) {}

PgConnection::~PgConnection() {
  if (connection_ != nullptr) PQfinish(connection_);
}

void PgConnection::Connect() {
  // The status is only what libpq last saw: a session the server has closed since may pass here
  // and fail at its next statement.
  if (connection_ != nullptr && PQstatus(connection_) == CONNECTION_OK) return;
  if (connection_ != nullptr) PQfinish(connection_);
  // Prepared statements live in the server's session and are gone with the old one; a name left
  // here would make Run execute a statement the new session lacks.
  prepared_.clear();
  // The location's own settings come after these and win over them.
  const std::array<const char*, 4> keywords{"connect_timeout", "application_name", "dbname", nullptr};
  const std::array<const char*, 4> values{kConnectSeconds, "skirmish-backend", location_.c_str(), nullptr};
  connection_ = PQconnectdbParams(keywords.data(), values.data(), 1);
  if (connection_ == nullptr) throw Error("libpq is out of memory", "", true);
  if (PQstatus(connection_) != CONNECTION_OK) {
    std::string why = PQerrorMessage(connection_);
    while (!why.empty() && (why.back() == '\n' || why.back() == ' '))
      why.pop_back();
    PQfinish(connection_);
    connection_ = nullptr;
    throw Error("cannot connect to PostgreSQL: " + why, "", true);
  }
  PQsetNoticeProcessor(connection_, Quiet, nullptr);
  Check(PQexec(connection_, kSetUp), "setting up the connection");
}

// Never returns, and takes over `result`, which may be null.
void PgConnection::Fail(std::string_view what, pg_result* result) {
  const char* state = result != nullptr ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
  std::string why = result != nullptr && PQresultErrorMessage(result)[0] != '\0'
                        ? PQresultErrorMessage(result)
                    : connection_ != nullptr ? PQerrorMessage(connection_)
                                             : "no connection";
  while (!why.empty() && (why.back() == '\n' || why.back() == ' '))
    why.pop_back();
  const bool lost = connection_ == nullptr || PQstatus(connection_) != CONNECTION_OK;
  // Copies the message and state before PQclear, since both point into the result.
  Error error(std::string(what) + ": " + why, state != nullptr ? state : "", lost);
  PQclear(result);
  if (lost && connection_ != nullptr) {
    PQfinish(connection_);
    connection_ = nullptr;
  }
  throw error;
}

// A null result, which libpq gives when out of memory or unable to send, is treated as a fatal
// error.
PgConnection::Result PgConnection::Check(pg_result* result, std::string_view what) {
  const ExecStatusType status = result != nullptr ? PQresultStatus(result) : PGRES_FATAL_ERROR;
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) Fail(what, result);
  return Result(result);
}

namespace {

// libpq's view of a list of parameters; it points into `params`, which must outlive it.
struct Bound {
  explicit Bound(const std::vector<PgConnection::Param>& params) {
    for (const PgConnection::Param& param : params) {
      // A null pointer means SQL NULL; an empty string still has a non-null pointer and stays an
      // empty value.
      values.push_back(param.value() ? param.value()->data() : nullptr);
      lengths.push_back(param.value() ? static_cast<int>(param.value()->size()) : 0);
      formats.push_back(param.binary() ? 1 : 0);
    }
  }
  int count() const { return static_cast<int>(values.size()); }

  std::vector<const char*> values;
  std::vector<int> lengths;
  std::vector<int> formats;
};

}  // namespace

PgConnection::Result PgConnection::Run(const Statement& statement, const std::vector<Param>& params) {
  Connect();
  if (!prepared_.contains(statement.name)) {
    Check(PQprepare(connection_, statement.name, statement.sql, 0, nullptr),
          std::string("preparing ") + statement.name);
    // Recorded only once preparing has succeeded, so a failed one is tried again. The name alone
    // is the key: two statements must not share one.
    prepared_.emplace(statement.name);
  }
  const Bound bound(params);
  return Check(PQexecPrepared(connection_, statement.name, bound.count(), bound.values.data(),
                              bound.lengths.data(), bound.formats.data(), 0),
               statement.name);
}

// Prepares nothing under a name, so the text may differ from call to call, at the cost of parsing
// it each time.
PgConnection::Result PgConnection::RunText(const std::string& sql, const std::vector<Param>& params) {
  Connect();
  const Bound bound(params);
  return Check(PQexecParams(connection_, sql.c_str(), bound.count(), nullptr, bound.values.data(),
                            bound.lengths.data(), bound.formats.data(), 0),
               "a statement");
}

void PgConnection::Exec(const char* sql) {
  Connect();
  // The first 40 characters of the SQL label the error.
  Check(PQexec(connection_, sql), std::string_view(sql).substr(0, 40));
}

}  // namespace backend
