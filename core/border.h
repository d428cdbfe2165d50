#pragma once
// Border: one of the two wrap triggers just outside the screen's side edges. When the
// character's shape enters one, the character is placed just inside the opposite edge
// with its height, velocity and facing unchanged.
//
// Placement happens once, when the border is created: it stands `offset` outside the
// screen edge. `offset` belongs to the process: the first border ever created adds half
// of its collider's width to it once, and every later game scene reuses the value.
#include "platform/component.h"
#include "platform/content.h"
#include "platform/handle.h"
#include "platform/physics2d.h"

class Border : public platform::Component {
 public:
  platform::Handle<platform::SceneObject> otherBorder;

  static inline float offset = 1.0f;
  static inline bool wasAddedWidthCorrection = false;

  static void DeclareFields(platform::FieldList<Border>& f) {
    f.Add("otherBorder", &Border::otherBorder);
  }
  void OnCreate() override;
  void OnTriggerEnter(platform::BoxCollider2D& other) override;

  // Whether this border lies left of the other one, now.
  bool IsThisBorderLeft() const;
  void MakePlayerOnOtherBorder(platform::BoxCollider2D& playerCollider);
};
