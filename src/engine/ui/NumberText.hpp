#pragma once

#include <string>

namespace engine::detail {

// A number as warnings show it: without the trailing zeros std::to_string writes.
inline std::string NumberText(float value) {
  std::string text = std::to_string(value);
  if (text.find('.') != std::string::npos) {
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
  }
  return text;
}

}  // namespace engine::detail
