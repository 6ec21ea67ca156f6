#pragma once

#include <exception>
#include <string>
#include <string_view>
#include <utility>

namespace engine {

namespace detail {
// What an exception says: its what() text, or a plain phrase for one that is not a std::exception.
std::string DescribeException(const std::exception_ptr& exception);
// Writes the error line for the exception being handled; called from a catch block.
void ReportEscapedException(std::string_view where);
}  // namespace detail

// Runs `call` where the frame loop hands control to game code (a behaviour callback, a routine, a
// delayed call, an event handler). An exception that escapes it goes no further: it becomes one error
// line naming where() (only built then) and what it said, and the frame goes on. Returns false when
// that happened.
template <class Call, class Where>
bool CallGuarded(Call&& call, Where&& where) {
  try {
    std::forward<Call>(call)();
    return true;
  } catch (...) {
    detail::ReportEscapedException(std::forward<Where>(where)());
    return false;
  }
}

}  // namespace engine
