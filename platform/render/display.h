#pragma once
// The Display: the game's window (or an offscreen target) and the frame listener that
// feeds input into the engine and draws the scene.
//
// Windowed: an SDL window titled "Nana Climb", 540 x 960 points by default, resizable,
// HiDPI aware (it draws in drawable pixels), F11 toggles desktop fullscreen. The renderer
// is chosen by DisplayConfig::renderer (renderer_choice.h): by default the GPU's, or SDL's
// software renderer on the window's own surface where the GPU driver is a software
// rasteriser that costs more per frame; the log says which and why. Presents with vsync
// where asked and the driver offers it (the app paces its frames by it, or by the clock
// where it does not wait); the software renderer's present never waits.
// Headless: an offscreen surface of the configured size drawn by SDL's software
// renderer. It needs no video driver, so it works with no display and cannot pick up a
// GPU-emulating driver behind the software renderer.
//
// Input (OnInput, each frame): SDL events go into the engine's Input: keys A, D, Space,
// Escape, Enter, the arrows and F11; the mouse and the first finger as the pointer in
// window pixels, and every finger for touch steering (Input::SetFinger); a game pad's left stick x as the pad tilt (its A button as Space, Start
// as Escape); the accelerometer sensor, where one exists, as the acceleration in g in
// the engine's convention (a phone lying flat reads (0, 0, -1)). Closing the window
// requests quit (system.h). Focus and minimising are reported to WindowObservers; a
// window hidden (a browser tab in the background) is reported as a focus loss.
//
// Drawing (OnDraw, each frame; see skipUnchangedFrames): the window is cleared to the side colour, the view to
// the main camera's background colour, then world renderers and overlay drawers draw
// (renderer2d.h), then the frame is shown. The side colour, where the window is wider
// (or taller) than the play area, is the scene's backdrop: the main camera's background
// colour a little darker, so the play area's edges read, unless SetSideColor chose one. A
// dimming over the whole view dims the bars alike (Renderer2D::FillRect).
//
// The Display keeps screen.h up to date with the drawable size. The last Display created
// and still open is Display::Active().

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/math.h"
#include "platform/render/renderer2d.h"
#include "platform/render/renderer_choice.h"

struct SDL_Renderer;
struct SDL_Window;
struct SDL_Surface;
union SDL_Event;

namespace platform {

struct DisplayConfig {
  bool headless = false;
  // Window size in points, or the offscreen size in pixels.
  int width = 540;
  int height = 960;
  std::string title = "Nana Climb";
  // Folder of art and fonts; empty means the engine's assets folder.
  std::string assetsDir;
  // Windowed only: which renderer draws (renderer_choice.h).
  RendererChoice renderer = RendererChoice::kAuto;
  // False: OnDraw draws nothing (a headless run that only needs its final screenshot
  // saves the drawing time); Capture and SaveScreenshot still draw.
  bool drawEveryFrame = true;
  // True: a frame that would draw exactly what is already shown is not drawn or shown
  // (an idle menu costs next to nothing). Each frame's drawing is recorded first and
  // replayed only when it differs from the last shown one, or when the window must be
  // painted again (shown, exposed, resized). The app turns it on for windows.
  bool skipUnchangedFrames = false;
  // Windowed only: present with vsync where the driver offers it (PresentsWithVsync).
  bool vsync = false;
};

// Window state changes the game reacts to (pause on focus loss, for instance). An
// observer removes itself when destroyed.
class WindowObserver {
 public:
  virtual ~WindowObserver();
  virtual void OnFocusLost() {}
  virtual void OnFocusGained() {}
  virtual void OnMinimized() {}
  virtual void OnRestored() {}
};
// Process-wide list; adding twice keeps one entry; safe to change from a callback.
void AddWindowObserver(WindowObserver* observer);
void RemoveWindowObserver(WindowObserver* observer);

// A freeze-frame: every Display keeps showing the picture it shows now, drawing nothing
// new, for `seconds` of unscaled time from the current engine's clock (a later call
// with a later end extends it). The game runs on meanwhile; only the picture stands.
// A window that must be painted again (exposed, resized) is still drawn, and Capture
// always draws.
void HoldPicture(float seconds);

// An RGBA picture, 8 bits per channel, rows top to bottom.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
  bool Empty() const { return width <= 0 || height <= 0; }
  // The pixel at (x, y) as a colour in 0..1; transparent black outside the picture.
  Color At(int x, int y) const;
};

