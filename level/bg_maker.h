#pragma once
// The background column: pieces of background stacked one on another behind the climb.
// BgMaker adds a piece on top whenever the run's best height comes within
// `xOffsetToCreateNew` of the column's top, and keeps at most five pieces, removing the
// lowest. Each piece carries a BgWall naming where it joins the pieces below and above.
#include <vector>

#include "platform/component.h"
#include "platform/content.h"
#include "platform/handle.h"

// On the root of every background piece, at unit scale. `start` and `end` are direct
// children at the piece's bottom and top edges.
class BgWall : public platform::Component {
 public:
  platform::Handle<platform::SceneObject> start;
  platform::Handle<platform::SceneObject> end;

  static void DeclareFields(platform::FieldList<BgWall>& f);
};

class BgMaker : public platform::Component {
 public:
  static constexpr size_t kMaxPieces = 5;

  // --- designer fields ---
  // World units between the best height and the column's top at which a piece is added.
  int xOffsetToCreateNew = 15;
  // Templates with a BgWall on the root; the theme set-up fills it.
  std::vector<platform::TemplateRef> BgWallPrefabs;
  // The pieces already placed in the scene, lowest first; the theme set-up fills it.
  // Once started, this is the column in use: pieces are appended to it and removed from
  // its front.
  std::vector<platform::Handle<BgWall>> initedWalls;

  static void DeclareFields(platform::FieldList<BgMaker>& f);
  void Start() override;
  void Update() override;

  // Adds one piece on top of the column. Does nothing (and logs once) without a template
  // or a live piece to stand on.
  void SpawnBgWall();

  const std::vector<platform::Handle<BgWall>>& Column() const { return initedWalls; }

 private:
  // The highest piece still in the scene; dead entries are dropped from the list.
  BgWall* TopWall();
  bool warned_ = false;
};
