#include "platform/render/display.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#include "platform/content.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/render/camera.h"
#include "platform/render/screen.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/system.h"

namespace platform {

// --- window observers ---------------------------------------------------------------

namespace {
// The pointers are not owned. An entry leaves the list through RemoveWindowObserver, which the
// observer's base destructor calls.
std::vector<WindowObserver*>& Observers() {
  static std::vector<WindowObserver*> list;
  return list;
}

// Walks a copy, because a callback may add or remove observers and so invalidate iterators into
// the real list. Each pointer is looked up in the live list just before its call: if A's callback
// destroys B, the copy still holds B, but the lookup misses it and B is not touched. An observer
// added during the round is first called in the next one.
template <class F>
void NotifyObservers(F call) {
  const std::vector<WindowObserver*> snapshot = Observers();
  for (WindowObserver* o : snapshot) {
    const auto& live = Observers();
    if (std::find(live.begin(), live.end(), o) != live.end()) call(*o);
  }
}

// Kept in order of creation, since Active() takes the last entry. A display is listed only after
// it opened successfully.
std::vector<Display*>& OpenDisplays() {
  static std::vector<Display*> list;
  return list;
}

// Must run after each change to the list of open displays, as it derives the switch from the whole
// list: one windowed display among several headless ones turns it on, and an empty list turns it
// off.
void UpdateBrowserSwitch() {
  const auto& open = OpenDisplays();
  SetBrowserEnabled(
      std::any_of(open.begin(), open.end(), [](Display* d) { return !d->Headless(); }));
}

// Stick positions inside this fraction of full travel read as centred.
constexpr float kStickDeadZone = 0.15f;

// Matches key codes, which follow the keyboard layout, not physical positions. A key without an
// entry gives no value, and HandleEvent then drops the event, so a new game key needs a case here.
std::optional<Key> KeyOf(SDL_Keycode k) {
  switch (k) {
    case SDLK_a:
      return Key::A;
    case SDLK_d:
      return Key::D;
    case SDLK_SPACE:
      return Key::Space;
    case SDLK_ESCAPE:
      return Key::Escape;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return Key::Enter;
    case SDLK_LEFT:
      return Key::Left;
    case SDLK_RIGHT:
      return Key::Right;
    case SDLK_UP:
      return Key::Up;
    case SDLK_DOWN:
      return Key::Down;
    case SDLK_F11:
      return Key::F11;
    default:
      return std::nullopt;
  }
}
}  // namespace

// Done in the base class so that derived observers need not unlist themselves. For one that was
// never added the removal finds nothing and changes nothing.
WindowObserver::~WindowObserver() {
  RemoveWindowObserver(this);
}

// A null pointer is ignored, so NotifyObservers can dereference its entries without a check.
void AddWindowObserver(WindowObserver* o) {
  auto& list = Observers();
  if (o && std::find(list.begin(), list.end(), o) == list.end()) list.push_back(o);
}

void RemoveWindowObserver(WindowObserver* o) {
  auto& list = Observers();
  list.erase(std::remove(list.begin(), list.end(), o), list.end());
}

Color Image::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
  // Four bytes per pixel, rows packed without padding: in a picture 10 wide, pixel (3, 2) starts
  // at (2 * 10 + 3) * 4 = 92. The casts come before the multiplication so that a large picture
  // does not overflow int.
  const size_t i =
      (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
  return {rgba[i] / 255.0f, rgba[i + 1] / 255.0f, rgba[i + 2] / 255.0f, rgba[i + 3] / 255.0f};
}

// --- the display ----------------------------------------------------------------------

Display::Display(Engine& engine, const DisplayConfig& config)
    : engine_(engine), config_(config), headless_(config.headless) {
  // Resolved once here, because both Open and a headless Resize build a Renderer2D from this
  // folder.
  if (config_.assetsDir.empty()) config_.assetsDir = engine.GetContent().AssetsDir();
}

// Registers the display only after Open succeeded, so neither the engine nor Active() sees one
// that is half open. On failure the unique_ptr destroys the object, and the destructor releases
// whatever Open had already made.
std::unique_ptr<Display> Display::Create(Engine& engine, const DisplayConfig& config,
                                         std::string* error) {
  std::unique_ptr<Display> d(new Display(engine, config));
  std::string why;
  if (!d->Open(&why)) {
    Log::Error("cannot open the display: " + why);
    if (error) *error = why;
    return nullptr;
  }
  engine.AddFrameListener(d.get());
  OpenDisplays().push_back(d.get());
  UpdateBrowserSwitch();
  return d;
}

bool Display::Open(std::string* error) {
  if (config_.width < 1 || config_.height < 1) {
    *error = "size " + std::to_string(config_.width) + " x " + std::to_string(config_.height) +
             " is not positive";
    return false;
  }
  if (headless_) {
    // The software renderer on our own surface needs no video driver at all; the hint
    // keeps any window framebuffer SDL might make from going through a GPU emulation.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) {
      *error = std::string("SDL events: ") + SDL_GetError();
      return false;
    }
    sdlSubsystems_ = SDL_INIT_EVENTS;
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, config_.width, config_.height, 32,
                                              SDL_PIXELFORMAT_ARGB8888);
    renderer_ = surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
    if (!renderer_) {
      *error = std::string("offscreen renderer: ") + SDL_GetError();
      return false;
    }
    software_ = true;
    rendererDescription_ = "software (headless)";
  } else {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      *error = std::string("SDL video: ") + SDL_GetError();
      return false;
    }
    sdlSubsystems_ = SDL_INIT_VIDEO;
    // Without a display SDL falls back to a driver that shows nothing; that is no window
    // for a player, unless the driver was asked for by name (tests, recordings).
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string chosen = driver ? driver : "";
    if ((chosen == "offscreen" || chosen == "dummy") && !SDL_getenv("SDL_VIDEODRIVER")) {
      *error = "no display to open a window on (SDL chose its '" + chosen + "' video driver)";
      return false;
    }
    // Pads and the accelerometer are extras: without them the game still plays.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) sdlSubsystems_ |= SDL_INIT_GAMECONTROLLER;
    if (SDL_InitSubSystem(SDL_INIT_SENSOR) == 0) sdlSubsystems_ |= SDL_INIT_SENSOR;
    int w = config_.width, h = config_.height;
    // A 960-point-tall window does not fit every desktop: shrink it, keeping the shape.
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 100 && h > usable.h - 40) {
      const float k = static_cast<float>(usable.h - 40) / static_cast<float>(h);
      w = std::max(1, static_cast<int>(w * k));
      h = std::max(1, static_cast<int>(h * k));
    }
    window_ =
        SDL_CreateWindow(config_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w,
                         h, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
      *error = std::string("window: ") + SDL_GetError();
      return false;
    }
    SDL_SetWindowMinimumSize(window_, 90, 160);
    if (!OpenRenderer(error)) return false;
    if (sdlSubsystems_ & SDL_INIT_GAMECONTROLLER)
      for (int i = 0; i < SDL_NumJoysticks(); ++i) OpenController(i);
    if (sdlSubsystems_ & SDL_INIT_SENSOR) OpenSensor();
  }
  renderer2d_ = std::make_unique<Renderer2D>(renderer_, config_.assetsDir);
  UpdateScreenSize();
  return true;
}

