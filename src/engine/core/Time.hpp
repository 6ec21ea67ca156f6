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

  float timeScale() const { return timeScale_; }
  void SetTimeScale(float scale) { timeScale_ = std::max(0.0f, scale); }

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
    deltaTime_ = std::min(real, kMaximumDeltaTime) * timeScale_;
    unscaledTime_ += real;
    time_ += deltaTime_;
  }

  // Puts the clocks where another run had them (a replay starting where its recording started).
  void Restore(double time, double unscaledTime, int64_t frameCount) {
    time_ = time;
    unscaledTime_ = unscaledTime;
    frameCount_ = frameCount;
  }

 private:
  float timeScale_ = 1.0f;
  float deltaTime_ = 0.0f;
  float unscaledDeltaTime_ = 0.0f;
  double time_ = 0.0;
  double unscaledTime_ = 0.0;
  int64_t frameCount_ = 0;
};

}  // namespace engine
