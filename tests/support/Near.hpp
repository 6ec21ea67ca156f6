#pragma once

#include <gtest/gtest.h>

#include "engine/core/Math.hpp"

// How close two computed positions, angles or times must be to count as the same.
inline constexpr float kNear = 1e-3f;

inline void ExpectNear(glm::vec3 actual, glm::vec3 expected, float tolerance = kNear) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}
