#include "scenes/autopilot.h"

#include <algorithm>
#include <cmath>

#include "ads/coins_per_ad.h"
#include "core/border.h"
#include "core/constants.h"
#include "core/helpers.h"
#include "core/player_controll.h"
#include "level/platform.h"
#include "level/platform_maker.h"
#include "obstacles/brick.h"
#include "obstacles/kill_obj.h"
#include "obstacles/obstacle_trigger.h"
#include "platform/ads/ads_service.h"
#include "platform/physics2d.h"
#include "platform/render/camera.h"
#include "platform/ui/button.h"

namespace scenes {
namespace {

// Height of a platform's landing surface (the top of its visible collider).
float TopOf(const Platform& p) {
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

}  // namespace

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
  const float v0 = player.jumpHeight;
  const float rise = v0 * v0 / (2 * g);
  const float speed = PlayerControll::kKeyStep / engine_.GetTime().fixedDeltaTime;
  const float px = player.Object().Position().x;
  const float period = WrapPeriod();
  float bestTop = -1e9f;
  for (const auto& h : maker->platformsInGame) {
    if (!h) continue;
    const Platform& p = *h;
    const float dy = TopOf(p) - feetY;
    if (dy < 0.25f || dy > rise - kRiseMargin) continue;
    // Time until the character falls back to the platform's height.
    const float t = (v0 + std::sqrt(v0 * v0 - 2 * g * dy)) / g;
    if (std::abs(WrappedDelta(px, XOf(p), period)) > speed * t - kRiseMargin) continue;
    if (Threatened(p)) continue;
    if (TopOf(p) > bestTop) {
      bestTop = TopOf(p);
      target_ = h.Get();
    }
  }
  if (!target_) FallBack(player, feetY);
  if (target_) {
    const float half = target_->width * 0.5f;
    const float u = static_cast<float>(aim_() % 20001) / 10000.0f - 1.0f;  // -1 .. 1
    aimOffset_ = u * half * aimError;
  }
}

void Autopilot::FallBack(const PlayerControll& player, float feetY) {
  const PlatformMaker* maker = Maker();
  target_ = nullptr;
  if (!maker) return;
  const float px = player.Object().Position().x;
  const float period = WrapPeriod();
  // What has left the view is out of play: the character would fall out of it first.
  const platform::Camera* cam = platform::Camera::MainOf(engine_);
  const float lowest = cam ? cam->ViewBottom() : -1e9f;
  float best = 1e9f;
  for (const auto& h : maker->platformsInGame) {
    if (!h) continue;
    const float dy = feetY - TopOf(*h);
    if (dy < -0.05f || TopOf(*h) < lowest) continue;
    // Prefer close below, then close sideways.
    const float cost = dy + 0.5f * std::abs(WrappedDelta(px, XOf(*h), period));
    if (cost < best) {
      best = cost;
      target_ = h.Get();
    }
  }
}

const PlatformMaker* Autopilot::Maker() {
  if (!maker_) maker_ = engine_.FindComponent<PlatformMaker>();
  return maker_.Get();
}

void Autopilot::OnSceneLoaded(platform::Engine&, const std::string&) {
  sceneStart_ = engine_.GetTime().unscaledTime;
  deathSeen_ = -1;
  sawAlive_ = false;
  player_ = nullptr;
  maker_ = nullptr;
  zone_ = nullptr;
  noticed_.clear();
  threats_.clear();
  watched_.clear();
  target_ = nullptr;
  lastVy_ = 0;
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
    if (HomeOfferDone()) PressButtonAfter("Canvas/PlayButton", sceneStart_, kMenuPause);
    return;
  }
  if (scene == Vantorel::Constants::SCENE_SETTINGS) {
    PressButtonAfter("Settings/Panel/PlayButton", sceneStart_, kMenuPause);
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
    if (restartAllowed_)
      PressButtonAfter(bonusStart_ ? "Ui/DeadMenu/Panel/BonusButton" : "Ui/DeadMenu/Panel/RestartButton",
                       deathSeen_, kDeathMenuPause);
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
  if (target_) {
    const float d = WrappedDelta(pos.x, XOf(*target_) + aimOffset_, WrapPeriod());
    left = d < -kDeadBand;
    right = d > kDeadBand;
  }
  if (const int away = Dodge(pos)) {
    left = away < 0;
    right = away > 0;
  }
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
    if (!t.falling && std::abs(WrappedDelta(x, t.at.x, period)) < kDodgeX &&
        t.at.y > top - 0.3f && t.at.y < top + 1.5f)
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
    if (!it->overlooked && now - it->since >= kReaction) fire = true;
  }
  return fire;
}

}  // namespace scenes
