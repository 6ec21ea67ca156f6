#pragma once

#include <algorithm>
#include <cmath>

namespace engine {

// The running time of a clip or a sequence, and which part of it a step of game time covers. A
// moment counts as passed once the time has gone beyond it; a moment exactly at the time the clock
// was put at (a start, a restart, a jump) is still to come, so the first step passes it. A looping
// step that crosses the end covers the rest of the lap, then the new lap from its start (and the
// moment at 0 of every lap).
class ClipClock {
 public:
  // Times within this of each other are the same moment, so that frame times adding up to a key's
  // time fire it in that frame rather than the next.
  static constexpr double kTolerance = 1e-5;
  // A step never runs more laps than this (a clip far shorter than a frame); the rest are skipped.
  static constexpr int kMaxLapsPerStep = 100;

  // A part of a step: from one time to another within one lap.
  struct Span {
    double from;
    double to;
    bool includesFrom;  // a moment exactly at `from` is in it
    bool startsLap;     // the span begins a new lap of a looping clip

    bool Contains(double moment) const {
      const bool afterFrom = includesFrom ? moment >= from - kTolerance : moment > from + kTolerance;
      return afterFrom && moment <= to + kTolerance;
    }
  };

  double time() const { return time_; }
  // Puts the clock at a time whose moments are still to come.
  void Jump(double time) {
    time_ = time;
    includesFrom_ = true;
  }
  // Puts the clock at a time whose moments have passed.
  void Settle(double time) {
    time_ = time;
    includesFrom_ = false;
  }

  // Moves the clock on by `seconds` (nothing for none) and hands visit each span covered, in
  // order. Without loop the clock stops at `length`; with loop (and a length above 0) it wraps.
  template <class Visit>
  void Advance(double seconds, double length, bool loop, Visit&& visit) {
    if (!(seconds > 0.0)) return;
    Span span{time_, time_ + seconds, includesFrom_, false};
    if (loop && length > 0.0) {
      for (int laps = 0; span.to >= length; ++laps) {
        const double beyond = span.to - length;
        visit(Span{span.from, length, span.includesFrom, span.startsLap});
        span = Span{0.0, beyond, true, true};
        if (laps + 1 == kMaxLapsPerStep) {
          span.to = std::fmod(beyond, length);
          break;
        }
      }
    } else {
      span.to = std::min(span.to, std::max(length, span.from));
    }
    visit(span);
    Settle(span.to);
  }

 private:
  double time_ = 0.0;
  bool includesFrom_ = true;
};

}  // namespace engine
