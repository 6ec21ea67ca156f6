#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

// Time of the running world. Game time advances by the real frame time times the time scale;
// unscaled time by the real frame time.
class Time {
 public:
  static constexpr float kFixedDeltaTime = 0.02f;
  // A single frame never advances game time by more than this (times the time scale), so that a
  // stall (a debugger, a slow load) does not fire a burst of physics steps and timers. Real time is
  // not cut: a wait in real seconds ends on time after a stall.
  static constexpr float kMaximumDeltaTime = 1.0f / 3.0f;
  // Frames advance game time in float steps; a wait that lands within this much of its end counts as
  // over, so that "every 3 seconds" at 60 frames a second is exactly every 180 frames.
  static constexpr double kTolerance = 1e-5;

  // 0 while the game is suspended, whatever scale was set.
  float timeScale() const { return suspended() ? 0.0f : timeScale_; }
  // While suspended the scale is kept and applies once the suspension ends.
  void SetTimeScale(float scale) { timeScale_ = std::max(0.0f, scale); }

  // The game stands still while something covers the screen that is not the game's own flow (a
  // full-screen ad, as the ad activity pauses the game on a phone; the controls shown on a first
  // run): game time does not advance, and the time scale set before or meanwhile holds again once
  // every suspension has ended. Each Suspend is ended by one Resume.
  bool suspended() const { return suspensions_ > 0; }
  int suspensions() const { return suspensions_; }
  // The scale set, whether suspended or not.
  float scaleSet() const { return timeScale_; }
  void Suspend() { ++suspensions_; }
  void Resume() {
    if (suspensions_ > 0) --suspensions_;
  }

  float deltaTime() const { return deltaTime_; }
  float unscaledDeltaTime() const { return unscaledDeltaTime_; }
  double time() const { return time_; }
  double unscaledTime() const { return unscaledTime_; }
  // Number of the frame running now; 0 before the first frame.
  int64_t frameCount() const { return frameCount_; }
  float fixedDeltaTime() const { return kFixedDeltaTime; }

  // Starts a frame of the given real length; a length that is negative or not a number counts as 0.
  void BeginFrame(float realSeconds) {
    const float real = std::isfinite(realSeconds) ? std::max(0.0f, realSeconds) : 0.0f;
    ++frameCount_;
    unscaledDeltaTime_ = real;
    deltaTime_ = std::min(real, kMaximumDeltaTime) * timeScale();
    unscaledTime_ += real;
    time_ += deltaTime_;
  }

  // Puts the clocks where another run had them (a replay starting where its recording started).
  void Restore(double time, double unscaledTime, int64_t frameCount, int suspensions) {
    time_ = time;
    unscaledTime_ = unscaledTime;
    frameCount_ = frameCount;
    suspensions_ = std::max(0, suspensions);
  }

 private:
  float timeScale_ = 1.0f;
  int suspensions_ = 0;
  float deltaTime_ = 0.0f;
  float unscaledDeltaTime_ = 0.0f;
  double time_ = 0.0;
  double unscaledTime_ = 0.0;
  int64_t frameCount_ = 0;
};

}  // namespace engine
