/*
 * Builds the chain of platforms and refills it as platforms are retired. Start fills the chain,
 * and DestroyPlatform, which TriggerDestroyer calls for moving platforms, swaps one platform for a
 * new one; both go through MakePlatform, which picks a template by level, places the copy relative
 * to the newest live platform and then adds a booster, an obstacle or a coin. The chain feeds back
 * on itself: the reach stored in one platform, possibly changed by its booster, decides where the
 * next one may lie. PrepareRandom must have run before a template is drawn, which OnCreate
 * ensures.
 */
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
#include "level/moveing.h"
#include "obstacles/obstacles_manager.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/physics2d.h"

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
}

void PlatformMaker::PrepareRandom() {
  // The flag belongs to this generator while `random` is static, so a new generator replaces the
  // source left by an earlier one, but a second call on the same generator does not restart it.
  if (madeRandom_) return;
  madeRandom_ = true;
  const auto frame = static_cast<uint32_t>(GetEngine().GetTime().frameCount);
  // The two sources get neighbouring salts: frame 10 gives 120 here and 121 for the names, so they
  // do not share one.
  random = std::make_unique<platform::GameRandom>(platform::SeedPolicy::Next(100 + 2 * frame));
  names_.seed(platform::SeedPolicy::Next(101 + 2 * frame));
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
  // Counted before anything is chosen, so the level and the every-N tests below include this
  // platform: the 10th one is already drawn at level 1.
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
    platform::Log::Error("PlatformMaker: template " + tpl->Path() + " has no Platform on its root");
    GetEngine().Destroy(copy);
    return nullptr;
  }
  // Replaces whatever reach the template carries. It must be set before SetNewPos, which uses it
  // when there is no earlier platform, and before TryAddBooster, which may overwrite it.
  p->maxJumpHeight = jumpHeight;
  copy->SetName(RandomName());
  if (p->visiblePlatform)
    if (auto* box = p->visiblePlatform->GetComponent<platform::BoxCollider2D>())
      p->width = box->size.x;
  // Needs the width read above. The booster, obstacle and coin steps read the position set here,
  // and the platform joins the list last, so that LastPlatform still finds its predecessor as the
  // anchor.
  SetNewPos(p);
  TryAddBooster(p);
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
  // The upper bound is exclusive, so the draw is a valid index. A template listed twice has two
  // places in the draw.
  return admitted[random->Next(0, static_cast<int32_t>(admitted.size()))];
}

Platform* PlatformMaker::LastPlatform() const {
  // Handles of destroyed platforms read as empty and are passed over from the newest end.
  for (auto it = platformsInGame.rbegin(); it != platformsInGame.rend(); ++it)
    if (*it) return it->Get();
  return nullptr;
}

// Picks a point in a disc around the anchor, with the anchor's reach as radius, and folds its
// lower half upward through the absolute y. With no live platform the disc is centred on
// kStartPoint and the new platform's own reach is used.
Platform* PlatformMaker::SetNewPos(Platform* newPlatform) {
  const Platform* anchor = LastPlatform();
  const Vec3 anchorPoint = anchor ? anchor->Object().Position() : kStartPoint;
  const float r = anchor ? anchor->maxJumpHeight : newPlatform->maxJumpHeight;
  const Vec2 c = GetEngine().Random().InsideUnitCircle() * r;
  const float itemWidth = newPlatform->width * newPlatform->Object().LocalScale().x;
  const float x = GetPosXInScreen({anchorPoint.x + c.x, 0}, itemWidth).x;
  float y = anchorPoint.y + std::abs(c.y);
  // Applies from the 50th platform on and measures from the x already moved inside the screen.
  // With a reach of 1.5 and a distance of 1.0, y rises by 0.3.
  if (anchor && wasCreatedPlatforms >= kStartPlatforms) {
    const float dx = x - anchorPoint.x, dy = y - anchorPoint.y, dz = -anchorPoint.z;
    const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
    if (d < anchor->maxJumpHeight) y += (anchor->maxJumpHeight - d) - 0.2f;
  }
  newPlatform->Object().SetPosition({x, y, 0});
  // Comes after SetPosition because the sideways movement is worked out from the final x.
  InitPlatformVariant(newPlatform);
  return newPlatform;
}

