#include "level/show_active_lvl.h"

#include "level/platform_maker.h"
#include "obstacles/obstacles_manager.h"
#include "meta/game_scenes_manager.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/scene_object.h"

void BgInitial::DeclareFields(platform::FieldList<BgInitial>& f) {
  f.Add("sceneName", &BgInitial::sceneName);
  f.Add("bgWallsInited", &BgInitial::bgWallsInited);
  f.Add("bgWallsPrefabs", &BgInitial::bgWallsPrefabs);
  f.Add("isStatic", &BgInitial::isStatic);
}

void PlatformsInitial::DeclareFields(platform::FieldList<PlatformsInitial>& f) {
  f.Add("sceneName", &PlatformsInitial::sceneName);
  f.Add("platforms", &PlatformsInitial::platforms);
}

void ObstacleInitial::DeclareFields(platform::FieldList<ObstacleInitial>& f) {
  f.Add("sceneName", &ObstacleInitial::sceneName);
  f.Add("allObstacles", &ObstacleInitial::allObstacles);
}

void BoostersInitial::DeclareFields(platform::FieldList<BoostersInitial>& f) {
  f.Add("sceneName", &BoostersInitial::sceneName);
  f.Add("boosters", &BoostersInitial::boosters);
}

void ShowActiveLvl::DeclareFields(platform::FieldList<ShowActiveLvl>& f) {
  f.Add("cam", &ShowActiveLvl::cam);
  f.Add("bgMaker", &ShowActiveLvl::bgMaker);
  f.Add("allBgVariants", &ShowActiveLvl::allBgVariants);
  f.Add("allParallaxVariants", &ShowActiveLvl::allParallaxVariants);
  f.Add("platformMaker", &ShowActiveLvl::platformMaker);
  f.Add("allPlatforms", &ShowActiveLvl::allPlatforms);
  f.Add("obstaclesManager", &ShowActiveLvl::obstaclesManager);
  f.Add("allObstacles", &ShowActiveLvl::allObstacles);
  f.Add("boosterManager", &ShowActiveLvl::boosterManager);
  f.Add("allBoosters", &ShowActiveLvl::allBoosters);
}

namespace {

template <class H>
bool HasEntryFor(const std::vector<platform::Handle<H>>& list, SceneName theme) {
  for (const auto& h : list)
    if (h && h->sceneName == theme) return true;
  return false;
}

}  // namespace

void ShowActiveLvl::OnCreate() {
  // Must come first: the steps below compare their holders with this value.
  activeSceneName = GameScenesManager::GetChoosedScene();
  // The parallax start offsets are drawn from this load's shared source, which the
  // generator makes when it is created: make sure it exists whatever the file order.
  if (platformMaker) platformMaker->PrepareRandom();
  PrepareBgMaker();
  PrepareParallax();
  PreparePlatforms();
  PrepareObstacles();
  PrepareBoosters();
}

template <class H>
SceneName ShowActiveLvl::ThemeFor(const std::vector<platform::Handle<H>>& list,
                                  const char* field) const {
  if (list.empty() || HasEntryFor(list, activeSceneName)) return activeSceneName;
  platform::Log::Error("ShowActiveLvl on '" + platform::Excerpt(Object().Path()) + "': " + field +
                       " has no entry for the theme " + std::string(NameOf(activeSceneName)) +
                       "; using the " + std::string(NameOf(kFallbackTheme)) + " one");
  return kFallbackTheme;
}

// Picks one holder and switches off those of other themes. If the fallback theme has no entry
// either, the result is null, each live holder is switched off and the callers leave their targets
// as they were.
template <class H>
H* ShowActiveLvl::Choose(std::vector<platform::Handle<H>>& list, const char* field) {
  const SceneName theme = ThemeFor(list, field);
  H* chosen = nullptr;
  for (auto& h : list) {
    if (!h || h->sceneName != theme) continue;
    chosen = h.Get();
  }
  // Compares themes, not the chosen holder, so a second holder of the same theme stays active
  // although its set is not used.
  for (auto& h : list)
    if (h && h->sceneName != theme) h->Object().SetActive(false);
  return chosen;
}

void ShowActiveLvl::PrepareBgMaker() {
  BgInitial* bg = Choose(allBgVariants, "allBgVariants");
  if (!bg) return;
  if (bg->isStatic) {
    // A fixed background needs no scrolling, so the maker is destroyed and the placed pieces are
    // attached to the camera. They keep their world position at that moment and then move with the
    // view.
    if (bgMaker) GetEngine().Destroy(bgMaker.Get());
    if (cam)
      for (auto& wall : bg->bgWallsInited)
        if (wall) wall->Object().SetParent(&cam->Object(), /*keepWorld=*/true);
    return;
  }
  if (!bgMaker) return;
  // Both sets are handed over before the maker starts, replacing what the scene gave it.
  bgMaker->initedWalls = bg->bgWallsInited;
  bgMaker->BgWallPrefabs = bg->bgWallsPrefabs;
}

void ShowActiveLvl::PrepareParallax() {
  const SceneName theme = ThemeFor(allParallaxVariants, "allParallaxVariants");
  for (auto& p : allParallaxVariants) {
    if (!p) continue;
    if (p->sceneName != theme) {
      p->Object().SetActive(false);
      continue;
    }
    // Switched on explicitly, so a background saved as inactive in the scene still shows; the
    // holders handled by Choose are not switched on.
    p->Object().SetActive(true);
    // A random number stands in for a camera movement, so each layer starts at its own offset: a
    // factor of 0.5 and a draw of 0.4 give 0.2. Later camera movement adds to it.
    for (auto& layer : p->parallaxLayers)
      if (layer) layer->Move(static_cast<float>(PlatformMaker::Random().NextDouble()));
  }
}

void ShowActiveLvl::PreparePlatforms() {
  // The assignment replaces the generator's whole list, and the holder keeps its own copy. Without
  // a chosen holder the generator's list stays as the scene set it.
  if (PlatformsInitial* chosen = Choose(allPlatforms, "allPlatforms"))
    if (platformMaker) platformMaker->platforms = chosen->platforms;
}

void ShowActiveLvl::PrepareObstacles() {
  if (ObstacleInitial* chosen = Choose(allObstacles, "allObstacles"))
    if (obstaclesManager) obstaclesManager->allObstacles = chosen->allObstacles;
}

void ShowActiveLvl::PrepareBoosters() {
  if (BoostersInitial* chosen = Choose(allBoosters, "allBoosters"))
    if (boosterManager) boosterManager->boosters = chosen->boosters;
}
