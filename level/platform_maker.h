#pragma once
// PlatformMaker: makes the platforms ahead of the climb. At start it makes 50 in a chain
// upward from (0, -4); each new platform lies at a random point within the reach of the
// one made before it, never lower. Whenever a platform falls out of play it is retired
// and exactly one new platform is made on top, so the chain keeps 50 platforms. The
// count of platforms made gives the difficulty level (count / 10), which admits the
// templates.
//
// The generator also owns the game's shared random source (`random`), replaced each
// time the game scene loads, and the registry of the two screen borders. The layout's own
// draws go through LayoutSource (level/layout_source.h): the shared sources in an ordinary
// climb, a climb's own in a daily or challenge climb.
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <vector>

#include "level/level_curve.h"
#include "level/platform.h"
#include "platform/component.h"
#include "platform/content.h"
#include "platform/handle.h"
#include "platform/math.h"
#include "platform/physics2d.h"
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
  // Tidy placement (off by default, the plain design; the game scene turns it on):
  // every platform, obstacle and coin lies wholly between the theme's side walls
  // (`wallWidth` in from each screen edge), a moving platform's whole path too, and a
  // new platform never overlaps the art of one in the chain (over the whole path of a
  // moving one): it is raised until it clears it by `platformGap`. The draws stay those
  // of the design, in their order; only where they put things changes.
  bool tidyPlacement = false;
  float wallWidth = 0.0f;
  float platformGap = 0.1f;
  // Above 0: no obstacle is made lower than this many units above the start point, so
  // that the first seconds of a run are free of dangers (its draws are made all the same).
  float safeStartHeight = 0.0f;
  // Growth with the difficulty level (each a LevelCurve; left out: no growth, the plain
  // design). The draws stay those of the design, in their order; only what they decide
  // changes:
  // - obstacleChanceGrowth: added to chanceCreatingObstacle (an obstacle every
  //   createObstaclePerPlatform platforms grows likelier, up to every time);
  // - reachGrowth: added to the reach of an ordinary platform (not a booster's) when the
  //   next one is spaced from it, past the first kStartPlatforms: the platforms lie
  //   farther apart (the content keeps the grown reach within a jump);
  // - moverSpeedGrowth: added, in units per second, to a moving platform's speed on top
  //   of its drawn offset;
  // - obstacleSpeedGrowth: the share by which a new obstacle's sideways movers are
  //   quicker than their template's (0.3: 30 % quicker; see obstacles/obstacle_pace.h).
  LevelCurve obstacleChanceGrowth;
  LevelCurve reachGrowth;
  LevelCurve moverSpeedGrowth;
  LevelCurve obstacleSpeedGrowth;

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
  // The character starts above the start point; the first platform of a run reaches at
  // least this far past the start point's x on either side, so that she lands on it.
  static constexpr float kStartFooting = 0.25f;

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
  // Where this generator keeps an item: GetPosXInScreen, or with tidy placement wholly
  // between the walls (centred when it is wider than the room between them).
  platform::Vec2 KeepInside(platform::Vec2 pos, float itemWidth) const;
  // The world box a platform's art takes (its visible part, or the booster standing in
  // for it), over the whole path of a moving one; none when nothing of it shows.
  static std::optional<platform::Bounds2D> Footprint(const Platform& p);
  void InitPlatformVariant(Platform* newPlatform);
  int GetDifficaltyLvl() const { return wasCreatedPlatforms / 10; }
  // The reach within which the platform after `anchor` is spaced at the current level:
  // its own, grown by reachGrowth for an ordinary platform.
  float SpacingReach(const Platform& anchor) const;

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
  // The first leg of a moving platform at `x`: towards the farther screen edge (right on
  // a tie), half the way from its centre to that edge plus a quarter of its width `w`;
  // with tidy placement no farther than keeps its art (`artHalf` to either side of its
  // x) between the walls, with kMoverSlack to spare for the frame it overshoots a turn.
  struct Leg {
    float length;
    bool right;
  };
  Leg MoveingLeg(float x, float w, float artHalf) const;
  static constexpr float kMoverSlack = 0.05f;
  static constexpr float kTidyRiseAllowance = 0.2f;
  // How far a platform's art (or its collider, if wider) reaches to either side of it.
  static float ArtHalfWidth(const Platform& p);
  // Raises a new platform (tidy placement) until its footprint clears that of every
  // platform in the chain by platformGap; the anchor of a pickup with no reach (the
  // platform made at its own spot, under it) is left out. Where that would lift it more
  // than kTidyRiseAllowance beyond its anchor's reach (over a booster's tall art), it is
  // moved sideways instead, to the nearest of 41 places between the walls that keeps it
  // within that height.
  void RaiseClear(Platform& newPlatform, const Platform* anchor);
  // Where a platform of the chain stands and the room it takes, for placing the next:
  // where it is now in an ordinary climb (the design's), where it was made in a fixed one
  // (Platform::madeAt / madeFootprint), so that the layout does not depend on when the
  // next platform is made.
  static platform::Vec3 AnchorPoint(const Platform& p);
  // The side edges the layout keeps within: the view's in an ordinary climb (the design's),
  // the 9:16 reference view's in a fixed one, which every screen sees whole, so a tablet's
  // wider view gets the phones' layout (the granny still wraps at the view's own edges).
  static float EdgeX(bool left);
  static std::optional<platform::Bounds2D> ChainFootprint(const Platform& p);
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
