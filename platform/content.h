#pragma once
// Content files: scenes and templates described in JSON (comments allowed) under the
// assets folder, and the declarations that let the loader set a component's designer
// fields.
//
// File shape (a scene file has "objects"; a template file has one "object"):
//   { "objects": [ {
//       "name": "Player", "tag": "Player", "layer": 0, "active": true,
//       "position": [0, -3], "rotation": 0 | [x, y, z], "scale": 1 | [x, y] | [x, y, z],
//       "surviveLoads": false,
//       "components": [ { "type": "Body2D", "bodyType": "Dynamic", "gravityScale": 1 } ],
//       "children": [ ... ]
//     },
//     { "template": "templates/coin", "name": "Coin", "position": [1, 2] } ] }
// A reference to an object or component is the object's path of names from the roots
// of the same file ("Player/Shape"); inside a template it points into each copy. A
// reference to a template is its path under the assets folder without ".json".
//
// Declaring fields, once per component class:
//   struct Spinner : Component {
//     float speed = 90;                 // the default is the constructor's value
//     Handle<SceneObject> target;
//     static void DeclareFields(FieldList<Spinner>& f) {
//       f.Add("speed", &Spinner::speed);
//       f.Add("target", &Spinner::target);
//     }
//   };
//   ComponentRegistry::Global().Register<Spinner>("Spinner");
// An unknown component type or field, a value of the wrong kind or a reference that
// does not resolve is an error naming the file, the object path and the field.

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/scene_object.h"

namespace platform {

class Content;
class Engine;

class ContentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A read-only view of one JSON value of a content file; keeps the JSON library out of
// the game's headers. Valid while the file is being loaded.
class ContentValue {
 public:
  explicit ContentValue(const void* json) : json_(json) {}
  bool IsNull() const;
  bool IsBool() const;
  bool IsNumber() const;
  bool IsString() const;
  bool IsArray() const;
  bool IsObject() const;
  bool AsBool() const;
  double AsNumber() const;
  std::string AsString() const;
  size_t Size() const;
  ContentValue At(size_t index) const;
  bool Has(std::string_view key) const;
  ContentValue Member(std::string_view key) const;
  std::vector<std::string> Keys() const;
  std::string Dump() const;

 private:
  const void* json_;
};

// Objects built outside the scene: a loaded file before the engine adopts it, or the
// stored tree of a template. Owns its objects; `roots` in file order.
struct ObjectTree {
  std::vector<std::unique_ptr<SceneObject>> objects;
  std::vector<SceneObject*> roots;
};

// A stored object tree that Engine::Instantiate copies into the scene.
class Template {
 public:
  const std::string& Path() const { return path_; }
  // The stored root; never part of the scene, never ticked. Null while loading or if
  // the file was bad.
  const SceneObject* Root() const { return tree_.roots.empty() ? nullptr : tree_.roots[0]; }

 private:
  friend class Content;
  std::string path_;
  ObjectTree tree_;
  bool loading_ = false;
};

// A reference to a template, as a designer field.
struct TemplateRef {
  const Template* tpl = nullptr;
  explicit operator bool() const { return tpl && tpl->Root(); }
  bool operator==(const TemplateRef&) const = default;
};

// Context of one field being read: where it is (for messages) and how references get
// resolved once the whole file has been built.
class ReadContext {
 public:
  ReadContext(Content& content, std::string file) : file_(std::move(file)), content_(content) {}
  Content& GetContent() { return content_; }
  // Throws a ContentError "file: object path: field: problem", each part quoted through
  // Excerpt (log.h). A problem that quotes the file's values quotes them through Excerpt
  // or ContentValue::Dump.
  [[noreturn]] void Fail(const std::string& problem) const;
  // Resolves `path` after the file's objects exist; `apply` receives the object (never
  // null: an unresolved path fails with the current location).
  void Defer(std::string path, std::function<void(SceneObject&)> apply);

  // Location, maintained by the loader.
  std::string file_;
  std::string objectPath_;
  std::string field_;

