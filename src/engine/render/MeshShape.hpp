#pragma once

#include <array>

#include "engine/reflect/FieldCodec.hpp"

namespace engine {

// The primitive shapes the renderer draws, in unit sizes: a box of 1 on every side, a sphere of
// diameter 1, a capsule and a cylinder of diameter 1 and height 2 standing on y, a plane of 10 by
// 10 lying in x and z facing up, and a box of 1 whose edges and corners are rounded (by the mesh
// renderer's bevel, in metres whatever the scale). A transform's scale stretches them.
enum class MeshShape {
  Box,
  Sphere,
  Capsule,
  Cylinder,
  Plane,
  RoundedBox,
};

inline constexpr int kMeshShapeCount = 6;

template <>
struct EnumNames<MeshShape> {
  static constexpr std::array<EnumName, kMeshShapeCount> values{
      {{0, "Box"}, {1, "Sphere"}, {2, "Capsule"}, {3, "Cylinder"}, {4, "Plane"}, {5, "RoundedBox"}}};
};

// The radius of a sphere about the shape's centre that holds the whole unit shape.
float BoundingRadius(MeshShape shape);

}  // namespace engine
