// Measuring tool: how well each theme's platforms stand out from its backdrop, as a
// luminance contrast ratio (WCAG 2 relative luminance, (L1 + 0.05) / (L2 + 0.05)).
//
//   nc_theme_contrast [--assets DIR] [--theme NAME]... [--heights H,H,...] [--shots DIR]
//
// For each theme (all seven by default) it loads the game scene headless at 540 x 960,
// keeps only the backdrop drawn (the theme's background pieces and parallax layers),
// shows the backdrop as at each height (the theme's BackdropProgression, when it has
// one), and draws every platform template of the theme alone on it at twelve places
// across the view, with the game's own renderer and SVG rasteriser. A platform's body is
// the pixels its drawing changes, less a pixel of edge all round and the outline colour;
// the backdrop around it is the backdrop-only picture in its box widened by 0.2 units.
// Each line gives a platform's body luminance (its mean over the places), the backdrop's
// at the place where the ratio is lowest, that lowest ratio and the place (units from the
// view's centre); the aim is 3 or more everywhere.
//
// The background column is the one of the run's start (its starting piece and the first
// grown piece) at every height: the column's pieces repeat the same art further up, and
// what changes with height is the progression.
//
// --shots DIR also writes each theme's backdrop-only picture at each height
// (DIR/<theme>_<h>.png) and the picture of every place below 3:1 (..._low_<platform>_<x>_<y>.png).

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/game_types.h"
#include "level/backdrop_progression.h"
#include "level/bg_maker.h"
#include "level/parallax.h"
#include "level/platform.h"
#include "level/show_active_lvl.h"
#include "meta/game_scenes_manager.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/render/camera.h"
#include "platform/render/display.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene_object.h"
#include "platform/store/memory_store.h"
#include "platform/store/store.h"
#include "scenes/register.h"

