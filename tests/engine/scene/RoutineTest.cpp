/*
 * Runs coroutines on a behaviour and checks when they resume, how they end and what a failure does
 * to those waiting on them. StartRoutine runs a routine at once to its first wait, after which the
 * world's ticks resume it. The routines write to the host's list of steps, which the tests compare
 * with the expected order. A tick is a sixtieth of a second, so half a second is 30 ticks.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/scene/Behaviour.hpp"
#include "engine/scene/RoutineScheduler.hpp"
#include "support/CaseName.hpp"
#include "support/WorldTest.hpp"

namespace {

// Sets a flag when the coroutine frame that holds it is destroyed.
struct FrameGuard {
  // The destructor writes through this pointer, so the flag has to outlive the coroutine frame.
  bool* destroyed;
  ~FrameGuard() { *destroyed = true; }
};

class Host : public engine::Behaviour {
 public:
  std::vector<std::string> steps;
  bool frameDestroyed = false;
  bool recordLate = false;

  static void Describe(engine::TypeBuilder<Host, engine::Behaviour>&) {}

  engine::Routine WaitGame(float seconds) {
    // A local of the coroutine lives in its frame, so the flag is set both when the routine runs
    // to its end and when it is dropped in the middle of its wait.
    FrameGuard guard{&frameDestroyed};
    steps.push_back("begin");
    co_await engine::WaitForSeconds(seconds);
    steps.push_back("waited");
  }
  engine::Routine WaitReal(float seconds) {
    co_await engine::WaitForSecondsRealtime(seconds);
    steps.push_back("waited");
  }
  engine::Routine Frames() {
    // The frame number in each step shows in which frame the routine resumed, not just that it
    // did.
    steps.push_back("f" + std::to_string(world().time().frameCount()));
    co_await engine::NextFrame();
    steps.push_back("f" + std::to_string(world().time().frameCount()));
    co_await engine::EndOfFrame();
    steps.push_back("end" + std::to_string(world().time().frameCount()));
  }
  engine::Routine Child() {
    steps.push_back("child");
    co_await engine::NextFrame();
    steps.push_back("child done");
  }
  engine::Routine Parent() {
    // The parent goes on in the same pass in which the child ends, with no extra frame between
    // them.
    co_await Child();
    steps.push_back("parent done");
  }
  engine::Routine UntilFails() {
    co_await engine::WaitUntil([]() -> bool { throw std::runtime_error("no target"); });
    steps.push_back("until carried on");
  }
  // Takes a pointer because the condition is tested again in later frames and must see the flag as
  // it is then. The flag has to live as long as the wait.
  engine::Routine Until(const bool* flag) {
    co_await engine::WaitUntil([flag] { return *flag; });
    steps.push_back("until");
  }
  // Fails on its second frame.
  engine::Routine Failing() {
    steps.push_back("failing");
    co_await engine::NextFrame();
    throw std::runtime_error("the drone was missing");
  }
  engine::Routine WaitsOnFailing() {
    co_await Failing();
    steps.push_back("waiter carried on");
  }
  engine::Routine WaitsOnAWaiter() {
    co_await WaitsOnFailing();
    steps.push_back("outer carried on");
  }
  engine::Routine CatchesTheFailure() {
    try {
      co_await Failing();
    } catch (const std::exception& failure) {
      steps.push_back(std::string("caught: ") + failure.what());
    }
    // The wait stands after the handler because C++ allows no co_await inside a catch block. It
    // shows that a routine which caught a failure can still be suspended and resumed.
    co_await engine::NextFrame();
    steps.push_back("went on");
  }
  // The victim is started after this routine, so its handle does not exist yet. The pointer is
  // read only in the next frame, when the handle has been filled in.
  engine::Routine StopsOnNextFrame(const engine::RoutineHandle* victim) {
    co_await engine::NextFrame();
    StopRoutine(*victim);
    steps.push_back("stopped the other");
  }
  // Restarts itself after each wait, as a spawner does.
  engine::Routine Every(float seconds) {
    steps.push_back("tick" + std::to_string(world().time().frameCount()));
    co_await engine::WaitForSeconds(seconds);
    // The new routine starts while this one is still on its way to its end, so the two overlap for
    // a moment.
    Restart(seconds);
  }
  // (A routine of its own each time, which clang's recursion warning would take for a call of itself.)
  void Restart(float seconds) { StartRoutine(Every(seconds)); }

 protected:
  void OnLateUpdate() override {
    if (recordLate) steps.push_back("late");
  }

 private:
  engine::World& world() { return sceneObject().world(); }
};

class RoutineTest : public WorldTest {
 protected:
  // A plain reference, which must not be used once a test has destroyed the object.
  Host& host = world().CreateObject("host").AddComponent<Host>();
};

TEST_F(RoutineTest, GameSecondsStandStillWhileTheTimeScaleIsZero) {
  host.StartRoutine(host.WaitGame(1.0f));
  EXPECT_EQ(host.steps, (std::vector<std::string>{"begin"})) << "a routine runs at once to its first wait";
  Tick(30);
  world().time().SetTimeScale(0.0f);
  Tick(600);
  EXPECT_EQ(host.steps.size(), 1u);
  world().time().SetTimeScale(1.0f);
  // The 30 ticks before the pause and these 29 make 59 of the 60 in a second, so one is still
  // missing. The 600 paused ticks count for nothing.
  Tick(29);
  EXPECT_EQ(host.steps.size(), 1u);
  Tick(1);
  EXPECT_EQ(host.steps.back(), "waited");
}

TEST_F(RoutineTest, RealSecondsRunOnWhilePaused) {
  world().time().SetTimeScale(0.0f);
  host.StartRoutine(host.WaitReal(0.5f));
  Tick(29);
  EXPECT_TRUE(host.steps.empty());
  Tick(1);
  EXPECT_EQ(host.steps, (std::vector<std::string>{"waited"}));
}

TEST_F(RoutineTest, NextFrameAndEndOfFrameResumeAtTheirSteps) {
  // Brings the frame count to 1, so the steps read f1 at the start, then f2 and end2 in the
  // following tick.
  Tick();
  host.StartRoutine(host.Frames());
  Tick();
  EXPECT_EQ(host.steps, (std::vector<std::string>{"f1", "f2", "end2"}));
}

TEST_F(RoutineTest, EndOfFrameComesAfterLateUpdate) {
  host.recordLate = true;
  Tick();
  // The tick above already recorded a late update, which would otherwise stand before the
  // routine's own steps.
  host.steps.clear();
  host.StartRoutine(host.Frames());
  Tick();
  EXPECT_EQ(host.steps, (std::vector<std::string>{"f1", "f2", "late", "end2"}));
}

TEST_F(RoutineTest, AwaitedRoutineRunsToItsEndInsideTheParent) {
  host.SetEnabled(false);
  host.StartRoutine(host.Parent());
  Tick();
  EXPECT_EQ(host.steps, (std::vector<std::string>{"child", "child done", "parent done"}))
      << "a disabled behaviour's routines keep running";
}

TEST_F(RoutineTest, WaitUntilTestsFromTheNextFrame) {
  bool flag = true;
  host.SetEnabled(false);
  host.StartRoutine(host.Until(&flag));
  EXPECT_TRUE(host.steps.empty());
  // The flag was true at the start and nothing happened, so starting does not test the condition.
  // It is cleared before the first tick, where testing begins.
  flag = false;
  Tick(3);
  EXPECT_TRUE(host.steps.empty());
  flag = true;
  Tick();
  EXPECT_EQ(host.steps, (std::vector<std::string>{"until"}));
}

TEST_F(RoutineTest, SelfRestartingRoutineKeepsItsPeriod) {
  host.SetEnabled(false);
  Tick();
  host.StartRoutine(host.Every(3.0f));
  Tick(360);
  // Three seconds are 180 frames, giving 1, 181 and 361. The next wait begins in the very frame
  // the last one ended, so the period does not drift.
  EXPECT_EQ(host.steps, (std::vector<std::string>{"tick1", "tick181", "tick361"}));
  // Only the newest routine is left, since each earlier one ended after starting its successor.
  EXPECT_EQ(world().runningRoutineCount(), 1u);
}

// One way for a routine to lose its owner or be stopped: the name labels the test and the function
// carries it out.
struct EndCase {
  const char* name;
  std::function<void(engine::World&, Host&)> end;
  // GoogleTest finds this function by argument lookup and prints the name instead of the raw bytes
  // of the struct.
  friend void PrintTo(const EndCase& c, std::ostream* out) { *out << c.name; }
};

class RoutineEndTest : public RoutineTest, public testing::WithParamInterface<EndCase> {};

TEST_P(RoutineEndTest, OwnerGoneMidWaitDestroysTheFrameUnresumed) {
  host.StartRoutine(host.WaitGame(0.5f));
  // A third of the 30 frames the routine waits, so it is surely suspended when the end comes.
  Tick(10);
  engine::Ref<Host> ref(host);
  // Comparing with a std::string compares the text, where two plain pointers would compare
  // addresses. It is worked out before the end, as the host may be gone afterwards.
  const bool destroyedWithOwner = GetParam().name == std::string("Destroyed");
  GetParam().end(world(), host);
  if (!destroyedWithOwner) {
    EXPECT_TRUE(host.frameDestroyed);
    // Twice the length of the wait, so a routine that was still scheduled would have recorded its
    // second step by now.
    Tick(60);
    EXPECT_EQ(host.steps, (std::vector<std::string>{"begin"}));
    EXPECT_EQ(world().runningRoutineCount(), 0u);
  } else {
    // Here the host is gone, and its flag and steps with it, so only the weak reference and the
    // world's count can be asked.
    EXPECT_FALSE(ref);
    EXPECT_EQ(world().runningRoutineCount(), 0u);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Routine, RoutineEndTest,
    testing::Values(EndCase{"Deactivated",
                            [](engine::World&, Host& host) { host.sceneObject().SetActive(false); }},
                    EndCase{"ParentDeactivated",
                            [](engine::World& world, Host& host) {
                              // The host's own object is never switched off in this case. It
                              // becomes inactive only through its new parent.
                              engine::SceneObject& parent = world.CreateObject("parent");
                              host.transform().SetParent(&parent.transform());
                              parent.SetActive(false);
                            }},
                    EndCase{"Stopped", [](engine::World&, Host& host) { host.StopAllRoutines(); }},
                    EndCase{"Destroyed",
                            [](engine::World& world, Host& host) {
                              engine::Destroy(host.sceneObject());
                              // Ticks once after Destroy, so that the object is gone by the time
                              // the test looks.
                              world.Tick(1.0f / 60);
                            }}),
    CaseName());

TEST_F(RoutineTest, AFailedRoutineEndsEveryRoutineWaitingOnIt) {
  host.SetEnabled(false);
  const engine::RoutineHandle handle = host.StartRoutine(host.WaitsOnAWaiter());
  EXPECT_TRUE(host.IsRoutineRunning(handle));
  Tick(3);
  // The innermost routine throws in its second frame. Neither waiter records its step, so the
  // failure passed through both waits and did not resume them normally.
  EXPECT_EQ(host.steps, (std::vector<std::string>{"failing"}));
  EXPECT_FALSE(host.IsRoutineRunning(handle));
  EXPECT_EQ(world().runningRoutineCount(), 0u);
  const std::vector<std::string> errors = log.texts(engine::Log::Level::Error);
  ASSERT_EQ(errors.size(), 1u) << "one failure, one line";
  EXPECT_NE(errors[0].find("the drone was missing"), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find("Host"), std::string::npos) << errors[0];
}

TEST_F(RoutineTest, AWaiterMayCatchTheFailureAtItsAwait) {
  host.SetEnabled(false);
  host.StartRoutine(host.CatchesTheFailure());
  Tick(3);
  EXPECT_EQ(host.steps, (std::vector<std::string>{"failing", "caught: the drone was missing", "went on"}));
  // A failure that is caught counts as handled and leaves no error in the log.
  EXPECT_EQ(log.Count(engine::Log::Level::Error), 0u);
}

TEST_F(RoutineTest, AConditionThatThrowsFailsTheRoutineAtItsWait) {
  host.SetEnabled(false);
  const engine::RoutineHandle handle = host.StartRoutine(host.UntilFails());
  // Starting the routine does not run the condition, so the exception comes from within a tick. It
  // must end that one routine and not escape from the tick.
  Tick(2);
  EXPECT_TRUE(host.steps.empty());
  EXPECT_FALSE(host.IsRoutineRunning(handle));
  EXPECT_TRUE(log.Contains("no target"));
}

TEST_F(RoutineTest, BehaviourTellsWhetherItsRoutineIsStillRunning) {
  const engine::RoutineHandle waiting = host.StartRoutine(host.WaitGame(0.5f));
  const engine::RoutineHandle stopped = host.StartRoutine(host.WaitGame(0.5f));
  host.StopRoutine(stopped);
  EXPECT_TRUE(host.IsRoutineRunning(waiting));
  EXPECT_FALSE(host.IsRoutineRunning(stopped));
  // A default handle belongs to no routine and is answered with false.
  EXPECT_FALSE(host.IsRoutineRunning(engine::RoutineHandle{}));
  Tick(30);
  EXPECT_FALSE(host.IsRoutineRunning(waiting)) << "ended";
}

TEST_F(RoutineTest, ARoutineStoppedByAnotherInTheSamePassDoesNotResume) {
  engine::RoutineHandle victim;
  host.StartRoutine(host.StopsOnNextFrame(&victim));
  victim = host.StartRoutine(host.Child());
  // Both routines are due in this pass and resume in the order they were started. The first stops
  // the second before its turn, so "child done" never appears.
  Tick();
  EXPECT_EQ(host.steps, (std::vector<std::string>{"child", "stopped the other"}));
  EXPECT_FALSE(host.IsRoutineRunning(victim));
}

TEST_F(RoutineTest, RealTimeWaitIsNotLateAfterAStall) {
  host.StartRoutine(host.WaitReal(1.5f));
  // One long frame covers the whole wait of 1.5 seconds, and the routine must resume within it,
  // not a frame later.
  world().Tick(2.0f);
  EXPECT_EQ(host.steps, (std::vector<std::string>{"waited"}));
}

TEST_F(RoutineTest, RoutineOnInactiveObjectIsRefused) {
  host.sceneObject().SetActive(false);
  // The handle that comes back converts to false, so a caller can tell that nothing was started.
  EXPECT_FALSE(host.StartRoutine(host.WaitGame(1.0f)));
  EXPECT_EQ(log.Count(engine::Log::Level::Error), 1u);
}

TEST_F(RoutineTest, DelayedCallRunsInGameTimeAndIsDroppedWithItsOwner) {
  int calls = 0;
  host.Invoke([&] { ++calls; }, 0.5f);
  world().time().SetTimeScale(0.0f);
  Tick(100);
  world().time().SetTimeScale(1.0f);
  // The 100 ticks at time scale zero do not count towards the delay, so the call needs these 30 to
  // come due.
  Tick(30);
  EXPECT_EQ(calls, 1);

  host.Invoke([&] { ++calls; }, 0.5f);
  engine::Destroy(host.sceneObject());
  // Twice the delay, so the second call would have run if it had outlived its owner.
  Tick(60);
  EXPECT_EQ(calls, 1);
}

TEST_F(RoutineTest, CancellingFromADelayedCallStopsTheOwnersOtherDueCalls) {
  Host& other = world().CreateObject("other").AddComponent<Host>();
  std::vector<std::string> calls;
  host.Invoke([&] { calls.push_back("host first"); }, 0.5f);
  host.Invoke(
      [&] {
        calls.push_back("host cancels");
        // Drops the calls of this host that are still waiting, including one due in this same
        // pass. The other host's call is left alone.
        host.CancelInvokes();
        host.Invoke([&] { calls.push_back("host after the cancel"); }, 0.1f);
      },
      0.5f);
  other.Invoke([&] { calls.push_back("other"); }, 0.5f);
  host.Invoke([&] { calls.push_back("host cancelled"); }, 0.5f);
  host.Invoke([&] { calls.push_back("host cancelled later"); }, 0.6f);
  // Four calls come due together and run in the order they were added, except the one cancelled
  // just before its turn.
  Tick(30);
  EXPECT_EQ(calls, (std::vector<std::string>{"host first", "host cancels", "other"}));
  // The call made after the cancel and the one set for 0.6 both fall due about 6 ticks from here.
  // Twelve ticks cover both, so a total of four shows that the cancelled one never ran.
  Tick(12);
  EXPECT_EQ(calls.back(), "host after the cancel") << "a call added after the cancel still runs";
  EXPECT_EQ(calls.size(), 4u);
}

}  // namespace
