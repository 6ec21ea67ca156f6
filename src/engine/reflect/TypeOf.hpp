#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

#include "engine/core/TypeName.hpp"
#include "engine/reflect/TypeInfo.hpp"

// What a header needs to declare a class's registration and to ask for it (TypeOf<T>()). The
// registration itself, Describe's body with its fields and operations, is written where
// engine/reflect/TypeBuilder.hpp is included: in the class's source file.

namespace engine {

class Component;
class DataAsset;

namespace detail {
// Defined in TypeBuilder.hpp, where a Describe that registers fields or operations is compiled.
template <class Owner, class V>
class MemberField;
template <class Owner, class Result>
class PlainOperation;
template <class Owner, class Result, class Parameter>
class ArgumentOperation;
template <class U>
concept Complete = requires {
  sizeof(U);
};
}  // namespace detail

template <class T, class Base = void>
class TypeBuilder;
template <class T>
const TypeInfo& TypeOf();

// Handed to a class's static Describe function, which names the class's direct base in its type and
// lists the fields and operations the class itself adds:
//
//   // Spawner.hpp
//   static void Describe(engine::TypeBuilder<Spawner, engine::Behaviour>& t);
//   // Spawner.cpp, which includes engine/reflect/TypeBuilder.hpp
//   void Spawner::Describe(engine::TypeBuilder<Spawner, engine::Behaviour>& t) {
//     t.Field("interval", &Spawner::interval);
//   }
//
// Every component and data asset class has its own, naming its direct base, so that lookups by a
// base type find it; a plain record (no base) writes TypeBuilder<Record>.
template <class T, class Base>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {
    if constexpr (!std::is_void_v<Base>) {
      static_assert(std::is_base_of_v<Base, T> && !std::is_same_v<Base, T>,
                    "TypeBuilder<T, Base>: Base must be the direct base class of T");
      info_.base_ = &TypeOf<Base>();
      info_.toBase_ = [](void* object) -> void* { return static_cast<Base*>(static_cast<T*>(object)); };
    }
  }

  // A field by its member pointer. The member may be declared in T or in a base of T, though each
  // class normally registers only its own.
  template <class V, class C>
  TypeBuilder& Field(std::string_view name, V C::*member) {
    static_assert(std::is_base_of_v<C, T> || std::is_same_v<C, T>, "the member must belong to T");
    static_assert(detail::Complete<detail::MemberField<T, V>>,
                  "registering fields needs engine/reflect/TypeBuilder.hpp where Describe is defined");
    info_.fields_.push_back(std::make_unique<detail::MemberField<T, V>>(name, static_cast<V T::*>(member)));
    return *this;
  }

  // An operation that event lists may call: no argument, or one fixed argument of a field type
  // (a basic value, a picture, a data asset, a template).
  template <class Result, class C>
  TypeBuilder& Operation(std::string_view name, Result (C::*call)()) {
    static_assert(std::is_base_of_v<C, T> || std::is_same_v<C, T>, "the operation must belong to T");
    static_assert(detail::Complete<detail::PlainOperation<T, Result>>,
                  "registering operations needs engine/reflect/TypeBuilder.hpp where Describe is defined");
    info_.operations_.push_back(
        std::make_unique<detail::PlainOperation<T, Result>>(name, static_cast<Result (T::*)()>(call)));
    return *this;
  }
  template <class Result, class C, class Parameter>
  TypeBuilder& Operation(std::string_view name, Result (C::*call)(Parameter)) {
    static_assert(std::is_base_of_v<C, T> || std::is_same_v<C, T>, "the operation must belong to T");
    static_assert(detail::Complete<detail::ArgumentOperation<T, Result, Parameter>>,
                  "registering operations needs engine/reflect/TypeBuilder.hpp where Describe is defined");
    info_.operations_.push_back(std::make_unique<detail::ArgumentOperation<T, Result, Parameter>>(
        name, static_cast<Result (T::*)(Parameter)>(call)));
    return *this;
  }

  // Overrides the type's name in content files (by default its C++ name without namespaces).
  TypeBuilder& Name(std::string_view name) {
    info_.name_ = std::string(name);
    return *this;
  }

  TypeInfo& info() { return info_; }

 private:
  TypeInfo& info_;
};

namespace detail {

// The base named in the type of T's own Describe; deduction fails for a Describe T inherited, whose
// builder is its base's.
template <class T, class Base>
std::type_identity<Base> DescribedBase(void (*)(TypeBuilder<T, Base>&));

template <class T>
concept DescribesItself = requires {
  DescribedBase<T>(&T::Describe);
};

template <class T>
using DescribedBaseOf = typename decltype(DescribedBase<T>(&T::Describe))::type;

}  // namespace detail

// The registration of T, built from T::Describe on first use.
template <class T>
const TypeInfo& TypeOf() {
  static_assert(detail::DescribesItself<T>,
                "TypeOf<T>: T needs its own `static void Describe(engine::TypeBuilder<T, DirectBase>& t)` "
                "(a plain record without a base: TypeBuilder<T>)");
  using Base = detail::DescribedBaseOf<T>;
  constexpr bool component = std::is_base_of_v<Component, T>;
  constexpr bool dataAsset = std::is_base_of_v<DataAsset, T>;
  static_assert(!(component && !std::is_same_v<Component, T>) || !std::is_void_v<Base>,
                "TypeOf<T>: a component's Describe names its direct base: TypeBuilder<T, DirectBase>");
  static_assert(!(dataAsset && !std::is_same_v<DataAsset, T>) || !std::is_void_v<Base>,
                "TypeOf<T>: a data asset's Describe names its direct base: TypeBuilder<T, DirectBase>");
  static const TypeInfo& info = []() -> const TypeInfo& {
    static TypeInfo built;
    built.name_ = ReadableTypeName(typeid(T).name());
    constexpr bool creatable = std::is_default_constructible_v<T> && !std::is_abstract_v<T>;
    built.isComponent_ = component;
    built.isDataAsset_ = dataAsset;
    if constexpr (component && creatable) {
      built.createComponent_ = []() -> Component* { return new T(); };
    }
    if constexpr (dataAsset && creatable) {
      built.createDataAsset_ = []() -> DataAsset* { return new T(); };
    }
    TypeBuilder<T, Base> builder(built);
    T::Describe(builder);
    return built;
  }();
  return info;
}

}  // namespace engine
