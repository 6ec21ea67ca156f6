#pragma once

#include "app/backend/PgConnection.hpp"

namespace backend {

// A transaction on one connection: begun when made, rolled back when it ends uncommitted.
class PgTransaction {
 public:
  explicit PgTransaction(PgConnection& connection, const char* begin = "BEGIN");
  ~PgTransaction();
  PgTransaction(const PgTransaction&) = delete;
  PgTransaction& operator=(const PgTransaction&) = delete;

  // Throws PgConnection::Error; one whose answer was lost says it is in doubt.
  void Commit();

 private:
  PgConnection& connection_;
  bool open_ = true;
};

}  // namespace backend
