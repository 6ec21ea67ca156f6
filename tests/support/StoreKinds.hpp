#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "app/backend/Store.hpp"
#include "app/backend/StoreOpener.hpp"
#include "support/DatabaseServers.hpp"

// The stores a backend test runs on: the same calls must behave the same on each.
enum class StoreKind { Sqlite, Postgres, PostgresWithRedis };

inline std::string NameOf(const testing::TestParamInfo<StoreKind>& kind) {
  switch (kind.param) {
    case StoreKind::Sqlite:
      return "Sqlite";
    case StoreKind::Postgres:
      return "Postgres";
    case StoreKind::PostgresWithRedis:
      return "PostgresWithRedis";
  }
  return "Unknown";
}

// As test names show it.
inline void PrintTo(StoreKind kind, std::ostream* out) {
  *out << NameOf(testing::TestParamInfo<StoreKind>(kind, 0));
}

inline auto EveryStore() {
  return testing::Values(StoreKind::Sqlite, StoreKind::Postgres, StoreKind::PostgresWithRedis);
}

// Where a fresh store of one kind is: a file in `folder`, or a database of its own on the shared
// servers, with their Redis when the kind has it.
struct StoreLocation {
  std::string location;
  std::string redis;
  std::string unavailable;  // why there is none: the test says so and skips

  std::unique_ptr<backend::Store> Open(std::string& error, backend::Store::Report report = {}) const {
    return backend::StoreOpener::Open(location, error, {std::move(report), redis});
  }
};

inline StoreLocation FreshStore(StoreKind kind, const std::filesystem::path& folder,
                                const DatabaseServers& servers = DatabaseServers::Shared()) {
  if (kind == StoreKind::Sqlite) return {(folder / "backend.sqlite").string(), "", ""};
  if (!servers.available()) return {"", "", "PostgreSQL and Redis are not available here: " + servers.why()};
  return {servers.FreshDatabase(), kind == StoreKind::PostgresWithRedis ? servers.redis() : "", ""};
}
