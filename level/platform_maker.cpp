#include "level/platform_maker.h"

#include <algorithm>
#include <cmath>

#include "boosters/booster_manager.h"
#include "boosters/coin_bonus.h"
#include "boosters/i_booster.h"
#include "boosters/lifting_up.h"
#include "core/border.h"
#include "core/constants.h"
#include "core/helpers.h"
#include "core/player_controll.h"
#include "level/layout_source.h"
#include "level/moveing.h"
#include "meta/climb_mode.h"
#include "obstacles/obstacle_pace.h"
#include "obstacles/obstacles_manager.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/physics2d.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_renderer.h"

using platform::Vec2;
using platform::Vec3;

void PlatformMaker::DeclareFields(platform::FieldList<PlatformMaker>& f) {
  f.Add("needInitPlatforms", &PlatformMaker::needInitPlatforms);
  f.Add("boosterManager", &PlatformMaker::boosterManager);
  f.Add("obstaclesManager", &PlatformMaker::obstaclesManager);
  f.Add("triggerDestroyObstacle", &PlatformMaker::triggerDestroyObstacle);
  f.Add("createObstaclePerPlatform", &PlatformMaker::createObstaclePerPlatform);
  f.Add("chanceCreatingObstacle", &PlatformMaker::chanceCreatingObstacle);
  f.Add("coinPrefab", &PlatformMaker::coinPrefab);
  f.Add("createCoinPerPlatform", &PlatformMaker::createCoinPerPlatform);
  f.Add("chanceCreatingCoin", &PlatformMaker::chanceCreatingCoin);
  f.Add("platforms", &PlatformMaker::platforms);
  f.Add("jumpHeight", &PlatformMaker::jumpHeight);
  f.Add("tidyPlacement", &PlatformMaker::tidyPlacement);
  f.Add("wallWidth", &PlatformMaker::wallWidth);
  f.Add("platformGap", &PlatformMaker::platformGap);
  f.Add("safeStartHeight", &PlatformMaker::safeStartHeight);
  f.Add("obstacleChanceGrowth", &PlatformMaker::obstacleChanceGrowth);
  f.Add("reachGrowth", &PlatformMaker::reachGrowth);
  f.Add("moverSpeedGrowth", &PlatformMaker::moverSpeedGrowth);
  f.Add("obstacleSpeedGrowth", &PlatformMaker::obstacleSpeedGrowth);
}

void PlatformMaker::PrepareRandom() {
  if (madeRandom_) return;
  madeRandom_ = true;
  const auto frame = static_cast<uint32_t>(GetEngine().GetTime().frameCount);
  random = std::make_unique<platform::GameRandom>(platform::SeedPolicy::Next(100 + 2 * frame));
  names_.seed(platform::SeedPolicy::Next(101 + 2 * frame));
  LayoutSource::PrepareForLoad(PlayerControll::isResurrect);
}

platform::GameRandom& PlatformMaker::Random() {
  if (!random) random = std::make_unique<platform::GameRandom>(platform::SeedPolicy::Next(99));
  return *random;
}

void PlatformMaker::OnCreate() { PrepareRandom(); }

void PlatformMaker::Start() {
  // On a resurrection the count is left as it stands, so a value set before Start keeps its
  // difficulty level.
  if (!isResurrect) wasCreatedPlatforms = 0;
  for (int i = 0; i < kStartPlatforms; ++i)
    if (needInitPlatforms) MakePlatform();
}

