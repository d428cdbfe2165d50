#pragma once
// Moveing: a platform that travels to and fro. The generator starts it with the width
// of its travel, its first direction and a speed offset.
#include "platform/component.h"
#include "platform/content.h"

class Moveing : public platform::Component {
 public:
  static void DeclareFields(platform::FieldList<Moveing>&) {}
  // Records the travel; the motion itself comes with the moving platform's behaviour.
  void StartMoveing(float moveingWidth, bool moveRight, float sppedOffset) {
    moveingWidth_ = moveingWidth;
    moveRight_ = moveRight;
    sppedOffset_ = sppedOffset;
    started_ = true;
  }
  bool Started() const { return started_; }
  float MoveingWidth() const { return moveingWidth_; }
  bool MoveRight() const { return moveRight_; }
  float SppedOffset() const { return sppedOffset_; }

 private:
  float moveingWidth_ = 0;
  bool moveRight_ = false;
  float sppedOffset_ = 0;
  bool started_ = false;
};