 private:
  friend class Content;
  friend class ContentLoader;
  struct Pending {
    std::string path, objectPath, field;
    std::function<void(SceneObject&)> apply;
  };
  Content& content_;
  std::vector<Pending> pending_;
};

// Source-to-copy mapping while an object tree is copied.
class CloneMap {
 public:
  void Add(const Tracked* from, Tracked* to) { map_[from] = to; }
  // The copy of `from`, or `from` itself when it lies outside the copied tree.
  template <class T>
  T* Map(T* from) const {
    if (!from) return nullptr;
    auto it = map_.find(dynamic_cast<const Tracked*>(from));
    return it == map_.end() ? from : dynamic_cast<T*>(it->second);
  }

 private:
  std::unordered_map<const Tracked*, Tracked*> map_;
};

// --- field codecs: how a field of type M is read from a file and copied -------------
void ReadField(const ContentValue& v, bool& out, ReadContext& ctx);
void ReadField(const ContentValue& v, int& out, ReadContext& ctx);
void ReadField(const ContentValue& v, float& out, ReadContext& ctx);
void ReadField(const ContentValue& v, double& out, ReadContext& ctx);
void ReadField(const ContentValue& v, std::string& out, ReadContext& ctx);
void ReadField(const ContentValue& v, Vec2& out, ReadContext& ctx);
void ReadField(const ContentValue& v, Vec3& out, ReadContext& ctx);
void ReadField(const ContentValue& v, Color& out, ReadContext& ctx);
void ReadField(const ContentValue& v, TemplateRef& out, ReadContext& ctx);

// Enumerations: an integer, or a name when the enum offers `bool ParseEnum(string_view,
// E&)` (found by argument-dependent lookup).
// A number must be a whole value of the enumeration: one that `NameOf(E)` names (a
// non-empty name), or below `EnumValueCount(E)` for enums numbered from 0 that declare
// it. Anything else, a huge number included, is an error, never cast.
template <class E>
requires std::is_enum_v<E>
bool IsEnumValue(E e) {
  if constexpr (requires { NameOf(e).empty(); }) {
    return !NameOf(e).empty();
  } else if constexpr (requires { EnumValueCount(e); }) {
    using U = std::underlying_type_t<E>;
    return static_cast<U>(e) >= 0 && static_cast<long long>(static_cast<U>(e)) < EnumValueCount(e);
  } else {
    return true;
  }
}

template <class E>
requires std::is_enum_v<E>
void ReadField(const ContentValue& v, E& out, ReadContext& ctx) {
  if (v.IsNumber()) {
    using U = std::underlying_type_t<E>;
    const double d = v.AsNumber();
    if (!(d == std::floor(d) && d >= static_cast<double>(std::numeric_limits<U>::min()) &&
          d <= static_cast<double>(std::numeric_limits<U>::max())) ||
        !IsEnumValue(static_cast<E>(static_cast<U>(d))))
      ctx.Fail("no value " + v.Dump() + " in this enumeration");
    out = static_cast<E>(static_cast<U>(d));
    return;
  }
  if constexpr (requires(E e) { ParseEnum(std::string_view{}, e); }) {
    if (v.IsString() && ParseEnum(v.AsString(), out)) return;
    ctx.Fail("unknown value " + v.Dump());
  }
  ctx.Fail("expected an integer, got " + v.Dump());
}

SceneObject& ResolveObjectForField(SceneObject& o);

template <class T>
void ReadField(const ContentValue& v, Handle<T>& out, ReadContext& ctx) {
  out = nullptr;
  if (v.IsNull()) return;
  if (!v.IsString()) ctx.Fail("expected an object path, got " + v.Dump());
  Handle<T>* target = &out;
  ctx.Defer(v.AsString(), [target, &ctx](SceneObject& o) {
    if constexpr (std::is_same_v<T, SceneObject>) {
      (void)ctx;
      *target = &o;
    } else {
      T* c = o.GetComponent<T>();
      if (!c) ctx.Fail("object '" + o.Path() + "' has no component of the referenced type");
      *target = c;
    }
  });
}

template <class M>
void ReadField(const ContentValue& v, std::vector<M>& out, ReadContext& ctx) {
  if (!v.IsArray()) ctx.Fail("expected an array, got " + v.Dump());
  out.clear();
  out.resize(v.Size());  // sized first: deferred references keep pointers into it
  const std::string field = ctx.field_;
  for (size_t i = 0; i < v.Size(); ++i) {
    ctx.field_ = field + "[" + std::to_string(i) + "]";
    ReadField(v.At(i), out[i], ctx);
  }
  ctx.field_ = field;
}

template <class M>
void CopyField(const M& from, M& to, const CloneMap&) {
  to = from;
}
template <class T>
void CopyField(const Handle<T>& from, Handle<T>& to, const CloneMap& map) {
  to = map.Map(from.Get());
}
template <class M>
void CopyField(const std::vector<M>& from, std::vector<M>& to, const CloneMap& map) {
  to.resize(from.size());
  for (size_t i = 0; i < from.size(); ++i) CopyField(from[i], to[i], map);
}

// --- field declarations ---------------------------------------------------------------
struct FieldInfo {
  std::string name;
  std::function<void(Component&, const ContentValue&, ReadContext&)> read;
  std::function<void(const Component&, Component&, const CloneMap&)> copy;
};

template <class T>
class FieldList {
 public:
  template <class M>
  void Add(std::string name, M T::*member) {
    fields_.push_back(FieldInfo{
        std::move(name),
        [member](Component& c, const ContentValue& v, ReadContext& ctx) {
          ReadField(v, static_cast<T&>(c).*member, ctx);
        },
        [member](const Component& from, Component& to, const CloneMap& map) {
          CopyField(static_cast<const T&>(from).*member, static_cast<T&>(to).*member, map);
        }});
  }
  std::vector<FieldInfo>& Fields() { return fields_; }

