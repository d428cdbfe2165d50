#pragma once
// Level themes. The game scene holds the pieces of every theme side by side, each set in
// a holder that names its theme; when the scene is created ShowActiveLvl keeps the active
// theme's pieces, switches the others off, and hands the theme's sets to the generator,
// the obstacle and booster managers and the background maker. The theme is read once:
// a change in the shop takes effect at the next load of the game scene.
#include <vector>

#include "boosters/booster_manager.h"
#include "core/game_types.h"
#include "level/bg_maker.h"
#include "level/parallax.h"
#include "level/platform.h"
#include "platform/component.h"
#include "platform/content.h"
#include "platform/handle.h"
#include "platform/render/camera.h"

class ObstaclesManager;
class PlatformMaker;

// A theme's background: the pieces already placed for it (lowest first), the templates
// of further pieces, and whether it stays fixed to the view instead of scrolling.
class BgInitial : public platform::Component {
 public:
  SceneName sceneName = SceneName::Game;
  std::vector<platform::Handle<BgWall>> bgWallsInited;
  std::vector<platform::TemplateRef> bgWallsPrefabs;
  bool isStatic = false;
  static void DeclareFields(platform::FieldList<BgInitial>& f);
};

// A theme's platform templates.
class PlatformsInitial : public platform::Component {
 public:
  SceneName sceneName = SceneName::Game;
  std::vector<PlatformWrap> platforms;
  static void DeclareFields(platform::FieldList<PlatformsInitial>& f);
};

// A theme's obstacle templates.
class ObstacleInitial : public platform::Component {
 public:
  SceneName sceneName = SceneName::Game;
  std::vector<PlatformWrap> allObstacles;
  static void DeclareFields(platform::FieldList<ObstacleInitial>& f);
};

// A theme's booster templates.
class BoostersInitial : public platform::Component {
 public:
  SceneName sceneName = SceneName::Game;
  std::vector<BoosterWrap> boosters;
  static void DeclareFields(platform::FieldList<BoostersInitial>& f);
};

class ShowActiveLvl : public platform::Component {
 public:
  // The theme whose entry a holder list gives when it has none for the active theme (a
  // fault of the scene's content, logged with the list's name): the theme of a fresh
  // install. Each list falls back on its own, so a theme missing one kind still plays its
  // other kinds rather than running with an empty list.
  static constexpr SceneName kFallbackTheme = SceneName::Hospital;

  platform::Handle<platform::Camera> cam;
  platform::Handle<BgMaker> bgMaker;
  std::vector<platform::Handle<BgInitial>> allBgVariants;
  std::vector<platform::Handle<ParallaxBackground>> allParallaxVariants;
  platform::Handle<PlatformMaker> platformMaker;
  std::vector<platform::Handle<PlatformsInitial>> allPlatforms;
  platform::Handle<ObstaclesManager> obstaclesManager;
  std::vector<platform::Handle<ObstacleInitial>> allObstacles;
  platform::Handle<BoosterManager> boosterManager;
  std::vector<platform::Handle<BoostersInitial>> allBoosters;

  static void DeclareFields(platform::FieldList<ShowActiveLvl>& f);
  // Runs the whole set-up once, as the scene is created: before any component of the
  // scene starts, so the generator, the managers and the background maker start from the
  // active theme's sets.
  void OnCreate() override;

  SceneName ActiveSceneName() const { return activeSceneName; }

  void PrepareBgMaker();
  void PrepareParallax();
  void PreparePlatforms();
  void PrepareObstacles();
  void PrepareBoosters();

 private:
  // The entry of `list` for the theme ThemeFor gives (the last match wins); every other
  // entry's object is made inactive. Empty entries are skipped.
  template <class H>
  H* Choose(std::vector<platform::Handle<H>>& list, const char* field);
  // The active theme if `list` has an entry for it or is empty (a scene that leaves that
  // kind as it set it itself), else the fallback theme, logged naming `field`.
  template <class H>
  SceneName ThemeFor(const std::vector<platform::Handle<H>>& list, const char* field) const;

  SceneName activeSceneName = SceneName::Hospital;
};
