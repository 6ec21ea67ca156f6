#pragma once

namespace engine {

// How a program that runs the engine sets up the C library's allocator: once, at the start of main,
// before anything is allocated in bulk. The game and the benchmarks, which measure the game's parts,
// both start with it.
class AllocatorPolicy {
 public:
  static void Apply();
};

}  // namespace engine
