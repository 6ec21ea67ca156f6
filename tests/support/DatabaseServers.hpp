#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/backend/PgConnection.hpp"
#include "engine/platform/crypto/SecureRandom.hpp"
#include "support/TempDir.hpp"

// scripts/database-servers of the source tree.
#ifndef SKIRMISH_DATABASE_SERVERS
#define SKIRMISH_DATABASE_SERVERS "scripts/database-servers"
#endif

extern char** environ;

// A throwaway PostgreSQL and Redis (scripts/database-servers) for the backend's tests.
class DatabaseServers {
 public:
  // The servers every test of this run shares: the ones ctest started for the whole run (the file
  // SKIRMISH_DATABASE_SERVERS_ENV names says where), or, for a test program run by hand, the program's
  // own, started at its first use and stopped when it ends (or, if it is killed, by their watchdog).
  static const DatabaseServers& Shared() {
    static const std::unique_ptr<DatabaseServers> shared = [] {
      if (const char* file = std::getenv("SKIRMISH_DATABASE_SERVERS_ENV"))
        return std::unique_ptr<DatabaseServers>(new DatabaseServers(std::filesystem::path(file)));
      return std::make_unique<DatabaseServers>();
    }();
    return *shared;
  }

  // Servers of the caller's own, which it may break; stopped with it, or by their watchdog once the
  // program has gone, however it ended. A test's PostgreSQL does not wait for the disk (`durable`
  // false); a benchmark's does, with the settings given ("shared_buffers=512MB").
  explicit DatabaseServers(bool durable = false, const std::vector<std::string>& settings = {})
      : folder_(std::make_unique<TempDir>()) {
    std::vector<std::string> arguments{"start", folder_->path().string(), "--watch",
                                       std::to_string(getpid())};
    if (!durable) arguments.emplace_back("--fast");
    for (const std::string& setting : settings)
      arguments.insert(arguments.end(), {"-c", setting});
    Script(arguments);
    Read(folder_->path() / "servers.env");
  }
  ~DatabaseServers() {
    if (folder_) Script({"stop", folder_->path().string()});
  }
  DatabaseServers(const DatabaseServers&) = delete;
  DatabaseServers& operator=(const DatabaseServers&) = delete;

  bool available() const { return why_.empty(); }
  // Why the servers are not there.
  const std::string& why() const { return why_; }
  const std::string& postgres() const { return postgres_; }
  const std::string& redis() const { return redis_; }

  // A database of the test's own: a fresh schema, as the URL of a connection that works in it.
  std::string FreshDatabase() const {
    std::array<unsigned char, 8> bytes{};
    engine::SecureRandom::Fill(bytes);
    std::string schema = "test_";
    for (const unsigned char byte : bytes)
      schema += "0123456789abcdef"[byte & 0xf];
    backend::PgConnection connection(postgres_);
    connection.Exec(("CREATE SCHEMA " + schema).c_str());
    return postgres_ + "&options=-csearch_path%3D" + schema;
  }

  void RestartPostgres() const { Script({"restart-postgres", folder_->path().string()}); }
  void KillRedis() const { Script({"kill-redis", folder_->path().string()}); }
  void StartRedis() const { Script({"start-redis", folder_->path().string()}); }
  void PauseRedis() const { Script({"pause-redis", folder_->path().string()}); }
  void ResumeRedis() const { Script({"resume-redis", folder_->path().string()}); }

 private:
  explicit DatabaseServers(const std::filesystem::path& file) { Read(file); }

  void Read(const std::filesystem::path& file) {
    std::ifstream lines(file);
    why_ = "the database servers said nothing (" + file.string() + ")";
    for (std::string line; std::getline(lines, line);) {
      const size_t equals = line.find('=');
      const std::string key = line.substr(0, equals), value = line.substr(equals + 1);
      if (key == "unavailable") why_ = value;
      if (key == "postgres") postgres_ = value, why_.clear();
      if (key == "redis") redis_ = value;
    }
  }

  static void Script(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {"bash", SKIRMISH_DATABASE_SERVERS});
    std::vector<char*> argv;
    for (std::string& argument : arguments)
      argv.push_back(argument.data());
    argv.push_back(nullptr);
    // What it prints is read from servers.env; its complaints go to standard error.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, "bash", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (spawned == 0) waitpid(child, &status, 0);
  }

  std::unique_ptr<TempDir> folder_;  // for servers of its own
  std::string postgres_;
  std::string redis_;
  std::string why_;
};
