#include "scenes/autopilot.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "ads/coins_per_ad.h"
#include "boosters/coin_bonus.h"
#include "boosters/lifting_up.h"
#include "boosters/spring.h"
#include "core/border.h"
#include "core/constants.h"
#include "core/destroyer.h"
#include "core/follow_obj.h"
#include "core/helpers.h"
#include "core/player_controll.h"
#include "level/bird_destroy.h"
#include "level/moveing.h"
#include "level/platform.h"
#include "level/platform_maker.h"
#include "level/show_hid.h"
#include "obstacles/brick.h"
#include "obstacles/kill_obj.h"
#include "obstacles/obstacle_trigger.h"
#include "platform/ads/ads_service.h"
#include "platform/physics2d.h"
#include "platform/render/camera.h"
#include "boosters/bank.h"
#include "meta/ad_result.h"
#include "meta/daily_screen.h"
#include "meta/shop_managers.h"
#include "meta/slider_controller.h"
#include "platform/ui/button.h"

namespace scenes {
namespace {

// How much higher a spring or a lift counts than its height when choosing where to go.
constexpr float kSpringAppeal = 2.0f;
constexpr float kLiftAppeal = 4.0f;
// How far above the death line a target must stay.
constexpr float kLineMargin = 0.5f;

// The trigger of the spring or lifting booster standing in for the platform, if any.
const platform::BoxCollider2D* BoosterTrigger(const Platform& p) {
  for (const platform::SceneObject* child : p.Object().Children())
    if (child->ActiveInHierarchy() &&
        (child->GetComponent<Spring>() || child->GetComponent<LiftingUp>()))
      return child->GetComponent<platform::BoxCollider2D>();
  return nullptr;
}

// Worth aiming at: a platform that jumps, a spring or a lift. The platform under any other
// booster (a shield) cannot be landed on; the one made at the same spot can.
bool Landable(const Platform& p) {
  return p.canJump || BoosterTrigger(p) != nullptr;
}

float Appeal(const Platform& p) {
  if (const platform::BoxCollider2D* b = BoosterTrigger(p))
    return b->Object().GetComponent<LiftingUp>() ? kLiftAppeal : kSpringAppeal;
  return 0.0f;
}

// Width to aim within: the booster's trigger when one stands in for the platform.
float AimWidth(const Platform& p) {
  if (const platform::BoxCollider2D* b = BoosterTrigger(p)) return b->WorldBounds().Size().x;
  return p.width;
}

// Height of a platform's landing surface (the top of its visible collider, or of the
// trigger of the booster standing in for it).
float TopOf(const Platform& p) {
  if (const platform::BoxCollider2D* b = BoosterTrigger(p)) return b->WorldBounds().max.y;
  if (p.visiblePlatform)
    if (auto* box = p.visiblePlatform->GetComponent<platform::BoxCollider2D>())
      return box->WorldBounds().max.y;
  return p.Object().Position().y;
}

float XOf(const Platform& p) {
  if (p.visiblePlatform) return p.visiblePlatform->Position().x;
  return p.Object().Position().x;
}

// Where the jump area's bottom is, relative to the root.
float FeetOffset(const PlayerControll& player) {
  for (const platform::SceneObject* child : player.Object().Children())
    if (child->CompareTag(Vantorel::Constants::PLAYER_JUMP_AREA_TAG))
      if (auto* box = child->GetComponent<platform::BoxCollider2D>())
        return box->WorldBounds().min.y - player.Object().Position().y;
  return -0.5f;
}

float Gravity(const PlayerControll& player, platform::Engine& engine) {
  const float scale = player.rb ? player.rb->GravityScale() : 1.0f;
  return std::abs(engine.Physics().Gravity().y * scale);
}

// The sideways distance the wrap saves: from where the character leaves one side to
// where it comes back at the other.
float WrapPeriod() {
  const float e = Helpers::GetScreenBorderX(false);
  return 2.0f * e + 0.15f;
}

// Seconds until a body at `feetY` rising at `vy` under gravity `g` comes down to `top`
// (the apex time when it never gets that high).
float LandingTime(float vy, float feetY, float top, float g) {
  const float disc = vy * vy - 2 * g * (top - feetY);
  return disc < 0 ? vy / g : (vy + std::sqrt(disc)) / g;
}

// Where a platform's middle will be `t` seconds from now: a moving one goes on along its
// leg (and no farther than its ends), any other stays.
float XAt(const Platform& p, float t) {
  const float x = XOf(p);
  const Moveing* m = p.Object().GetComponent<Moveing>();
  if (!m || !m->IsMoveing()) return x;
  const float start = m->PosBeforeMoveing().x;
  const float lo = m->MoveRight() ? start : start - m->distance;
  const float hi = m->MoveRight() ? start + m->distance : start;
  const float v = (m->moveingLeft ? -1.0f : 1.0f) * std::max(0.0f, m->speed);
  return std::clamp(x + v * t, std::min(lo, x), std::max(hi, x));
}

// Whether the character can land on the platform `t` seconds from now: a blinking one
// must be shown then, a bird that has carried her once carries nobody.
bool LandableAt(const Platform& p, platform::Engine& engine, float t) {
  if (const ShowHid* blink = p.Object().GetComponent<ShowHid>())
    if (!blink->ShownAt(engine.GetTime().time + t)) return false;
  if (const BirdDestroy* bird = p.Object().GetComponent<BirdDestroy>(); bird && bird->Used())
    return false;
  return true;
}

// The character's half body, and the margin it keeps from a danger beyond it.
constexpr platform::Vec2 kHalfBody{0.25f, 0.45f};
constexpr platform::Vec2 kDangerMargin{0.1f, 0.1f};

// The armed deadly boxes near the climb, grown by the character's half body and a
// margin, so that a path can be tested with the body's middle alone. A box whose margin
// already holds `from` (she is there, alive) is grown by her half body only: with the
// margin every way out of where she stands would count as blocked, and she would bounce
// in place for good. `tight` grows every box by her half body only.
std::vector<platform::Bounds2D> DangerBoxes(const platform::Engine& engine, float minY,
                                            float maxY, platform::Vec3 from, bool tight = false) {
  std::vector<platform::Bounds2D> out;
  for (const platform::SceneObject* o : engine.FindWithTag(Vantorel::Constants::TAG_OBST_FIRE)) {
    if (!o->ActiveInHierarchy()) continue;
    const KillObj* kill = o->GetComponent<KillObj>();
    const auto* box = o->GetComponent<platform::BoxCollider2D>();
    if (!kill || !kill->canKill || !box) continue;
    platform::Bounds2D r = box->WorldBounds();
    if (r.max.y < minY || r.min.y > maxY) continue;
    platform::Bounds2D grown{r.min - kHalfBody - kDangerMargin, r.max + kHalfBody + kDangerMargin};
    if (tight || grown.Contains(from.xy())) grown = {r.min - kHalfBody, r.max + kHalfBody};
    out.push_back(grown);
  }
  return out;
}

}  // namespace

bool PathIsClear(const std::vector<platform::Bounds2D>& dangers, platform::Vec3 from, float vy,
                 float g, float dx, float speed, float tLand) {
  if (dangers.empty()) return true;
  // Counted samples: a float time stepped by 0.04 s stops growing past 2^20 s (a spring
  // of any force gives such a flight), and the frame would never end. A negative or NaN
  // flight has no sample, as before.
  constexpr float kStep = 0.04f;
  const float last = std::floor(tLand / kStep);
  const int samples = last >= 0 ? static_cast<int>(std::min(last, float{kMaxPathSamples - 1})) + 1 : 0;
  for (int i = 0; i < samples; ++i) {
    const float t = static_cast<float>(i) * kStep;
    const platform::Vec2 p{from.x + std::copysign(std::min(std::abs(dx), speed * t), dx),
                           from.y + vy * t - 0.5f * g * t * t};
    for (const platform::Bounds2D& r : dangers)
      if (r.Contains(p)) return false;
  }
  return true;
}

float SideWay(float fromX, float toX, const WrapPoints& w) {
  const float direct = toX - fromX;
  float best = direct;
  // Right, out at leaveRight, back at enterLeft, then on to the aim either way.
  if (fromX < w.leaveRight) {
    const float viaRight = (w.leaveRight - fromX) + std::abs(toX - w.enterLeft);
    if (viaRight < std::abs(best)) best = viaRight;
  }
  if (fromX > w.leaveLeft) {
    const float viaLeft = (fromX - w.leaveLeft) + std::abs(toX - w.enterRight);
    if (viaLeft < std::abs(best)) best = -viaLeft;
  }
  return best;
}

WrapPoints Autopilot::Wrap(const PlayerControll& player) {
  const PlatformMaker* maker = Maker();
  const Border* left = maker ? maker->GetBorder(true) : nullptr;
  const Border* right = maker ? maker->GetBorder(false) : nullptr;
  if (!left || !right || left == right) {
    const float half = WrapPeriod() / 2;
    return {-half, half, -half, half};
  }
  float shapeHalf = 0.25f;
  for (const platform::SceneObject* child : player.Object().Children())
    if (child->CompareTag(Vantorel::Constants::PLAYER_SHAPE_TAG))
      if (auto* box = child->GetComponent<platform::BoxCollider2D>())
        shapeHalf = box->WorldBounds().Size().x / 2;
  auto halfWidth = [](const Border* b) {
    const auto* box = b->Object().GetComponent<platform::BoxCollider2D>();
    return box ? box->WorldBounds().Size().x / 2 : 0.0f;
  };
  const float inset = PlayerControll::offsetForChandeBorder + Border::offset;
  const float lx = left->Object().Position().x, rx = right->Object().Position().x;
  return {lx + halfWidth(left) + shapeHalf, rx - halfWidth(right) - shapeHalf, lx + inset,
          rx - inset};
}

float Autopilot::DeathLineAtApex(const PlayerControll& player, float rise) {
  const platform::Camera* cam = platform::Camera::MainOf(engine_);
  if (!deathLine_) deathLine_ = engine_.FindComponent<Destroyer>();
  if (!cam || !deathLine_) return -1e9f;
  const auto* box = deathLine_->Object().GetComponent<platform::BoxCollider2D>();
  if (!box) return -1e9f;
  const FollowObj* follower = cam->Object().GetComponent<FollowObj>();
  const float apexY = player.Object().Position().y + rise;
  const float camY = cam->Center().y;
  float camAtApex = camY;
  if (follower && follower->Enabled()) camAtApex = std::max(camY, apexY + follower->offset);
  return box->WorldBounds().max.y + (camAtApex - camY);
}

float WrappedDelta(float fromX, float toX, float period) {
  float d = toX - fromX;
  if (period <= 0) return d;
  if (d > period / 2) d -= period;
  if (d < -period / 2) d += period;
  return d;
}

Autopilot::Autopilot(platform::Engine& engine)
    : engine_(engine), aim_(platform::SeedPolicy::Next(300)) {
  engine_.AddFrameListener(this);
}

Autopilot::~Autopilot() {
  engine_.RemoveFrameListener(this);
}

void Autopilot::Press(bool left, bool right, bool fire) {
  platform::Input& in = engine_.GetInput();
  if (in.GetKey(platform::Key::A) != left) in.SetKey(platform::Key::A, left);
  if (in.GetKey(platform::Key::D) != right) in.SetKey(platform::Key::D, right);
  if (in.GetKey(platform::Key::Space) != fire) in.SetKey(platform::Key::Space, fire);
}

void Autopilot::ChooseTarget(const PlayerControll& player, float feetY) {
  const PlatformMaker* maker = Maker();
  target_ = nullptr;
  if (!maker) return;
  const float g = Gravity(player, engine_);
  // After a spring the jump is faster than an ordinary one: plan from the real speed.
  const float v0 = std::max(player.jumpHeight, player.rb->Velocity().y);
  const float rise = v0 * v0 / (2 * g);
  const float speed = PlayerControll::kKeyStep / engine_.GetTime().fixedDeltaTime;
  const float px = player.Object().Position().x;
  const WrapPoints wrap = Wrap(player);
  // The camera follows her to the apex and never back, and the death line rides below it:
  // what lies under the line then is out of reach, however high the jump.
  const float floor = DeathLineAtApex(player, rise) + kLineMargin;
  float bestTop = -1e9f;
  const Platform* lastHope = nullptr;
  const float rootY = player.Object().Position().y;
  // Stuck (no way up found for a few plans in a row), it takes the ways that only pass
  // close to a danger, as a player would rather than bounce there for ever.
  const bool stuck = stuckPlans_ >= kStuckPlans;
  const std::vector<platform::Bounds2D> dangers =
      DangerBoxes(engine_, rootY - 1.0f, rootY + 2 * rise + 1.0f, player.Object().Position(), stuck);
  for (const auto& h : maker->platformsInGame) {
    if (!h || !Landable(*h)) continue;
    const Platform& p = *h;
    const float dy = TopOf(p) - feetY;
    // A spring or lift counts even beside her at her own height (the way on when the next
    // platform lies above her jump); a plain platform must be above the one she left.
    const float lowest = Appeal(p) > 0 ? -0.05f : 0.25f;
    if (dy < lowest || dy > rise - kRiseMargin || TopOf(p) < floor) continue;
    // Time until the character falls back to the platform's height.
    const float t = (v0 + std::sqrt(v0 * v0 - 2 * g * dy)) / g;
    const float dx = SideWay(px, XAt(p, t), wrap);
    if (std::abs(dx) > speed * t - kRiseMargin) continue;
    // The lowest reachable one, landable or not: the last hope when nothing else is.
    if (!lastHope || TopOf(p) < TopOf(*lastHope)) lastHope = &p;
    if (!LandableAt(p, engine_, t)) continue;
    if (!PathIsClear(dangers, player.Object().Position(), v0, g, dx, speed, t)) continue;
    // Nor beside a danger that the next jump from there would rise into.
    const platform::Vec3 landing{XAt(p, t), TopOf(p) - FeetOffset(player), 0};
    if (!stuck && !PathIsClear(dangers, landing, v0, g, 0, speed, kNextJumpCheck)) continue;
    if (!stuck && Threatened(p)) continue;
    if (TopOf(p) + Appeal(p) > bestTop) {
      bestTop = TopOf(p) + Appeal(p);
      target_ = h.Get();
    }
  }
  // A plan that found no way above where she stands counts towards being stuck.
  stuckPlans_ = target_ ? 0 : stuckPlans_ + 1;
  if (!target_) FallBack(player, feetY);
  if (!target_ && lastHope) target_ = const_cast<Platform*>(lastHope);
  if (target_) {
    const float half = AimWidth(*target_) * 0.5f;
    const float u = static_cast<float>(aim_() % 20001) / 10000.0f - 1.0f;  // -1 .. 1
    aimOffset_ = u * half * aimError;
  }
}

void Autopilot::FallBack(const PlayerControll& player, float feetY) {
  const PlatformMaker* maker = Maker();
  target_ = nullptr;
  if (!maker) return;
  const float px = player.Object().Position().x;
  const WrapPoints wrap = Wrap(player);
  // What has left the view is out of play: the character would fall out of it first.
  const platform::Camera* cam = platform::Camera::MainOf(engine_);
  const float lowest = cam ? cam->ViewBottom() : -1e9f;
  const float g = Gravity(player, engine_);
  const float vy = player.rb ? player.rb->Velocity().y : 0.0f;
  const std::vector<platform::Bounds2D> dangers =
      DangerBoxes(engine_, feetY - 3.0f, feetY + 3.0f, player.Object().Position());
  float best = 1e9f;
  for (const auto& h : maker->platformsInGame) {
    if (!h || !Landable(*h)) continue;
    const float dy = feetY - TopOf(*h);
    if (dy < -0.05f || TopOf(*h) < lowest) continue;
    if (!LandableAt(*h, engine_, LandingTime(vy, feetY, TopOf(*h), g))) continue;
    // Prefer close below, then close sideways, and by far a landing whose next jump
    // rises clear of dangers.
    float cost = dy + 0.5f * std::abs(SideWay(px, XOf(*h), wrap));
    const platform::Vec3 landing{XOf(*h), TopOf(*h) - FeetOffset(player), 0};
    if (!PathIsClear(dangers, landing, player.jumpHeight, g, 0, 0, kNextJumpCheck)) cost += 10.0f;
    if (cost < best) {
      best = cost;
      target_ = h.Get();
    }
  }
}

std::optional<float> Autopilot::CoinOnTheWay(const PlayerControll& player, float vy, float aimX,
                                             float tLand) {
  const float g = Gravity(player, engine_);
  const float speed = PlayerControll::kKeyStep / engine_.GetTime().fixedDeltaTime;
  const platform::Vec3 pos = player.Object().Position();
  const float period = WrapPeriod();
  std::optional<float> best;
  float bestDx = 1e9f;
  for (const platform::SceneObject* o : engine_.FindWithTag(kCoinTag)) {
    if (!o->ActiveInHierarchy()) continue;
    const CoinBonus* coin = o->GetComponent<CoinBonus>();
    if (!coin || coin->WasIteracted()) continue;
    const platform::Vec3 c = o->Position();
    // When the body reaches the coin's height on the way up (at the apex if the coin
    // lies just above it, within the body's half height).
    const float rise = c.y - pos.y;
    if (rise < 0 || rise > vy * vy / (2 * g) + kCoinReach) continue;
    const float disc = vy * vy - 2 * g * rise;
    const float tCoin = disc < 0 ? vy / g : (vy - std::sqrt(disc)) / g;
    const float dx = WrappedDelta(pos.x, c.x, period);
    if (std::abs(dx) - kCoinReach > speed * tCoin) continue;
    // Only a detour that still leaves time to reach the landing.
    if (std::abs(WrappedDelta(c.x, aimX, period)) > speed * (tLand - tCoin) - kRiseMargin) continue;
    if (std::abs(dx) < bestDx) {
      bestDx = std::abs(dx);
      best = c.x;
    }
  }
  return best;
}

float Autopilot::DodgeDangers(const PlayerControll& player, float vy, float dx, float tLand,
                              bool& clear) {
  clear = false;
  const float g = Gravity(player, engine_);
  const float speed = PlayerControll::kKeyStep / engine_.GetTime().fixedDeltaTime;
  const platform::Vec3 pos = player.Object().Position();
  const float t = std::max(tLand, 0.1f);
  const float apex = vy > 0 ? vy * vy / (2 * g) : 0.0f;
  const std::vector<platform::Bounds2D> dangers =
      DangerBoxes(engine_, pos.y - 3.0f, pos.y + apex + 0.5f, pos, stuckPlans_ >= kStuckPlans);
  if (PathIsClear(dangers, pos, vy, g, dx, speed, t)) {
    clear = true;
    return dx;
  }
  // The way it means to go meets a danger before the landing: the first of straight on,
  // hard left or hard right that does not.
  for (const float alt : {0.0f, -speed * t, speed * t})
    if (PathIsClear(dangers, pos, vy, g, alt, speed, t)) return alt;
  return dx;
}

const PlatformMaker* Autopilot::Maker() {
  if (!maker_) maker_ = engine_.FindComponent<PlatformMaker>();
  return maker_.Get();
}

void Autopilot::OnSceneLoaded(platform::Engine&, const std::string&) {
  sceneStart_ = engine_.GetTime().unscaledTime;
  shopStage_ = ShopStage::Choose;
  shopDone_ = false;
  shopPressedAt_ = sceneStart_;
  deathSeen_ = -1;
  sawAlive_ = false;
  player_ = nullptr;
  maker_ = nullptr;
  deathLine_ = nullptr;
  zone_ = nullptr;
  noticed_.clear();
  threats_.clear();
  watched_.clear();
  target_ = nullptr;
  lastVy_ = 0;
  stuckPlans_ = 0;
}

void Autopilot::PressButtonAfter(const char* path, double since, double pause) {
  if (engine_.GetTime().unscaledTime - since < pause) return;
  if (platform::SceneObject* o = engine_.Find(path, false))
    if (auto* b = o->GetComponent<platform::Button>()) b->Click();
}

bool Autopilot::HomeOfferDone() {
  if (adDone_) return true;
  const double now = engine_.GetTime().unscaledTime;
  platform::AdsService& ads = platform::AdsService::Current();
  if (adPressedAt_ < 0) {
    if (!ads.IsSupported() || !engine_.Find("Canvas/AdButton", false)) {
      adDone_ = true;
      return true;
    }
    if (now - sceneStart_ < kMenuPause) return false;
    PressButtonAfter("Canvas/AdButton", sceneStart_, kMenuPause);
    adPressedAt_ = now;
    return false;
  }
  // Over once the offer has asked for its ad and an ad is ready again (the shown one
  // has ended, or a failed one left it ready), or after kAdWait when none ever is.
  const platform::SceneObject* button = engine_.Find("Canvas/AdButton", false);
  const CoinsPerAd* offer = button ? button->GetComponent<CoinsPerAd>() : nullptr;
  const bool asked = !offer || offer->PendingWaits() == 0;
  if ((asked && ads.IsReady()) || now - adPressedAt_ > kAdWait) adDone_ = true;
  return adDone_;
}

void Autopilot::OnInput(platform::Engine&) {
  const std::string& scene = engine_.SceneName();
  if (scene == Vantorel::Constants::SCENE_MAIN_SCREEN) {
    Press(false, false, false);
    if (HomeOfferDone() && ShopDone())
      PressButtonAfter(daily_ ? "Canvas/DailyButton" : "Canvas/PlayButton", sceneStart_,
                       kMenuPause);
    return;
  }
  if (scene == DailyScreen::kSceneName) {
    PressButtonAfter("Daily/PlayButton", sceneStart_, kMenuPause);
    return;
  }
  if (scene == Vantorel::Constants::SCENE_SETTINGS) {
    PressButtonAfter("Settings/PlayButton", sceneStart_, kMenuPause);
    return;
  }
  if (scene == NameOf(SceneName::PreGameBonuses)) {
    PressButtonAfter("Bonus/Panel/PlayButton", sceneStart_, kBonusScreenPause);
    return;
  }
  Steer();
  // The run state is static: until the new character has started it still tells of the
  // last death, so a death counts only once this run's character was seen alive.
  if (PlayerControll::playerState != PlayerState::Dead) {
    sawAlive_ = true;
  } else if (player_ && sawAlive_) {
    if (deathSeen_ < 0) {
      deathSeen_ = engine_.GetTime().unscaledTime;
      bonusStart_ = aim_() % kBonusStartEvery == 0;
    }
    if (restartAllowed_) {
      const char* way =
          bonusStart_ ? "Ui/DeadMenu/Panel/BonusButton" : "Ui/DeadMenu/Panel/RestartButton";
      if (shopping_ && Affordable()) way = "Ui/DeadMenu/Panel/HomeButton";
      PressButtonAfter(way, deathSeen_, kDeathMenuPause);
    }
  }
}

void Autopilot::Steer() {
  if (!player_ || !player_->IsActiveAndEnabled()) player_ = engine_.FindComponent<PlayerControll>();
  if (!player_ || !player_->rb || PlayerControll::playerState == PlayerState::Dead) {
    target_ = nullptr;
    Press(false, false, false);
    return;
  }
  const PlayerControll& player = *player_;
  const platform::Vec3 pos = player.Object().Position();
  SeeThreats();
  const float feetY = pos.y + FeetOffset(player);
  const float vy = player.rb->Velocity().y;
  // A jump just happened (the velocity turned upward): plan from its height.
  if (vy > 0 && lastVy_ <= 0) ChooseTarget(player, feetY);
  lastVy_ = vy;
  // Falling past the target means it was missed: aim for what lies below.
  if (target_ && vy <= 0 && feetY < TopOf(*target_) - 0.05f) FallBack(player, feetY);
  if (!target_) FallBack(player, feetY);

  bool left = false, right = false;
  bool pathClear = false;
  if (target_) {
    const float g = Gravity(player, engine_);
    const float tLand = LandingTime(vy, feetY, TopOf(*target_), g);
    float aimX = XAt(*target_, tLand) + aimOffset_;
    if (vy > 0)
      if (const std::optional<float> coinX = CoinOnTheWay(player, vy, aimX, tLand)) aimX = *coinX;
    float d = SideWay(pos.x, aimX, Wrap(player));
    d = DodgeDangers(player, vy, d, tLand, pathClear);
    left = d < -kDeadBand;
    right = d > kDeadBand;
  }
  // A threat close by turns it away, unless the way to its landing passes clear of
  // every armed box (then dodging would only cost the landing).
  if (const int away = Dodge(pos); away && !pathClear) {
    left = away < 0;
    right = away > 0;
  }
  // A lift carries her, invulnerable: steering would only drift her off the platforms above.
  if (PlayerControll::isLiftingUp) left = right = false;
  const bool fire = WantsToThrow();
  Press(left, right, fire);
}

void Autopilot::SeeThreats() {
  const uint64_t frame = engine_.GetTime().frameCount;
  if (watched_.empty() || frame - watchedAt_ >= kWatchRefresh) {
    watchedAt_ = frame;
    watched_.clear();
    for (const platform::SceneObject* o : engine_.FindWithTag(Vantorel::Constants::TAG_OBST_FIRE))
      if (KillObj* k = o->GetComponent<KillObj>())
        watched_.push_back({k, o->GetComponent<Brick>() != nullptr});
  }
  threats_.clear();
  for (const Watched& w : watched_) {
    const KillObj* k = w.obstacle.Get();
    if (!k || !k->canKill || !k->Object().ActiveInHierarchy()) continue;
    threats_.push_back({k->Object().Position(), w.falling});
  }
}

int Autopilot::Dodge(platform::Vec3 pos) const {
  const float period = WrapPeriod();
  for (const Threat& t : threats_) {
    const float dx = WrappedDelta(pos.x, t.at.x, period);
    const float dy = t.at.y - pos.y;
    const bool close = std::abs(dx) < kDodgeX && std::abs(dy) < kDodgeY;
    const bool fallingOnto = t.falling && dy > 0 && dy < kDodgeAbove && std::abs(dx) < kDodgeUnder;
    if (close || fallingOnto) return dx > 0 ? -1 : 1;
  }
  return 0;
}

bool Autopilot::Threatened(const Platform& p) const {
  const float top = TopOf(p), x = XOf(p), period = WrapPeriod();
  for (const Threat& t : threats_)
    if (!t.falling && std::abs(WrappedDelta(x, t.at.x, period)) < kDodgeX && t.at.y > top - 0.3f &&
        t.at.y < top + 1.5f)
      return true;
  return false;
}

bool Autopilot::WantsToThrow() {
  if (!zone_) zone_ = engine_.FindComponent<ObstacleTrigger>();
  std::erase_if(noticed_, [](const Noticed& n) { return !n.obstacle; });
  if (!zone_) return false;
  const double now = engine_.GetTime().time;
  bool fire = false;
  for (const auto& h : zone_->objInZone) {
    if (!h) continue;
    auto it = std::find_if(noticed_.begin(), noticed_.end(),
                           [&h](const Noticed& n) { return n.obstacle == h; });
    if (it == noticed_.end()) {
      noticed_.push_back({h, now, aim_() % 100 < kOverlookPercent});
      continue;
    }
    // An overlooked one is seen at last once it has kept her stuck.
    if (stuckPlans_ >= kStuckPlans) it->overlooked = false;
    if (!it->overlooked && now - it->since >= kReaction) fire = true;
  }
  return fire;
}

void Autopilot::ReadCatalogue() {
  const AdResult* shop = engine_.FindComponent<AdResult>();
  if (!shop) return;
  catalogue_.clear();
  for (const auto& c : shop->bospis)
    if (c)
      catalogue_.push_back({false, static_cast<int32_t>(c->typeId), c->price, c->Object().Name()});
  for (const auto& c : shop->boslis)
    if (c)
      catalogue_.push_back({true, static_cast<int32_t>(c->typeId), c->price, c->Object().Name()});
}

const Autopilot::ShopItem* Autopilot::Affordable() const {
  const int32_t coins = Bank::GetCurrency(Currency::Silver);
  const ShopItem* best = nullptr;
  for (const ShopItem& item : catalogue_) {
    const bool bought = item.theme
                            ? ShopLvlManager::IsOpened(static_cast<SceneName>(item.id))
                            : ShopPlayerManager::IsOpened(static_cast<PlayerTypeId>(item.id));
    if (bought || item.price > coins) continue;
    if (!best || item.price < best->price) best = &item;
  }
  return best;
}

bool Autopilot::ShopDone() {
  if (!shopping_ || shopDone_) return true;
  const double now = engine_.GetTime().unscaledTime;
  if (now - shopPressedAt_ < kShopPause) return false;
  const std::string panel =
      shopTarget_.theme ? "Canvas/ThemesPanel/Panel" : "Canvas/CharactersPanel/Panel";
  auto press = [&](const std::string& path) {
    shopPressedAt_ = now;
    if (platform::SceneObject* o = engine_.Find(path, false))
      if (auto* b = o->GetComponent<platform::Button>()) {
        b->Click();
        return true;
      }
    shopDone_ = true;  // a home screen without this control: no shopping here
    return false;
  };
  switch (shopStage_) {
    case ShopStage::Choose: {
      ReadCatalogue();
      const ShopItem* item = Affordable();
      if (!item) {
        shopDone_ = true;
        return true;
      }
      shopTarget_ = *item;
      shopSteps_ = 0;
      shopStage_ = ShopStage::Browse;
      press(shopTarget_.theme ? "Canvas/LevelsButton" : "Canvas/GranniesButton");
      return false;
    }
    case ShopStage::Browse: {
      const platform::SceneObject* cards = engine_.Find(panel + "/Card");
      const SliderController* slider = cards ? cards->GetComponent<SliderController>() : nullptr;
      if (!slider || slider->activeIndex < 0 ||
          ++shopSteps_ > 2 * static_cast<int>(slider->sliderItems.size()) + 2) {
        shopDone_ = true;  // the card is not in this slider
        return true;
      }
      const auto& shown = slider->sliderItems[static_cast<size_t>(slider->activeIndex)];
      if (shown && shown->Name() == shopTarget_.card) {
        if (press(panel + "/Controls/BuyButton")) shopStage_ = ShopStage::Close;
      } else {
        press(panel + "/NextButton");
      }
      return false;
    }
    case ShopStage::Close:
      press(panel + "/CloseButton");
      shopStage_ = ShopStage::Choose;
      return false;
  }
  return false;
}

}  // namespace scenes
