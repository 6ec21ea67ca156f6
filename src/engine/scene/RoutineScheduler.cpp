/*
 * Starts coroutines and resumes each in the frame step its wait belongs to. Start and both frame
 * passes go through Resume, which makes the run current for the thread; a wait reached inside the
 * coroutine finds its run there and has Suspend record the condition that Due tests later. Ended
 * or stopped runs are only marked finished at first, and Compact erases them when no pass is
 * walking the list.
 */
#include "engine/scene/RoutineScheduler.hpp"

#include <algorithm>

#include "engine/core/Assert.hpp"
#include "engine/core/CallGuarded.hpp"
#include "engine/core/Log.hpp"
#include "engine/scene/Behaviour.hpp"
#include "engine/scene/SceneObject.hpp"

namespace engine {
namespace {

// The run being resumed on this thread; awaitables suspend it.
thread_local detail::RoutineRun* currentRun = nullptr;

}  // namespace

namespace detail {

bool SuspendRunning(std::coroutine_handle<> at, Wake wake, double seconds, std::function<bool()> predicate) {
  ENGINE_ASSERT(currentRun != nullptr,
                "wait only inside an engine::Routine started with StartRoutine (a behaviour starts it)");
  if (currentRun == nullptr) {
    Log::Error("a routine waited while not started through StartRoutine; it goes on at once");
    return false;
  }
  // `at` is the coroutine that waits, perhaps one nested inside the root, so the run later
  // continues there and not at its outermost routine.
  currentRun->scheduler->Suspend(*currentRun, at, wake, seconds, std::move(predicate));
  return true;
}

void RethrowWaitFailure() {
  if (currentRun == nullptr || !currentRun->predicateFailure) return;
  // Taken out as it is thrown, so a routine that catches it does not get it again at its next
  // WaitUntil.
  std::rethrow_exception(std::exchange(currentRun->predicateFailure, nullptr));
}

}  // namespace detail

std::coroutine_handle<> Routine::promise_type::Finished() noexcept {
  // A nested routine hands control straight to the one waiting on it, within the same Resume call.
  // The outermost one has none waiting, so it marks the run done and the no-op coroutine returns
  // control to Resume.
  if (continuation_) return continuation_;
  if (run_ != nullptr) run_->done = true;
  return std::noop_coroutine();
}

Routine& Routine::operator=(Routine&& other) noexcept {
  if (this != &other) {
    if (handle_) handle_.destroy();
    handle_ = std::exchange(other.handle_, {});
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();
}

RoutineScheduler::RoutineScheduler(const Time& time) : time_(time) {}

RoutineScheduler::~RoutineScheduler() {
  StopEverything();
}

RoutineHandle RoutineScheduler::Start(const Behaviour& owner, Routine routine) {
  if (!routine.valid()) return {};
  auto run = std::make_unique<detail::RoutineRun>();
  run->scheduler = this;
  run->owner = &owner;
  run->id = nextId_++;
  // The run owns the frame from here on; without Release the parameter's destructor would destroy
  // it too.
  run->root = routine.Release();
  run->root.promise().run_ = run.get();
  run->resumeAt = run->root;
  detail::RoutineRun& started = *run;
  runs_.push_back(std::move(run));
  // Copied before Resume, because a routine that ends without waiting may be erased by Compact
  // below, and `started` with it.
  const RoutineHandle handle{started.id};
  Resume(started);
  if (passDepth_ == 0) Compact();
  return handle;
}

void RoutineScheduler::Suspend(detail::RoutineRun& run, std::coroutine_handle<> at, detail::Wake wake,
                               double seconds, std::function<bool()> predicate) {
  run.resumeAt = at;
  run.wake = wake;
  run.requestedInFrame = time_.frameCount();
  run.predicate = std::move(predicate);
  switch (wake) {
    case detail::Wake::GameSeconds:
      // A wait of 0.5 begun at game time 2.0 gives 2.5; Due lets it go on in the first later frame
      // whose time reaches that, within the tolerance.
      run.until = time_.time() + seconds;
      break;
    case detail::Wake::RealSeconds:
      run.until = time_.unscaledTime() + seconds;
      break;
    default:
      run.until = 0.0;
      break;
  }
}

void RoutineScheduler::Resume(detail::RoutineRun& run) {
  // Saved because a routine may start another one, whose Resume runs nested in this one; the outer
  // run must be current again for its next wait.
  detail::RoutineRun* outer = currentRun;
  currentRun = &run;
  run.running = true;
  run.predicate = nullptr;
  run.resumeAt.resume();
  run.running = false;
  currentRun = outer;
  // Reported before Finish, which destroys the frame that holds the failure.
  if (run.done && run.root.promise().failure_) ReportFailure(run);
  if (run.done || run.cancelled) Finish(run);
}

void RoutineScheduler::ReportFailure(const detail::RoutineRun& run) {
  // The owner is not freed before the end of the frame, even when the routine destroyed it.
  Log::Error("a routine of " + run.owner->type().name() + " on " + run.owner->sceneObject().name() +
             " failed and ended: " + detail::DescribeException(run.root.promise().failure_));
}

void RoutineScheduler::Finish(detail::RoutineRun& run) {
  if (run.finished) return;
  // Set before the destroy: destructors of the routine's locals run there, and a Stop they call
  // must find the run already finished.
  run.finished = true;
  run.predicate = nullptr;
  // Destroying the outermost frame destroys the frames of the routines it waits on as well.
  if (run.root) run.root.destroy();
  run.root = {};
}

bool RoutineScheduler::Due(detail::RoutineRun& run, bool endOfFrame) const {
  if (run.finished || run.cancelled || run.running) return false;
  if ((run.wake == detail::Wake::EndOfFrame) != endOfFrame) return false;
  // Keeps a wait of zero seconds, or a condition that already holds, from resuming in the frame
  // that asked for it. EndOfFrame does not need this and may resume in the same frame.
  const bool earlierFrame = run.requestedInFrame < time_.frameCount();
  switch (run.wake) {
    case detail::Wake::NextFrame:
      return earlierFrame;
    case detail::Wake::GameSeconds:
      return earlierFrame && time_.time() + Time::kTolerance >= run.until;
    case detail::Wake::RealSeconds:
      return earlierFrame && time_.unscaledTime() + Time::kTolerance >= run.until;
    case detail::Wake::EndOfFrame:
      return true;
    case detail::Wake::Until:
      return earlierFrame && ConditionHolds(run);
  }
  return false;
}

bool RoutineScheduler::ConditionHolds(detail::RoutineRun& run) const {
  if (!run.predicate) return true;
  try {
    return run.predicate();
  } catch (...) {
    // Resumed at once, to fail at its wait like any other failure of the routine.
    run.predicateFailure = std::current_exception();
    return true;
  }
}

void RoutineScheduler::ResumeWhere(bool endOfFrame) {
  ++passDepth_;
  // Routines started during the pass wait for the next one.
  const size_t count = runs_.size();
  // Walked by index, since a resumed routine may start others and make the vector reallocate. The
  // depth count holds back Compact meanwhile, so the first `count` entries stay in place.
  for (size_t i = 0; i < count; ++i) {
    detail::RoutineRun& run = *runs_[i];
    if (Due(run, endOfFrame)) Resume(run);
  }
  --passDepth_;
  if (passDepth_ == 0) Compact();
}

void RoutineScheduler::ResumeDue() {
  ResumeWhere(false);
}

void RoutineScheduler::ResumeEndOfFrame() {
  ResumeWhere(true);
}

void RoutineScheduler::Stop(RoutineHandle handle) {
  for (auto& run : runs_) {
    if (run->id != handle.id || run->finished) continue;
    run->cancelled = true;
    // A routine that stops itself is still executing, so its frame cannot be destroyed here;
    // Resume does that once control comes back.
    if (!run->running) Finish(*run);
  }
}

void RoutineScheduler::StopAll(const Behaviour& owner) {
  for (auto& run : runs_) {
    if (run->owner != &owner || run->finished) continue;
    run->cancelled = true;
    if (!run->running) Finish(*run);
  }
}

void RoutineScheduler::StopEverything() {
  for (auto& run : runs_) {
    run->cancelled = true;
    if (!run->running) Finish(*run);
  }
  if (passDepth_ == 0) Compact();
}

void RoutineScheduler::Compact() {
  std::erase_if(runs_, [](const auto& run) { return run->finished; });
}

size_t RoutineScheduler::runningCount() const {
  return static_cast<size_t>(std::count_if(
      runs_.begin(), runs_.end(), [](const auto& run) { return !run->finished && !run->cancelled; }));
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
  return std::any_of(runs_.begin(), runs_.end(), [&](const auto& run) {
    // Ids start at 1, so an empty handle matches no run.
    return run->id == handle.id && !run->finished && !run->cancelled;
  });
}

}  // namespace engine
