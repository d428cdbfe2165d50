#pragma once
// The autopilot: an input source that plays the climb like a decent player, through the
// same keys a player uses (A / D to steer, Space to throw). It never touches the game's
// state: it reads the scene and presses keys at the input stage of every frame.
//
// Plan: at each jump it picks the highest platform it can still reach from the height of
// that jump (rise of the jump, sideways speed of the keys, across the screen wrap when
// that is shorter), steers under it and lets the automatic jump do the rest. A moving
// platform is met where it will be at the landing; a blinking one only if it will be
// shown then, a bird only if it has not carried her yet. On the way up it takes a coin
// when the detour still leaves time for the landing. When it falls past its target it
// falls back on the nearest platform below that is still in view.
//
// Boosters: springs and lifts count as platforms a little higher than they stand, so it
// goes for them when it can reach them; after a spring it plans from the spring's speed
// for the higher reach, and only for landings above where the death line will be when
// the throw tops out. It never aims at the platform under a shield (which cannot be
// landed on) and lets go of the keys while a lift carries it. Through the wrap it takes
// the true way: out at one border, and on from where the wrap puts it.
//
// Dangers: it throws at the obstacles listed in its weapon's target zone, each once it
// has seen it for a reaction time, but it overlooks some of them (a seeded chance per
// obstacle). It steers around the armed obstacles close to it (and from under a
// falling one), does not aim for platforms with an armed obstacle on them nor along a
// path through an armed deadly box, and turns off a path that would meet one. Misses,
// overlooked dangers and dodges too late are what end its runs. Where those rules leave
// it no way up for a few jumps (a danger it overlooked beside the only way), it counts
// as stuck: it sees what it overlooked and takes the ways that pass close to a danger.
//
// Like a person it does not aim perfectly: at each plan its aim lands off the
// platform's centre by a random amount (its own seeded source, so a run stays
// reproducible), at most `aimError` times half the platform's width beyond the edge
// zone; misses are what end its runs.
//
// Through the menus it presses what a player would: on its first visit of the home
// screen the coins-for-an-ad button (where ads are supported), waiting for the ad to
// end; then Play on the home screen ("Daily climb" with SetDailyClimb, and Play on the
// daily screen), Play on the bonus screen once its prize has
// landed, Play on the settings screen, and on the death menu, while restarts are
// allowed (SetRestartAllowed), Restart or now and then (one death in three, drawn from
// its seeded source) the bonus start, each after a short look at the screen.
//
// The shop (unless SetShopping(false)): on the home screen, before Play, it buys the
// cheapest granny or level it can afford and has not bought (grannies first on a tie),
// through the shop's own buttons: it opens the panel, steps the slider with the next
// arrow to the card, presses Buy (which also selects) and closes the panel; then looks
// again. It reads the prices from the home screen's catalogue, so after a death it goes
// Home instead of restarting when its coins now buy something there.
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "core/destroyer.h"
#include "core/player_controll.h"
#include "level/platform.h"
#include "level/platform_maker.h"
#include "obstacles/kill_obj.h"
#include "obstacles/obstacle_trigger.h"
#include "platform/engine.h"
#include "platform/handle.h"
#include "platform/physics2d.h"

namespace scenes {

// Where the character leaves the screen at each side (its shape touches a border) and
// where the wrap puts it at the other.
struct WrapPoints {
  float leaveLeft, leaveRight;
  float enterLeft, enterRight;
};

class Autopilot final : public platform::FrameListener {
 public:
  // Horizontal dead band: closer than this to the target x it lets go of the keys.
  static constexpr float kDeadBand = 0.06f;
  // Keeps a margin under the jump's apex and the keys' reach when choosing a target.
  static constexpr float kRiseMargin = 0.3f;
  // Seconds an obstacle is in the target zone before it draws a throw, and the chance in
  // 100 that it is overlooked altogether.
  static constexpr double kReaction = 0.35;
  static constexpr uint32_t kOverlookPercent = 15;
  // An armed obstacle closer than this sideways and in height makes it steer away; one
  // falling from above, within kDodgeUnder sideways and kDodgeAbove above.
  static constexpr float kDodgeX = 1.0f;
  static constexpr float kDodgeY = 1.2f;
  static constexpr float kDodgeUnder = 0.8f;
  static constexpr float kDodgeAbove = 4.0f;
  // How near the body's middle a coin is taken (about half the body plus half a coin).
  static constexpr float kCoinReach = 0.4f;
  // Seconds of the next jump's rise from a landing point that must be clear of dangers.
  static constexpr float kNextJumpCheck = 0.5f;
  static constexpr const char* kCoinTag = "Coin";
  // Plans in a row without a way above where she stands after which it counts as stuck:
  // it then throws at what it had overlooked and takes ways that pass close to a danger
  // (its margin left out) until a plan finds a way up again.
  static constexpr int kStuckPlans = 3;
  // Aim spread, in half platform widths (1 = anywhere on the platform).
  float aimError = 1.3f;

  explicit Autopilot(platform::Engine& engine);
  ~Autopilot() override;
  Autopilot(const Autopilot&) = delete;
  Autopilot& operator=(const Autopilot&) = delete;

  // Seconds of real time it looks at a menu before pressing.
  static constexpr double kMenuPause = 0.5;
  static constexpr double kDeathMenuPause = 1.0;
  // Longest wait for the coins-for-an-ad offer to end before it plays on anyway.
  static constexpr double kAdWait = 8.0;
  // The bonus screen's reveal lasts about 2.1 s; it watches it to the end.
  static constexpr double kBonusScreenPause = 2.6;
  // One death in this many is followed by the bonus start instead of a plain restart.
  static constexpr uint32_t kBonusStartEvery = 3;

