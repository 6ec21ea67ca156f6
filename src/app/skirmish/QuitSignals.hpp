#pragma once

#include <signal.h>

#include <array>
#include <string_view>

namespace app {

// While alive, SIGINT and SIGTERM ask the game to stop after the frame it is in, so that it tears
// down (every OnDisable and OnDestroy, the last commit of the preference store) instead of vanishing.
// A second one ends the program at once, for a teardown that hangs. Destruction puts the previous
// handlers back. A wait that must end when one comes (for a line on standard input, say) polls
// wakeFd() beside what it waits for.
class QuitSignals {
 public:
  QuitSignals();
  ~QuitSignals();
  QuitSignals(const QuitSignals&) = delete;
  QuitSignals& operator=(const QuitSignals&) = delete;

  // The signal that asked to stop, or 0.
  static int received();
  // A descriptor that turns readable once a signal asked to stop (and stays so); -1 while no
  // QuitSignals is alive.
  static int wakeFd();
  // "SIGINT", "SIGTERM".
  static std::string_view Name(int signal);
  // What a program stopped by the signal exits with, as shells report it: 128 + the signal number.
  static int ExitCode(int signal) { return 128 + signal; }

 private:
  static constexpr std::array kSignals{SIGINT, SIGTERM};
  std::array<struct sigaction, kSignals.size()> previous_{};
};

}  // namespace app
