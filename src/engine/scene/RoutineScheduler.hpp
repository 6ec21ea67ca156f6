#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Time.hpp"
#include "engine/scene/Routine.hpp"

namespace engine {

class Behaviour;
class RoutineScheduler;

namespace detail {

// One started routine: its outermost coroutine frame, the point at which it is suspended and what
// it waits for.
class RoutineRun {
 public:
  RoutineScheduler* scheduler = nullptr;
  const Behaviour* owner = nullptr;
  uint64_t id = 0;
  Routine::Handle root;
  std::coroutine_handle<> resumeAt;
  Wake wake = Wake::NextFrame;
  double until = 0.0;
  int64_t requestedInFrame = 0;
  std::function<bool()> predicate;
  std::exception_ptr predicateFailure;  // thrown on inside the routine when it resumes
  bool running = false;
  bool done = false;       // the outermost coroutine reached its end
  bool cancelled = false;  // stopped; the frame is destroyed as soon as it is not running
  bool finished = false;   // frame destroyed; the entry is removed at the next compaction
};

}  // namespace detail

// Runs the timed routines of a world's behaviours. A routine starts at once and runs to its first
// wait; it is then resumed in the frame step its wait belongs to. Stopping a routine destroys its
// suspended frames; a frame is never resumed after that. A routine that fails (throws, and no
// routine waiting on it catches it) ends with one error line naming its owner; the frame goes on.
class RoutineScheduler {
 public:
  explicit RoutineScheduler(const Time& time);
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  RoutineHandle Start(const Behaviour& owner, Routine routine);
  void Stop(RoutineHandle handle);
  void StopAll(const Behaviour& owner);
  void StopEverything();

  // Frame step: routines waiting for the next frame, for seconds, or for a condition.
  void ResumeDue();
  // Frame step: routines waiting for the end of the frame.
  void ResumeEndOfFrame();

  size_t runningCount() const;
  bool IsRunning(RoutineHandle handle) const;

  // Called by the awaitables through the running routine.
  void Suspend(detail::RoutineRun& run, std::coroutine_handle<> at, detail::Wake wake, double seconds,
               std::function<bool()> predicate);

 private:
  bool Due(detail::RoutineRun& run, bool endOfFrame) const;
  bool ConditionHolds(detail::RoutineRun& run) const;
  void Resume(detail::RoutineRun& run);
  static void ReportFailure(const detail::RoutineRun& run);
  void Finish(detail::RoutineRun& run);
  void ResumeWhere(bool endOfFrame);
  void Compact();

  const Time& time_;
  std::vector<std::unique_ptr<detail::RoutineRun>> runs_;
  uint64_t nextId_ = 1;
  int passDepth_ = 0;
};

}  // namespace engine
