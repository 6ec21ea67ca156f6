#include "engine/scene/Subsystem.hpp"

#include <atomic>

namespace engine {

size_t Subsystem::NextSlot() {
  static std::atomic<size_t> next{0};
  return next++;
}

}  // namespace engine
