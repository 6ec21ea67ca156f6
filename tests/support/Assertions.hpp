#pragma once

#include <gtest/gtest.h>

#include "engine/core/Assert.hpp"

// The first line of a test that needs an ENGINE_ASSERT check to fire (a death test). Where the checks
// are compiled out (the release build) the call would run on past the broken promise, so the test is
// skipped there instead.
#define SKIP_UNLESS_ASSERTIONS_ARE_ON() \
  if (!::engine::kAssertionsOn) GTEST_SKIP() << "ENGINE_ASSERT is compiled out in this build (NDEBUG)"
