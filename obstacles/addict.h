#pragma once
// Addict: patrols an obstacle from one screen edge to the other at moveSpeed units per
// second, mirrored to face its way. It turns when its centre is the collider's width / 1.5
// from an edge (the edges taken once, when the patrol starts); one that starts beyond the
// right turning point heads left at once. The patrol ends with the object. One too wide
// for the screen (its turning points cross) stays where it is, turning every frame.
#include "platform/component.h"
#include "platform/content.h"
#include "platform/handle.h"
#include "platform/physics2d.h"
#include "platform/routine.h"

class Addict : public platform::Component {
 public:
  // The obstacle's own collider: its x size sets the turning points.
  platform::Handle<platform::BoxCollider2D> bc2d;
  float moveSpeed = 0.0f;

  static void DeclareFields(platform::FieldList<Addict>& f);
  void Start() override;

  float LeftX() const { return leftX; }
  float RightX() const { return rightX; }

 private:
  platform::Routine Patrolling();
  void Mirror();
  float leftX = 0.0f;
  float rightX = 0.0f;
};
