/*
 * Sends the begin text when constructed, and a ROLLBACK when destroyed unless Commit was called.
 */
#include "app/backend/PgTransaction.hpp"

namespace backend {

PgTransaction::PgTransaction(PgConnection& connection, const char* begin) : connection_(connection) {
  connection_.Exec(begin);
}

PgTransaction::~PgTransaction() {
  if (!open_) return;
  try {
    connection_.Exec("ROLLBACK");
  } catch (const PgConnection::Error&) {
    // A lost connection has rolled it back itself.
  }
}

void PgTransaction::Commit() {
  // Cleared before COMMIT goes out, so that the destructor sends no ROLLBACK after a failed one.
  open_ = false;
  try {
    connection_.Exec("COMMIT");
  } catch (const PgConnection::Error& error) {
    if (!error.lost()) throw;
    throw PgConnection::Error(error.what(), error.state(), true, true);
  }
}

}  // namespace backend