 private:
  std::vector<FieldInfo> fields_;
};

struct ComponentType {
  std::string name;
  std::type_index type{typeid(void)};
  std::function<std::unique_ptr<Component>()> create;
  std::vector<FieldInfo> fields;
  const FieldInfo* FindField(std::string_view field) const;
};

// Every component class that content files may name or that Instantiate may copy.
class ComponentRegistry {
 public:
  static ComponentRegistry& Global();

  // Registers T under `name`; registering the same class again is a no-op, another
  // class under a taken name is a programming error (aborts with a message).
  template <class T>
  void Register(std::string name) {
    ComponentType t;
    t.name = std::move(name);
    t.type = typeid(T);
    t.create = [] {
      auto c = std::make_unique<T>();
      SetHooks(*c, ComponentHooksOf<T>());
      return std::unique_ptr<Component>(std::move(c));
    };
    if constexpr (requires(FieldList<T> & f) { T::DeclareFields(f); }) {
      FieldList<T> list;
      T::DeclareFields(list);
      t.fields = std::move(list.Fields());
    }
    Add(std::move(t));
  }

  const ComponentType* Find(std::string_view name) const;
  const ComponentType* Find(std::type_index type) const;

 private:
  static void SetHooks(Component& c, ComponentHooks hooks);
  void Add(ComponentType t);
  std::map<std::string, ComponentType, std::less<>> byName_;
  std::unordered_map<std::type_index, std::string> nameOf_;
};

// Loads content files and keeps the templates. Owned by the Engine.
class Content {
 public:
  Content(Engine& engine, std::string assetsDir);
  ~Content();

  const std::string& AssetsDir() const { return assetsDir_; }
  // Full path of a file under the assets folder.
  std::string PathOf(std::string_view relative) const;

  // The template at `path` (e.g. "templates/coin"), loaded on first use. Null, with an
  // error line in the log, when the file is missing or bad.
  const Template* GetTemplate(const std::string& path);
  // As GetTemplate, but throws ContentError (for the loader of another file).
  const Template* RequireTemplate(const std::string& path, const ReadContext& from);

  // Builds the objects of scene file "scenes/<name>.json", outside the scene. Throws
  // ContentError.
  ObjectTree BuildScene(const std::string& name);
  // As BuildScene, from text; `label` names the text in messages.
  ObjectTree BuildSceneFromText(const std::string& text, const std::string& label);
  // A template from text, kept under `path` (tests and generated content). Throws
  // ContentError.
  const Template* AddTemplateFromText(const std::string& path, const std::string& text);

  // Copies a tree (a template's or a live one) outside the scene: names, tags, layers,
  // flags, local transforms and the declared fields of every registered component,
  // with references into the tree pointing into the copy.
  ObjectTree CloneTree(const SceneObject& source);

 private:
  friend class ContentLoader;
  Engine& engine_;
  std::string assetsDir_;
  std::map<std::string, std::unique_ptr<Template>> templates_;
};

}  // namespace platform