Platform* PlatformMaker::MakePlatform() {
  ++wasCreatedPlatforms;
  const platform::Template* tpl = GetPlatform();
  if (!tpl) {
    platform::Log::Error("PlatformMaker: no platform template admitted at level " +
                         std::to_string(GetDifficaltyLvl()));
    return nullptr;
  }
  platform::SceneObject* copy = GetEngine().Instantiate(*tpl, kStartPoint);
  Platform* p = copy->GetComponent<Platform>();
  if (!p) {
    platform::Log::Error("PlatformMaker: template " + platform::Excerpt(tpl->Path()) +
                         " has no Platform on its root");
    GetEngine().Destroy(copy);
    return nullptr;
  }
  p->maxJumpHeight = jumpHeight;
  copy->SetName(RandomName());
  if (p->visiblePlatform)
    if (auto* box = p->visiblePlatform->GetComponent<platform::BoxCollider2D>())
      p->width = box->size.x;
  SetNewPos(p);
  TryAddBooster(p);
  p->madeAt = copy->Position();
  p->madeFootprint = Footprint(*p);
  CreateObstacle(p);
  CreateCoin(p);
  platformsInGame.push_back(p);
  return p;
}

const platform::Template* PlatformMaker::GetPlatform() {
  const int level = GetDifficaltyLvl();
  std::vector<const platform::Template*> admitted;
  for (const PlatformWrap& w : platforms)
    if (w.difficaltLvl <= level && w.platform) admitted.push_back(w.platform.tpl);
  if (admitted.empty()) return nullptr;
  return admitted[LayoutSource::Choices()->Next(0, static_cast<int32_t>(admitted.size()))];
}

Platform* PlatformMaker::LastPlatform() const {
  // Handles of destroyed platforms read as empty and are passed over from the newest end.
  for (auto it = platformsInGame.rbegin(); it != platformsInGame.rend(); ++it)
    if (*it) return it->Get();
  return nullptr;
}

Platform* PlatformMaker::SetNewPos(Platform* newPlatform) {
  const Platform* anchor = LastPlatform();
  const Vec3 anchorPoint = anchor ? AnchorPoint(*anchor) : kStartPoint;
  const float r = anchor ? anchor->maxJumpHeight : newPlatform->maxJumpHeight;
  const Vec2 c = LayoutSource::InsideUnitCircle() * r;
  const float itemWidth = newPlatform->width * newPlatform->Object().LocalScale().x;
  float drawnX = anchorPoint.x + c.x;
  if (!anchor) {
    // The first platform of a run (a first start or a resurrection alike) lies under the
    // character, who starts above the start point: the draw keeps its say within that.
    const float reach = std::max(0.0f, std::abs(itemWidth) * 0.5f - kStartFooting);
    drawnX = std::clamp(drawnX, kStartPoint.x - reach, kStartPoint.x + reach);
  }
  float keptWidth = itemWidth;
  if (tidyPlacement) {
    // A moving platform overshoots each end of its path by up to a frame's step.
    const float slack = newPlatform->Object().GetComponent<Moveing>() ? kMoverSlack : 0.0f;
    keptWidth = 2 * (ArtHalfWidth(*newPlatform) + slack);
  }
  const float x = KeepInside({drawnX, 0}, keptWidth).x;
  float y = anchorPoint.y + std::abs(c.y);
  if (anchor && wasCreatedPlatforms >= kStartPlatforms) {
    const float dx = x - anchorPoint.x, dy = y - anchorPoint.y, dz = -anchorPoint.z;
    const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
    const float reach = SpacingReach(*anchor);
    if (d < reach) y += (reach - d) - 0.2f;
  }
  newPlatform->Object().SetPosition({x, y, 0});
  if (tidyPlacement) RaiseClear(*newPlatform, anchor);
  InitPlatformVariant(newPlatform);
  return newPlatform;
}

