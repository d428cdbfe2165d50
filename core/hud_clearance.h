#pragma once
// HudClearance: the in-game read-outs never hide what can kill. Each late update (after
// the obstacles and the camera have moved) it finds the world box each read-out covers;
// a read-out over an armed deadly obstacle (tag "Fire", a KillObj that can kill) turns
// see-through until none is under it: its backing (the UiImage on the read-out's own
// object) drawn at `seeThroughAlpha`, its digits and icons as they are. It also tells
// how far below the view's top the read-outs reach (ViewTopInset), so that the falling
// danger's sign is shown below them.
//
// The backings' own alpha is theirs again whenever the component is disabled.
#include <optional>
#include <vector>

#include "platform/component.h"
#include "platform/content.h"
#include "platform/handle.h"
#include "platform/physics2d.h"
#include "platform/ui/ui_element.h"
#include "platform/ui/ui_image.h"

class HudClearance : public platform::Component {
 public:
  // The read-outs at the view's top (score, coins, pause), set in the scene.
  std::vector<platform::Handle<platform::UiElement>> readouts;
  float seeThroughAlpha = 0.3f;

  static void DeclareFields(platform::FieldList<HudClearance>& f);

  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

  // World units from the view's top edge down to the lowest read-out's bottom edge, as
  // of the last late update of the enabled one; 0 when there is none.
  static float ViewTopInset() { return viewTopInset_; }
  // The world box a UI element covers through the main camera; none without a camera.
  static std::optional<platform::Bounds2D> WorldBox(const platform::UiElement& e);
  // Whether the read-out is see-through now.
  bool SeeThrough(const platform::UiElement& e) const;

 private:
  struct Kept {
    platform::Handle<platform::UiElement> element;
    platform::Handle<platform::UiImage> backing;
    float alpha = 1;  // the backing's own alpha, given back when nothing is under it
    bool seeThrough = false;
  };
  std::vector<Kept> kept_;
  static inline float viewTopInset_ = 0;
};
