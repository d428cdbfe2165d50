#include "platform/content.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/engine.h"
#include "platform/json_text.h"
#include "platform/log.h"
#include "platform/regular_file.h"
#include "platform/scene_internals.h"

namespace platform {

using json = nlohmann::json;

namespace {
// A problem quotes its values through Excerpt or ContentValue::Dump; this bounds the whole
// in case one did not.
constexpr size_t kProblemChars = 600;

// ContentValue holds a const void* so that its header needs no JSON type; this cast restores the
// type unchecked, so the pointer must be that of a live json value.
const json& J(const void* p) {
  return *static_cast<const json*>(p);
}
}  // namespace

// --- ContentValue ------------------------------------------------------------------
bool ContentValue::IsNull() const {
  return J(json_).is_null();
}
bool ContentValue::IsBool() const {
  return J(json_).is_boolean();
}
bool ContentValue::IsNumber() const {
  return J(json_).is_number();
}
bool ContentValue::IsString() const {
  return J(json_).is_string();
}
bool ContentValue::IsArray() const {
  return J(json_).is_array();
}
bool ContentValue::IsObject() const {
  return J(json_).is_object();
}
// Asking for the wrong kind throws a json exception, which BuildFile turns into a ContentError.
// The codecs test the kind first so that their message can say what was expected.
bool ContentValue::AsBool() const {
  return J(json_).get<bool>();
}
double ContentValue::AsNumber() const {
  return J(json_).get<double>();
}
std::string ContentValue::AsString() const {
  return J(json_).get<std::string>();
}
// Null counts as 0 and a single value, even a long string, as 1, so test IsArray before reading
// this as an element count.
size_t ContentValue::Size() const {
  return J(json_).size();
}
// Points into the same document without copying, so the result is valid only as long as the
// document. A bad index or a value that is not an array throws a json exception.
ContentValue ContentValue::At(size_t i) const {
  return ContentValue(&J(json_).at(i));
}
bool ContentValue::Has(std::string_view key) const {
  return J(json_).is_object() && J(json_).contains(key);
}
// A missing key throws a json exception; test with Has when the key is optional.
ContentValue ContentValue::Member(std::string_view key) const {
  return ContentValue(&J(json_).at(std::string(key)));
}
// Keys come out sorted, not in file order, because nlohmann::json keeps its objects in a std::map.
// A value that is not an object gives an empty list.
std::vector<std::string> ContentValue::Keys() const {
  std::vector<std::string> keys;
  if (J(json_).is_object())
    for (auto it = J(json_).begin(); it != J(json_).end(); ++it) keys.push_back(it.key());
  return keys;
}
std::string ContentValue::Dump() const {
  return JsonExcerpt(J(json_));
}

// --- ReadContext ---------------------------------------------------------------------
void ReadContext::Fail(const std::string& problem) const {
  // The file's path, the object path and the field come from the file: each is quoted
  // through Excerpt, and so are the values the problem quotes (where it was made).
  std::string where = Excerpt(file_);
  if (!objectPath_.empty()) where += ": " + Excerpt(objectPath_);
  if (!field_.empty()) where += ": " + Excerpt(field_);
  throw ContentError(where + ": " + Excerpt(problem, kProblemChars));
}

// The location is saved with the request because objectPath_ and field_ will have moved on by the
// time Resolve runs; Resolve puts them back so that a late failure still names the field holding
// the reference.
void ReadContext::Defer(std::string path, std::function<void(SceneObject&)> apply) {
  pending_.push_back({std::move(path), objectPath_, field_, std::move(apply)});
}

// --- codecs --------------------------------------------------------------------------
namespace {
double FiniteNumber(const ContentValue& v, ReadContext& ctx) {
  if (!v.IsNumber()) ctx.Fail("expected a number, got " + v.Dump());
  const double d = v.AsNumber();
  if (!std::isfinite(d)) ctx.Fail("expected a finite number");
  return d;
}

// Converting a double beyond the float range is undefined and would hand the physics an
// infinite size or position, so such a number is refused here.
float Number(const ContentValue& v, ReadContext& ctx) {
  const double d = FiniteNumber(v, ctx);
  // The test must come before the cast. For example 1e39 is a finite double but lies above the
  // largest float, about 3.4e38, so it fails here.
  if (std::fabs(d) > std::numeric_limits<float>::max())
    ctx.Fail("number " + v.Dump() + " is out of the range of a float");
  return static_cast<float>(d);
}
}  // namespace

void ReadField(const ContentValue& v, bool& out, ReadContext& ctx) {
  if (!v.IsBool()) ctx.Fail("expected true or false, got " + v.Dump());
  out = v.AsBool();
}
void ReadField(const ContentValue& v, int& out, ReadContext& ctx) {
  if (!v.IsNumber()) ctx.Fail("expected an integer, got " + v.Dump());
  const double d = v.AsNumber();
  // Judges the value, not its spelling: 3.0 is accepted as 3, while 2.5 differs from its floor and
  // fails. The bounds are those of a 32-bit int and are checked before the cast, since converting
  // 2147483648.0 would be undefined.
  if (d != std::floor(d) || d < -2147483648.0 || d > 2147483647.0)
    ctx.Fail("expected an integer, got " + v.Dump());
  out = static_cast<int>(d);
}
void ReadField(const ContentValue& v, float& out, ReadContext& ctx) {
  out = Number(v, ctx);
}
void ReadField(const ContentValue& v, double& out, ReadContext& ctx) {
  out = FiniteNumber(v, ctx);
}
void ReadField(const ContentValue& v, std::string& out, ReadContext& ctx) {
  if (!v.IsString()) ctx.Fail("expected a text, got " + v.Dump());
  out = v.AsString();
}
void ReadField(const ContentValue& v, Vec2& out, ReadContext& ctx) {
  if (!v.IsArray() || v.Size() != 2) ctx.Fail("expected [x, y], got " + v.Dump());
  out = {Number(v.At(0), ctx), Number(v.At(1), ctx)};
}
void ReadField(const ContentValue& v, Vec3& out, ReadContext& ctx) {
  if (!v.IsArray() || (v.Size() != 2 && v.Size() != 3))
    ctx.Fail("expected [x, y] or [x, y, z], got " + v.Dump());
  // Two elements leave z at 0. That suits positions; the "scale" branch of BuildObject has to
  // replace this z with 1.
  out = {Number(v.At(0), ctx), Number(v.At(1), ctx), v.Size() == 3 ? Number(v.At(2), ctx) : 0.0f};
}
void ReadField(const ContentValue& v, Color& out, ReadContext& ctx) {
  if (v.IsString()) {
    const std::string s = v.AsString();
    const bool ok = s.size() == 7 || s.size() == 9;
    unsigned r = 0, g = 0, b = 0, a = 255;
    // The length test comes first, so s[0] is not read from an empty string. Checking each digit
    // here matters because sscanf would stop quietly at a bad one and leave the remaining channels
    // at their defaults.
    if (!ok || s[0] != '#' || s.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos)
      ctx.Fail("expected a colour \"#rrggbb\" or \"#rrggbbaa\", got " + v.Dump());
    std::sscanf(s.c_str() + 1, "%2x%2x%2x", &r, &g, &b);
    // The alpha digits follow '#' and six colour digits, hence offset 7. "#ff800080" gives 255,
    // 128, 0 and 128, stored as 1, 0.502, 0 and 0.502; with seven characters alpha stays 255,
    // stored as 1.
    if (s.size() == 9) std::sscanf(s.c_str() + 7, "%2x", &a);
    out = {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    return;
  }
  if (!v.IsArray() || (v.Size() != 3 && v.Size() != 4))
    ctx.Fail("expected a colour [r, g, b, a] or \"#rrggbb\", got " + v.Dump());
  out = {Number(v.At(0), ctx), Number(v.At(1), ctx), Number(v.At(2), ctx),
         v.Size() == 4 ? Number(v.At(3), ctx) : 1.0f};
}
void ReadField(const ContentValue& v, TemplateRef& out, ReadContext& ctx) {
  out = {};
  if (v.IsNull()) return;
  if (!v.IsString()) ctx.Fail("expected a template path, got " + v.Dump());
  // Loads the template at once, unlike an object reference, which is deferred. A template may hold
  // a reference to itself: RequireTemplate then returns the entry still loading, and the reference
  // tests true once that load has succeeded.
  out.tpl = ctx.GetContent().RequireTemplate(v.AsString(), ctx);
}

// --- registry ------------------------------------------------------------------------
const FieldInfo* ComponentType::FindField(std::string_view field) const {
  for (const FieldInfo& f : fields)
    if (f.name == field) return &f;
  return nullptr;
}

// Built on the first call, so code that registers during static initialisation finds it ready
// whatever the order of source files.
ComponentRegistry& ComponentRegistry::Global() {
  static ComponentRegistry registry;
  return registry;
}

void ComponentRegistry::SetHooks(Component& c, ComponentHooks hooks) {
  SceneInternals::SetHooks(c, hooks);
}

void ComponentRegistry::Add(ComponentType t) {
  auto it = byName_.find(t.name);
  if (it != byName_.end()) {
    // The first registration stays in force, fields included; the new description is dropped.
    if (it->second.type == t.type) return;
    std::fprintf(stderr, "fatal: component name '%s' registered for two classes\n", t.name.c_str());
    std::abort();
  }
  nameOf_[t.type] = t.name;
  // The key is copied first because t, name included, is moved into the map in the next statement.
  std::string name = t.name;
  byName_.emplace(std::move(name), std::move(t));
}

// The pointer stays good while the registry lives: map nodes do not move when others are added,
// and nothing here erases them. Null means the name is unknown.
const ComponentType* ComponentRegistry::Find(std::string_view name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : &it->second;
}

// Matches the exact class only: an unregistered class derived from a registered one gives null.
const ComponentType* ComponentRegistry::Find(std::type_index type) const {
  auto it = nameOf_.find(type);
  return it == nameOf_.end() ? nullptr : Find(it->second);
}

// --- loader --------------------------------------------------------------------------

// Builds objects from one file. References resolve after the whole file exists.
class ContentLoader {
 public:
  // Use a loader for one file only, since BuildFile moves the finished tree out of it.
  ContentLoader(Content& content, Engine& engine, std::string file)
      : content_(content), engine_(engine), ctx_(content, std::move(file)) {}

  ObjectTree BuildFile(const json& doc, bool isTemplate) {
    // A codec that asks a value for the wrong kind is a bug, but the file is what made it
    // show: it becomes an error at the current location, not a crash.
    try {
      return BuildChecked(doc, isTemplate);
    } catch (const json::exception& e) {
      ctx_.Fail("unreadable value: " + Excerpt(e.what()));
    }
  }

 private:
  ObjectTree BuildChecked(const json& doc, bool isTemplate) {
    if (!doc.is_object()) ctx_.Fail("expected an object at the top level");
    for (auto it = doc.begin(); it != doc.end(); ++it)
      if (it.key() != (isTemplate ? "object" : "objects"))
        ctx_.Fail("unknown key '" + Excerpt(it.key()) + "'");
    if (isTemplate) {
      if (!doc.contains("object") || !doc["object"].is_object())
        ctx_.Fail("a template file needs one \"object\"");
      tree_.roots.push_back(BuildObject(doc["object"], nullptr));
    } else {
      if (!doc.contains("objects") || !doc["objects"].is_array())
        ctx_.Fail("a scene file needs an \"objects\" array");
      for (const json& o : doc["objects"]) tree_.roots.push_back(BuildObject(o, nullptr));
    }
    Resolve();
    return std::move(tree_);
  }

  SceneObject* BuildObject(const json& j, SceneObject* parent) {
    ctx_.field_.clear();
    if (!j.is_object()) ctx_.Fail("expected an object description, got " + JsonExcerpt(j));
    std::string name = "Object";
    if (j.contains("name")) {
      if (!j["name"].is_string()) ctx_.Fail("\"name\" must be a text");
      name = j["name"].get<std::string>();
    }
    if (name.empty() || name.find('/') != std::string::npos)
      ctx_.Fail("object name '" + Excerpt(name) + "' must be non-empty and contain no '/'");
    const std::string path = parent ? PathOf(parent) + "/" + name : name;
    const std::string savedPath = ctx_.objectPath_;
    ctx_.objectPath_ = path;

    SceneObject* o = nullptr;
    if (j.contains("template")) {
      ctx_.field_ = "template";
      if (!j["template"].is_string()) ctx_.Fail("expected a template path");
      const Template* tpl = content_.RequireTemplate(j["template"].get<std::string>(), ctx_);
      if (!tpl->Root()) ctx_.Fail("template '" + Excerpt(tpl->Path()) + "' refers to itself");
      ObjectTree copy = content_.CloneTree(*tpl->Root());
      o = copy.roots[0];
      for (auto& p : copy.objects) tree_.objects.push_back(std::move(p));
      o->SetName(name);
      if (!j.contains("name")) o->SetName(tpl->Root()->Name());
      ctx_.field_.clear();
    } else {
      tree_.objects.push_back(SceneInternals::NewObject(engine_, name));
      o = tree_.objects.back().get();
    }
    if (parent) SceneInternals::Attach(*parent, *o);
    paths_[o] = parent ? PathOf(parent) + "/" + o->Name() : o->Name();
    ctx_.objectPath_ = paths_[o];

    for (auto it = j.begin(); it != j.end(); ++it) {
      const std::string& key = it.key();
      const json& v = it.value();
      ctx_.field_ = key;
      ContentValue cv(&v);
      if (key == "name" || key == "template") continue;
      if (key == "tag") {
        std::string tag;
        ReadField(cv, tag, ctx_);
        o->SetTag(tag);
      } else if (key == "layer") {
        int layer = 0;
        ReadField(cv, layer, ctx_);
        if (layer < 0 || layer > 31) ctx_.Fail("layer must be 0..31");
        o->SetLayer(layer);
      } else if (key == "active") {
        bool a = true;
        ReadField(cv, a, ctx_);
        SceneInternals::SetActiveSelf(*o, a);
      } else if (key == "surviveLoads") {
        bool s = false;
        ReadField(cv, s, ctx_);
        SceneInternals::SetSurviveFlag(*o, s);
      } else if (key == "position") {
        Vec3 p;
        ReadField(cv, p, ctx_);
        o->SetLocalPosition(p);
      } else if (key == "rotation") {
        Vec3 r;
        if (v.is_number()) {
          ReadField(cv, r.z, ctx_);
        } else {
          ReadField(cv, r, ctx_);
        }
        o->SetLocalEuler(r);
      } else if (key == "scale") {
        Vec3 s{1, 1, 1};
        if (v.is_number()) {
          float k = 1;
          ReadField(cv, k, ctx_);
          s = {k, k, 1};
        } else {
          ReadField(cv, s, ctx_);
          if (v.size() == 2) s.z = 1;
        }
        o->SetLocalScale(s);
      } else if (key == "components") {
        if (!v.is_array()) ctx_.Fail("expected an array of components");
        for (size_t i = 0; i < v.size(); ++i) BuildComponent(v[i], *o, i);
      } else if (key == "children") {
        if (!v.is_array()) ctx_.Fail("expected an array of objects");
        for (const json& c : v) BuildObject(c, o);
        ctx_.objectPath_ = paths_[o];
      } else {
        ctx_.Fail("unknown key");
      }
    }
    ctx_.field_.clear();
    ctx_.objectPath_ = savedPath;
    return o;
  }

  void BuildComponent(const json& j, SceneObject& o, size_t index) {
    ctx_.field_ = "components[" + std::to_string(index) + "]";
    if (!j.is_object() || !j.contains("type") || !j["type"].is_string())
      ctx_.Fail("a component needs a \"type\" text");
    const std::string type = j["type"].get<std::string>();
    const ComponentType* t = ComponentRegistry::Global().Find(type);
    if (!t) ctx_.Fail("unknown component type '" + Excerpt(type) + "'");
    std::unique_ptr<Component> c = t->create();
    Component* raw = SceneInternals::AddComponent(o, std::move(c));
    for (auto it = j.begin(); it != j.end(); ++it) {
      if (it.key() == "type") continue;
      ctx_.field_ = type + "." + it.key();
      if (it.key() == "enabled") {
        bool e = true;
        ReadField(ContentValue(&it.value()), e, ctx_);
        SceneInternals::SetEnabledFlag(*raw, e);
        continue;
      }
      const FieldInfo* f = t->FindField(it.key());
      if (!f) ctx_.Fail("unknown field");
      f->read(*raw, ContentValue(&it.value()), ctx_);
    }
    ctx_.field_.clear();
  }

  std::string PathOf(SceneObject* o) { return paths_[o]; }

  // "Player/Shape" picks the root "Player" and asks it for "Shape"; a path without a slash returns
  // the root itself. When several roots share a name, the search goes on to the next one if the
  // child is not found.
  SceneObject* FindPath(const std::string& path) {
    const size_t slash = path.find('/');
    const std::string first = path.substr(0, slash);
    for (SceneObject* root : tree_.roots) {
      if (root->Name() != first) continue;
      if (slash == std::string::npos) return root;
      if (SceneObject* o = root->FindChild(path.substr(slash + 1))) return o;
    }
    return nullptr;
  }

  void Resolve() {
    // Resolutions may add more (a reference inside a vector of references does not),
    // so iterate by index.
    for (size_t i = 0; i < ctx_.pending_.size(); ++i) {
      ReadContext::Pending p = ctx_.pending_[i];
      ctx_.objectPath_ = p.objectPath;
      ctx_.field_ = p.field;
      SceneObject* o = FindPath(p.path);
      if (!o) ctx_.Fail("no object at path '" + Excerpt(p.path) + "' in this file");
      p.apply(*o);
    }
    ctx_.pending_.clear();
  }

  Content& content_;
  Engine& engine_;
  // Deferred references keep a reference to this context, so it has to stay alive until Resolve
  // has finished.
  ReadContext ctx_;
  ObjectTree tree_;
  // Holds the objects built from this file's own descriptions. Objects below the root of a
  // template copy are not entered.
  std::unordered_map<SceneObject*, std::string> paths_;
};

// --- Content -------------------------------------------------------------------------

Content::Content(Engine& engine, std::string assetsDir)
    : engine_(engine), assetsDir_(std::move(assetsDir)) {}
Content::~Content() = default;

std::string Content::PathOf(std::string_view relative) const {
  if (assetsDir_.empty()) return std::string(relative);
  return assetsDir_ + "/" + std::string(relative);
}

namespace {
// Rejects paths that would leave the assets folder.
bool SafeRelativePath(const std::string& p) {
  if (p.empty() || p[0] == '/' || p.find('\\') != std::string::npos) return false;
  size_t start = 0;
  // The bound includes p.size() so that a trailing slash is caught: in "a/" the second pass starts
  // at 2, finds an empty part and rejects the path.
  while (start <= p.size()) {
    const size_t end = p.find('/', start);
    const std::string part =
        p.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (part.empty() || part == "." || part == "..") return false;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return true;
}

json ParseText(const std::string& text, const std::string& label) {
  JsonTextParse parsed = ParseJsonText(text, /*allowComments=*/true);
  if (!parsed.ok) throw ContentError(Excerpt(label) + ": not valid JSON: " + parsed.error);
  return std::move(parsed.value);
}

std::string ReadFile(const std::string& path, const std::string& label) {
  std::string text;
  std::string error;
  switch (ReadRegularFile(path, std::numeric_limits<size_t>::max(), &text, &error)) {
    case FileRead::kRead:
      return text;
    case FileRead::kAbsent:
      throw ContentError(Excerpt(label) + ": cannot open " + Excerpt(path));
    case FileRead::kFailed:
      break;
  }
  throw ContentError(Excerpt(label) + ": cannot open " + Excerpt(path) + ": " + error);
}
}  // namespace

const Template* Content::RequireTemplate(const std::string& path, const ReadContext& from) {
  if (!SafeRelativePath(path)) from.Fail("bad template path '" + Excerpt(path) + "'");
  auto it = templates_.find(path);
  if (it != templates_.end()) {
    if (!it->second->Root() && !it->second->loading_)
      from.Fail("template '" + Excerpt(path) + "' did not load");
    return it->second.get();
  }
  auto tpl = std::make_unique<Template>();
  tpl->path_ = path;
  tpl->loading_ = true;
  Template* raw = tpl.get();
  templates_[path] = std::move(tpl);
  const std::string file = path + ".json";
  try {
    const json doc = ParseText(ReadFile(PathOf(file), file), file);
    ContentLoader loader(*this, engine_, file);
    raw->tree_ = loader.BuildFile(doc, true);
  } catch (const ContentError&) {
    raw->loading_ = false;
    throw;
  }
  raw->loading_ = false;
  return raw;
}

const Template* Content::GetTemplate(const std::string& path) {
  ReadContext ctx(*this, path);
  try {
    return RequireTemplate(path, ctx);
  } catch (const ContentError& e) {
    Log::Error(e.what());
    return nullptr;
  }
}

const Template* Content::AddTemplateFromText(const std::string& path, const std::string& text) {
  auto tpl = std::make_unique<Template>();
  tpl->path_ = path;
  Template* raw = tpl.get();
  // RequireTemplate finds this entry before looking for a file. If the text is bad the entry stays
  // without a root, and later requests for the path fail.
  templates_[path] = std::move(tpl);
  ContentLoader loader(*this, engine_, path);
  raw->tree_ = loader.BuildFile(ParseText(text, path), true);
  return raw;
}

ObjectTree Content::BuildScene(const std::string& name) {
  if (!SafeRelativePath(name)) throw ContentError("bad scene name '" + Excerpt(name) + "'");
  const std::string file = "scenes/" + name + ".json";
  return BuildSceneFromText(ReadFile(PathOf(file), file), file);
}

ObjectTree Content::BuildSceneFromText(const std::string& text, const std::string& label) {
  ContentLoader loader(*this, engine_, label);
  return loader.BuildFile(ParseText(text, label), false);
}

namespace {
// One component pair awaiting its field copy. The pointers are borrowed: the trees own the
// components and the registry owns the type.
struct ClonedComponent {
  const Component* from;
  Component* to;
  const ComponentType* type;
};

void CloneObjects(Engine& engine, const SceneObject& src, SceneObject* parent, ObjectTree& out,
                  CloneMap& map, std::vector<ClonedComponent>& comps) {
  out.objects.push_back(SceneInternals::NewObject(engine, src.Name()));
  SceneObject* o = out.objects.back().get();
  map.Add(&src, o);
  o->SetTag(src.Tag());
  o->SetLayer(src.Layer());
  SceneInternals::SetActiveSelf(*o, src.ActiveSelf());
  SceneInternals::SetSurviveFlag(*o, SceneInternals::SurviveFlag(src));
  o->SetLocalPosition(src.LocalPosition());
  o->SetLocalEuler(src.LocalEuler());
  o->SetLocalScale(src.LocalScale());
  if (parent) SceneInternals::Attach(*parent, *o);
  for (const auto& c : src.Components()) {
    if (!c->IsAlive()) continue;
    const Component& comp = *c;
    const ComponentType* t = ComponentRegistry::Global().Find(std::type_index(typeid(comp)));
    if (!t) {
      Log::Error("cannot copy a component of '" + Excerpt(src.Path()) + "': its class is not registered");
      continue;
    }
    Component* copy = SceneInternals::AddComponent(*o, t->create());
    SceneInternals::SetEnabledFlag(*copy, c->Enabled());
    map.Add(c.get(), copy);
    comps.push_back({c.get(), copy, t});
  }
  for (const SceneObject* child : src.Children())
    if (!child->IsDestroyed()) CloneObjects(engine, *child, o, out, map, comps);
}
}  // namespace

ObjectTree Content::CloneTree(const SceneObject& source) {
  ObjectTree out;
  CloneMap map;
  std::vector<ClonedComponent> comps;
  CloneObjects(engine_, source, nullptr, out, map, comps);
  out.roots.push_back(out.objects.front().get());
  // Fields after every object exists, so references into the tree find their copies.
  for (const ClonedComponent& c : comps)
    for (const FieldInfo& f : c.type->fields) f.copy(*c.from, *c.to, map);
  return out;
}

}  // namespace platform
