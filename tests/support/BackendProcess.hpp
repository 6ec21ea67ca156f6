#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/Files.hpp"

// The built skirmish-backend.
#ifndef SKIRMISH_BACKEND_PROGRAM
#define SKIRMISH_BACKEND_PROGRAM "skirmish-backend"
#endif

extern char** environ;

// The backend's own program, started with these arguments on a free loopback port, its output (both
// streams) in a file of the caller's folder. Ended with SIGTERM when it goes, SIGKILL if it lingers.
class BackendProcess {
 public:
  BackendProcess(std::vector<std::string> arguments, const std::filesystem::path& output) : output_(output) {
    arguments.insert(arguments.begin(), {SKIRMISH_BACKEND_PROGRAM, "--port", "0"});
    std::vector<char*> argv;
    for (std::string& argument : arguments)
      argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC | O_APPEND, 0600);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    // Its one line once it answers: "skirmish-backend: listening on http://127.0.0.1:41234".
    constexpr std::string_view kListening = "listening on http://127.0.0.1:";
    for (int i = 0; pid_ > 0 && i < 600 && port_ == 0; ++i) {
      const std::string said = Output();
      if (const size_t at = said.find(kListening); at != std::string::npos) {
        port_ = std::atoi(said.c_str() + at + kListening.size());
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
    }
  }
  ~BackendProcess() { Stop(SIGTERM); }
  BackendProcess(const BackendProcess&) = delete;
  BackendProcess& operator=(const BackendProcess&) = delete;

  // 0 when it did not come to answer.
  int port() const { return port_; }
  std::string Output() const { return ReadFile(output_); }

  // Sends `signal` and waits for the end, with SIGKILL after ten seconds.
  void Stop(int signal) {
    if (pid_ <= 0) return;
    kill(pid_, signal);
    int status = 0;
    for (int i = 0; i < 1000 && waitpid(pid_, &status, WNOHANG) == 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (waitpid(pid_, &status, WNOHANG) == 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
    }
    pid_ = -1;
  }

 private:
  std::filesystem::path output_;
  pid_t pid_ = -1;
  int port_ = 0;
};
