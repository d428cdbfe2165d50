#include "platform/render/material.h"

#include <map>
#include <memory>

#include "platform/log.h"

namespace platform {

namespace {
std::map<std::string, std::unique_ptr<Material>, std::less<>>& Library() {
  // The transparent comparator std::less<> lets find take a string_view without building a
  // std::string.
  static std::map<std::string, std::unique_ptr<Material>, std::less<>> library;
  return library;
}
}  // namespace

namespace Materials {

Material* Shared(std::string_view name) {
  if (name.empty()) name = kDefault;
  auto& lib = Library();
  auto it = lib.find(name);
  if (it == lib.end())
    it = lib.emplace(std::string(name), std::make_unique<Material>(std::string(name))).first;
  return it->second.get();
}

Material* Find(std::string_view name) {
  auto& lib = Library();
  auto it = lib.find(name.empty() ? kDefault : name);
  return it == lib.end() ? nullptr : it->second.get();
}

}  // namespace Materials

void ReadField(const ContentValue& v, MaterialRef& out, ReadContext& ctx) {
  if (v.IsNull()) {
    out.material = nullptr;
    return;
  }
  if (v.IsString()) {
    const std::string name = v.AsString();
    if (name.empty()) ctx.Fail("a material name must not be empty");
    out.material = Materials::Shared(name);
    return;
  }
  if (!v.IsObject()) ctx.Fail("expected a material name or object, got " + v.Dump());
  if (!v.Has("name") || !v.Member("name").IsString() || v.Member("name").AsString().empty())
    ctx.Fail("a material object needs a non-empty \"name\"");
  // Read every property first so that a bad file leaves the shared material untouched.
  Material read(v.Member("name").AsString());
  if (Material* existing = Materials::Find(read.name)) read = *existing;
  const std::string field = ctx.field_;
  for (const std::string& key : v.Keys()) {
    ctx.field_ = field + "." + key;
    const ContentValue member = v.Member(key);
    if (key == "name") continue;
    if (key == "color") {
      ReadField(member, read.color, ctx);
    } else if (key == "offset") {
      ReadField(member, read.mainTextureOffset, ctx);
    } else if (key == "tiling") {
      ReadField(member, read.mainTextureScale, ctx);
    } else if (key == "repeat") {
      ReadField(member, read.repeat, ctx);
    } else {
      ctx.Fail("unknown material property '" + Excerpt(key) +
               "' (known: name, color, offset, tiling, repeat)");
    }
  }
  ctx.field_ = field;
  Material* shared = Materials::Shared(read.name);
  *shared = read;
  out.material = shared;
}

}  // namespace platform