namespace {

// Whether two boxes come closer than `gap` to each other (a ten-thousandth of a unit
// less counts as clear, so a box raised to exactly the gap is clear despite rounding).
bool Near(const platform::Bounds2D& a, const platform::Bounds2D& b, float gap) {
  const float g = gap - 1e-4f;
  return a.min.x < b.max.x + g && a.max.x > b.min.x - g && a.min.y < b.max.y + g &&
         a.max.y > b.min.y - g;
}

void Grow(std::optional<platform::Bounds2D>& box, const platform::Bounds2D& more) {
  if (!box) {
    box = more;
    return;
  }
  box->min = {std::min(box->min.x, more.min.x), std::min(box->min.y, more.min.y)};
  box->max = {std::max(box->max.x, more.max.x), std::max(box->max.y, more.max.y)};
}

// The art of `o` and its active descendants: each renderer's size at its world scale,
// centred on its object (the art is fitted inside that size).
void AddArt(const platform::SceneObject& o, std::optional<platform::Bounds2D>& box) {
  if (!o.ActiveInHierarchy()) return;
  for (const platform::WorldRenderer* r : o.GetComponents<platform::WorldRenderer>()) {
    if (!r->Enabled()) continue;
    const Vec2 half = Vec2{r->size.x * o.LossyScale().x, r->size.y * o.LossyScale().y} * 0.5f;
    const Vec2 at = o.Position().xy();
    Grow(box, {at - half, at + half});
  }
  for (const platform::SceneObject* child : o.Children()) AddArt(*child, box);
}

// `box` stretched sideways over a path from the object's x `fromX` to `toX`.
platform::Bounds2D OverPath(platform::Bounds2D box, float atX, float fromX, float toX) {
  const float left = atX - box.min.x, right = box.max.x - atX;
  box.min.x = std::min(fromX, toX) - left;
  box.max.x = std::max(fromX, toX) + right;
  return box;
}

}  // namespace

std::optional<platform::Bounds2D> PlatformMaker::Footprint(const Platform& p) {
  std::optional<platform::Bounds2D> box;
  AddArt(p.Object(), box);
  if (!box) return box;
  if (const Moveing* m = p.Object().GetComponent<Moveing>(); m && m->IsMoveing()) {
    const float start = m->PosBeforeMoveing().x;
    const float end = start + (m->MoveRight() ? m->distance : -m->distance);
    box = OverPath(*box, p.Object().Position().x, start, end);
  }
  return box;
}

float PlatformMaker::EdgeX(bool left) {
  const platform::Camera* cam = platform::Camera::Main();
  if (!ClimbMode::Current().FixedLayout() || !cam) return Helpers::GetScreenBorderX(left);
  // The 9:16 reference view's half width: what every screen sees whole.
  const float half = cam->orthographicSize * 9.0f / 16.0f;
  const float centre = cam->Object().Position().x;
  return left ? centre - half : centre + half;
}

Vec3 PlatformMaker::AnchorPoint(const Platform& p) {
  return ClimbMode::Current().FixedLayout() ? p.madeAt : p.Object().Position();
}

std::optional<platform::Bounds2D> PlatformMaker::ChainFootprint(const Platform& p) {
  return ClimbMode::Current().FixedLayout() ? p.madeFootprint : Footprint(p);
}

