/*
 * Sends each log line to standard error and to the registered captures, under one process-wide
 * mutex. The level shorthands funnel into Write, which holds that mutex while it echoes and
 * appends. Captures register and unregister under the same mutex, and their readers take it too,
 * so a capture's lines never change during a read.
 */
#include "engine/core/Log.hpp"

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace engine {
namespace {

// The sinks are process-wide because the log is: any thread, any layer may write a line.
struct Sinks {
  std::mutex mutex;
  std::vector<Log::Capture*> captures;
  bool echo = true;
  bool verbose = false;
};

// Built on first use, so a line written during static initialisation already finds a working
// mutex.
Sinks& TheSinks() {
  static Sinks sinks;
  return sinks;
}

}  // namespace

void Log::Debug(std::string_view text) {
  Write(Level::Debug, text);
}
void Log::Info(std::string_view text) {
  Write(Level::Info, text);
}
void Log::Warning(std::string_view text) {
  Write(Level::Warning, text);
}
void Log::Error(std::string_view text) {
  Write(Level::Error, text);
}

std::string_view Log::LevelName(Level level) {
  switch (level) {
    case Level::Debug:
      return "debug";
    case Level::Info:
      return "info";
    case Level::Warning:
      return "warning";
    case Level::Error:
      return "error";
  }
  return "info";
}

void Log::Write(Level level, std::string_view text) {
  Sinks& sinks = TheSinks();
  std::lock_guard lock(sinks.mutex);
  if (sinks.echo && (level != Level::Debug || sinks.verbose)) {
    // A string_view need not end in a null character, so each length goes in as the precision:
    // "info" prints 4 characters.
    std::fprintf(stderr, "[%.*s] %.*s\n", static_cast<int>(LevelName(level).size()), LevelName(level).data(),
                 static_cast<int>(text.size()), text.data());
  }
  // Still under the lock, so no capture can unregister between being found here and being appended
  // to.
  for (Capture* capture : sinks.captures)
    capture->Append(level, text);
}

void Log::SetEcho(bool echo) {
  Sinks& sinks = TheSinks();
  std::lock_guard lock(sinks.mutex);
  sinks.echo = echo;
}

bool Log::echo() {
  Sinks& sinks = TheSinks();
  std::lock_guard lock(sinks.mutex);
  return sinks.echo;
}

void Log::SetVerbose(bool verbose) {
  Sinks& sinks = TheSinks();
  std::lock_guard lock(sinks.mutex);
  sinks.verbose = verbose;
}

bool Log::verbose() {
  Sinks& sinks = TheSinks();
  std::lock_guard lock(sinks.mutex);
  return sinks.verbose;
}

Log::Capture::Capture() {
  Sinks& sinks = TheSinks();
  std::lock_guard lock(sinks.mutex);
  sinks.captures.push_back(this);
}

Log::Capture::~Capture() {
  Sinks& sinks = TheSinks();
  std::lock_guard lock(sinks.mutex);
  std::erase(sinks.captures, this);
}

// Takes no lock itself: Write already holds the mutex, which is not recursive, so locking again
// would hang.
void Log::Capture::Append(Level level, std::string_view text) {
  lines_.push_back({level, std::string(text)});
}

// Returns a copy, since a reference would be read after the lock is released, while another thread
// may append.
std::vector<Log::Line> Log::Capture::lines() const {
  std::lock_guard lock(TheSinks().mutex);
  return lines_;
}

std::vector<std::string> Log::Capture::texts(Level level) const {
  std::lock_guard lock(TheSinks().mutex);
  std::vector<std::string> result;
  for (const Line& line : lines_) {
    if (line.level == level) result.push_back(line.text);
  }
  return result;
}

bool Log::Capture::Contains(std::string_view text) const {
  std::lock_guard lock(TheSinks().mutex);
  // An empty text is found in any line, so it matches once one line is held.
  return std::any_of(lines_.begin(), lines_.end(),
                     [&](const Line& line) { return line.text.find(text) != std::string::npos; });
}

size_t Log::Capture::Count(Level level) const {
  std::lock_guard lock(TheSinks().mutex);
  return static_cast<size_t>(
      std::count_if(lines_.begin(), lines_.end(), [&](const Line& line) { return line.level == level; }));
}

void Log::Capture::Clear() {
  std::lock_guard lock(TheSinks().mutex);
  lines_.clear();
}

}  // namespace engine
