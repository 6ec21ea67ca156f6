#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The engine log: one line per call, at one of four levels. Lines go to standard error (unless
// muted) and to every capture that is alive. Safe to call from any thread.
//
// What each level is for:
//   Error    a fault of the program, of its content or of its stored data: something to mend.
//   Warning  the program goes on without something it would want: a service that does not answer, a
//            desktop helper that is not installed, a setting it cannot use.
//   Info     what happened, for the player who reads the log: a run starting, an action refused.
//   Debug    the lines a developer leaves for themselves; standard error shows them only when
//            verbose (--verbose), captures always get them.
class Log {
 public:
  enum class Level { Debug, Info, Warning, Error };

  struct Line {
    Level level;
    std::string text;
  };

  static void Debug(std::string_view text);
  static void Info(std::string_view text);
  static void Warning(std::string_view text);
  static void Error(std::string_view text);
  static void Write(Level level, std::string_view text);

  // Whether lines are echoed to standard error (on by default).
  static void SetEcho(bool echo);
  static bool echo();
  // Whether debug lines are echoed as well (off by default).
  static void SetVerbose(bool verbose);
  static bool verbose();

  static std::string_view LevelName(Level level);

  // Collects every line written while it is alive; tests read the lines back through it.
  class Capture {
   public:
    Capture();
    ~Capture();
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;

    std::vector<Line> lines() const;
    std::vector<std::string> texts(Level level) const;
    bool Contains(std::string_view text) const;
    size_t Count(Level level) const;
    void Clear();

   private:
    friend class Log;
    void Append(Level level, std::string_view text);
    std::vector<Line> lines_;
  };
};

}  // namespace engine
