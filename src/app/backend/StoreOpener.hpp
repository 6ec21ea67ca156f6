#pragma once

#include <memory>
#include <string>

#include "app/backend/Store.hpp"

namespace backend {

// Opens a store of either kind by its location: a postgresql:// (or postgres://) URL opens
// PostgresStore, with Redis for the ranks when the options name it; anything else is the path of a
// SQLite file (":memory:" for one in memory). Nothing, with `error` saying why, when it cannot be
// opened.
class StoreOpener {
 public:
  static std::unique_ptr<Store> Open(const std::string& location, std::string& error,
                                     Store::Options options = {});
};

}  // namespace backend
