#include "app/skirmish/QuitSignals.hpp"

#include <csignal>

namespace app {
namespace {

// A signal handler can only leave word in a static of this type; the frame loop reads it between
// frames.
volatile std::sig_atomic_t receivedSignal = 0;

extern "C" void AskToStop(int signal) {
  receivedSignal = signal;
  // The next one of either kind takes the default way out.
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(SIGINT, &fallback, nullptr);
  sigaction(SIGTERM, &fallback, nullptr);
}

}  // namespace

QuitSignals::QuitSignals() {
  receivedSignal = 0;
  struct sigaction action {};
  action.sa_handler = AskToStop;
  action.sa_flags = SA_RESTART;  // a frame in a system call goes on as if nothing happened
  sigemptyset(&action.sa_mask);
  for (size_t i = 0; i < kSignals.size(); ++i)
    sigaction(kSignals[i], &action, &previous_[i]);
}

QuitSignals::~QuitSignals() {
  for (size_t i = 0; i < kSignals.size(); ++i)
    sigaction(kSignals[i], &previous_[i], nullptr);
}

int QuitSignals::received() {
  return receivedSignal;
}

std::string_view QuitSignals::Name(int signal) {
  switch (signal) {
    case SIGINT:
      return "SIGINT";
    case SIGTERM:
      return "SIGTERM";
    default:
      return "a signal";
  }
}

}  // namespace app
