#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/Files.hpp"

extern char** environ;

// A program started with these words (found on PATH) and this process's environment with `environment`
// ("NAME=value") before it, its output (both streams) in a file. Ended with SIGTERM when it goes,
// SIGKILL if it lingers.
class SpawnedProgram {
 public:
  SpawnedProgram(std::vector<std::string> words, const std::filesystem::path& output,
                 std::vector<std::string> environment = {})
      : output_(output) {
    for (char** entry = environ; *entry != nullptr; ++entry)
      environment.emplace_back(*entry);
    std::vector<char*> argv;
    for (std::string& word : words)
      argv.push_back(word.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& entry : environment)
      envp.push_back(entry.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC | O_APPEND, 0600);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    if (posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~SpawnedProgram() { Stop(SIGTERM); }
  SpawnedProgram(const SpawnedProgram&) = delete;
  SpawnedProgram& operator=(const SpawnedProgram&) = delete;

  std::string Output() const { return ReadFile(output_); }

  // What follows `text` in the output up to the end of its line, once it is there; nothing when the
  // program ends or `limit` passes first.
  std::optional<std::string> After(const std::string& text, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
      const std::string said = Output();
      if (const size_t at = said.find(text); at != std::string::npos) {
        const size_t from = at + text.size();
        return said.substr(from, said.find('\n', from) - from);
      }
      if (Ended()) return std::nullopt;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return std::nullopt;
  }

  // Whether it has ended (its exit code then in `code`, as a shell gives it: 128 + a signal that ended it).
  bool Ended() {
    if (pid_ <= 0) return true;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) != pid_) return false;
    code_ = WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
    pid_ = -1;
    return true;
  }
  // Waits up to `limit` for the end; its code, or -1 when it had to be killed.
  int Wait(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!Ended() && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (Ended()) return code_;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
    return -1;
  }
  // Sends `signal`, and waits for the end as Wait does, ten seconds at most.
  int Stop(int signal) {
    if (pid_ > 0) kill(pid_, signal);
    return Wait(std::chrono::seconds(10));
  }

 private:
  std::filesystem::path output_;
  pid_t pid_ = -1;
  int code_ = -1;
};