void PlatformMaker::RaiseClear(Platform& newPlatform, const Platform* anchor) {
  const Vec3 at0 = newPlatform.Object().Position();
  const std::optional<platform::Bounds2D> art = Footprint(newPlatform);
  if (!art) return;
  const bool moving = newPlatform.Object().GetComponent<Moveing>() != nullptr;
  // The footprint it would have at `x` (a moving platform, started after this, over the
  // path it will take from there), and the raise that clears it of the chain's.
  auto footprintAt = [&](float x) {
    platform::Bounds2D box = *art;
    box.min.x += x - at0.x;
    box.max.x += x - at0.x;
    if (moving) {
      const Leg leg = MoveingLeg(x, newPlatform.width, ArtHalfWidth(newPlatform));
      box = OverPath(box, x, x, x + (leg.right ? leg.length : -leg.length));
    }
    return box;
  };
  auto raiseAt = [&](const platform::Bounds2D& mine) {
    float raise = 0;
    for (bool moved = true; moved;) {
      moved = false;
      for (const auto& h : platformsInGame) {
        const Platform* other = h.Get();
        if (!other || other == &newPlatform) continue;
        if (other == anchor && anchor->maxJumpHeight <= 0) continue;
        const std::optional<platform::Bounds2D> theirs = ChainFootprint(*other);
        if (!theirs) continue;
        platform::Bounds2D at = mine;
        at.min.y += raise;
        at.max.y += raise;
        if (!Near(at, *theirs, platformGap)) continue;
        raise += theirs->max.y + platformGap - at.min.y;
        moved = true;
      }
    }
    return raise;
  };
  float x = at0.x;
  float raise = raiseAt(footprintAt(x));
  // Raised above tall art (a booster's) it could end beyond a jump from its anchor: then
  // it goes beside what is in the way instead, the nearest place inside the walls where
  // the raise keeps it within reach.
  if (anchor) {
    const float limit = AnchorPoint(*anchor).y + std::max(SpacingReach(*anchor), jumpHeight) +
                        kTidyRiseAllowance;
    if (at0.y + raise > limit) {
      const float half = ArtHalfWidth(newPlatform) + (moving ? kMoverSlack : 0.0f);
      const float left = EdgeX(true) + wallWidth + half;
      const float right = EdgeX(false) - wallWidth - half;
      float best = 1e9f;
      for (int i = 0; i <= 40; ++i) {
        const float cx = left + (right - left) * static_cast<float>(i) / 40.0f;
        const float r = raiseAt(footprintAt(cx));
        if (at0.y + r <= limit && std::abs(cx - at0.x) < best) {
          best = std::abs(cx - at0.x);
          x = cx;
          raise = r;
        }
      }
    }
  }
  newPlatform.Object().SetPosition({x, at0.y + raise, at0.z});
}

Vec2 PlatformMaker::GetPosXInScreen(Vec2 pos, float itemWidth) {
  const float w = itemWidth / 2.5f;
  const float left = EdgeX(true);
  const float right = EdgeX(false);
  if (pos.x - w < left) {
    pos.x = left + w;
  } else if (pos.x + w > right) {
    pos.x = right - w;
  }
  return pos;
}

Vec2 PlatformMaker::KeepInside(Vec2 pos, float itemWidth) const {
  if (!tidyPlacement) return GetPosXInScreen(pos, itemWidth);
  const float half = std::abs(itemWidth) * 0.5f;
  const float left = EdgeX(true) + wallWidth + half;
  const float right = EdgeX(false) - wallWidth - half;
  pos.x = left > right ? (left + right) * 0.5f : std::clamp(pos.x, left, right);
  return pos;
}

float PlatformMaker::SpacingReach(const Platform& anchor) const {
  if (!anchor.canJump) return anchor.maxJumpHeight;
  return anchor.maxJumpHeight + reachGrowth.At(GetDifficaltyLvl());
}

float PlatformMaker::ArtHalfWidth(const Platform& p) {
  const float x = p.Object().Position().x;
  const std::optional<platform::Bounds2D> box = Footprint(p);
  const float half = std::abs(p.width * p.Object().LossyScale().x) * 0.5f;
  if (!box) return half;
  return std::max({half, x - box->min.x, box->max.x - x});
}

PlatformMaker::Leg PlatformMaker::MoveingLeg(float x, float w, float artHalf) const {
  const float left = EdgeX(true);
  const float right = EdgeX(false);
  const float toLeft = (x - left) + w * 0.5f;
  const float toRight = (x - right) - w * 0.5f;
  // Ties go right (the design's rule for a platform in the very middle).
  const bool goesLeft = std::abs(toLeft) > std::abs(toRight);
  Leg leg{std::abs((goesLeft ? toLeft : toRight) * 0.5f), !goesLeft};
  if (tidyPlacement) {
    const float half = std::max(w * 0.5f, artHalf);
    const float room = goesLeft ? (x - half) - (left + wallWidth) - kMoverSlack
                                : (right - wallWidth) - (x + half) - kMoverSlack;
    leg.length = std::min(leg.length, std::max(0.0f, room));
  }
  return leg;
}