SDL_Renderer* Display::CreateWindowRenderer(bool software) const {
  const Uint32 vsync = config_.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
  if (!software) return SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | vsync);
  // SDL's software renderer draws into the window's surface. Left to itself SDL may show
  // that surface by uploading it through OpenGL every frame, which on a software
  // rasteriser costs more than drawing it did; the platform's own way of showing a
  // picture (an X shared-memory image, a GDI blit) costs next to nothing. Its present
  // never waits for the display, so vsync is not asked for.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  return SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
}

bool Display::OpenRenderer(std::string* error) {
  std::string why;
  bool software = config_.renderer == RendererChoice::kSoftware;
  if (software) {
    why = "asked for";
  } else {
    renderer_ = CreateWindowRenderer(false);
    if (!renderer_) {
      why = std::string("no GPU renderer: ") + SDL_GetError();
      software = true;
    } else if (config_.renderer == RendererChoice::kGl) {
      why = "asked for";
    } else {
      const std::string gl = GlRendererName(renderer_);
      if (!IsSoftwareRasteriser(gl)) {
        why = gl.empty() ? std::string("auto: the GPU's") : "auto: OpenGL is '" + gl + "'";
      } else {
        // Both renderers draw the same probe frame; the cheaper one stays. Two counted
        // frames tell a difference of several times (what a software rasteriser's 3D
        // pipeline costs): the probe's start-up time goes mostly to the rasteriser's
        // first frame, which compiles its shaders.
        constexpr int kProbeFrames = 2;
        const double glCost = ProbeFrameCost(renderer_, kProbeFrames);
        SDL_DestroyRenderer(renderer_);
        renderer_ = CreateWindowRenderer(true);
        const double swCost = renderer_ ? ProbeFrameCost(renderer_, kProbeFrames) : -1;
        char costs[160];
        std::snprintf(costs, sizeof costs,
                      "a probe frame costs %.2f ms of CPU with it and %.2f ms with SDL's "
                      "software renderer",
                      glCost * 1e3, swCost * 1e3);
        why = "auto: OpenGL is '" + gl + "', a software rasteriser; " + costs;
        software = swCost >= 0 && (glCost < 0 || swCost <= glCost);
        if (!software) {
          if (renderer_) SDL_DestroyRenderer(renderer_);
          renderer_ = CreateWindowRenderer(false);
        }
      }
    }
  }
  if (software && !renderer_) renderer_ = CreateWindowRenderer(true);
  if (!renderer_) {
    *error = std::string("renderer: ") + SDL_GetError();
    return false;
  }
  SDL_RendererInfo info{};
  const bool haveInfo = SDL_GetRendererInfo(renderer_, &info) == 0;
  software_ = software || (haveInfo && (info.flags & SDL_RENDERER_SOFTWARE) != 0);
  vsync_ = !software_ && haveInfo && (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
  if (vsync_) SDL_RenderSetVSync(renderer_, 1);  // the probe turned it off
  rendererDescription_ =
      std::string(haveInfo && info.name ? info.name : "unknown") + " (" + why + ")";
  Log::Info("renderer: " + rendererDescription_);
  return true;
}

void Display::SetVsync(bool on) {
  if (!renderer_ || software_ || on == vsync_) return;
  if (SDL_RenderSetVSync(renderer_, on ? 1 : 0) == 0) vsync_ = on;
}

// Leaves the list first, so Active() no longer returns this display while it is torn down. After
// that, dependants go before what they rest on: textures, renderer, window or surface, and last
// the SDL subsystems. The null checks matter because a display whose Open failed part way also
// ends here.
Display::~Display() {
  auto& open = OpenDisplays();
  open.erase(std::remove(open.begin(), open.end(), this), open.end());
  UpdateBrowserSwitch();
  engine_.RemoveFrameListener(this);
  CloseControllers();
  if (sensor_) SDL_SensorClose(static_cast<SDL_Sensor*>(sensor_));
  renderer2d_.reset();  // its textures go before their renderer
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  if (surface_) SDL_FreeSurface(surface_);
  if (sdlSubsystems_) SDL_QuitSubSystem(sdlSubsystems_);
}

// When the newest display closes, the one opened before it becomes active again.
Display* Display::Active() {
  const auto& open = OpenDisplays();
  return open.empty() ? nullptr : open.back();
}

void Display::OpenController(int deviceIndex) {
  // Joysticks for which SDL has no game controller mapping are passed over.
  if (!SDL_IsGameController(deviceIndex)) return;
  if (SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex)) {
    controllers_.push_back(pad);
    Log::Info(std::string("game pad connected: ") + SDL_GameControllerName(pad));
  }
}

