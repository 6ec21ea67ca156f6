#include "app/skirmish/QuitSignals.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace app {
namespace {

// A signal handler can only leave word in a static of this type; the frame loop reads it between
// frames.
volatile std::sig_atomic_t receivedSignal = 0;
// A pipe whose read end turns readable when a signal comes, for waits that poll: the handler writes
// a byte to the write end, which is one of the few things it may do.
int wakePipe[2] = {-1, -1};

extern "C" void AskToStop(int signal) {
  receivedSignal = signal;
  const int savedErrno = errno;
  if (wakePipe[1] >= 0) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t wrote = write(wakePipe[1], &byte, 1);  // a full pipe is readable
  }
  errno = savedErrno;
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
  if (pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) wakePipe[0] = wakePipe[1] = -1;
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
  for (int& end : wakePipe) {
    if (end >= 0) close(end);
    end = -1;
  }
}

int QuitSignals::received() {
  return receivedSignal;
}

int QuitSignals::wakeFd() {
  return wakePipe[0];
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
