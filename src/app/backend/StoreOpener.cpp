/*
 * Chooses the store's kind from the form of the location alone, then leaves the opening and its
 * error text to that kind's own Open.
 */
#include "app/backend/StoreOpener.hpp"

#include <utility>

#include "app/backend/PostgresStore.hpp"
#include "app/backend/SqliteStore.hpp"

namespace backend {

std::unique_ptr<Store> StoreOpener::Open(const std::string& location, std::string& error,
                                         Store::Options options) {
  if (Store::IsDatabaseUrl(location)) return PostgresStore::Open(location, error, std::move(options));
  // Refused before any SQLite file is opened.
  if (!options.redis.empty()) {
    error = "the boards' Redis goes with a PostgreSQL database, not with the SQLite file " + location;
    return nullptr;
  }
  return SqliteStore::Open(location, error, std::move(options.report));
}

}  // namespace backend
