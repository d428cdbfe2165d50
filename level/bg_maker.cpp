#include "level/bg_maker.h"

#include <cmath>

#include "core/player_controll.h"
#include "level/platform_maker.h"
#include "platform/engine.h"
#include "platform/log.h"

void BgWall::DeclareFields(platform::FieldList<BgWall>& f) {
  f.Add("start", &BgWall::start);
  f.Add("end", &BgWall::end);
}

void BgMaker::DeclareFields(platform::FieldList<BgMaker>& f) {
  f.Add("xOffsetToCreateNew", &BgMaker::xOffsetToCreateNew);
  f.Add("BgWallPrefabs", &BgMaker::BgWallPrefabs);
  f.Add("initedWalls", &BgMaker::initedWalls);
}

void BgMaker::Start() { SpawnBgWall(); }

void BgMaker::Update() {
  BgWall* top = TopWall();
  if (!top || !top->end) return;
  // With the top's end at y 40 and an offset of 15, a piece is added once maxScore passes 25, at
  // most one per frame.
  if (PlayerControll::maxScore > top->end->Position().y - static_cast<float>(xOffsetToCreateNew))
    SpawnBgWall();
}

BgWall* BgMaker::TopWall() {
  while (!initedWalls.empty() && !initedWalls.back()) initedWalls.pop_back();
  return initedWalls.empty() ? nullptr : initedWalls.back().Get();
}

void BgMaker::SpawnBgWall() {
  BgWall* top = TopWall();
  if (!top || !top->end || BgWallPrefabs.empty()) {
    if (!warned_)
      platform::Log::Error("BgMaker on '" + platform::Excerpt(Object().Path()) +
                           "': no background piece to stand on or no template to add");
    warned_ = true;
    return;
  }
  platform::GameRandom& random = PlatformMaker::Random();
  const platform::TemplateRef& ref =
      BgWallPrefabs[random.Next(0, static_cast<int32_t>(BgWallPrefabs.size()))];
  if (!ref) return;
  const platform::Vec3 topRoot = top->Object().Position();
  platform::SceneObject* copy = GetEngine().Instantiate(*ref.tpl, topRoot);
  BgWall* wall = copy->GetComponent<BgWall>();
  if (!wall || !wall->start) {
    platform::Log::Error("BgMaker: template " + platform::Excerpt(ref.tpl->Path()) +
                         " has no BgWall with a start marker on its root");
    GetEngine().Destroy(copy);
    return;
  }
  // Joined a tenth of a unit into the piece below, on a grid of tenths, so that no seam
  // of background colour shows between two pieces. std::round rounds halves away from 0.
  const float joint = top->end->Position().y - wall->start->LocalPosition().y;
  const float y = std::round(joint * 10.0f) / 10.0f - 0.1f;
  copy->SetPosition({topRoot.x, y, topRoot.z});
  initedWalls.push_back(wall);
  if (initedWalls.size() > kMaxPieces) {
    if (initedWalls.front()) GetEngine().Destroy(&initedWalls.front()->Object());
    initedWalls.erase(initedWalls.begin());
  }
}
