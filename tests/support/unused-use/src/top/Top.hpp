#pragma once

// Declares that it uses low as well, but includes only mid.
#include "mid/Mid.hpp"

int Top();
