#pragma once

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/Color.hpp"
#include "engine/FieldInfo.hpp"
#include "engine/Math.hpp"
#include "engine/Ref.hpp"

namespace engine {

class SceneObject;
class TypeInfo;
template <class T>
class TypeBuilder;
template <class T>
const TypeInfo& TypeOf();

// How a field of a given C++ type is handled. Each supported type has a specialisation; a field of
// any other type does not compile. Other headers add specialisations for their own value types.
template <class V, class = void>
struct FieldCodec {
  static_assert(sizeof(V) == 0, "this type cannot be a registered field");
};

namespace detail {
template <class V, FieldKind K>
struct PlainCodec {
  static constexpr FieldKind kind = K;
  static void Copy(const V& source, V& target, const RefRemap&) { target = source; }
};

template <class R>
concept DescribedRecord = !std::is_base_of_v<Object, R> && requires(TypeBuilder<R> & builder) {
  {R::Describe(builder)};
};
}  // namespace detail

template <>
struct FieldCodec<bool> : detail::PlainCodec<bool, FieldKind::Bool> {};
template <>
struct FieldCodec<int32_t> : detail::PlainCodec<int32_t, FieldKind::Int> {};
template <>
struct FieldCodec<float> : detail::PlainCodec<float, FieldKind::Float> {};
template <>
struct FieldCodec<std::string> : detail::PlainCodec<std::string, FieldKind::String> {};
template <>
struct FieldCodec<glm::vec2> : detail::PlainCodec<glm::vec2, FieldKind::Vector2> {};
template <>
struct FieldCodec<glm::vec3> : detail::PlainCodec<glm::vec3, FieldKind::Vector3> {};
template <>
struct FieldCodec<glm::vec4> : detail::PlainCodec<glm::vec4, FieldKind::Vector4> {};
template <>
struct FieldCodec<glm::quat> : detail::PlainCodec<glm::quat, FieldKind::Quaternion> {};
template <>
struct FieldCodec<Color> : detail::PlainCodec<Color, FieldKind::Color> {};

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> : detail::PlainCodec<E, FieldKind::Enum> {};

// A reference into the scene: copies point into the copied hierarchy where the original did.
template <class T>
struct FieldCodec<Ref<T>> {
  static constexpr FieldKind kind =
      std::is_same_v<T, SceneObject> ? FieldKind::ObjectRef : FieldKind::ComponentRef;
  static void Copy(const Ref<T>& source, Ref<T>& target, const RefRemap& remap) {
    target = source.assigned() ? Ref<T>::FromAnchor(remap.Map(source.anchor())) : Ref<T>();
  }
};

template <class E>
struct FieldCodec<std::vector<E>> {
  static constexpr FieldKind kind = FieldKind::Array;
  static void Copy(const std::vector<E>& source, std::vector<E>& target, const RefRemap& remap) {
    target.resize(source.size());
    for (size_t i = 0; i < source.size(); ++i)
      FieldCodec<E>::Copy(source[i], target[i], remap);
  }
};

// A plain record held by value, with its own Describe.
template <class R>
requires detail::DescribedRecord<R>
struct FieldCodec<R> {
  static constexpr FieldKind kind = FieldKind::Record;
  static void Copy(const R& source, R& target, const RefRemap& remap) {
    TypeOf<R>().CopyFields(&source, &target, remap);
  }
};

}  // namespace engine
