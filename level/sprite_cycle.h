#pragma once
// SpriteCycle: shows its sprites one after the other on a sprite renderer, each for
// `frameSeconds` of game time, round and round while enabled (a bird's wing beat). It
// stands still while the game is paused.
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/content.h"
#include "platform/handle.h"
#include "platform/render/sprite_renderer.h"

class SpriteCycle : public platform::Component {
 public:
  platform::Handle<platform::SpriteRenderer> look;
  std::vector<std::string> sprites;
  float frameSeconds = 0.2f;

  static void DeclareFields(platform::FieldList<SpriteCycle>& f) {
    f.Add("look", &SpriteCycle::look);
    f.Add("sprites", &SpriteCycle::sprites);
    f.Add("frameSeconds", &SpriteCycle::frameSeconds);
  }
  void Update() override;

 private:
  float elapsed_ = 0.0f;
  size_t shown_ = 0;
};
