/*
 * Reads event lists from JSON, runs their calls, copies them for duplicated objects and writes
 * them out. Reading settles the names once: each call ends up with a target reference and an
 * operation pointer, and a call that cannot be completed is left out. Invoking follows the
 * reference again for each call, so a target that has gone since is passed over. Running and
 * writing both try the target kinds in the same order: component, scene object, asset.
 */
#include "engine/content/EventList.hpp"

#include <nlohmann/json.hpp>

#include "engine/content/DataAsset.hpp"
#include "engine/core/CallGuarded.hpp"
#include "engine/core/Log.hpp"
#include "engine/reflect/OperationInfo.hpp"
#include "engine/scene/RefCodec.hpp"
#include "engine/scene/SceneObject.hpp"

namespace engine {
namespace {

using nlohmann::json;

// The target of a call as the most derived object, with the type that registered its operations.
struct Target {
  void* object = nullptr;
  // Set whenever `object` is; both stay null when the call has no living target.
  const TypeInfo* type = nullptr;
};

// Operations work on untyped addresses, so `dynamic_cast<void*>` turns the base pointer into the
// address of the whole object, the one its type() describes. With several base classes the two
// addresses can differ.
Target TargetOf(const EventList::Call& call) {
  if (Component* component = call.component.Get())
    return {dynamic_cast<void*>(component), &component->type()};
  if (SceneObject* object = call.object.Get()) return {object, &TypeOf<SceneObject>()};
  if (call.asset) return {dynamic_cast<void*>(call.asset.get()), &call.asset->type()};
  return {};
}

void MakeCall(const EventList::Call& call, const std::any* value) {
  Target target = TargetOf(call);
  if (target.object == nullptr || call.operation == nullptr) return;  // the target is gone: nothing to do
  // Find the part of the object that registered the operation.
  void* part = target.object;
  // `part` goes in as the whole object's address and is then handed to Invoke, so the lookup is
  // needed even though the operation is already known. If the name leads to another operation or
  // to none, the call ends without a report.
  if (target.type->FindOperation(call.operation->name(), part) != call.operation) return;
  const std::any* argument = &call.argument;
  // The type check comes before the swap: a value the operation does not accept drops this call
  // alone, and the rest of the list goes on.
  if (call.dynamic && value != nullptr) {
    if (!call.operation->Accepts(*value)) {
      Log::Error("event list: " + call.operation->name() + " cannot take the value it was given");
      return;
    }
    argument = value;
  }
  // The operation is game code: one that throws stops there, and the calls after it still run.
  CallGuarded([&] { call.operation->Invoke(part, *argument); },
              [&] { return "event list: the call of " + call.operation->name(); });
}

// Fills `call` step by step and returns false at the first problem, so a refused call may be half
// filled and must be thrown away, as ReadEventList does.
bool ReadCall(const json& entry, EventList::Call& call, LoadContext& context) {
  if (!entry.is_object()) {
    context.Fail("expected a call {\"object\"/\"asset\", \"component\", \"call\", \"argument\"}, got " +
                 std::string(entry.type_name()));
    return false;
  }
  if (!detail::ExpectKnownKeys(entry, {"object", "component", "asset", "call", "argument", "dynamic"},
                               "a call", context)) {
    return false;
  }
  if (!entry.contains("call") || !entry["call"].is_string()) {
    context.Fail("a call needs the name of an operation in \"call\"");
    return false;
  }
  const std::string operationName = entry["call"].get<std::string>();
  void* noObject = nullptr;
  const TypeInfo* type = nullptr;

  // An "asset" key decides the target by itself; "object" and "component" are then not looked at.
  // Either way just one of the three target fields is filled.
  if (entry.contains("asset")) {
    if (!entry["asset"].is_string()) {
      context.Fail("\"asset\" needs a resources path");
      return false;
    }
    call.asset = context.LoadAsset(entry["asset"].get<std::string>(), TypeOf<DataAsset>());
    if (!call.asset) return false;
    type = &call.asset->type();
  } else {
    SceneObject* object = nullptr;
    // The message below is for a missing key only.
    if (!entry.contains("object") || !detail::ReadObjectRef(entry["object"], object, context)) {
      if (!entry.contains("object")) context.Fail("a call needs a target \"object\" or \"asset\"");
      return false;
    }
    // A reference can be read well and still be null, but a call has to have something to act on.
    if (object == nullptr) {
      context.Fail("a call needs a target object");
      return false;
    }
    if (entry.contains("component")) {
      if (!entry["component"].is_string()) {
        context.Fail("\"component\" needs a type name");
        return false;
      }
      const TypeInfo* wanted = context.FindType(entry["component"].get<std::string>());
      if (wanted == nullptr) return false;
      Component* component = detail::FindComponentFor(*object, *wanted, context);
      if (component == nullptr) return false;
      call.component = *component;
      type = &component->type();
    } else {
      call.object = *object;
      type = &TypeOf<SceneObject>();
    }
  }

  // Only the operation's identity is wanted here, so a null address goes in; MakeCall repeats the
  // lookup with the real object.
  call.operation = type->FindOperation(operationName, noObject);
  if (call.operation == nullptr) {
    context.Fail(type->name() + " has no operation '" + operationName + "' for event lists");
    return false;
  }
  if (entry.contains("dynamic")) {
    FieldPathScope scope(context, "dynamic");
    if (!detail::ReadJson(entry["dynamic"], call.dynamic, context)) return false;
  }
  // "dynamic" has to be read before these checks because it decides whether a fixed argument is
  // needed. For an operation that takes one, {"dynamic": true} alone is enough, while without it a
  // missing "argument" refuses the call.
  const bool hasArgument = entry.contains("argument");
  if (call.dynamic && !call.operation->takesArgument()) {
    context.Fail(operationName + " takes no argument, so it cannot be dynamic");
    return false;
  }
  if (!call.operation->takesArgument() && hasArgument) {
    context.Fail(operationName + " takes no argument");
    return false;
  }
  if (call.operation->takesArgument() && !call.dynamic) {
    if (!hasArgument) {
      context.Fail(operationName + " needs an \"argument\"");
      return false;
    }
    FieldPathScope scope(context, "argument");
    call.argument = call.operation->ReadArgument(entry["argument"], context);
    // An empty `std::any` is how ReadArgument shows that it failed.
    if (!call.argument.has_value()) return false;
  }
  return true;
}

}  // namespace

void EventList::Invoke() const {
  // Copied first: a call may change the list's owner (or destroy it).
  const std::vector<Call> calls = calls_;
  for (const Call& call : calls)
    MakeCall(call, nullptr);
}

// The value is passed on by address, so it must stay alive until the last call returns.
void EventList::Invoke(const std::any& value) const {
  const std::vector<Call> calls = calls_;
  for (const Call& call : calls)
    MakeCall(call, &value);
}

namespace detail {

// The plain assignment shares the asset and the operation with the source. Component and object
// references go through the remap instead, so that a copied button can call into its own copied
// panel rather than the original one.
void CopyEventList(const EventList& source, EventList& target, const RefRemap& remap) {
  target = source;
  for (EventList::Call& call : target.calls()) {
    call.component = Ref<Component>::FromAnchor(remap.Map(call.component.anchor()));
    call.object = Ref<SceneObject>::FromAnchor(remap.Map(call.object.anchor()));
  }
}

bool ReadEventList(const json& value, EventList& out, LoadContext& context) {
  // Null counts as a well-read empty list, while a value that is not an array leaves `out` as it
  // was.
  if (value.is_null()) {
    out = EventList();
    return true;
  }
  if (!ExpectArray(value, context)) return false;
  EventList list;
  bool good = true;
  for (size_t i = 0; i < value.size(); ++i) {
    // Adds the index to the path in reports, so a problem in the second call is shown under "[1]".
    FieldPathScope scope(context, "[" + std::to_string(i) + "]");
    EventList::Call call;
    if (ReadCall(value[i], call, context)) {
      list.Add(std::move(call));
    } else {
      good = false;
    }
  }
  // The calls that could be read are kept, so one bad entry does not silence a whole button.
  out = std::move(list);
  // False tells the caller about a bad entry even though `out` was replaced: of three calls with a
  // bad second one, the first and third are kept in order.
  return good;
}

void WriteEventList(const EventList& value, json& out) {
  // Starting from an array makes an empty list come out as [] and not as null.
  out = json::array();
  for (const EventList::Call& call : value.calls()) {
    json entry;
    if (const Component* component = call.component.Get()) {
      entry["object"] = component->sceneObject().name();
      entry["component"] = component->type().name();
    } else if (const SceneObject* object = call.object.Get()) {
      entry["object"] = object->name();
    } else if (call.asset) {
      entry["asset"] = call.asset->path();
    }
    if (call.operation != nullptr) entry["call"] = call.operation->name();
    if (call.dynamic) entry["dynamic"] = true;
    out.push_back(std::move(entry));
  }
}

}  // namespace detail
}  // namespace engine
