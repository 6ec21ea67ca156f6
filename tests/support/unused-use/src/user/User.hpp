#pragma once

// Declares that it uses all of the bundle, but includes only low.
#include "low/Low.hpp"

int User();
