#pragma once

// Planted for the include check's own test: the core may not include the object model above it.
#include "engine/scene/World.hpp"
