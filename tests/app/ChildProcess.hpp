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
#include <utility>
#include <vector>

#include "app/ChildProgram.hpp"
#include "support/Files.hpp"

// The whole command line of a child that is not the game alone: another program, or the game behind
// a shell that sets a limit first.
struct CommandWords {
  std::vector<std::string> words;
};

// A started program (the game with these arguments, or other words) whose standard output and error
// go, in the order written, to one file.
class Child {
 public:
  using Variables = std::vector<std::pair<std::string, std::string>>;

  // `variables` go into its environment besides; `input` is its standard input.
  Child(const std::vector<std::string>& arguments, const std::filesystem::path& output,
        const std::filesystem::path& home, Variables variables = {},
        const std::filesystem::path& input = "/dev/null")
      : Child(CommandWords{childprogram::Words(arguments)}, output, home, std::move(variables), input) {}
  Child(CommandWords command, const std::filesystem::path& output, const std::filesystem::path& home,
        Variables variables = {}, const std::filesystem::path& input = "/dev/null")
      : output_(output) {
    std::vector<char*> argv = childprogram::Pointers(command.words);
    // The player's real data folder is never touched: the default one lies in the test's folder.
    variables.emplace_back("XDG_DATA_HOME", home.string());
    std::vector<std::string> environment = childprogram::Environment(variables);
    std::vector<char*> envp = childprogram::Pointers(environment);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, input.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~Child() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      Wait();
    }
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }
  // Whether the output holds `text` within 60 seconds (the sanitizers make a start slow).
  bool Says(const std::string& text) const {
    for (int i = 0; i < 600; ++i) {
      if (Output().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }
  void Signal(int signal) const { kill(pid_, signal); }
  // Whether the program ended within `limit` (then Wait gives its code at once).
  bool EndsWithin(std::chrono::milliseconds limit) const {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
      siginfo_t info{};
      if (waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
          info.si_pid == pid_)
        return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
  // The exit code, as a shell gives it (128 + the signal for one that killed it).
  int Wait() {
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
  }
  std::string Output() const { return ReadFile(output_); }
  std::string LastLine() const {
    std::string text = Output();
    while (!text.empty() && text.back() == '\n')
      text.pop_back();
    return text.substr(text.rfind('\n') + 1);
  }

 private:
  std::filesystem::path output_;
  pid_t pid_ = -1;
};