void PlatformMaker::InitPlatformVariant(Platform* newPlatform) {
  Moveing* moveing = newPlatform->Object().GetComponent<Moveing>();
  if (!moveing) return;
  const Leg leg = MoveingLeg(newPlatform->Object().Position().x, newPlatform->width,
                             tidyPlacement ? ArtHalfWidth(*newPlatform) : 0.0f);
  const float speedOffset = static_cast<float>(LayoutSource::Choices()->Next(-4, 4)) / 10.0f;
  moveing->StartMoveing(leg.length, leg.right,
                        speedOffset + moverSpeedGrowth.At(GetDifficaltyLvl()));
}

void PlatformMaker::DestroyPlatform(Platform* pl) {
  // Removed before the replacement is made, so a platform on its way out can't become the anchor
  // even if it was the newest.
  std::erase_if(platformsInGame,
                [pl](const platform::Handle<Platform>& h) { return h.Get() == pl; });
  MakePlatform();
  GetEngine().Destroy(&pl->Object(), kRetiredLifetime);
}

void PlatformMaker::TryAddBooster(Platform* newPlatform) {
  if (!boosterManager) return;
  platform::SceneObject* booster = boosterManager->GetBooster(GetDifficaltyLvl());
  // No booster this time: the platform keeps its own visible part, reach and jump.
  if (!booster) return;
  booster->SetParent(&newPlatform->Object());
  booster->SetLocalPosition({0, 0, 0});
  const IBooster* kind = booster->GetComponent<IBooster>();
  // The next SetNewPos reads this reach from its anchor, so a stronger booster lets the following
  // platform lie further up. A booster object without IBooster gives the normal jumpHeight.
  newPlatform->maxJumpHeight = kind ? kind->CanJampOn() : jumpHeight;
  if (newPlatform->visiblePlatform) newPlatform->visiblePlatform->SetActive(false);
  newPlatform->canJump = false;
  AddBoosterStand(newPlatform);
  // Uses the reach just set: a platform at y = 10 with a reach of 5 puts the region at 15.
  DestroyObstacles(newPlatform->Object().Position().y + newPlatform->maxJumpHeight);
}

void PlatformMaker::AddBoosterStand(Platform* newPlatform) {
  const platform::SceneObject* visible = newPlatform->visiblePlatform.Get();
  const auto* box = visible ? visible->GetComponent<platform::BoxCollider2D>() : nullptr;
  // The stand copies the hidden part's box, so without a visible part or a box there is nothing to
  // build it from.
  if (!box) return;
  platform::SceneObject* stand = GetEngine().CreateObject("BoosterStand", &newPlatform->Object());
  stand->SetLayer(Vantorel::Constants::PLATFORM_LAYER);
  stand->SetLocalPosition(visible->LocalPosition());
  stand->SetLocalScale(visible->LocalScale());
  auto* trigger = stand->AddComponent<platform::BoxCollider2D>();
  trigger->SetTrigger(true);
  trigger->SetSize(box->size);
  trigger->SetOffset(box->offset);
  stand->AddComponent<Platform>()->canJump = false;
}

void PlatformMaker::CreateObstacle(Platform* newPlatform) {
  if (createObstaclePerPlatform == 0 || wasCreatedPlatforms % createObstaclePerPlatform != 0)
    return;
  const int level = GetDifficaltyLvl();
  const int chance =
      chanceCreatingObstacle + static_cast<int>(std::lround(obstacleChanceGrowth.At(level)));
  if (LayoutSource::Choices()->Next(0, 100) > chance) return;
  if (!obstaclesManager) return;
  const platform::Template* tpl = obstaclesManager->GetObstacle(level);
  if (!tpl) return;
  platform::SceneObject* obstacle = PlaceNear(*tpl, *newPlatform);
  QuickenObstacle(*obstacle, 1.0f + obstacleSpeedGrowth.At(level));
  // Drawn like any other, so every later draw stays where the design has it; it never
  // reaches the scene's next step.
  if (safeStartHeight > 0 && obstacle->Position().y < kStartPoint.y + safeStartHeight)
    GetEngine().Destroy(obstacle);
}

