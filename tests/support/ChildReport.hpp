#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

// Runs `work` in a forked child process and gives back the text it returned, so that a test can
// change what only a whole process can (its user, its limits) and still look at what happened.
// "skip: ..." comes back when the child cannot be made.
inline std::string ReportOfAChild(const std::function<std::string()>& work) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return "skip: no pipe for the report";
  const pid_t child = fork();
  if (child < 0) return "skip: no child process";
  if (child == 0) {
    close(pipeFds[0]);
    const std::string report = work();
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