namespace {
using namespace platform;

constexpr int kWidth = 540;
constexpr int kHeight = 960;
constexpr float kRingUnits = 0.2f;

double Linear(uint8_t c) {
  const double s = c / 255.0;
  return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
}
double Luminance(const uint8_t* p) {
  return 0.2126 * Linear(p[0]) + 0.7152 * Linear(p[1]) + 0.0722 * Linear(p[2]);
}
double Ratio(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

template <class T>
void Collect(SceneObject& o, std::vector<T*>& out) {
  for (T* c : o.GetComponents<T>()) out.push_back(c);
  for (SceneObject* child : o.Children()) Collect(*child, out);
}
template <class T>
std::vector<T*> All(Engine& e) {
  std::vector<T*> out;
  for (SceneObject* root : e.Roots()) Collect(*root, out);
  return out;
}

bool UnderBackdrop(const SceneObject& o) {
  for (const SceneObject* p = &o; p; p = p->Parent())
    if (p->GetComponent<BgInitial>() || p->GetComponent<ParallaxBackground>() ||
        p->GetComponent<BgWall>())  // a static piece rides under the camera
      return true;
  return false;
}
bool Under(const SceneObject& o, const SceneObject& ancestor) {
  for (const SceneObject* p = &o; p; p = p->Parent())
    if (p == &ancestor) return true;
  return false;
}

struct Place {
  int x0, y0, x1, y1;  // the platform's changed pixels' box
  double body = 0;
  double back = 0;
  bool seen = false;
};

// The platform's body and the backdrop around it, from the backdrop-only picture `b` and
// the one with the platform `c`.
Place Measure(const Image& b, const Image& c, int cx, int cy, int reach, int ring) {
  Place p{kWidth, kHeight, -1, -1};
  const int x0 = std::max(0, cx - reach), x1 = std::min(b.width - 1, cx + reach);
  const int y0 = std::max(0, cy - reach), y1 = std::min(b.height - 1, cy + reach);
  auto px = [](const Image& im, int x, int y) { return &im.rgba[(size_t(y) * im.width + x) * 4]; };
  auto changed = [&](int x, int y) {
    if (x < 0 || y < 0 || x >= b.width || y >= b.height) return false;
    const uint8_t* a = px(b, x, y);
    const uint8_t* d = px(c, x, y);
    return std::abs(a[0] - d[0]) + std::abs(a[1] - d[1]) + std::abs(a[2] - d[2]) > 12;
  };
  double sum = 0;
  long n = 0;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      if (!changed(x, y)) continue;
      p.x0 = std::min(p.x0, x), p.x1 = std::max(p.x1, x);
      p.y0 = std::min(p.y0, y), p.y1 = std::max(p.y1, y);
      bool inner = true;
      for (int dy = -1; dy <= 1 && inner; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
          if (!changed(x + dx, y + dy)) inner = false;
      if (!inner) continue;
      const uint8_t* q = px(c, x, y);
      // The outline (#3a2a4a) is the line round the body, not the body.
      if (std::abs(q[0] - 0x3a) + std::abs(q[1] - 0x2a) + std::abs(q[2] - 0x4a) < 48) continue;
      sum += Luminance(q);
      ++n;
    }
  if (n == 0) return p;
  p.body = sum / n;
  double bsum = 0;
  long bn = 0;
  for (int y = std::max(0, p.y0 - ring); y <= std::min(b.height - 1, p.y1 + ring); ++y)
    for (int x = std::max(0, p.x0 - ring); x <= std::min(b.width - 1, p.x1 + ring); ++x) {
      bsum += Luminance(px(b, x, y));
      ++bn;
    }
  p.back = bsum / bn;
  p.seen = true;
  return p;
}

struct Options {
  std::string assets = NC_DEFAULT_ASSETS;
  std::vector<SceneName> themes;
  std::vector<float> heights{0, 150, 300};
  std::string shots;
};

int MeasureTheme(const Options& opt, SceneName theme, int& failures) {
  MemoryStore store;
  Store::ScopedCurrent scoped{store};
  SeedPolicy::Fix(7);
  GameScenesManager::themeOfThisLaunch = theme;
  Engine engine(EngineConfig{opt.assets, 1.0f / 60.0f});
  DisplayConfig dc;
  dc.headless = true;
  dc.width = kWidth;
  dc.height = kHeight;
  std::string error;
  std::unique_ptr<Display> display = Display::Create(engine, dc, &error);
  if (!display || !engine.LoadSceneNow("Game")) {
    std::fprintf(stderr, "nc_theme_contrast: cannot open the game scene: %s\n", error.c_str());
    return 1;
  }
  engine.RemoveFrameListener(display.get());
  engine.Frame();  // every component started: the progression has taken its colours

  // Only the backdrop stays drawn: every other world renderer and every overlay (the
  // interface, hints, particles) is switched off, again before each picture, since some
  // come and go by themselves.
  const auto hideAllButBackdrop = [&engine] {
    for (WorldRenderer* r : WorldRenderer::DrawList(engine))
      if (!UnderBackdrop(r->Object())) r->SetEnabled(false);
    for (Component* c : All<Component>(engine))
      if (dynamic_cast<OverlayDrawer*>(c)) c->SetEnabled(false);
  };
  hideAllButBackdrop();

  PlatformsInitial* set = nullptr;
  for (PlatformsInitial* p : All<PlatformsInitial>(engine))
    if (p->IsActiveAndEnabled() && p->sceneName == theme) set = p;
  if (!set) {
    std::fprintf(stderr, "nc_theme_contrast: %s has no platform set in play\n",
                 std::string(NameOf(theme)).c_str());
    return 1;
  }
  BackdropProgression* progression = nullptr;
  for (BackdropProgression* b : All<BackdropProgression>(engine))
    if (b->IsActiveAndEnabled()) progression = b;

  const Camera* camera = Camera::Main();
  const float camY = camera->Object().Position().y;
  const float unitPx = kHeight / 10.0f;  // the reference view is 10 units tall
  const float xs[] = {-1.6f, 0.0f, 1.6f};
  const float ys[] = {-4.2f, -1.7f, 0.8f, 3.3f};  // relative to the camera

  for (float h : opt.heights) {
    if (progression) progression->ApplyAt(h);
    hideAllButBackdrop();
    const Image b = display->Capture();
    if (!opt.shots.empty()) {
      char name[64];
      std::snprintf(name, sizeof name, "/%s_%03d.png", std::string(NameOf(theme)).c_str(),
                    static_cast<int>(h));
      display->SaveScreenshot(opt.shots + name);
    }
    // The camera's position is the view's centre on a 9:16 view.
    for (const PlatformWrap& wrap : set->platforms) {
      if (!wrap.platform) continue;
      double worst = 1e9, worstBack = 0, bodySum = 0;
      float worstX = 0, worstY = 0;
      int places = 0;
      for (float x : xs)
        for (float y : ys) {
          SceneObject* o = engine.Instantiate(*wrap.platform.tpl, {x, camY + y, 0});
          const Platform* plat = o->GetComponent<Platform>();
          const SceneObject* visible = plat && plat->visiblePlatform ? plat->visiblePlatform.Get() : o;
          hideAllButBackdrop();
          std::vector<WorldRenderer*> rs;
          Collect(*o, rs);
          for (WorldRenderer* r : rs) r->SetEnabled(Under(r->Object(), *visible));
          const Image c = display->Capture();
          const int cx = static_cast<int>(kWidth / 2 + x * unitPx);
          const int cy = static_cast<int>(kHeight / 2 - y * unitPx);
          const Place p = Measure(b, c, cx, cy, static_cast<int>(1.2f * unitPx),
                                  static_cast<int>(kRingUnits * unitPx));
          if (p.seen && Ratio(p.body, p.back) < 3.0 && !opt.shots.empty()) {
            char name[160];
            std::snprintf(name, sizeof name, "/%s_%03d_low_%s_%+.1f_%+.1f.png",
                          std::string(NameOf(theme)).c_str(), static_cast<int>(h),
                          o->Name().c_str(), x, y);
            display->SaveScreenshot(opt.shots + name);
          }
          o->SetActive(false);
          engine.Destroy(o);
          if (!p.seen) continue;
          ++places;
          bodySum += p.body;
          const double r = Ratio(p.body, p.back);
          if (r < worst) worst = r, worstBack = p.back, worstX = x, worstY = y;
        }
      const std::string tpl = wrap.platform.tpl->Path();
      if (places == 0) {
        std::printf("%-12s %4.0f  %-34s  not seen\n", std::string(NameOf(theme)).c_str(), h,
                    tpl.c_str());
        continue;
      }
      const bool ok = worst >= 3.0;
      if (!ok) ++failures;
      std::printf("%-12s %4.0f  %-34s  body %.3f  backdrop %.3f  lowest %.2f:1 at (%4.1f, %4.1f)  %s\n",
                  std::string(NameOf(theme)).c_str(), h, tpl.c_str(), bodySum / places, worstBack,
                  worst, worstX, worstY, ok ? "ok" : "LOW");
    }
    engine.Frame(0);  // the measured copies go
  }
  GameScenesManager::themeOfThisLaunch.reset();
  return 0;
}

std::vector<float> ParseHeights(const char* s) {
  std::vector<float> out;
  const char* p = s;
  while (*p) {
    char* end = nullptr;
    const float v = std::strtof(p, &end);
    if (end == p) return {};
    out.push_back(v);
    p = *end == ',' ? end + 1 : end;
    if (*end && *end != ',') return {};
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  Options opt;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool hasValue = i + 1 < argc;
    if (a == "--assets" && hasValue) {
      opt.assets = argv[++i];
    } else if (a == "--theme" && hasValue) {
      SceneName t{};
      if (!ParseEnum(argv[++i], t) || !IsTheme(t)) {
        std::fprintf(stderr, "nc_theme_contrast: '%s' is not a theme\n", argv[i]);
        return 2;
      }
      opt.themes.push_back(t);
    } else if (a == "--heights" && hasValue) {
      opt.heights = ParseHeights(argv[++i]);
      if (opt.heights.empty()) {
        std::fprintf(stderr, "nc_theme_contrast: '%s' is not a list of heights\n", argv[i]);
        return 2;
      }
    } else if (a == "--shots" && hasValue) {
      opt.shots = argv[++i];
    } else {
      std::fprintf(stderr,
                   "usage: nc_theme_contrast [--assets DIR] [--theme NAME]... "
                   "[--heights H,H,...] [--shots DIR]\n");
      return 2;
    }
  }
  if (opt.themes.empty())
    opt.themes.assign(std::begin(kThemes), std::end(kThemes));
  Log::SetQuiet(true);
  scenes::RegisterSceneComponents();
  int failures = 0;
  for (SceneName t : opt.themes)
    if (MeasureTheme(opt, t, failures) != 0) return 1;
  std::printf("%d platform(s) below 3:1\n", failures);
  return 0;
}
