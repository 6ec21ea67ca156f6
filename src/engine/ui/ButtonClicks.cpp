/*
 * Gives the click subsystem its construction and destruction; the world passed in goes unused.
 */
#include "engine/ui/ButtonClicks.hpp"

namespace engine {

ButtonClicks::ButtonClicks(World&) {}

ButtonClicks::~ButtonClicks() = default;

}  // namespace engine
