/*
 * Wraps one SQLite statement from preparation through binding, stepping and reading to finalising.
 * A constructor keeps the preparation's result, and Step returns it when there is nothing to run,
 * so callers can bind without checking and learn of the failure from Step. With a StoreFile
 * attached, preparation and step results also go to its Note, which records the first damage.
 */
#include "engine/platform/sqlite/SqliteStatement.hpp"

#include "engine/platform/sqlite/StoreFile.hpp"

namespace engine::sqlite {

Statement::Statement(sqlite3* db, const char* sql) {
  prepared_ = sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr);
  // Empty or comment-only text prepares with SQLITE_OK but yields no statement; without this code
  // Step would return SQLITE_OK.
  if (prepared_ == SQLITE_OK && statement_ == nullptr) prepared_ = SQLITE_MISUSE;  // no statement in `sql`
}

Statement::Statement(StoreFile& file, const char* sql) : Statement(static_cast<sqlite3*>(file), sql) {
  file_ = &file;
  file.Note(prepared_);
}

Statement::~Statement() {
  sqlite3_finalize(statement_);
}

Statement& Statement::Bind(int index, const std::string& text) {
  // SQLITE_TRANSIENT makes SQLite copy the bytes at once, so the caller's string may go before
  // Step.
  sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  return *this;
}

Statement& Statement::Bind(int index, int64_t value) {
  sqlite3_bind_int64(statement_, index, value);
  return *this;
}

Statement& Statement::Bind(int index, const sqlite3_value* value) {
  sqlite3_bind_value(statement_, index, value);
  return *this;
}

Statement& Statement::Bind(int index, const RowValue& value) {
  switch (value.type) {
    case SQLITE_INTEGER:
      sqlite3_bind_int64(statement_, index, value.integer);
      break;
    case SQLITE_FLOAT:
      sqlite3_bind_double(statement_, index, value.real);
      break;
    case SQLITE_TEXT:
      sqlite3_bind_text64(statement_, index, value.bytes.data(), value.bytes.size(), SQLITE_TRANSIENT,
                          SQLITE_UTF8);
      break;
    case SQLITE_BLOB:
      sqlite3_bind_blob64(statement_, index, value.bytes.data(), value.bytes.size(), SQLITE_TRANSIENT);
      break;
    default:
      sqlite3_bind_null(statement_, index);
      break;
  }
  return *this;
}

Statement& Statement::BindBlob(int index, const void* data, size_t size) {
  sqlite3_bind_blob(statement_, index, data, static_cast<int>(size), SQLITE_TRANSIENT);
  return *this;
}

int Statement::Step() {
  const int code = ok() ? sqlite3_step(statement_) : prepared_;
  if (file_ != nullptr) file_->Note(code);
  return code;
}

void Statement::Reset() {
  // sqlite3_reset repeats the last step's error, which Step has already returned, and keeps the
  // bindings, so they are cleared separately.
  sqlite3_reset(statement_);
  sqlite3_clear_bindings(statement_);
}

int64_t Statement::Int(int column) const {
  return sqlite3_column_int64(statement_, column);
}

std::string Statement::Text(int column) const {
  // SQL NULL comes back as a null pointer and becomes an empty string; the length is asked for
  // after the conversion to text, which can change it.
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
  return text == nullptr ? std::string()
                         : std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement_, column)));
}

std::string Statement::Blob(int column) const {
  const auto* data = static_cast<const char*>(sqlite3_column_blob(statement_, column));
  return data == nullptr ? std::string()
                         : std::string(data, static_cast<size_t>(sqlite3_column_bytes(statement_, column)));
}

sqlite3_value* Statement::Value(int column) const {
  return sqlite3_column_value(statement_, column);
}

}  // namespace engine::sqlite
