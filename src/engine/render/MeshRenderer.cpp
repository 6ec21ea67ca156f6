/*
 * Gives each primitive shape the radius of its enclosing sphere, which culling scales by the
 * object's size, and registers the renderer's fields by name.
 */
#include "engine/render/MeshRenderer.hpp"

#include "engine/reflect/TypeBuilder.hpp"

namespace engine {

float BoundingRadius(MeshShape shape) {
  switch (shape) {
    case MeshShape::Box:
    case MeshShape::RoundedBox:
      // Rounding the edges only takes volume away, so the plain box's radius holds both.
      return 0.8661f;  // half the diagonal of the unit cube
    case MeshShape::Sphere:
      return 0.5f;
    case MeshShape::Capsule:
      return 1.0f;
    case MeshShape::Cylinder:
      return 1.1181f;  // corner of radius 0.5 at height 1
    case MeshShape::Plane:
      // Half the diagonal of 10 by 10: the root of 50, rounded up.
      return 7.0711f;
  }
  return 1.0f;
}

void MeshRenderer::Describe(TypeBuilder<MeshRenderer, Behaviour>& t) {
  t.Field("shape", &MeshRenderer::shape);
  t.Field("color", &MeshRenderer::color);
  t.Field("picture", &MeshRenderer::picture);
  t.Field("castShadows", &MeshRenderer::castShadows);
  t.Field("material", &MeshRenderer::material);
  t.Field("tiling", &MeshRenderer::tiling);
  t.Field("worldMapping", &MeshRenderer::worldMapping);
  t.Field("bevel", &MeshRenderer::bevel);
  t.Field("emission", &MeshRenderer::emission);
}

}  // namespace engine