class Display final : public FrameListener {
 public:
  // Opens the window or offscreen target and registers with `engine` as a frame
  // listener; destroy the Display before its engine. Null, with the reason in `error` (and an error
  // line in the log), when SDL cannot open it, e.g. a window without a display.
  static std::unique_ptr<Display> Create(Engine& engine, const DisplayConfig& config,
                                         std::string* error = nullptr);
  ~Display() override;
  Display(const Display&) = delete;
  Display& operator=(const Display&) = delete;

  static Display* Active();

  bool Headless() const { return headless_; }
  Engine& GetEngine() const { return engine_; }
  Renderer2D& Renderer() { return *renderer2d_; }

  // Colour of the bars beside (or above and below) the view: the one set, else the
  // main camera's background a little darker (black without a camera).
  void SetSideColor(Color c) { sideColor_ = c; }
  Color SideColor() const;

  // Windowed: desktop fullscreen on / off. Headless: no effect.
  void ToggleFullscreen();
  bool Fullscreen() const;
  // Windowed: asks for a new window size in points. Headless: a new offscreen size in
  // pixels, at once. Sizes below 1 are refused (false).
  bool Resize(int width, int height);

  // Draws the current scene now (without showing it) and returns what the window shows,
  // the bars beside the play area included: an image of the window's (or the offscreen
  // target's) size in pixels.
  Image Capture();
  // Captures and writes a PNG; false, with an error line naming the path, on failure.
  bool SaveScreenshot(const std::string& path);

  // --- FrameListener ---
  void OnInput(Engine& engine) override;
  void OnDraw(Engine& engine) override;

  // Whether the renderer presents with vsync (asked for and offered by the driver).
  bool PresentsWithVsync() const { return vsync_; }
  // Turns waiting for vsync off (or on again, where the driver offers it): the app's
  // pacer turns it off where it waits at a rate other than the display's.
  void SetVsync(bool on);
  // Whether SDL's software renderer draws (always so headless).
  bool SoftwareRenderer() const { return software_; }
  // The renderer that draws and why it was chosen, as the log line said it:
  // "software (auto: OpenGL is 'llvmpipe ...', a software rasteriser; ...)".
  const std::string& RendererDescription() const { return rendererDescription_; }
  // The refresh rate of the display the window is on, in Hz; 0 when unknown or headless.
  int RefreshRate();

  // Rumbles every connected game pad that has a motor: strength 0..1 for `milliseconds`
  // (both clamped); nothing without one.
  void RumblePads(float strength, int milliseconds);

  // Frames drawn and shown by OnDraw, and frames it left out as unchanged.
  uint64_t DrawnFrames() const { return drawnFrames_; }
  uint64_t SkippedFrames() const { return skippedFrames_; }

  // Handles one SDL event as the event pump would (tests feed events through it).
  void HandleEvent(const SDL_Event& event);

  // The paths of the files dropped on the window since the last call, in the order they
  // came. The pump only keeps them: what a file means is the taker's affair.
  std::vector<std::string> TakeDroppedFiles();

  // An accelerometer reading from SDL (m/s^2, the push against gravity: +z when lying
  // face up) as the engine's acceleration (the direction of gravity in g).
  static Vec3 SensorToAcceleration(Vec3 metresPerSecondSquared);

 private:
  Display(Engine& engine, const DisplayConfig& config);
  bool Open(std::string* error);
  // Windowed: makes renderer_ as config_.renderer asks, and says why in the log.
  bool OpenRenderer(std::string* error);
  SDL_Renderer* CreateWindowRenderer(bool software) const;
  void UpdateScreenSize();
  void DrawFrame();
  void OpenController(int deviceIndex);
  void CloseControllers();
  void OpenSensor();
  Vec2 WindowPointsToPixels(float x, float y) const;

  Engine& engine_;
  DisplayConfig config_;
  bool headless_;
  uint32_t sdlSubsystems_ = 0;
  SDL_Window* window_ = nullptr;
  SDL_Surface* surface_ = nullptr;  // headless target
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<Renderer2D> renderer2d_;
  std::optional<Color> sideColor_;
  std::vector<void*> controllers_;  // SDL_GameController*
  std::vector<std::string> dropped_;
  void* sensor_ = nullptr;          // SDL_Sensor*
  bool mustDraw_ = true;  // the window's content was lost or never drawn
  bool vsync_ = false;
  bool software_ = false;
  std::string rendererDescription_;
  std::optional<int> refreshHz_;  // asked again when the window moves
  uint64_t shownDigest_ = 0;
  uint64_t drawnFrames_ = 0;
  uint64_t skippedFrames_ = 0;
  bool fingerActive_ = false;
  int64_t finger_ = 0;  // SDL_FingerID of the finger acting as the pointer
};

}  // namespace platform
