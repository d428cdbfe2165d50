// libFuzzer target for content files: the same bytes are read as a scene file and as a
// template file, with every component of the game registered, so the real files of
// assets/ load in full and their mutations reach every field codec. Any text must be
// accepted or refused with a ContentError, never crash. A template made only of the
// engine's physics components is also put in the scene and stepped, so values that pass
// the loader also have to pass Box2D. Built by `make fuzz`; see tests/fuzz/README.md.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/content.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/physics2d.h"
#include "scenes/register.h"

namespace {

bool OnlyPhysics(const platform::SceneObject& o) {
  for (const auto& c : o.Components()) {
    if (!dynamic_cast<const platform::Body2D*>(c.get()) &&
        !dynamic_cast<const platform::BoxCollider2D*>(c.get()))
      return false;
  }
  for (const platform::SceneObject* child : o.Children())
    if (!OnlyPhysics(*child)) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static platform::Engine* engine = [] {
    platform::Log::SetQuiet(true);
    scenes::RegisterSceneComponents();
    return new platform::Engine({NC_DEFAULT_ASSETS, 1.0f / 60.0f});
  }();
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    engine->GetContent().BuildSceneFromText(text, "fuzz.json");
  } catch (const platform::ContentError&) {
  }
  // One path for every input: adding a template replaces the one before, so memory stays
  // flat over a long run.
  const platform::Template* tpl = nullptr;
  try {
    tpl = engine->GetContent().AddTemplateFromText("fuzz/template", text);
  } catch (const platform::ContentError&) {
  }
  if (tpl && tpl->Root() && OnlyPhysics(*tpl->Root())) {
    engine->Instantiate(*tpl, {0, 0, 0});
    for (int i = 0; i < 3; ++i) engine->Frame();
    engine->DestroyAllObjects();
  }
  return 0;
}
