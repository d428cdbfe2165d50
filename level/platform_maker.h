#pragma once
// PlatformMaker: makes the platforms ahead of the climb. At start it makes 50 in a chain
// upward from (0, -4); each new platform lies at a random point within the reach of the
// one made before it, never lower. Whenever a platform falls out of play it is retired
// and exactly one new platform is made on top, so the chain keeps 50 platforms. The
// count of platforms made gives the difficulty level (count / 10), which admits the
// templates.
//
// The generator also owns the game's shared random source (`random`), replaced each
// time the game scene loads, and the registry of the two screen borders.
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "level/platform.h"
#include "platform/component.h"
#include "platform/content.h"
#include "platform/handle.h"
#include "platform/math.h"
#include "platform/random.h"

class BoosterManager;
class Border;
class ObstaclesManager;

class PlatformMaker : public platform::Component {
 public:
  // --- designer fields ---
  bool needInitPlatforms = true;
  platform::Handle<BoosterManager> boosterManager;
  platform::Handle<ObstaclesManager> obstaclesManager;
  // Every this many platforms (0: never) an obstacle may be made, with a chance of
  // (chanceCreatingObstacle + 1) in 100.
  int createObstaclePerPlatform = 5;
  int chanceCreatingObstacle = 50;
  // The path-clearing region put above every booster (a TriggerDestroyObstacle).
  platform::TemplateRef triggerDestroyObstacle;
  platform::TemplateRef coinPrefab;
  // Every this many platforms (0: never) a coin may be made, with a chance of
  // (chanceCreatingCoin - level + 1) in 100.
  int createCoinPerPlatform = 5;
  int chanceCreatingCoin = 60;
  std::vector<PlatformWrap> platforms;
  float jumpHeight = 1.5f;

  // --- run state ---
  // In the order made; the last is the newest and highest.
  std::vector<platform::Handle<Platform>> platformsInGame;
  int wasCreatedPlatforms = 0;

  // --- shared by the whole program ---
  // Replaced at each load of the game scene (PrepareRandomForLoad); null before the
  // first one. Code that may run outside a game scene draws through Random().
  static inline std::unique_ptr<platform::GameRandom> random;
  // Set before the game scene is reloaded for a resurrection.
  static inline bool isResurrect = false;
  // The borders of the current game scene.
  static inline std::vector<platform::Handle<Border>> borders;

  static constexpr int kStartPlatforms = 50;
  static constexpr float kRetiredLifetime = 6.0f;
  static constexpr platform::Vec3 kStartPoint{0, -4, 0};
  // Obstacles and coins lie within this distance of their platform.
  static constexpr float kPlacementRadius = 2.0f;

  static void DeclareFields(platform::FieldList<PlatformMaker>& f);

  void OnCreate() override;
  void Start() override;

  // Makes this load's shared random source, once per generator (one per load of the game
  // scene): the generator's creation calls it, and so does the theme set-up, which draws
  // from the source while the scene is created, whichever of the two the file creates
  // first. With a fixed seed it is salted with the frame of the load, so the runs of one
  // session differ and a session replays exactly.
  void PrepareRandom();
  // The shared source; made on first use if no game scene has made one yet, so that a
  // draw outside a game scene never finds it missing.
  static platform::GameRandom& Random();

  Platform* MakePlatform();
  // Retires `pl` (it lingers for 6 s) and makes its replacement on top.
  void DestroyPlatform(Platform* pl);
  const platform::Template* GetPlatform();
  Platform* SetNewPos(Platform* newPlatform);
  // `pos` with its x moved inside the screen for an item `itemWidth` wide (it may
  // overhang an edge by a tenth of its width); y unchanged.
  static platform::Vec2 GetPosXInScreen(platform::Vec2 pos, float itemWidth);
  void InitPlatformVariant(Platform* newPlatform);
  int GetDifficaltyLvl() const { return wasCreatedPlatforms / 10; }

  // Placement near a new platform, in this order, before it joins the chain.
  // A booster stands in for the platform: a child at its origin, the platform's reach
  // becomes the booster's, its visible part is hidden and it cannot be jumped off; a
  // path-clearing region is put at the new reach above it.
  void TryAddBooster(Platform* newPlatform);
  // Obstacles and coins are independent objects at a random point within 2 units of
  // the platform, kept inside the screen for their own width.
  void CreateObstacle(Platform* newPlatform);
  void CreateCoin(Platform* newPlatform);
  // A path-clearing region at (0, height).
  void DestroyObstacles(float height);

  // The border registry: a third border starts a fresh list.
  static void AddBorder(Border* border);
  // The left (smallest x) or the right (largest x) registered border; null when none.
  Border* GetBorder(bool getLeft) const;

  // The newest platform still in the scene, or null.
  Platform* LastPlatform() const;

 private:
  // Under a booster the visible part is hidden, so the death line would never meet the
  // platform and it would stay in the chain for good. A trigger in the visible part's
  // place (on the platform layer, with a Platform that cannot be jumped off, so the
  // automatic jump leaves it to the booster) lets the line retire it.
  void AddBoosterStand(Platform* newPlatform);
  std::string RandomName();
  // A copy of `tpl` with a new random name at a random point within 2 units of the
  // platform, inside the screen for the copy's width.
  platform::SceneObject* PlaceNear(const platform::Template& tpl, const Platform& newPlatform);
  std::mt19937 names_;
  bool madeRandom_ = false;
};

// A trigger region that cleans up what reaches it: lifting boosters and coins go a
// moment later, moving platforms are retired.
class TriggerDestroyer : public platform::Component {
 public:
  static constexpr float kLiftingUpLifetime = 1.0f;
  platform::Handle<PlatformMaker> platformMaker;
  static void DeclareFields(platform::FieldList<TriggerDestroyer>& f) {
    f.Add("platformMaker", &TriggerDestroyer::platformMaker);
  }
  void OnTriggerEnter(platform::BoxCollider2D& other) override;
};
