// Leans on <vector>, which only First.cpp includes: the standard library's headers are no exception.
#include <string>

std::vector<std::string> Words() {
  return {"a", "b"};
}