Vec2 PlatformMaker::GetPosXInScreen(Vec2 pos, float itemWidth) {
  // Dividing by 2.5 instead of 2 gives the allowed overhang: with the left border at -3 and a
  // width of 1, w is 0.4, so x = -2.9 becomes -2.6 and the item's edge lies at -3.1.
  const float w = itemWidth / 2.5f;
  const float left = Helpers::GetScreenBorderX(true);
  const float right = Helpers::GetScreenBorderX(false);
  if (pos.x - w < left) {
    pos.x = left + w;
  } else if (pos.x + w > right) {
    pos.x = right - w;
  }
  return pos;
}

// Gives a moving platform its travel towards the farther side; platforms without Moveing are left
// alone.
void PlatformMaker::InitPlatformVariant(Platform* newPlatform) {
  Moveing* moveing = newPlatform->Object().GetComponent<Moveing>();
  if (!moveing) return;
  const float x = newPlatform->Object().Position().x;
  const float w = newPlatform->width;
  const float left = Helpers::GetScreenBorderX(true);
  const float right = Helpers::GetScreenBorderX(false);
  // Signed distances from each border to the platform's far edge, positive for the left and
  // negative for the right when inside the screen. With borders at -3 and 3, x = 1 and a width of
  // 1, they are 4.5 and -2.5, so the first branch passes 2.25.
  const float toLeft = (x - left) + w * 0.5f;
  const float toRight = (x - right) - w * 0.5f;
  // One of the eight steps from -0.4 to 0.3, since the upper bound is exclusive.
  const float speedOffset = static_cast<float>(random->Next(-4, 4)) / 10.0f;
  if (std::abs(toLeft) > std::abs(toRight)) {
    moveing->StartMoveing(toLeft * 0.5f, false, speedOffset);
  } else {
    moveing->StartMoveing(toRight * 0.5f, true, speedOffset);
  }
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
  // The zero test must come first, as it keeps the remainder from dividing by zero. With 5,
  // platforms 5, 10, 15 and so on qualify.
  if (createObstaclePerPlatform == 0 || wasCreatedPlatforms % createObstaclePerPlatform != 0)
    return;
  if (random->Next(0, 100) > chanceCreatingObstacle) return;
  if (!obstaclesManager) return;
  if (const platform::Template* tpl = obstaclesManager->GetObstacle(GetDifficaltyLvl()))
    PlaceNear(*tpl, *newPlatform);
}

void PlatformMaker::CreateCoin(Platform* newPlatform) {
  if (createCoinPerPlatform == 0 || wasCreatedPlatforms % createCoinPerPlatform != 0) return;
  const int r = random->Next(0, 100);
  // The chance shrinks as the level grows: with 60 at level 3, rolls 0 to 57 pass, 58 in 100. From
  // level 61 on no roll passes.
  if (r + GetDifficaltyLvl() > chanceCreatingCoin) return;
  if (coinPrefab) PlaceNear(*coinPrefab.tpl, *newPlatform);
}

platform::SceneObject* PlatformMaker::PlaceNear(const platform::Template& tpl,
                                                const Platform& newPlatform) {
  // The copy is made first and moved afterwards, because its width is read from its own collider
  // and scale. Without a box the width is 0, and only its centre is kept inside the screen.
  platform::SceneObject* copy = GetEngine().Instantiate(tpl, kStartPoint);
  copy->SetName(RandomName());
  const Vec3 at = newPlatform.Object().Position();
  const Vec2 c = GetEngine().Random().InsideUnitCircle() * kPlacementRadius;
  // A mirrored template (negative x scale) is as wide as an unmirrored one.
  float width = 0;
  if (const auto* box = copy->GetComponent<platform::BoxCollider2D>())
    width = box->size.x * std::abs(copy->LocalScale().x);
  const Vec2 p = GetPosXInScreen({at.x + c.x, at.y + c.y}, width);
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
