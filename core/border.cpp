/*
 * Places the two side borders when they are created and, when the player's shape touches one,
 * moves the player's root object to the opposite side.
 */
#include "core/border.h"

#include "core/constants.h"
#include "core/helpers.h"
#include "core/player_controll.h"
#include "level/platform_maker.h"
#include "platform/scene_object.h"

void Border::OnCreate() {
  if (!wasAddedWidthCorrection) {
    // The flag is set even when no box collider is found, so a later border does not add the width
    // either.
    if (auto* box = Object().GetComponent<platform::BoxCollider2D>()) offset += box->size.x / 2.0f;
    wasAddedWidthCorrection = true;
  }
  const float e = Helpers::GetScreenBorderX(false);
  platform::Vec3 p = Object().Position();
  p.x = IsThisBorderLeft() ? -(e + offset) : e + offset;
  Object().SetPosition(p);
  PlatformMaker::AddBorder(this);
}

bool Border::IsThisBorderLeft() const {
  return otherBorder && Object().Position().x < otherBorder->Position().x;
}

void Border::OnTriggerEnter(platform::BoxCollider2D& other) {
  if (other.Object().CompareTag(Vantorel::Constants::PLAYER_SHAPE_TAG))
    MakePlayerOnOtherBorder(other);
}

void Border::MakePlayerOnOtherBorder(platform::BoxCollider2D& playerCollider) {
  platform::SceneObject* root = playerCollider.Object().Parent();
  if (!root || !otherBorder) return;
  // The border's own offset cancels out: with a screen edge at 5 and offset 1.5, the right border
  // stands at 6.5 and x becomes 5 minus offsetForChandeBorder.
  const float s = IsThisBorderLeft() ? -1.0f : 1.0f;
  const float x =
      otherBorder->Position().x + s * (PlayerControll::offsetForChandeBorder + Border::offset);
  platform::Vec3 p = root->Position();
  p.x = x;
  root->SetPosition(p);
  // Drawn on the other side at once, not sliding across the screen.
  root->MarkTeleported();
}
