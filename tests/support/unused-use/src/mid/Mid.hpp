/*
 * Declares one function and passes low/Low.hpp on to its includers.
 */
#pragma once

#include "low/Low.hpp"

int Mid();
