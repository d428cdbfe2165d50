#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/render/system.h"
#include "tests/platform/render/render_test_support.h"

namespace platform::test {
namespace {

using DisplayTest = RenderFixture;

// Zeroing the event first leaves the fields not set here, such as the window id and modifiers, at
// 0 instead of stack garbage.
SDL_Event KeyEvent(SDL_Keycode key, bool down, bool repeat = false) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.keysym.sym = key;
  e.key.repeat = repeat ? 1 : 0;
  return e;
}

SDL_Event WindowEvent(SDL_WindowEventID id) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = static_cast<Uint8>(id);
  return e;
}

TEST_F(DisplayTest, KeysReachTheGameInput) {
  struct Case {
    SDL_Keycode sdl;
    Key key;
  };
  const Case cases[] = {
      {SDLK_a, Key::A},           {SDLK_d, Key::D},          {SDLK_SPACE, Key::Space},
      {SDLK_ESCAPE, Key::Escape}, {SDLK_RETURN, Key::Enter}, {SDLK_LEFT, Key::Left},
      {SDLK_RIGHT, Key::Right},   {SDLK_UP, Key::Up},        {SDLK_DOWN, Key::Down}};
  Input& in = engine->GetInput();
  for (const Case& c : cases) {
    in.BeginFrame(0);
    display->HandleEvent(KeyEvent(c.sdl, true));
    EXPECT_TRUE(in.GetKey(c.key));
    EXPECT_TRUE(in.GetKeyDown(c.key));
    // A new frame clears the first press edge; without it GetKeyDown would still be true and the
    // auto-repeat check would fail.
    in.BeginFrame(0);
    display->HandleEvent(KeyEvent(c.sdl, true, /*repeat=*/true));
    EXPECT_FALSE(in.GetKeyDown(c.key)) << "auto-repeat is not a new press";
    display->HandleEvent(KeyEvent(c.sdl, false));
    EXPECT_FALSE(in.GetKey(c.key));
    EXPECT_TRUE(in.GetKeyUp(c.key));
  }
  display->HandleEvent(KeyEvent(SDLK_q, true));  // not a game key: ignored
}

TEST_F(DisplayTest, EventsQueuedInSdlArePumpedAtTheFrameStart) {
  SDL_Event e = KeyEvent(SDLK_SPACE, true);
  // SDL_PushEvent returns 1 only when the event was queued; 0 means an event filter dropped it,
  // and a negative value is an error.
  ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  engine->Frame();
  EXPECT_TRUE(engine->GetInput().GetKey(Key::Space));
}

TEST_F(DisplayTest, ClosingTheWindowRequestsQuit) {
  // The quit request outlives a single event, so it is cleared before each case to make that event
  // prove itself, and once more at the end so that later tests don't start with it set.
  ClearQuitRequest();
  display->HandleEvent(WindowEvent(SDL_WINDOWEVENT_CLOSE));
  EXPECT_TRUE(QuitRequested());
  ClearQuitRequest();
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  display->HandleEvent(quit);
  EXPECT_TRUE(QuitRequested());
  ClearQuitRequest();
}

TEST_F(DisplayTest, DroppedFilesAreKeptInOrderUntilTaken) {
  for (const char* path : {"/tmp/a b.ncchallenge", "/home/\xc3\xa9/x"}) {
    SDL_Event e{};
    e.type = SDL_DROPFILE;
    e.drop.file = SDL_strdup(path);  // the pump frees SDL's copy, as it must SDL's own
    display->HandleEvent(e);
  }
  SDL_Event nothing{};
  nothing.type = SDL_DROPFILE;  // a drop without a file (SDL's end of a drop) keeps nothing
  display->HandleEvent(nothing);
  EXPECT_EQ(display->TakeDroppedFiles(),
            (std::vector<std::string>{"/tmp/a b.ncchallenge", "/home/\xc3\xa9/x"}));
  EXPECT_TRUE(display->TakeDroppedFiles().empty());
}

// Appends one word per notice, so a single string comparison checks the order of the calls as well
// as their number.
class Watcher : public WindowObserver {
 public:
  void OnFocusLost() override { log += "lost "; }
  void OnFocusGained() override { log += "gained "; }
  void OnMinimized() override { log += "minimised "; }
  void OnRestored() override { log += "restored "; }
  std::string log;
};