void Display::CloseControllers() {
  for (void* p : controllers_) SDL_GameControllerClose(static_cast<SDL_GameController*>(p));
  controllers_.clear();
}

// Takes the first accelerometer that opens and stops there. If none does, sensor_ stays null and
// sensor events are ignored.
void Display::OpenSensor() {
  for (int i = 0; i < SDL_NumSensors(); ++i) {
    if (SDL_SensorGetDeviceType(i) != SDL_SENSOR_ACCEL) continue;
    if (SDL_Sensor* s = SDL_SensorOpen(i)) {
      sensor_ = s;
      return;
    }
  }
}

// Asks the renderer, not the window, because on a HiDPI screen the two differ: 540 points may be
// 1080 pixels. If the query fails, the last known size stays in force.
void Display::UpdateScreenSize() {
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0) return;
  if (w != Screen::WindowWidth() || h != Screen::WindowHeight()) Screen::SetWindowSize(w, h);
}

// Example: with a window 540 points wide and an output of 1080 pixels, x = 100 becomes 200. Only
// the scale changes, so y still counts down from the top as SDL gives it. Without a window, points
// and pixels are the same.
Vec2 Display::WindowPointsToPixels(float x, float y) const {
  if (!window_) return {x, y};
  int ww = 0, wh = 0, pw = 0, ph = 0;
  SDL_GetWindowSize(window_, &ww, &wh);
  SDL_GetRendererOutputSize(renderer_, &pw, &ph);
  if (ww <= 0 || wh <= 0) return {x, y};
  return {x * static_cast<float>(pw) / static_cast<float>(ww),
          y * static_cast<float>(ph) / static_cast<float>(wh)};
}

