#include "engine/core/Assert.hpp"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/Log.hpp"

namespace engine::detail {

void FailAssertion(const char* condition, const char* howToFix, const char* file, int line) {
  const std::string text = std::string("programmer error at ") + file + ":" + std::to_string(line) + ": " +
                           condition + " does not hold; " + howToFix;
  // The program stops here: the line must reach the terminal even where the log is not echoed.
  if (!Log::echo()) std::fprintf(stderr, "%s\n", text.c_str());
  Log::Error(text);
  std::abort();
}

}  // namespace engine::detail
