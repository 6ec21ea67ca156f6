#pragma once

#include <cstddef>
#include <string>
#include <utility>

#include "app/backend/ConnectionPool.hpp"
#include "app/backend/PgConnection.hpp"

namespace backend {

// The connections of one process to its PostgreSQL database.
class PgPool {
 public:
  PgPool(std::string location, size_t size)
      : pool_(size, [location = std::move(location)] { return std::make_unique<PgConnection>(location); }) {}

  // What `work(connection)` gives back. When the connection turns out to have been lost before the work
  // could commit anything (the server restarted since its last use), the work runs once more on a new
  // one: nothing of the first try is left.
  template <class Work>
  auto Run(Work&& work) -> decltype(work(std::declval<PgConnection&>())) {
    ConnectionPool<PgConnection>::Lease connection = pool_.Take();
    try {
      return work(*connection);
    } catch (const PgConnection::Error& error) {
      if (!error.lost() || error.inDoubt()) throw;
    }
    return work(*connection);
  }

 private:
  ConnectionPool<PgConnection> pool_;
};

}  // namespace backend