void Display::ToggleFullscreen() {
  if (!window_) return;
  const bool on = !Fullscreen();
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
    Log::Error(std::string("cannot switch fullscreen: ") + SDL_GetError());
  // Refreshed here so that callers see the new size without waiting for the resize event.
  UpdateScreenSize();
}

int Display::RefreshRate() {
  if (!window_) return 0;
  // An empty value means not asked yet, while 0 means asked and unknown. Keeping the 0 avoids
  // repeating a failing query at each call.
  if (!refreshHz_) {
    SDL_DisplayMode mode;
    const int index = SDL_GetWindowDisplayIndex(window_);
    refreshHz_ = index >= 0 && SDL_GetCurrentDisplayMode(index, &mode) == 0
                     ? std::max(0, mode.refresh_rate)
                     : 0;
  }
  return *refreshHz_;
}

bool Display::Fullscreen() const {
  // The SDL constant holds the plain fullscreen bit plus another one, so a window in either
  // fullscreen mode counts.
  return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

bool Display::Resize(int width, int height) {
  if (width < 1 || height < 1) {
    Log::Error("cannot resize the display to " + std::to_string(width) + " x " +
               std::to_string(height));
    return false;
  }
  if (window_) {
    // Nothing is rebuilt for a window: its renderer stays, and only the published size is brought
    // up to date.
    SDL_SetWindowSize(window_, width, height);
    UpdateScreenSize();
    return true;
  }
  // The new target is complete before the old one is given up, so a failure leaves the display
  // working at its old size.
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
  if (!renderer) {
    Log::Error(std::string("cannot resize the offscreen target: ") + SDL_GetError());
    if (surface) SDL_FreeSurface(surface);
    return false;
  }
  // The old Renderer2D goes before the SDL renderer that its textures belong to, and that renderer
  // before its surface. A reference taken earlier from Renderer() is invalid after this.
  renderer2d_.reset();
  SDL_DestroyRenderer(renderer_);
  SDL_FreeSurface(surface_);
  surface_ = surface;
  renderer_ = renderer;
  config_.width = width;
  config_.height = height;
  renderer2d_ = std::make_unique<Renderer2D>(renderer_, config_.assetsDir);
  // The new surface is blank, yet the scene's digest may equal the last shown one. Without this
  // flag the frame could be skipped and the surface stay empty.
  mustDraw_ = true;
  UpdateScreenSize();
  return true;
}

// --- input ----------------------------------------------------------------------------

void Display::OnInput(Engine& engine) {
  (void)engine;
  SDL_Event e;
  while (SDL_PollEvent(&e)) HandleEvent(e);
}

void Display::HandleEvent(const SDL_Event& e) {
  Input& in = engine_.GetInput();
  switch (e.type) {
    case SDL_QUIT:
      RequestQuit();
      break;
    case SDL_WINDOWEVENT:
      if (window_ && e.window.windowID != 0 && e.window.windowID != SDL_GetWindowID(window_)) break;
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          RequestQuit();
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          NotifyObservers([](WindowObserver& o) { o.OnFocusLost(); });
          break;
        // A hidden window (a browser tab put in the background, whose visibility change
        // SDL reports so) is out of the player's reach as much as one without focus.
        // Only while it is still hidden: X11 reports a new window shown, hidden and shown
        // again as it maps it, and that start must not pause the game.
        case SDL_WINDOWEVENT_HIDDEN:
          if (!window_ || (SDL_GetWindowFlags(window_) & SDL_WINDOW_HIDDEN) != 0)
            NotifyObservers([](WindowObserver& o) { o.OnFocusLost(); });
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          NotifyObservers([](WindowObserver& o) { o.OnFocusGained(); });
          break;
        case SDL_WINDOWEVENT_MINIMIZED:
          NotifyObservers([](WindowObserver& o) { o.OnMinimized(); });
          break;
        case SDL_WINDOWEVENT_RESTORED:
          mustDraw_ = true;
          NotifyObservers([](WindowObserver& o) { o.OnRestored(); });
          break;
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_MAXIMIZED:
          mustDraw_ = true;
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
          UpdateScreenSize();
          mustDraw_ = true;
          break;
        case SDL_WINDOWEVENT_MOVED:
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:
          refreshHz_.reset();  // perhaps onto a display of another rate
          break;
        default:
          break;
      }
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const bool down = e.type == SDL_KEYDOWN;
      if (down && e.key.repeat) break;
      const std::optional<Key> k = KeyOf(e.key.keysym.sym);
      if (!k) break;
      in.SetKey(*k, down);
      if (*k == Key::F11 && down) ToggleFullscreen();
      break;
    }
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;  // fingers arrive as finger events
      in.MovePointer(
          WindowPointsToPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      in.SetPointer(
          WindowPointsToPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y)),
          e.type == SDL_MOUSEBUTTONDOWN);
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: {
      // Finger positions are fractions of the window.
      const Vec2 px{e.tfinger.x * static_cast<float>(Screen::WindowWidth()),
                    e.tfinger.y * static_cast<float>(Screen::WindowHeight())};
      // Every finger may steer (input.h); the halves are the view's.
      const Input::Side side =
          Screen::WindowToView(px).x < static_cast<float>(Screen::Width()) * 0.5f
              ? Input::Side::Left
              : Input::Side::Right;
      in.SetFinger(e.tfinger.fingerId, px, side, e.type != SDL_FINGERUP);
      // The first finger down is the pointer until it lifts; other fingers are ignored.
      if (e.type == SDL_FINGERDOWN && !fingerActive_) {
        fingerActive_ = true;
        finger_ = e.tfinger.fingerId;
      }
      if (!fingerActive_ || e.tfinger.fingerId != finger_) break;
      if (e.type == SDL_FINGERMOTION) {
        in.MovePointer(px);
      } else {
        in.SetPointer(px, e.type == SDL_FINGERDOWN);
        if (e.type == SDL_FINGERUP) fingerActive_ = false;
      }
      break;
    }
    case SDL_CONTROLLERDEVICEADDED:
      if (sdlSubsystems_ & SDL_INIT_GAMECONTROLLER) OpenController(e.cdevice.which);
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      for (auto it = controllers_.begin(); it != controllers_.end(); ++it) {
        auto* pad = static_cast<SDL_GameController*>(*it);
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) == e.cdevice.which) {
          SDL_GameControllerClose(pad);
          controllers_.erase(it);
          in.SetPadTilt(0);
          break;
        }
      }
      break;
    case SDL_CONTROLLERAXISMOTION:
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) {
        float x = std::clamp(static_cast<float>(e.caxis.value) / 32767.0f, -1.0f, 1.0f);
        if (std::fabs(x) < kStickDeadZone) x = 0;
        in.SetPadTilt(x);
      }
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
      if (e.cbutton.button == SDL_CONTROLLER_BUTTON_A) in.SetKey(Key::Space, down);
      if (e.cbutton.button == SDL_CONTROLLER_BUTTON_START) in.SetKey(Key::Escape, down);
      break;
    }
    case SDL_DROPFILE:
      if (e.drop.file) {
        dropped_.emplace_back(e.drop.file);
        SDL_free(e.drop.file);
      }
      break;
    case SDL_SENSORUPDATE: {
      if (!sensor_ || e.sensor.which != SDL_SensorGetInstanceID(static_cast<SDL_Sensor*>(sensor_)))
        break;
      in.SetSensorAcceleration(
          SensorToAcceleration({e.sensor.data[0], e.sensor.data[1], e.sensor.data[2]}));
      break;
    }
    default:
      break;
  }
}

