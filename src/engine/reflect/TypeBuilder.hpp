#pragma once

#include <any>
#include <string_view>
#include <type_traits>
#include <typeinfo>

#include "engine/core/TypeName.hpp"
#include "engine/reflect/FieldCodec.hpp"
#include "engine/reflect/TypeInfo.hpp"

namespace engine {

class Component;
class DataAsset;

namespace detail {

template <class Owner, class V>
class MemberField final : public FieldInfo {
 public:
  MemberField(std::string_view name, V Owner::*member)
      : FieldInfo(std::string(name), FieldCodec<V>::kind), member_(member) {}

  void Copy(const void* source, void* target, const RefRemap& remap) const override {
    FieldCodec<V>::Copy(static_cast<const Owner*>(source)->*member_, static_cast<Owner*>(target)->*member_,
                        remap);
  }

  bool Read(void* object, const nlohmann::json& value, LoadContext& context) const override {
    return FieldCodec<V>::Read(value, static_cast<Owner*>(object)->*member_, context);
  }
  void Write(const void* object, nlohmann::json& out) const override {
    FieldCodec<V>::Write(static_cast<const Owner*>(object)->*member_, out);
  }

  V& Access(void* object) const { return static_cast<Owner*>(object)->*member_; }

 private:
  V Owner::*member_;
};

template <class Owner, class Result>
class PlainOperation final : public OperationInfo {
 public:
  PlainOperation(std::string_view name, Result (Owner::*call)())
      : OperationInfo(std::string(name), false), call_(call) {}
  std::any ReadArgument(const nlohmann::json&, LoadContext&) const override { return {}; }
  bool Accepts(const std::any&) const override { return true; }
  void Invoke(void* object, const std::any&) const override { (static_cast<Owner*>(object)->*call_)(); }

 private:
  Result (Owner::*call_)();
};

template <class Owner, class Result, class Parameter>
class ArgumentOperation final : public OperationInfo {
 public:
  using Argument = std::remove_cvref_t<Parameter>;
  ArgumentOperation(std::string_view name, Result (Owner::*call)(Parameter))
      : OperationInfo(std::string(name), true), call_(call) {}
  std::any ReadArgument(const nlohmann::json& value, LoadContext& context) const override {
    Argument argument{};
    if (!FieldCodec<Argument>::Read(value, argument, context)) return {};
    return argument;
  }
  bool Accepts(const std::any& argument) const override { return argument.type() == typeid(Argument); }
  void Invoke(void* object, const std::any& argument) const override {
    const Argument* value = std::any_cast<Argument>(&argument);
    if (value != nullptr) (static_cast<Owner*>(object)->*call_)(*value);
  }

 private:
  Result (Owner::*call_)(Parameter);
};

}  // namespace detail

// Handed to a class's static Describe function, which lists the class's base and fields:
//
//   static void Describe(engine::TypeBuilder<Spawner>& t) {
//     t.Base<engine::Behaviour>();
//     t.Field("interval", &Spawner::interval);
//   }
//
// Every component class has one; each class registers only its own fields, and names its direct
// base so that lookups by a base type find it.
template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  template <class B>
  TypeBuilder& Base() {
    static_assert(std::is_base_of_v<B, T> && !std::is_same_v<B, T>, "Base<B>() needs a base class of T");
    info_.base_ = &TypeOf<B>();
    info_.toBase_ = [](void* object) -> void* { return static_cast<B*>(static_cast<T*>(object)); };
    return *this;
  }

  // A field by its member pointer. The member may be declared in T or in a base of T, though each
  // class normally registers only its own.
  template <class V, class C>
  TypeBuilder& Field(std::string_view name, V C::*member) {
    static_assert(std::is_base_of_v<C, T> || std::is_same_v<C, T>, "the member must belong to T");
    info_.fields_.push_back(std::make_unique<detail::MemberField<T, V>>(name, static_cast<V T::*>(member)));
    return *this;
  }

  // An operation that event lists may call: no argument, or one fixed argument of a field type
  // (a basic value, a picture, a data asset, a template).
  template <class Result, class C>
  TypeBuilder& Operation(std::string_view name, Result (C::*call)()) {
    static_assert(std::is_base_of_v<C, T> || std::is_same_v<C, T>, "the operation must belong to T");
    info_.operations_.push_back(
        std::make_unique<detail::PlainOperation<T, Result>>(name, static_cast<Result (T::*)()>(call)));
    return *this;
  }
  template <class Result, class C, class Parameter>
  TypeBuilder& Operation(std::string_view name, Result (C::*call)(Parameter)) {
    static_assert(std::is_base_of_v<C, T> || std::is_same_v<C, T>, "the operation must belong to T");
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

// T declares a Describe of its own; one inherited from a base takes the base's builder and does not
// count.
template <class T>
concept DescribesItself = requires(TypeBuilder<T>& builder) {
  T::Describe(builder);
};

}  // namespace detail

// The registration of T, built from T::Describe on first use.
template <class T>
const TypeInfo& TypeOf() {
  static_assert(detail::DescribesItself<T>,
                "TypeOf<T>: T needs its own `static void Describe(engine::TypeBuilder<T>& t)`, which names "
                "its direct base first (t.Base<B>();) and then its fields");
  static const TypeInfo& info = []() -> const TypeInfo& {
    static TypeInfo built;
    built.name_ = ReadableTypeName(typeid(T).name());
    constexpr bool component = std::is_base_of_v<Component, T>;
    constexpr bool dataAsset = std::is_base_of_v<DataAsset, T>;
    constexpr bool creatable = std::is_default_constructible_v<T> && !std::is_abstract_v<T>;
    built.isComponent_ = component;
    built.isDataAsset_ = dataAsset;
    if constexpr (component && creatable) {
      built.createComponent_ = []() -> Component* { return new T(); };
    }
    if constexpr (dataAsset && creatable) {
      built.createDataAsset_ = []() -> DataAsset* { return new T(); };
    }
    TypeBuilder<T> builder(built);
    if constexpr (detail::DescribesItself<T>) T::Describe(builder);
    // Describe is compiled where the class is defined, so only running it tells whether it named the
    // base; it runs the first time anything needs the type (normally at start-up, in registration).
    if constexpr ((component && !std::is_same_v<Component, T>) ||
                  (dataAsset && !std::is_same_v<DataAsset, T>)) {
      if (built.base_ == nullptr) {
        detail::FailTypeRegistration(
            built.name_, "its Describe names no base: add t.Base<DirectBase>(); as its first line");
      }
    }
    return built;
  }();
  return info;
}

}  // namespace engine
