#pragma once

#include <grp.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "support/ChildReport.hpp"

// Runs `check` in a child process, as the user nobody when the tests run as root (root may read and
// write everything, so a file's rights stand in nobody's way), and gives back the text it returned.
// "skip: <reason>" comes back when the child cannot be made or cannot drop its rights.
inline std::string ReportOfAnotherUser(const std::function<std::string()>& check) {
  return ReportOfAChild([&]() -> std::string {
    constexpr uid_t kNobody = 65534;
    if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0))
      return "skip: cannot become the user nobody";
    return check();
  });
}
