#pragma once

#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <vector>

// The copies of a damaged store file kept beside it ("<file>.damaged-<time>[-<n>]"), their logs left out.
inline std::vector<std::filesystem::path> CopiesSetAside(const std::filesystem::path& file) {
  std::vector<std::filesystem::path> copies;
  const std::string prefix = file.filename().string() + ".damaged-";
  for (const auto& entry : std::filesystem::directory_iterator(file.parent_path())) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with(prefix) && !name.ends_with("-wal")) copies.push_back(entry.path());
  }
  return copies;
}

// What SQLite's integrity check says of the file: "ok" for a sound one.
inline std::string IntegrityOf(const std::filesystem::path& file) {
  sqlite3* db = nullptr;
  std::string verdict = "no answer";
  if (sqlite3_open(file.c_str(), &db) == SQLITE_OK) {
    sqlite3_stmt* check = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr);
    if (sqlite3_step(check) == SQLITE_ROW)
      verdict = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
    sqlite3_finalize(check);
  }
  sqlite3_close(db);
  return verdict;
}
