/*
 * Works out how far two bones must turn in the world so that the end of their chain meets a
 * target. Solve first opens or closes both joints until the chain spans the wanted distance, then
 * swings it as a whole onto the target's direction with RotationBetween. Reach shares kStretch
 * with Solve, so both agree on the longest stretch.
 */
#include "engine/animation/TwoBoneIK.hpp"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Two bones of 0.4 stretch to 0.796 rather than 0.8, which leaves a slight bend at the middle
// joint.
constexpr float kStretch = 0.995f;

float AngleBetween(glm::vec3 a, glm::vec3 b) {
  return std::acos(std::clamp(glm::dot(a, b), -1.0f, 1.0f));
}

glm::vec3 Normalized(glm::vec3 v, glm::vec3 otherwise) {
  const float length = glm::length(v);
  return length > 1e-6f ? v / length : otherwise;
}

}  // namespace

glm::quat RotationBetween(glm::vec3 from, glm::vec3 to) {
  const float d = std::clamp(glm::dot(from, to), -1.0f, 1.0f);
  if (d > 0.999999f) return kIdentity;
  glm::vec3 axis = glm::cross(from, to);
  if (glm::dot(axis, axis) < 1e-12f) {
    // Opposite: any axis across `from` does.
    axis = glm::cross(from, std::abs(from.x) < 0.9f ? kRight : kUp);
  }
  return glm::angleAxis(std::acos(d), glm::normalize(axis));
}

float TwoBoneIK::Reach(glm::vec3 upper, glm::vec3 middle, glm::vec3 end) {
  return (glm::length(middle - upper) + glm::length(end - middle)) * kStretch;
}

TwoBoneIK TwoBoneIK::Solve(glm::vec3 upper, glm::vec3 middle, glm::vec3 end, glm::vec3 target,
                           glm::vec3 pole) {
  TwoBoneIK result;
  const float lengthUpper = glm::length(middle - upper);
  const float lengthLower = glm::length(end - middle);
  // A bone without length has no direction, so both turns stay identity.
  if (lengthUpper < 1e-5f || lengthLower < 1e-5f) return result;
  const float reach = std::clamp(glm::length(target - upper), 1e-4f + std::abs(lengthUpper - lengthLower),
                                 (lengthUpper + lengthLower) * kStretch);
  const glm::vec3 toEnd = Normalized(end - upper, -kUp);
  const glm::vec3 toMiddle = Normalized(middle - upper, -kUp);
  const glm::vec3 middleToUpper = Normalized(upper - middle, kUp);
  const glm::vec3 middleToEnd = Normalized(end - middle, -kUp);

  // The plane the chain bends in: the one it bends in now, or the pole's when it is straight.
  glm::vec3 axis = glm::cross(toEnd, toMiddle);
  // Both are unit vectors, so this is the squared sine of the bend: under about 0.0001 radians
  // there is no bend direction to keep.
  if (glm::dot(axis, axis) < 1e-8f) axis = glm::cross(toEnd, pole);
  axis = Normalized(axis, kRight);

  // Law of cosines: the angles at the upper and middle joints that give the wanted reach.
  const float upperNow = AngleBetween(toEnd, toMiddle);
  const float middleNow = AngleBetween(middleToUpper, middleToEnd);
  // Bones of 1 and 1 with a reach of 1 give (1 - 1 - 1) / -2 = 0.5, so 60 degrees here and at the
  // middle joint.
  const float upperWanted = std::acos(std::clamp(
      (lengthLower * lengthLower - lengthUpper * lengthUpper - reach * reach) / (-2.0f * lengthUpper * reach),
      -1.0f, 1.0f));
  const float middleWanted =
      std::acos(std::clamp((reach * reach - lengthUpper * lengthUpper - lengthLower * lengthLower) /
                               (-2.0f * lengthUpper * lengthLower),
                           -1.0f, 1.0f));
  const glm::quat bendUpper = glm::angleAxis(upperWanted - upperNow, axis);
  const glm::quat bendMiddle = glm::angleAxis(middleWanted - middleNow, axis);
  // Then the whole chain swings so its end points at the target.
  const glm::vec3 bentEnd = bendUpper * (bendMiddle * (end - middle) + (middle - upper));
  const glm::quat swing = RotationBetween(Normalized(bentEnd, toEnd), Normalized(target - upper, toEnd));
  // The rightmost turn applies first. The lower bone hangs from the upper one, so its world turn
  // includes the upper's bend.
  result.upperTurn = swing * bendUpper;
  result.middleTurn = swing * bendUpper * bendMiddle;
  return result;
}

}  // namespace engine
