// Automation's request lines, read from pipes as a script writes them.
#include "app/skirmish/RequestLines.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

namespace {

using Next = app::RequestLines::Next;

// A pipe, both ends closed at the end.
struct Pipe {
  Pipe() {
    // A failed pipe leaves both ends at -1, which the destructor and CloseWrite take as nothing to
    // close.
    if (pipe(fds) != 0) fds[0] = fds[1] = -1;
  }
  ~Pipe() {
    CloseWrite();
    if (fds[0] >= 0) close(fds[0]);
  }
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;
  void Write(const std::string& text) const {
    ASSERT_EQ(write(fds[1], text.data(), text.size()), ssize_t(text.size()));
  }
  void CloseWrite() {
    if (fds[1] >= 0) close(fds[1]);
    // The destructor calls this again, and -1 keeps it from closing a number the system may have
    // given to another file since.
    fds[1] = -1;
  }
  int fds[2];
};

TEST(RequestLines, ComeWholeHoweverTheyArriveAndTheLastNeedsNoLineEnd) {
  Pipe input;
  app::RequestLines lines(input.fds[0], -1, -1);
  input.Write("{\"op\": ");
  // This write ends the line the first one began, then adds an empty line and two more requests,
  // the last without a line end.
  input.Write("\"list\"}\r\n\n{\"op\": \"step\"}\n{\"op\": \"quit\"}");
  // Only a closed write end lets the reader see the end of the input, and so hand over the unended
  // last line.
  input.CloseWrite();
  std::string line;
  ASSERT_EQ(lines.Read(line), Next::Line);
  EXPECT_EQ(line, "{\"op\": \"list\"}");
  ASSERT_EQ(lines.Read(line), Next::Line);
  EXPECT_EQ(line, "");
  ASSERT_EQ(lines.Read(line), Next::Line);
  EXPECT_EQ(line, "{\"op\": \"step\"}");
  ASSERT_EQ(lines.Read(line), Next::Line);
  EXPECT_EQ(line, "{\"op\": \"quit\"}");
  EXPECT_EQ(lines.Read(line), Next::End);
  EXPECT_EQ(lines.problem(), "");
}

TEST(RequestLines, AWakeOrAReaderGoneEndsTheWaitBeforeAnyLineWaitingThere) {
  Pipe input;
  Pipe wake;
  Pipe answers;
  app::RequestLines lines(input.fds[0], wake.fds[0], answers.fds[1]);
  input.Write("{\"op\": \"step\"}\n");
  std::string line;
  ASSERT_EQ(lines.Read(line), Next::Line);

  // Left unread, so that a line is ready in both of the reads below.
  input.Write("{\"op\": \"step\"}\n");
  close(answers.fds[0]);  // the reader of the answers goes
  // Already closed by hand, so the destructor must skip it.
  answers.fds[0] = -1;
  EXPECT_EQ(lines.Read(line), Next::AnswersGone);

  wake.Write("x");
  EXPECT_EQ(lines.Read(line), Next::Woken) << "a quit signal comes first of all";
}

}  // namespace
