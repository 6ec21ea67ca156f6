/*
 * Turns a parameter position into one blend weight per clip point. Weights sizes and zeroes the
 * caller's vector, then hands it to the one- or two-parameter helper, which writes results by
 * point index. Both helpers rely on that preparation, and the first also needs at least one point.
 */
#include "engine/animation/BlendSpace.hpp"

#include <algorithm>

#include "engine/reflect/TypeBuilder.hpp"

namespace engine {
namespace {

void Weights1D(const std::vector<BlendPoint>& points, float at, std::vector<float>& weights) {
  // The nearest point at or below the value and the nearest above it.
  size_t below = points.size();
  size_t above = points.size();
  for (size_t i = 0; i < points.size(); ++i) {
    const float x = points[i].x;
    // Strict comparisons let the first of several points at the same x win; the others stay at 0.
    if (x <= at && (below == points.size() || x > points[below].x)) below = i;
    if (x > at && (above == points.size() || x < points[above].x)) above = i;
  }
  if (below == points.size()) {
    weights[above] = 1.0f;
  } else if (above == points.size()) {
    weights[below] = 1.0f;
  } else {
    const float span = points[above].x - points[below].x;
    // With points at 0, 2 and 6 and a value of 3, along is (3 - 2) / 4 = 0.25, so the weights are
    // 0, 0.75 and 0.25.
    const float along = span > 1e-6f ? (at - points[below].x) / span : 0.0f;
    weights[below] = 1.0f - along;
    weights[above] += along;
  }
}

void Weights2D(const std::vector<BlendPoint>& points, glm::vec2 at, std::vector<float>& weights) {
  float total = 0.0f;
  for (size_t i = 0; i < points.size(); ++i) {
    const glm::vec2 pi(points[i].x, points[i].y);
    float weight = 1.0f;
    for (size_t j = 0; j < points.size() && weight > 0.0f; ++j) {
      if (j == i) continue;
      const glm::vec2 across = glm::vec2(points[j].x, points[j].y) - pi;
      const float span = glm::dot(across, across);
      // Coincident points have no direction to fade along and would divide by zero; skipped, they
      // end up with equal weights.
      if (span < 1e-8f) continue;
      // The strictest neighbour decides. For points (0, 0) and (2, 0) and a position of (0.5, 0),
      // the first gets 1 - 1/4 = 0.75 and the second 1 - 3/4 = 0.25.
      weight = std::min(weight, std::clamp(1.0f - glm::dot(at - pi, across) / span, 0.0f, 1.0f));
    }
    weights[i] = weight;
    total += weight;
  }
  if (total > 0.0f) {
    for (float& weight : weights)
      weight /= total;
  }
}

}  // namespace

void BlendPoint::Describe(TypeBuilder<BlendPoint>& t) {
  t.Field("clip", &BlendPoint::clip);
  t.Field("x", &BlendPoint::x);
  t.Field("y", &BlendPoint::y);
}

void BlendSpace::Describe(TypeBuilder<BlendSpace>& t) {
  t.Field("x", &BlendSpace::x);
  t.Field("y", &BlendSpace::y);
  t.Field("points", &BlendSpace::points);
}

void BlendSpace::Weights(glm::vec2 at, std::vector<float>& weights) const {
  weights.assign(points.size(), 0.0f);
  if (points.empty()) return;
  if (twoDimensional()) {
    Weights2D(points, at, weights);
  } else {
    Weights1D(points, at.x, weights);
  }
}

}  // namespace engine
