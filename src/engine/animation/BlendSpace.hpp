#pragma once

#include <string>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/reflect/TypeBuilder.hpp"

namespace engine {

// A clip of a blend space, at its place in the space of the parameters.
struct BlendPoint {
  std::string clip;
  float x = 0.0f;
  float y = 0.0f;

  static void Describe(TypeBuilder<BlendPoint>& t);
};

// Clips weighted by where one or two parameters stand among their points. With one parameter (no
// `y`), the two points around its value share the weight by how near each is, and a value beyond the
// ends takes the end's clip. With two, each point's weight falls off across the gradient band
// towards every other point (a point owns the space nearer to it than to any other, fading
// linearly to the next), and the weights are scaled to add up to 1.
//
// A blend space of gait clips reads its parameters as the velocity in the character's frame: one
// parameter as the speed forward, two as the speed to the right and forward.
struct BlendSpace {
  std::string x;
  std::string y;
  std::vector<BlendPoint> points;

  bool twoDimensional() const { return !y.empty(); }
  // The weight of each point (in the order of `points`) at the parameters' values; all 0 when
  // there are no points.
  void Weights(glm::vec2 at, std::vector<float>& weights) const;

  static void Describe(TypeBuilder<BlendSpace>& t);
};

}  // namespace engine
