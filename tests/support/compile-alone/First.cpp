/*
 * Builds a new string with one exclamation mark; "a" gives "a!".
 */
#include "First.hpp"

#include <string>
#include <vector>

std::string Shout(const std::string& word) {
  return word + "!";
}