void PlatformMaker::CreateCoin(Platform* newPlatform) {
  if (createCoinPerPlatform == 0 || wasCreatedPlatforms % createCoinPerPlatform != 0) return;
  const int r = LayoutSource::Choices()->Next(0, 100);
  if (r + GetDifficaltyLvl() > chanceCreatingCoin) return;
  if (coinPrefab) PlaceNear(*coinPrefab.tpl, *newPlatform);
}

platform::SceneObject* PlatformMaker::PlaceNear(const platform::Template& tpl,
                                                const Platform& newPlatform) {
  platform::SceneObject* copy = GetEngine().Instantiate(tpl, kStartPoint);
  copy->SetName(RandomName());
  const Vec3 at = newPlatform.Object().Position();
  const Vec2 c = LayoutSource::InsideUnitCircle() * kPlacementRadius;
  // A mirrored template (negative x scale) is as wide as an unmirrored one.
  float width = 0;
  if (const auto* box = copy->GetComponent<platform::BoxCollider2D>())
    width = box->size.x * std::abs(copy->LocalScale().x);
  const Vec2 p = KeepInside({at.x + c.x, at.y + c.y}, width);
  copy->SetPosition({p.x, p.y, 0});
  return copy;
}

void PlatformMaker::DestroyObstacles(float height) {
  if (triggerDestroyObstacle) GetEngine().Instantiate(*triggerDestroyObstacle.tpl, {0, height, 0});
}

// Gives eight characters, a dot and three more. It draws from names_, so naming objects does not
// use up draws of the shared source.
std::string PlatformMaker::RandomName() {
  static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string name;
  for (int i = 0; i < 12; ++i) {
    if (i == 8) {
      name += '.';
      continue;
    }
    name += kChars[names_() % 36];
  }
  return name;
}

void PlatformMaker::AddBorder(Border* border) {
  // The list is static and outlives a scene, so with two borders registered per load, the first
  // border of the next load drops the old pair.
  if (borders.size() == 2) borders.clear();
  borders.emplace_back(border);
}

// The live border furthest left or right. Of borders at the same x, the right one is the
// first listed and the left one the last listed (the order a stable sort by x, right to
// left, would give). Called every frame by the autopilot, so it allocates nothing.
Border* PlatformMaker::GetBorder(bool getLeft) const {
  Border* best = nullptr;
  float bestX = 0;
  for (const auto& h : borders) {
    Border* b = h.Get();
    if (!b) continue;
    const float x = b->Object().Position().x;
    if (!best || (getLeft ? x <= bestX : x > bestX)) {
      best = b;
      bestX = x;
    }
  }
  return best;
}

// The tests run in order and the first match ends the call, so a lifting booster or a coin is
// removed by itself and does not retire a platform it hangs from. Platforms without Moveing are
// ignored here.
void TriggerDestroyer::OnTriggerEnter(platform::BoxCollider2D& other) {
  platform::SceneObject& o = other.Object();
  if (o.Name() == "Destroyer") platform::Log::Error("Destroyer");
  if (o.GetComponent<LiftingUp>()) {
    GetEngine().Destroy(&o, kLiftingUpLifetime);
    return;
  }
  if (o.GetComponent<CoinBonus>()) {
    GetEngine().Destroy(&o, 2.0f);
    return;
  }
  if (!o.GetComponentInParent<Moveing>() || !platformMaker) return;
  if (Platform* p = o.GetComponentInParent<Platform>()) platformMaker->DestroyPlatform(p);
}