  void OnInput(platform::Engine& engine) override;
  void OnSceneLoaded(platform::Engine& engine, const std::string& name) override;
  void SetRestartAllowed(bool allowed) { restartAllowed_ = allowed; }
  void SetShopping(bool on) { shopping_ = on; }
  // The daily climb: on the home screen it presses "Daily climb" instead of Play (then
  // Play on the daily screen), so every run of the launch is the day's.
  void SetDailyClimb(bool on) { daily_ = on; }
  // Seconds of real time between two presses in the shop (a panel slides in 0.3 s).
  static constexpr double kShopPause = 0.4;

 private:
  // The x of a coin it can pick up on the rise and still reach its landing at `aimX`
  // within `tLand` seconds; none when there is no such coin.
  std::optional<float> CoinOnTheWay(const PlayerControll& player, float vy, float aimX,
                                    float tLand);
  // The sideways way `dx` it means to steer until it lands `tLand` seconds from now, or,
  // when that way meets a danger, a way that does not (straight on, hard left or right).
  // `clear` tells whether the way it meant to go was clear.
  float DodgeDangers(const PlayerControll& player, float vy, float dx, float tLand, bool& clear);
  void ChooseTarget(const PlayerControll& player, float feetY);
  void FallBack(const PlayerControll& player, float feetY);
  void Press(bool left, bool right, bool fire);
  // Presses the button at `path` once `pause` seconds have passed since `since`.
  void PressButtonAfter(const char* path, double since, double pause);
  void Steer();
  // Whether to throw now: a live, noticed, not overlooked obstacle in the zone.
  bool WantsToThrow();
  // The armed obstacles of the scene this frame.
  void SeeThreats();
  // -1 or +1 when a threat close by asks to steer left or right, 0 otherwise.
  int Dodge(platform::Vec3 pos) const;
  bool Threatened(const Platform& p) const;
  // The scene's generator, found once per scene.
  const PlatformMaker* Maker();
  // Where the top of the death line will be when the jump that rises `rise` tops out.
  float DeathLineAtApex(const PlayerControll& player, float rise);
  // The wrap of the scene's borders, for this character's shape.
  WrapPoints Wrap(const PlayerControll& player);

  platform::Engine& engine_;
  platform::Handle<Platform> target_;
  platform::Handle<PlayerControll> player_;
  platform::Handle<PlatformMaker> maker_;
  platform::Handle<Destroyer> deathLine_;
  platform::Handle<ObstacleTrigger> zone_;
  struct Noticed {
    platform::Handle<platform::SceneObject> obstacle;
    double since = 0;  // game time when first seen in the zone
    bool overlooked = false;
  };
  std::vector<Noticed> noticed_;
  struct Threat {
    platform::Vec3 at;
    bool falling = false;
  };
  std::vector<Threat> threats_;
  // The deadly obstacles of the scene, looked up afresh every kWatchRefresh frames (new
  // ones are made at the top of the chain, far above), with whether each falls.
  static constexpr uint64_t kWatchRefresh = 30;
  struct Watched {
    platform::Handle<KillObj> obstacle;
    bool falling = false;
  };
  std::vector<Watched> watched_;
  uint64_t watchedAt_ = 0;
  float lastVy_ = 0;
  int stuckPlans_ = 0;
  float aimOffset_ = 0;
  std::mt19937 aim_;
  bool restartAllowed_ = true;
  double sceneStart_ = 0;
  double deathSeen_ = -1;
  bool bonusStart_ = false;  // this death menu's choice
  bool sawAlive_ = false;
  // The coins-for-an-ad offer: pressed once per autopilot, on the first home screen.
  double adPressedAt_ = -1;
  bool adDone_ = false;
  // Whether the home screen may be left: the offer, if taken, has ended.
  bool HomeOfferDone();

  // One item of the home screen's catalogue.
  struct ShopItem {
    bool theme = false;
    int32_t id = 0;
    int32_t price = 0;
    std::string card;  // the card's object name in its slider
  };
  // Reads the catalogue of the home screen (kept for the death menu's choice).
  void ReadCatalogue();
  // The cheapest item not bought yet that the balance pays for; null when none.
  const ShopItem* Affordable() const;
  // One step of shopping on the home screen; true once there is nothing (more) to buy.
  bool ShopDone();
  bool shopping_ = true;
  bool daily_ = false;
  std::vector<ShopItem> catalogue_;
  enum class ShopStage { Choose, Browse, Close } shopStage_ = ShopStage::Choose;
  ShopItem shopTarget_;
  int shopSteps_ = 0;
  double shopPressedAt_ = 0;
  bool shopDone_ = false;
};

// The shortest sideways way from `fromX` to `toX`, signed by the direction to press
// first: straight there, or out through one side and on from where the wrap puts the
// character at the other side. Its length is the distance to travel.
float SideWay(float fromX, float toX, const WrapPoints& wrap);

// Signed shortest sideways way from `fromX` to `toX` for a character that wraps from one
// screen side to the other: the direct way or the one through the wrap, whichever is
// shorter. `period` is the distance the wrap saves (about the screen width).
float WrappedDelta(float fromX, float toX, float period);

// Whether a jump from `from` (the body's middle) rising at `vy` under gravity `g`,
// steering `dx` sideways at `speed` until it lands `tLand` seconds later, keeps the
// body's middle out of every box of `dangers`. The path is looked at every 0.04 s, at
// most kMaxPathSamples times (the first 40 s: every real jump is far shorter, and the
// climb has changed long before a longer one lands), so any flight time costs bounded work.
inline constexpr int kMaxPathSamples = 1000;
bool PathIsClear(const std::vector<platform::Bounds2D>& dangers, platform::Vec3 from, float vy,
                 float g, float dx, float speed, float tLand);

}  // namespace scenes
