#include "engine/scene/Subsystem.hpp"

#include <atomic>

namespace engine {

// Out of line so that the class's table of virtual functions is made once, here.
Subsystem::~Subsystem() = default;

size_t Subsystem::NextSlot() {
  static std::atomic<size_t> next{0};
  return next++;
}

}  // namespace engine
