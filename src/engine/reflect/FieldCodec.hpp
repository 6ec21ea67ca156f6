#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Color.hpp"
#include "engine/core/Math.hpp"
#include "engine/reflect/FieldInfo.hpp"
#include "engine/reflect/LoadContext.hpp"
#include "engine/reflect/TypeOf.hpp"

namespace engine {

// The names of an enumeration's values, for content files and automation. Specialise it next to an
// enumeration whose values travel as text:
//
//   template <> struct engine::EnumNames<LevelStates> {
//     static constexpr std::array<engine::EnumName, 2> values{{{0, "None"}, {1, "IntroCutScene"}}};
//   };
struct EnumName {
  int64_t value;
  std::string_view name;
};
template <class E>
struct EnumNames;

// The name of an enumeration value, or its number as text when it has none.
template <class E>
std::string NameOf(E value);

// How a field of a given C++ type is copied, read from content and written out. Each supported
// type has a specialisation; a field of any other type does not compile. Headers of other value
// types (templates, pictures, data assets, event lists) add their own.
template <class V, class = void>
struct FieldCodec {
  static_assert(sizeof(V) == 0,
                "this type cannot be a registered field (a handle field needs engine/scene/RefCodec.hpp; a "
                "picture, text, template or data asset field the header of that kind)");
};

namespace detail {

// A value as an error text shows it: its kind and the start of its text. Only that start is ever
// rendered, however long or deeply nested the value.
std::string Describe(const nlohmann::json& value);
// Text from content (a key, a name, a parser's message) as an error line shows it: its start and
// "..." when longer than `longest`, never cut inside a UTF-8 character.
std::string Shortened(std::string_view text, size_t longest = 80);
// Reports "expected <expected>, got <value>" unless the condition holds; returns the condition.
bool Expect(bool condition, const char* expected, const nlohmann::json& value, LoadContext& context);

// The keys of a JSON object that are not among `known`, in the object's order.
std::vector<std::string> UnknownKeys(const nlohmann::json& object,
                                     std::initializer_list<std::string_view> known);
// For a content object with fixed keys: reports its unknown keys in one line ("unknown key 'x' in
// <what> (known: ...)") and returns whether every key is known.
bool ExpectKnownKeys(const nlohmann::json& object, std::initializer_list<std::string_view> known,
                     std::string_view what, LoadContext& context);

// A resource named in content by its resources path, or null for none. `path` is left empty for
// null; anything else is reported as not "the resources path of <what> or null".
bool ReadResourcePath(const nlohmann::json& value, std::optional<std::string>& path, std::string_view what,
                      LoadContext& context);
// The path, or null when there is no resource.
void WriteResourcePath(const std::string* path, nlohmann::json& out);

// Reads a field that holds a resource by path (a data asset, a picture, a text, a template): null
// empties it, a path is fetched by `load`, which reports its own problems and gives an empty value
// when it fails. On any problem the field keeps its value.
template <class V, class Load>
bool ReadResource(const nlohmann::json& value, V& out, std::string_view what, LoadContext& context,
                  Load&& load) {
  std::optional<std::string> path;
  if (!ReadResourcePath(value, path, what, context)) return false;
  if (!path) {
    out = V();
    return true;
  }
  V loaded = load(*path);
  if (!loaded) return false;
  out = std::move(loaded);
  return true;
}

// Content values of the basic kinds; each reports a value of the wrong shape through the context.
bool ReadJson(const nlohmann::json& value, bool& out, LoadContext& context);
bool ReadJson(const nlohmann::json& value, int32_t& out, LoadContext& context);
bool ReadJson(const nlohmann::json& value, float& out, LoadContext& context);
bool ReadJson(const nlohmann::json& value, std::string& out, LoadContext& context);
bool ReadJson(const nlohmann::json& value, glm::vec2& out, LoadContext& context);
bool ReadJson(const nlohmann::json& value, glm::vec3& out, LoadContext& context);
bool ReadJson(const nlohmann::json& value, glm::vec4& out, LoadContext& context);
// Three numbers are Euler angles in degrees, four a quaternion (x, y, z, w).
bool ReadJson(const nlohmann::json& value, glm::quat& out, LoadContext& context);
// [r, g, b], [r, g, b, a] or "#rrggbb" / "#rrggbbaa".
bool ReadJson(const nlohmann::json& value, Color& out, LoadContext& context);
void WriteJson(nlohmann::json& out, bool value);
void WriteJson(nlohmann::json& out, int32_t value);
void WriteJson(nlohmann::json& out, float value);
void WriteJson(nlohmann::json& out, const std::string& value);
void WriteJson(nlohmann::json& out, glm::vec2 value);
void WriteJson(nlohmann::json& out, glm::vec3 value);
void WriteJson(nlohmann::json& out, glm::vec4 value);
void WriteJson(nlohmann::json& out, glm::quat value);
void WriteJson(nlohmann::json& out, Color value);

bool ReadEnumJson(const nlohmann::json& value, int64_t& out, std::span<const EnumName> names,
                  LoadContext& context);
void WriteEnumJson(nlohmann::json& out, int64_t value, std::span<const EnumName> names);
std::string EnumText(int64_t value, std::span<const EnumName> names);

// Checks for an array (reporting otherwise) and walks it.
bool ExpectArray(const nlohmann::json& value, LoadContext& context);
size_t ArraySize(const nlohmann::json& value);
const nlohmann::json& ArrayElement(const nlohmann::json& value, size_t index);
void MakeArray(nlohmann::json& out);
nlohmann::json& AppendElement(nlohmann::json& out);

template <class V, FieldKind K>
struct PlainCodec {
  static constexpr FieldKind kind = K;
  static void Copy(const V& source, V& target, const RefRemap&) { target = source; }
  static bool Read(const nlohmann::json& value, V& out, LoadContext& context) {
    return ReadJson(value, out, context);
  }
  static void Write(const V& value, nlohmann::json& out) { WriteJson(out, value); }
};

template <class R>
concept DescribedRecord = !std::is_base_of_v<Object, R> && DescribesItself<R>;

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires {
  EnumNames<E>::values;
};

template <class E>
std::span<const EnumName> NamesOf() {
  if constexpr (NamedEnum<E>) {
    return std::span<const EnumName>(EnumNames<E>::values.data(), EnumNames<E>::values.size());
  } else {
    return {};
  }
}

// Record fields copied, read from and written to a JSON object (defined with the type information).
void CopyRecord(const TypeInfo& type, const void* source, void* target, const RefRemap& remap);
bool ReadRecord(const TypeInfo& type, void* record, const nlohmann::json& value, LoadContext& context);
void WriteRecord(const TypeInfo& type, const void* record, nlohmann::json& out);

}  // namespace detail

template <class E>
std::string NameOf(E value) {
  return detail::EnumText(static_cast<int64_t>(value), detail::NamesOf<E>());
}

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

// An enumeration: its number, or its name where the enumeration has EnumNames.
template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
  static constexpr FieldKind kind = FieldKind::Enum;
  static void Copy(const E& source, E& target, const RefRemap&) { target = source; }
  static bool Read(const nlohmann::json& value, E& out, LoadContext& context) {
    int64_t number = 0;
    if (!detail::ReadEnumJson(value, number, detail::NamesOf<E>(), context)) return false;
    out = static_cast<E>(number);
    return true;
  }
  static void Write(const E& value, nlohmann::json& out) {
    detail::WriteEnumJson(out, static_cast<int64_t>(value), detail::NamesOf<E>());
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
  // All or nothing: a bad element leaves the whole array as it was.
  static bool Read(const nlohmann::json& value, std::vector<E>& out, LoadContext& context) {
    if (!detail::ExpectArray(value, context)) return false;
    std::vector<E> elements(detail::ArraySize(value));
    bool good = true;
    for (size_t i = 0; i < elements.size(); ++i) {
      FieldPathScope scope(context, "[" + std::to_string(i) + "]");
      good = FieldCodec<E>::Read(detail::ArrayElement(value, i), elements[i], context) && good;
    }
    if (good) out = std::move(elements);
    return good;
  }
  static void Write(const std::vector<E>& value, nlohmann::json& out) {
    detail::MakeArray(out);
    for (const E& element : value)
      FieldCodec<E>::Write(element, detail::AppendElement(out));
  }
};

// A plain record held by value, with its own Describe.
template <class R>
requires detail::DescribedRecord<R>
struct FieldCodec<R> {
  static constexpr FieldKind kind = FieldKind::Record;
  static void Copy(const R& source, R& target, const RefRemap& remap) {
    detail::CopyRecord(TypeOf<R>(), &source, &target, remap);
  }
  static bool Read(const nlohmann::json& value, R& out, LoadContext& context) {
    return detail::ReadRecord(TypeOf<R>(), &out, value, context);
  }
  static void Write(const R& value, nlohmann::json& out) { detail::WriteRecord(TypeOf<R>(), &value, out); }
};

}  // namespace engine
