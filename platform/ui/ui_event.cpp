#include "platform/ui/ui_event.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/log.h"

namespace platform {

namespace {
const char* KindName(UiArgKind k) {
  switch (k) {
    case UiArgKind::None:
      return "no argument";
    case UiArgKind::Bool:
      return "a bool";
    case UiArgKind::Int:
      return "an int";
    case UiArgKind::Float:
      return "a float";
  }
  return "?";
}

UiArg ReadArg(const ContentValue& v, const UiOperation& op, ReadContext& ctx) {
  const std::string takes = "operation '" + op.name + "' takes " + KindName(op.arg);
  switch (op.arg) {
    case UiArgKind::None:
      // Fail must not return: this case has no return of its own and would run on into the Bool
      // case.
      ctx.Fail(takes + ", got \"arg\": " + v.Dump());
    case UiArgKind::Bool:
      if (!v.IsBool()) ctx.Fail(takes + ", got " + v.Dump());
      return UiArg::Of(v.AsBool());
    case UiArgKind::Int: {
      // NAN stands for "not a number value", so a wrong type fails the same finite test as a bad
      // number.
      const double d = v.IsNumber() ? v.AsNumber() : NAN;
      // 3.0 is accepted and 3.5 refused. The range check comes before the cast because converting
      // an out-of-range double to int is undefined.
      if (!std::isfinite(d) || d != std::floor(d) || std::fabs(d) > 2147483647.0)
        ctx.Fail(takes + ", got " + v.Dump());
      return UiArg::Of(static_cast<int>(d));
    }
    case UiArgKind::Float: {
      const double d = v.IsNumber() ? v.AsNumber() : NAN;
      if (!std::isfinite(d)) ctx.Fail(takes + ", got " + v.Dump());
      return UiArg::Of(static_cast<float>(d));
    }
  }
  return {};
}

void ReadOneCall(const ContentValue& v, UiCall& out, UiArgKind eventKind, ReadContext& ctx) {
  if (!v.IsObject())
    ctx.Fail("expected a call { \"target\": path, \"call\": \"Type.Operation\" }, got " + v.Dump());
  for (const std::string& key : v.Keys())
    if (key != "target" && key != "call" && key != "arg")
      ctx.Fail("unknown key '" + Excerpt(key) + "' in a call (expected target, call, arg)");
  if (!v.Has("call") || !v.Member("call").IsString())
    ctx.Fail("a call needs \"call\": \"Type.Operation\"");
  const std::string name = v.Member("call").AsString();
  const UiOperation* op = UiOperations::Global().Find(name);
  if (!op) ctx.Fail("unknown operation '" + Excerpt(name) + "'");
  out.operation = op;
  out.hasArg = v.Has("arg");
  if (out.hasArg) {
    out.arg = ReadArg(v.Member("arg"), *op, ctx);
  } else if (op->arg != UiArgKind::None && op->arg != eventKind) {
    ctx.Fail("operation '" + name + "' takes " + KindName(op->arg) + " and this event passes " +
             KindName(eventKind) + ": give it as \"arg\"");
  }
  if (!v.Has("target") || !v.Member("target").IsString())
    ctx.Fail("a call needs \"target\": the path of the object to call");
  UiCall* slot = &out;
  ctx.Defer(v.Member("target").AsString(), [slot, op, &ctx](SceneObject& o) {
    if (!op->hasReceiver(o))
      ctx.Fail("object '" + Excerpt(o.Path()) + "' has nothing to call '" + op->name + "' on");
    slot->target = &o;
  });
}
}  // namespace

UiOperations& UiOperations::Global() {
  static UiOperations registry;
  return registry;
}

void UiOperations::Add(UiOperation op, std::type_index type, std::string methodKey) {
  auto it = byName_.find(op.name);
  if (it != byName_.end()) {
    // The type is compared as well as the key, because the raw bytes of method pointers from two
    // different classes can be equal.
    if (it->second.type == type && it->second.methodKey == methodKey) return;
    std::fprintf(stderr, "UI operation '%s' registered twice for different methods\n",
                 op.name.c_str());
    std::abort();
  }
  // Copied first: the order in which emplace's arguments are evaluated is unspecified, so moving
  // op could empty op.name before it is read.
  std::string name = op.name;
  byName_.emplace(std::move(name), Entry{std::move(op), type, std::move(methodKey)});
}

const UiOperation* UiOperations::Find(std::string_view name) const {
  // The map's transparent comparator takes the string_view without building a string, and map
  // nodes do not move when others are added, so the returned pointer lasts.
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : &it->second.op;
}

void UiCall::Invoke(const UiArg& eventValue) const {
  SceneObject* o = target.Get();
  if (!o || !operation) return;
  // A constant from the file wins over the event's own value.
  operation->invoke(*o, hasArg ? arg : eventValue);
}

void ReadUiCalls(const ContentValue& v, std::vector<UiCall>& out, UiArgKind eventKind,
                 ReadContext& ctx) {
  // Reading replaces earlier calls, so null leaves the event with none bound.
  out.clear();
  if (v.IsNull()) return;
  if (v.IsObject()) {
    out.resize(1);
    ReadOneCall(v, out[0], eventKind, ctx);
    return;
  }
  if (!v.IsArray()) ctx.Fail("expected an array of calls, got " + v.Dump());
  out.resize(v.Size());  // sized first: deferred targets keep pointers into it
  // Kept so that each entry is reported by index, such as onClick[1], and the plain name is put
  // back after the loop.
  const std::string field = ctx.field_;
  for (size_t i = 0; i < v.Size(); ++i) {
    ctx.field_ = field + "[" + std::to_string(i) + "]";
    ReadOneCall(v.At(i), out[i], eventKind, ctx);
  }
  ctx.field_ = field;
}

}  // namespace platform