std::vector<std::string> Display::TakeDroppedFiles() {
  std::vector<std::string> files;
  files.swap(dropped_);
  return files;
}

Vec3 Display::SensorToAcceleration(Vec3 a) {
  // The minus turns the sensor's upward push into the direction of gravity: 9.80665 on an axis
  // becomes -1, and -4.903 becomes about 0.5.
  const float k = -1.0f / SDL_STANDARD_GRAVITY;
  return {a.x * k, a.y * k, a.z * k};
}

// --- drawing --------------------------------------------------------------------------

void Display::DrawFrame() {
  // Must come first, since the view and the bars below are worked out from the Screen size.
  UpdateScreenSize();
  const ViewRect view = Screen::View();
  const Camera* cam = Camera::MainOf(engine_);
  Color bg = cam ? cam->backgroundColor : Color{0, 0, 0, 1};
  bg.a = 1;
  const bool bars = view.x != 0 || view.y != 0 || view.w != Screen::WindowWidth() ||
                    view.h != Screen::WindowHeight();
  // With bars, the whole target takes the side colour and the view is filled with the background
  // afterwards. Without them, one clear in the background colour does both jobs.
  const Color clear = bars ? SideColor() : bg;
  renderer2d_->ClearTarget(clear);
  renderer2d_->SetViewport(view.x, view.y, view.w, view.h);
  renderer2d_->BeginFrame(view.w, view.h);
  if (bars)
    renderer2d_->FillRect({0, 0, static_cast<float>(view.w), static_cast<float>(view.h)}, bg);
  // Without a camera no world renderer draws, but the overlays below still do. They come last so
  // that they lie on top of the world.
  if (cam)
    for (WorldRenderer* r : WorldRenderer::DrawList(engine_)) r->Draw(*renderer2d_, *cam);
  DrawOverlays(*renderer2d_);
  renderer2d_->EndFrame();
}

