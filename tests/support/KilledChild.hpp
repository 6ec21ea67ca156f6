#pragma once

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <functional>

// Reports a finished step of the work in a child of KillWhileWorking; false when the parent is gone.
inline bool ReportDone(int reportFd, int32_t step) {
  return write(reportFd, &step, sizeof step) == sizeof step;
}

// What a child killed by KillWhileWorking got done.
struct KilledRun {
  int32_t lastReported = 0;  // the last step the child reported, or the `before` given
  int reports = 0;
  bool killed = false;  // false when the child stopped by itself, or could not be made
};

// Runs `work` in a forked child, which never returns and reports each step it finishes with
// ReportDone. Once the child has reported `reports` steps, it is killed `waitMicroseconds` later
// (waits of different lengths spread the kills over a step, its commit included), and every step it
// reported before the kill landed is read.
inline KilledRun KillWhileWorking(const std::function<void(int reportFd)>& work, int32_t before, int reports,
                                  int waitMicroseconds) {
  KilledRun run{before};
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return run;
  const pid_t child = fork();
  if (child < 0) return run;
  if (child == 0) {
    close(pipeFds[0]);
    work(pipeFds[1]);
    _exit(1);
  }
  close(pipeFds[1]);
  // The next reported step, or false at the end of the pipe or after ten silent seconds.
  const auto next = [&](int32_t& step) {
    pollfd watched{pipeFds[0], POLLIN, 0};
    return poll(&watched, 1, 10000) == 1 && read(pipeFds[0], &step, sizeof step) == sizeof step;
  };
  for (int32_t step = 0; run.reports < reports && next(step); ++run.reports)
    run.lastReported = step;
  usleep(static_cast<useconds_t>(waitMicroseconds));
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  for (int32_t step = 0; next(step); ++run.reports)
    run.lastReported = step;
  close(pipeFds[0]);
  run.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  return run;
}