TEST_F(DisplayTest, FocusAndMinimisingAreReportedToObservers) {
  Watcher w;
  AddWindowObserver(&w);
  // Adding the same observer twice must not double its notices: the expected log holds each event
  // once, and one removal is enough to silence it.
  AddWindowObserver(&w);
  {
    Watcher gone;
    AddWindowObserver(&gone);
  }  // removes itself when destroyed
  display->HandleEvent(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
  display->HandleEvent(WindowEvent(SDL_WINDOWEVENT_MINIMIZED));
  display->HandleEvent(WindowEvent(SDL_WINDOWEVENT_RESTORED));
  display->HandleEvent(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
  // Hiding is logged as a second "lost", since this display has no window that is shown again.
  display->HandleEvent(WindowEvent(SDL_WINDOWEVENT_HIDDEN));  // a browser tab hidden
  EXPECT_EQ(w.log, "lost minimised restored gained lost ");
  RemoveWindowObserver(&w);
  display->HandleEvent(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
  EXPECT_EQ(w.log, "lost minimised restored gained lost ");
}

// A window that is shown again by the time its events are handled (X11 shows, hides and
// shows a new window as it maps it) has not gone out of the player's reach.
TEST_F(DisplayTest, AHiddenEventOfAWindowShownAgainIsNoFocusLoss) {
  // The final 0 keeps a driver already chosen in the environment; the dummy one is only the
  // fallback.
  setenv("SDL_VIDEODRIVER", "dummy", 0);  // a window on SDL's dummy video driver
  DisplayConfig dc;
  std::string error;
  std::unique_ptr<Display> window = Display::Create(*engine, dc, &error);
  ASSERT_NE(window, nullptr) << error;
  Watcher w;
  AddWindowObserver(&w);
  // The window is really visible while this event is handled, so the event is out of date and the
  // log must stay empty even before SHOWN arrives.
  window->HandleEvent(WindowEvent(SDL_WINDOWEVENT_HIDDEN));
  window->HandleEvent(WindowEvent(SDL_WINDOWEVENT_SHOWN));
  EXPECT_EQ(w.log, "");
  RemoveWindowObserver(&w);
}

TEST_F(DisplayTest, MouseAndFirstFingerAreThePointerInWindowPixels) {
  Input& in = engine->GetInput();
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = 100;
  e.button.y = 200;
  display->HandleEvent(e);
  EXPECT_TRUE(in.PointerHeld());
  EXPECT_EQ(in.PointerPosition(), (Vec2{100, 200}));
  e.type = SDL_MOUSEBUTTONUP;
  display->HandleEvent(e);
  EXPECT_FALSE(in.PointerHeld());

  SDL_Event f{};
  f.type = SDL_FINGERDOWN;
  f.tfinger.fingerId = 7;
  f.tfinger.x = 0.5f;
  f.tfinger.y = 0.25f;
  display->HandleEvent(f);
  EXPECT_TRUE(in.PointerHeld());
  EXPECT_EQ(in.PointerPosition(), (Vec2{270, 240}));
  SDL_Event other = f;
  other.tfinger.fingerId = 8;
  other.tfinger.x = 0.9f;
  display->HandleEvent(other);
  EXPECT_EQ(in.PointerPosition(), (Vec2{270, 240})) << "a second finger is not the pointer";
  ASSERT_EQ(in.Fingers().size(), 2u) << "but both are there for steering";
  EXPECT_EQ(in.Fingers()[0].side, Input::Side::Right) << "the middle belongs to the right";
  EXPECT_EQ(in.Fingers()[1].side, Input::Side::Right);
  other.type = SDL_FINGERMOTION;
  other.tfinger.x = 0.1f;
  display->HandleEvent(other);
  EXPECT_EQ(in.Fingers()[1].side, Input::Side::Left) << "a finger slid across changes side";
  f.type = SDL_FINGERUP;
  display->HandleEvent(f);
  EXPECT_FALSE(in.PointerHeld());
  EXPECT_EQ(in.Fingers().size(), 1u);
}

TEST_F(DisplayTest, PadStickTiltsLikeTheArrowKeys) {
  Input& in = engine->GetInput();
  SDL_Event e{};
  e.type = SDL_CONTROLLERAXISMOTION;
  e.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
  e.caxis.value = 32767;
  display->HandleEvent(e);
  // One long frame of a second lets the tilt ramp finish, so the limit is reached in a single
  // call.
  in.BeginFrame(1.0f);
  EXPECT_NEAR(in.Acceleration().x, Input::kMaxEmulatedTilt, 1e-5);
  // 2000 of 32767 is about 6% of the stick's travel.
  e.caxis.value = 2000;  // inside the dead zone: centred
  display->HandleEvent(e);
  in.BeginFrame(1.0f);
  EXPECT_NEAR(in.Acceleration().x, 0, 1e-5);

  SDL_Event b{};
  b.type = SDL_CONTROLLERBUTTONDOWN;
  b.cbutton.button = SDL_CONTROLLER_BUTTON_A;
  display->HandleEvent(b);
  EXPECT_TRUE(in.GetKey(Key::Space));
}

TEST(SensorReading, BecomesGravityInG) {
  // SDL: a phone lying face up reads +9.81 on z; the game expects (0, 0, -1).
  const Vec3 flat = Display::SensorToAcceleration({0, 0, SDL_STANDARD_GRAVITY});
  // The reading is divided by standard gravity and its sign flipped: +9.81 on z becomes -1.
  EXPECT_NEAR(flat.z, -1, 1e-6);
  EXPECT_NEAR(flat.x, 0, 1e-6);
  // Held upright, tilted so the right edge dips: gravity pulls towards +x.
  const Vec3 tilted = Display::SensorToAcceleration({-0.5f * SDL_STANDARD_GRAVITY, 9, 0});
  // Likewise -0.5 g on x becomes +0.5, a tilt to the right.
  EXPECT_NEAR(tilted.x, 0.5f, 1e-6);
}

TEST(DisplayCreate, RefusesAnEmptySize) {
  Engine engine(EngineConfig{TestAssetsDir(), 1.0f / 60.0f});
  DisplayConfig dc;
  // Headless creation needs no window, so the zero width is what makes Create fail; it returns
  // null and puts the reason in the error string.
  dc.headless = true;
  dc.width = 0;
  std::string error;
  EXPECT_EQ(Display::Create(engine, dc, &error), nullptr);
  EXPECT_NE(error.find("not positive"), std::string::npos) << error;
}

TEST(RendererChoice, SoftwareRasterisersAreToldByTheirGlRendererString) {
  const std::pair<const char*, bool> cases[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
      {"softpipe", true},
      {"Mesa DRI Intel(R) HD Graphics 620 (KBL GT2)", false},
      {"Software Rasterizer (SWRAST)", true},
      {"NVIDIA GeForce GTX 1080/PCIe/SSE2", false},
      {"AMD Radeon RX 6800 (radeonsi, navi21, LLVM 15.0.6, DRM 3.49)", false},
      {"", false},
  };
  for (const auto& [name, software] : cases) EXPECT_EQ(IsSoftwareRasteriser(name), software) << name;
}

// Every way of choosing ends with a renderer whose choice the log explains; a window
// told to draw in software does, and its present never waits for vsync.
TEST_F(DisplayTest, AWindowsRendererIsChosenAsAskedAndExplained) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);  // a window on SDL's dummy video driver
  AddSprite("Red", "art/red.svg", {0, 0, 0});
  for (RendererChoice choice : {RendererChoice::kSoftware, RendererChoice::kGl,
                                RendererChoice::kAuto}) {
    DisplayConfig dc;
    dc.width = 120;
    dc.height = 200;
    dc.renderer = choice;
    dc.vsync = true;
    std::string error;
    std::unique_ptr<Display> window = Display::Create(*engine, dc, &error);
    ASSERT_NE(window, nullptr) << error;
    const std::string& said = window->RendererDescription();
    EXPECT_NE(said.find(" ("), std::string::npos) << said;
    if (choice == RendererChoice::kSoftware) {
      EXPECT_EQ(said, "software (asked for)");
      EXPECT_TRUE(window->SoftwareRenderer());
    }
    if (window->SoftwareRenderer()) {
      EXPECT_FALSE(window->PresentsWithVsync()) << said;
    }
    EXPECT_COLOR(PixelAtWorld(window->Capture(), {0, 0}), kRed) << said;
  }
  EXPECT_EQ(display->RendererDescription(), "software (headless)");
}

TEST_F(DisplayTest, IsTheActiveDisplayAndDrawsEachFrame) {
  EXPECT_EQ(Display::Active(), display.get());
  AddSprite("Red", "art/red.svg", {0, 0, 0});
  engine->Frame();  // OnDraw draws without errors; the capture redraws the same
  EXPECT_COLOR(PixelAtWorld(display->Capture(), {0, 0}), kRed);
  // The display is closed while its engine lives on, so the next frame runs with no active
  // display.
  display.reset();
  EXPECT_EQ(Display::Active(), nullptr);
  engine->Frame();  // the engine no longer calls a closed display
}

}  // namespace
}  // namespace platform::test
