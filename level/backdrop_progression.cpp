#include "level/backdrop_progression.h"

#include <algorithm>
#include <string>

#include "platform/render/camera.h"
#include "platform/scene_object.h"

void ReadField(const platform::ContentValue& v, BackdropStop& out, platform::ReadContext& ctx) {
  if (!v.IsObject()) ctx.Fail("expected { \"height\": h, \"tint\": colour }, got " + v.Dump());
  const std::string field = ctx.field_;
  bool hasHeight = false;
  for (const std::string& key : v.Keys()) {
    ctx.field_ = field + "." + key;
    if (key == "height") {
      ReadField(v.Member(key), out.height, ctx);
      hasHeight = true;
    } else if (key == "tint") {
      ReadField(v.Member(key), out.tint, ctx);
    } else {
      ctx.Fail("unknown field");
    }
  }
  ctx.field_ = field + ".height";
  if (!hasHeight) ctx.Fail("a height is required");
  ctx.field_ = field;
}

void ReadField(const platform::ContentValue& v, std::vector<BackdropStop>& out,
               platform::ReadContext& ctx) {
  platform::ReadField<BackdropStop>(v, out, ctx);
  for (size_t i = 1; i < out.size(); ++i)
    if (!(out[i].height > out[i - 1].height))
      ctx.Fail("stop " + std::to_string(i) + " (height " + std::to_string(out[i].height) +
               ") must lie above the one before it (height " +
               std::to_string(out[i - 1].height) + ")");
}

void ReadField(const platform::ContentValue& v, BackdropProp& out, platform::ReadContext& ctx) {
  if (!v.IsObject())
    ctx.Fail("expected { \"renderer\": path, \"from\": h0, \"to\": h1 }, got " + v.Dump());
  const std::string field = ctx.field_;
  bool hasRenderer = false;
  for (const std::string& key : v.Keys()) {
    ctx.field_ = field + "." + key;
    if (key == "renderer") {
      ReadField(v.Member(key), out.renderer, ctx);
      hasRenderer = true;
    } else if (key == "from") {
      ReadField(v.Member(key), out.from, ctx);
    } else if (key == "to") {
      ReadField(v.Member(key), out.to, ctx);
    } else {
      ctx.Fail("unknown field");
    }
  }
  ctx.field_ = field + ".renderer";
  if (!hasRenderer) ctx.Fail("a renderer is required");
  ctx.field_ = field + ".to";
  if (out.to < out.from)
    ctx.Fail("the prop is whole at " + std::to_string(out.to) + ", below where it begins (" +
             std::to_string(out.from) + ")");
  ctx.field_ = field;
}

void CopyField(const BackdropProp& from, BackdropProp& to, const platform::CloneMap& map) {
  to.from = from.from;
  to.to = from.to;
  to.renderer = map.Map(from.renderer.Get());
}

void BackdropProgression::DeclareFields(platform::FieldList<BackdropProgression>& f) {
  f.Add("materials", &BackdropProgression::materials);
  f.Add("stops", &BackdropProgression::stops);
  f.Add("props", &BackdropProgression::props);
}

platform::Color BackdropProgression::TintAt(const std::vector<BackdropStop>& stops,
                                            float height) {
  if (stops.empty()) return {};
  if (height <= stops.front().height) return stops.front().tint;
  if (height >= stops.back().height) return stops.back().tint;
  size_t i = 1;
  while (stops[i].height < height) ++i;
  const BackdropStop& a = stops[i - 1];
  const BackdropStop& b = stops[i];
  const float t = (height - a.height) / (b.height - a.height);
  auto mix = [t](float x, float y) { return x + (y - x) * t; };
  return {mix(a.tint.r, b.tint.r), mix(a.tint.g, b.tint.g), mix(a.tint.b, b.tint.b),
          mix(a.tint.a, b.tint.a)};
}

float BackdropProgression::ShownAt(const BackdropProp& prop, float height) {
  if (height <= prop.from) return 0;
  if (height >= prop.to) return 1;
  return (height - prop.from) / (prop.to - prop.from);
}

void BackdropProgression::Start() {
  baseColors_.clear();
  for (const platform::MaterialRef& m : materials) baseColors_.push_back(m.Get()->color);
  propBaseAlpha_.clear();
  for (const BackdropProp& p : props) propBaseAlpha_.push_back(p.renderer ? p.renderer->color.a : 1);
  if (platform::Camera* camera = platform::Camera::Main()) startY_ = camera->Object().Position().y;
  started_ = true;
  applied_ = -1;
  ApplyAt(0);
}

float BackdropProgression::Height() const {
  platform::Camera* camera = platform::Camera::Main();
  return camera ? std::max(0.0f, camera->Object().Position().y - startY_) : 0.0f;
}

void BackdropProgression::LateUpdate() {
  const float h = Height();
  if (h != applied_) ApplyAt(h);
}

void BackdropProgression::ApplyAt(float height) {
  if (!started_) return;
  applied_ = height;
  const platform::Color tint = TintAt(stops, height);
  for (size_t i = 0; i < materials.size() && i < baseColors_.size(); ++i) {
    const platform::Color& c = baseColors_[i];
    materials[i].Get()->color = {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a};
  }
  for (size_t i = 0; i < props.size() && i < propBaseAlpha_.size(); ++i) {
    platform::WorldRenderer* r = props[i].renderer.Get();
    if (!r) continue;
    const float shown = ShownAt(props[i], height);
    r->color.a = propBaseAlpha_[i] * shown;
    // A hidden prop is not drawn at all (nor rasterised).
    if (r->Enabled() != (shown > 0)) r->SetEnabled(shown > 0);
  }
}

void BackdropProgression::OnDestroy() {
  if (!started_) return;
  for (size_t i = 0; i < materials.size() && i < baseColors_.size(); ++i)
    materials[i].Get()->color = baseColors_[i];
}
