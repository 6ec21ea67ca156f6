#pragma once

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

// Runs `check` in a child process, as the user nobody when the tests run as root (root may read and
// write everything, so a file's rights stand in nobody's way), and gives back the text it returned.
// "skip: <reason>" comes back when the child cannot be made or cannot drop its rights.
inline std::string ReportOfAnotherUser(const std::function<std::string()>& check) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return "skip: no pipe for the report";
  const pid_t child = fork();
  if (child < 0) return "skip: no child process";
  if (child == 0) {
    close(pipeFds[0]);
    constexpr uid_t kNobody = 65534;
    std::string report;
    if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0)) {
      report = "skip: cannot become the user nobody";
    } else {
      report = check();
    }
    const ssize_t written = write(pipeFds[1], report.data(), report.size());
    _exit(written == static_cast<ssize_t>(report.size()) ? 0 : 1);
  }
  close(pipeFds[1]);
  std::string report;
  char buffer[4096];
  for (ssize_t got; (got = read(pipeFds[0], buffer, sizeof buffer)) > 0;)
    report.append(buffer, static_cast<size_t>(got));
  close(pipeFds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return report;
}
