#pragma once

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/SpawnedProgram.hpp"

// The built skirmish-backend.
#ifndef SKIRMISH_BACKEND_PROGRAM
#define SKIRMISH_BACKEND_PROGRAM "skirmish-backend"
#endif

// The backend's own program, started with these arguments on a free loopback port, its output in a
// file of the caller's folder; ended with SIGTERM when it goes.
class BackendProcess {
 public:
  BackendProcess(std::vector<std::string> arguments, const std::filesystem::path& output)
      : program_(Words(std::move(arguments)), output) {
    // Its one line once it answers: "skirmish-backend: listening on http://127.0.0.1:41234".
    const std::optional<std::string> port =
        program_.After("listening on http://127.0.0.1:", std::chrono::seconds(60));
    port_ = port ? std::atoi(port->c_str()) : 0;
  }

  // 0 when it did not come to answer.
  int port() const { return port_; }
  std::string Output() const { return program_.Output(); }
  int Stop(int signal) { return program_.Stop(signal); }

 private:
  static std::vector<std::string> Words(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {SKIRMISH_BACKEND_PROGRAM, "--port", "0"});
    return arguments;
  }

  SpawnedProgram program_;
  int port_ = 0;
};
