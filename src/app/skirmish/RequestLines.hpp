#pragma once

#include <string>

namespace app {

// The request lines of an automation session, read from a descriptor (standard input) as they come.
// Waiting for the next one ends as soon as the session should: when a quit signal comes (the wake
// descriptor turns readable; see QuitSignals), or when the reader of the answers is gone (the answer
// descriptor reports an error, as a pipe whose reader closed it does), not only at the next line.
class RequestLines {
 public:
  enum class Next { Line, End, Woken, AnswersGone };

  // `wakeFd` and `answerFd` may be -1: nothing to watch there.
  RequestLines(int inputFd, int wakeFd, int answerFd) : input_(inputFd), wake_(wakeFd), answers_(answerFd) {}

  // Waits for the next line, which it puts in `line` without its end ("\n" or "\r\n"). End: the input
  // is over (its last line, even unended, came before) or cannot be read (`problem` then says why).
  Next Read(std::string& line);
  const std::string& problem() const { return problem_; }

 private:
  // Whether a whole line is in the buffer, or at the end of the input anything at all.
  bool HasLine() const;
  // Moves that line out of the buffer.
  void TakeLine(std::string& line);

  int input_;
  int wake_;
  int answers_;
  std::string buffer_;
  bool ended_ = false;
  std::string problem_;
};

}  // namespace app
