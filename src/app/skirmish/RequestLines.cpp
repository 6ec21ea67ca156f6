/*
 * Splits a descriptor's bytes into request lines while polling two others. Each pass looks at the
 * wake descriptor, then the answers, then the buffer, and reads more input only when no line is
 * waiting. Bytes past a line's end stay buffered for the next call.
 */
#include "app/skirmish/RequestLines.hpp"

#include <poll.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

namespace app {

bool RequestLines::HasLine() const {
  return buffer_.find('\n') != std::string::npos || (ended_ && !buffer_.empty());
}

void RequestLines::TakeLine(std::string& line) {
  const size_t end = buffer_.find('\n');
  line = buffer_.substr(0, end);
  buffer_.erase(0, end == std::string::npos ? std::string::npos : end + 1);
  if (!line.empty() && line.back() == '\r') line.pop_back();
}

RequestLines::Next RequestLines::Read(std::string& line) {
  while (true) {
    // Looked at even when a line is already here: a signal that came while the last request ran
    // ends the session before the next one is carried out.
    const bool waitForInput = !HasLine() && !ended_;
    std::array<pollfd, 3> watched{{{wake_, POLLIN, 0}, {answers_, 0, 0}, {input_, POLLIN, 0}}};
    // Leaving the input entry out of the count keeps its revents at 0, and the zero timeout makes
    // this a glance, not a wait. POLLERR and POLLNVAL are reported without being asked for.
    const int ready = poll(watched.data(), waitForInput ? 3 : 2, waitForInput ? -1 : 0);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) {
      problem_ = std::string("waiting for a request failed: ") + std::strerror(errno);
      return Next::End;
    }
    if ((watched[0].revents & POLLIN) != 0) return Next::Woken;
    if ((watched[1].revents & (POLLERR | POLLNVAL)) != 0) return Next::AnswersGone;
    if (HasLine()) {
      TakeLine(line);
      return Next::Line;
    }
    if (ended_) return Next::End;
    if (watched[2].revents == 0) continue;
    char chunk[1 << 16];
    const ssize_t got = read(input_, chunk, sizeof chunk);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (got < 0) problem_ = std::string("standard input cannot be read: ") + std::strerror(errno);
    if (got <= 0) {
      // A failed read ends the input too, so an unended last line is still handed out before End.
      ended_ = true;
    } else {
      buffer_.append(chunk, static_cast<size_t>(got));
    }
  }
}

}  // namespace app
