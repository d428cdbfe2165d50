/*
 * Declares the designer fields of a platform and reads a template record from content, reporting
 * unknown keys and a missing template.
 */
#include "level/platform.h"

void Platform::DeclareFields(platform::FieldList<Platform>& f) {
  f.Add("visiblePlatform", &Platform::visiblePlatform);
  f.Add("maxJumpHeight", &Platform::maxJumpHeight);
  f.Add("width", &Platform::width);
  f.Add("canJump", &Platform::canJump);
}

void ReadField(const platform::ContentValue& v, PlatformWrap& out, platform::ReadContext& ctx) {
  if (!v.IsObject())
    ctx.Fail("expected { \"difficaltLvl\": n, \"platform\": template }, got " + v.Dump());
  // The path is extended by each key while its value is read, so a failure names the exact member;
  // the caller's path is put back at the end.
  const std::string field = ctx.field_;
  for (const std::string& key : v.Keys()) {
    ctx.field_ = field + "." + key;
    if (key == "difficaltLvl") {
      ReadField(v.Member(key), out.difficaltLvl, ctx);
    } else if (key == "platform") {
      ReadField(v.Member(key), out.platform, ctx);
    } else {
      ctx.Fail("unknown field");
    }
  }
  ctx.field_ = field + ".platform";
  // Only the template is required: without difficaltLvl the record keeps the value it came with, 0
  // for a new one.
  if (!out.platform) ctx.Fail("a template is required");
  ctx.field_ = field;
}
