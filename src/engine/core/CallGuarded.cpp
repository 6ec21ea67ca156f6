/*
 * Turns a caught exception into one error line; it must run inside the catch block, while
 * std::current_exception() still has a value.
 */
#include "engine/core/CallGuarded.hpp"

#include "engine/core/Log.hpp"

namespace engine::detail {

std::string DescribeException(const std::exception_ptr& exception) {
  if (!exception) return "no exception";
  try {
    // Rethrowing lets the catch clauses below sort the exception by type.
    std::rethrow_exception(exception);
  } catch (const std::exception& thrown) {
    return thrown.what();
  } catch (...) {
    return "an exception that is not a std::exception";
  }
}

void ReportEscapedException(std::string_view where) {
  Log::Error(std::string(where) + " threw: " + DescribeException(std::current_exception()) +
             "; it was stopped there and the frame went on");
}

}  // namespace engine::detail
