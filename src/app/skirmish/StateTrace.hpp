#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

namespace engine {
class World;
}

namespace app {

// One line a frame of what the world holds, for comparing two runs of the same flags and seed on
// different machines (another processor, compiler or maths library): the frame, the game time, the
// random source's state, the number of objects and a digest of every object's name, activity and
// pose (the floats' exact bits), in scene order. The first line where two traces differ is the
// first frame that played differently; the roots' digests on that line say which objects.
//
//   StateTrace trace;
//   if (!trace.Open(file, error)) ...
//   world.Tick(dt); trace.Write(world, frame);
class StateTrace {
 public:
  StateTrace() = default;
  ~StateTrace();
  StateTrace(const StateTrace&) = delete;
  StateTrace& operator=(const StateTrace&) = delete;

  // False, with `error`, when the file cannot be written.
  bool Open(const std::filesystem::path& file, std::string& error);
  bool open() const { return file_ != nullptr; }
  void Write(engine::World& world, int frame);

 private:
  std::FILE* file_ = nullptr;
  uint64_t lastDigest_ = 0;
};

}  // namespace app
