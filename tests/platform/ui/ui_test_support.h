#pragma once
// Scaffolding for the UI tests: an engine with a 540 x 960 view, UI built from content
// text, and the pointer and keys fed through the engine's scripted input, so every test
// goes through the same frame stages as the game.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/content.h"
#include "platform/engine.h"
#include "platform/render/display.h"
#include "platform/log.h"
#include "platform/render/register.h"
#include "platform/render/screen.h"
#include "platform/ui/register.h"
#include "platform/ui/ui_event.h"
#include "platform/ui/ui_input.h"

namespace platform::test {

// A receiver for bound calls: counts them and keeps the last argument.
class Clicks : public Component {
 public:
  int count = 0;
  bool flag = false;
  float amount = -1;
  int number = -1;
  void Bump() { ++count; }
  void SetFlag(bool v) {
    ++count;
    flag = v;
  }
  void SetAmount(float v) {
    ++count;
    amount = v;
  }
  void SetNumber(int v) {
    ++count;
    number = v;
  }
};

inline void RegisterUiTestTypes() {
  RegisterUiComponents();
  RegisterRenderComponents();
  ComponentRegistry::Global().Register<Clicks>("Clicks");
  RegisterUiOperation<Clicks>("Clicks.Bump", &Clicks::Bump);
  RegisterUiOperation<Clicks>("Clicks.SetFlag", &Clicks::SetFlag);
  RegisterUiOperation<Clicks>("Clicks.SetAmount", &Clicks::SetAmount);
  RegisterUiOperation<Clicks>("Clicks.SetNumber", &Clicks::SetNumber);
}

class UiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterUiTestTypes();
    Screen::SetWindowSize(540, 960);
    UiInput::Reset();
    engine_ = std::make_unique<Engine>(EngineConfig{NC_TEST_FIXTURES, 1.0f / 60.0f});
  }
  void TearDown() override {
    engine_.reset();
    Screen::SetWindowSize(540, 960);
  }

  Engine& E() { return *engine_; }

  // A headless display drawing this engine's scene with the game's art.
  std::unique_ptr<Display> HeadlessDisplay() {
    DisplayConfig config;
    config.headless = true;
    config.assetsDir = NC_TEST_ASSETS;
    std::string error;
    auto display = Display::Create(E(), config, &error);
    EXPECT_NE(display, nullptr) << error;
    return display;
  }

  // Places the object described by `objectJson` (content file syntax) in the scene.
  SceneObject* Build(const std::string& objectJson) {
    const std::string path = "ui_test/" + std::to_string(++built_);
    const Template* tpl =
        E().GetContent().AddTemplateFromText(path, "{ \"object\": " + objectJson + " }");
    return E().Instantiate(*tpl, {0, 0, 0});
  }

  // The loader's message for a bad object, or "" when it loads.
  std::string LoadError(const std::string& objectJson) {
    try {
      Build(objectJson);
    } catch (const ContentError& e) {
      return e.what();
    }
    return "";
  }

  // One frame with the pointer at a view point, held or not.
  void PointerAt(Vec2 viewPoint, bool down) {
    E().Script().Pointer(Next(), Screen::ViewToWindow(viewPoint), down);
    E().Frame();
  }
  void Press(Vec2 p) { PointerAt(p, true); }
  void Release(Vec2 p) { PointerAt(p, false); }
  void Tap(Vec2 p) {
    Press(p);
    Release(p);
  }
  // Press and release fed into the same frame.
  void QuickTap(Vec2 p) {
    const Vec2 w = Screen::ViewToWindow(p);
    E().Script().Pointer(Next(), w, true);
    E().Script().Pointer(Next(), w, false);
    E().Frame();
  }
  void KeyTap(Key k) {
    E().Script().KeyDown(Next(), k);
    E().Frame();
    E().Script().KeyUp(Next(), k);
    E().Frame();
  }

  uint64_t Next() const { return engine_->GetTime().frameCount + 1; }

  std::unique_ptr<Engine> engine_;
  int built_ = 0;
};

}  // namespace platform::test
