#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

namespace detail {
class RoutineRun;
}

// A timed routine: a coroutine that runs across frames, started with Behaviour::StartRoutine and
// owned by that behaviour. It may wait on the awaitables below, or on another Routine, which then
// runs to its end as part of this one. A routine that throws fails: the exception comes out of the
// co_await of the routine waiting on it, and so ends that one too unless it catches it, up to the
// routine that StartRoutine started, whose failure is one error line:
//
//   engine::Routine Spawner::Waves() {
//     for (;;) {
//       Spawn();
//       co_await engine::WaitForSeconds(interval);
//     }
//   }
class Routine {
 public:
  class promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  class promise_type {
   public:
    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    auto final_suspend() noexcept {
      struct Final {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle self) noexcept { return self.promise().Finished(); }
        void await_resume() noexcept {}
      };
      return Final{};
    }
    void return_void() {}
    void unhandled_exception() noexcept { failure_ = std::current_exception(); }

   private:
    friend class Routine;
    friend class detail::RoutineRun;
    friend class RoutineScheduler;
    std::coroutine_handle<> Finished() noexcept;

    std::coroutine_handle<> continuation_;  // the routine waiting on this one, if any
    detail::RoutineRun* run_ = nullptr;     // set on the outermost routine of a run
    std::exception_ptr failure_;            // what it threw, if it failed
  };

  Routine() = default;
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  bool valid() const { return static_cast<bool>(handle_); }

  // Waiting on a routine runs it, inside the waiting one, until it ends; its failure is thrown on.
  auto operator co_await() && noexcept {
    struct Awaiter {
      Handle child;
      bool await_ready() noexcept { return !child || child.done(); }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<> parent) noexcept {
        child.promise().continuation_ = parent;
        return child;
      }
      void await_resume() const {
        if (child && child.promise().failure_) std::rethrow_exception(child.promise().failure_);
      }
    };
    return Awaiter{handle_};
  }

 private:
  friend class RoutineScheduler;
  explicit Routine(Handle handle) : handle_(handle) {}
  Handle Release() { return std::exchange(handle_, {}); }

  Handle handle_;
};

// Names one started routine, so that it can be stopped.
struct RoutineHandle {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
};

namespace detail {
enum class Wake { NextFrame, GameSeconds, RealSeconds, EndOfFrame, Until };
// Suspends the running routine at `at` until the condition holds; false (go on at once, with an
// error line) when no routine is running.
bool SuspendRunning(std::coroutine_handle<> at, Wake wake, double seconds, std::function<bool()> predicate);
// Throws on, inside the routine, what its wait condition threw.
void RethrowWaitFailure();
}  // namespace detail

// Waits for seconds of game time (frozen while the time scale is 0). Always at least one frame.
struct WaitForSeconds {
  explicit WaitForSeconds(float s) : seconds(s) {}
  float seconds;
  bool await_ready() const noexcept { return false; }
  bool await_suspend(std::coroutine_handle<> at) const {
    return detail::SuspendRunning(at, detail::Wake::GameSeconds, seconds, {});
  }
  void await_resume() const noexcept {}
};

// Waits for seconds of real time, also while the game is paused.
struct WaitForSecondsRealtime {
  explicit WaitForSecondsRealtime(float s) : seconds(s) {}
  float seconds;
  bool await_ready() const noexcept { return false; }
  bool await_suspend(std::coroutine_handle<> at) const {
    return detail::SuspendRunning(at, detail::Wake::RealSeconds, seconds, {});
  }
  void await_resume() const noexcept {}
};

// Waits until the routines step of the next frame.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  bool await_suspend(std::coroutine_handle<> at) const {
    return detail::SuspendRunning(at, detail::Wake::NextFrame, 0.0, {});
  }
  void await_resume() const noexcept {}
};

// Waits until the end of this frame, after rendering (a screen capture asked for is complete then).
struct EndOfFrame {
  bool await_ready() const noexcept { return false; }
  bool await_suspend(std::coroutine_handle<> at) const {
    return detail::SuspendRunning(at, detail::Wake::EndOfFrame, 0.0, {});
  }
  void await_resume() const noexcept {}
};

// Waits until the predicate holds, tested once per frame from the next frame on. A predicate that
// throws fails the routine at this wait.
struct WaitUntil {
  explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
  std::function<bool()> predicate;
  bool await_ready() const noexcept { return false; }
  bool await_suspend(std::coroutine_handle<> at) {
    return detail::SuspendRunning(at, detail::Wake::Until, 0.0, std::move(predicate));
  }
  void await_resume() const { detail::RethrowWaitFailure(); }
};

}  // namespace engine
