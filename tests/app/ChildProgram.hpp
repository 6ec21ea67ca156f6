#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

extern char** environ;

// What the tests that start the built game as a child process hand to posix_spawn.
namespace childprogram {

// The program and its arguments.
inline std::vector<std::string> Words(const std::vector<std::string>& arguments) {
  std::vector<std::string> words{SKIRMISH_PROGRAM};
  words.insert(words.end(), arguments.begin(), arguments.end());
  return words;
}

// This process's environment with `set` in place of the variables it names, and without a display,
// so that a run is the same headless one on a desktop and in CI.
inline std::vector<std::string> Environment(const std::vector<std::pair<std::string, std::string>>& set) {
  std::vector<std::string> environment;
  for (const auto& [name, value] : set)
    environment.push_back(name + "=" + value);
  auto replaced = [&](std::string_view entry) {
    for (const auto& [name, value] : set) {
      if (entry.starts_with(name + "=")) return true;
    }
    return entry.starts_with("DISPLAY=") || entry.starts_with("WAYLAND_DISPLAY=") ||
           entry.starts_with("SDL_VIDEODRIVER=");
  };
  for (char** entry = environ; *entry != nullptr; ++entry) {
    if (!replaced(*entry)) environment.emplace_back(*entry);
  }
  return environment;
}

// The null-terminated array of C strings posix_spawn takes; valid while `texts` lives.
inline std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts)
    pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace childprogram
