#include "First.hpp"

#include <string>

std::string Shout(const std::string& word) {
  return word + "!";
}