namespace {
double g_holdUntil = -1.0;  // unscaled time
}  // namespace

void HoldPicture(float seconds) {
  if (!(seconds > 0)) return;
  const double until = Engine::Current().GetTime().unscaledTime + seconds;
  g_holdUntil = std::max(g_holdUntil, until);
}

void Display::RumblePads(float strength, int milliseconds) {
  const float s = std::clamp(strength, 0.0f, 1.0f);
  const auto ms = static_cast<Uint32>(std::clamp(milliseconds, 0, 1000));
  const auto level = static_cast<Uint16>(s * 65535.0f);
  for (void* p : controllers_)
    SDL_GameControllerRumble(static_cast<SDL_GameController*>(p), level, level, ms);
}

void Display::OnDraw(Engine& engine) {
  if (!config_.drawEveryFrame) return;
  if (!mustDraw_ && engine.GetTime().unscaledTime < g_holdUntil) {
    ++skippedFrames_;
    return;
  }
  // The whole frame is recorded first: its replay leaves out what opaque art hides.
  renderer2d_->SetRecording(true);
  DrawFrame();
  renderer2d_->SetRecording(false);
  if (config_.skipUnchangedFrames) {
    const uint64_t digest = renderer2d_->RecordedDigest();
    if (!mustDraw_ && digest == shownDigest_) {
      ++skippedFrames_;
      return;
    }
    shownDigest_ = digest;
    mustDraw_ = false;
  }
  renderer2d_->ReplayRecording();
  ++drawnFrames_;
  if (window_) {
    SDL_RenderPresent(renderer_);
  } else {
    SDL_RenderFlush(renderer_);
  }
}

Color Display::SideColor() const {
  // A chosen colour is returned as it is, without shading.
  if (sideColor_) return *sideColor_;
  const Camera* cam = Camera::MainOf(engine_);
  if (!cam) return {0, 0, 0, 1};
  constexpr float kShade = 0.82f;
  const Color bg = cam->backgroundColor;
  // Clamped before shading, so a channel of 1.5 gives 0.82 and not 1.23. The default background
  // (0.19, 0.30, 0.47) gives about (0.16, 0.25, 0.39).
  return {Clamp01(bg.r) * kShade, Clamp01(bg.g) * kShade, Clamp01(bg.b) * kShade, 1};
}

// Replays without regard to the digest and leaves the frame counters and shownDigest_ alone, so a
// capture does not affect which frames OnDraw skips.
Image Display::Capture() {
  renderer2d_->SetRecording(true);
  DrawFrame();
  renderer2d_->SetRecording(false);
  renderer2d_->ReplayRecording();
  const int w = Screen::WindowWidth(), h = Screen::WindowHeight();
  Image img;
  if (w <= 0 || h <= 0) return img;
  img.width = w;
  img.height = h;
  img.rgba.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  // The whole target, bars included: what the player sees.
  SDL_RenderSetViewport(renderer_, nullptr);
  SDL_RenderSetClipRect(renderer_, nullptr);
  // RGBA32 means the bytes R, G, B, A in memory on any byte order, and a pitch of w * 4 leaves no
  // padding. Image::At relies on both.
  if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, img.rgba.data(),
                           w * 4) != 0) {
    Log::Error(std::string("cannot read the drawn picture: ") + SDL_GetError());
    // Returns an empty picture rather than the sized but unfilled one, so that callers can tell
    // the failure by Empty().
    return {};
  }
  return img;
}

bool Display::SaveScreenshot(const std::string& path) {
  Image img = Capture();
  if (img.Empty()) {
    Log::Error("cannot write screenshot '" + Excerpt(path) + "': nothing was drawn");
    return false;
  }
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(img.rgba.data(), img.width, img.height, 32,
                                                      img.width * 4, SDL_PIXELFORMAT_RGBA32);
  const bool ok = s && IMG_SavePNG(s, path.c_str()) == 0;
  if (!ok) Log::Error("cannot write screenshot '" + Excerpt(path) + "': " + Excerpt(IMG_GetError()));
  if (s) SDL_FreeSurface(s);
  if (ok) Log::Info("screenshot written to " + Excerpt(path));
  return ok;
}

}  // namespace platform
