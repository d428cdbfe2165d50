#pragma once
// ShowInUse: shows the child object named after the theme (or the granny) in use and
// hides its other children, so a menu's backdrop is the theme being played and the home
// screen shows the granny who climbs. It follows a change made in the shop at once.
//
// Children are named by the value's name ("Hospital", "Sky" ... or "GrannyNurse",
// "Military" ...). Where no child bears the name in use, the child named `fallback`
// shows (logged once per name).
#include <string>

#include "platform/component.h"
#include "platform/content.h"

enum class InUseKind : uint8_t { Theme, Granny };
bool ParseEnum(std::string_view name, InUseKind& out);
// The number of values, for the content loader's check of numbers; keep it with the enum.
constexpr int EnumValueCount(InUseKind) { return 2; }

class ShowInUse : public platform::Component {
 public:
  InUseKind kind = InUseKind::Theme;
  std::string fallback = "Hospital";

  static void DeclareFields(platform::FieldList<ShowInUse>& f);

  void OnCreate() override { Show(); }
  void Update() override { Show(); }

  // The name of the theme or granny in use.
  std::string NameInUse() const;

 private:
  void Show();
  std::string shown_;
  std::string reported_;
};

// MenuBounce: hops a UI element in place, as a granny on the home screen waiting to
// climb: `height` reference pixels up and down every `period` seconds of unscaled time,
// squashed a little about its pivot at each landing (put the pivot at her feet). The
// element's offset at creation is the ground. It stands still while the player asks for
// reduced motion (SettingsPage::ReduceMotion).
class MenuBounce : public platform::Component {
 public:
  float height = 40;
  float period = 0.9f;
  // How much wider (and lower) the element is at the landing, 0 .. 0.3.
  float squash = 0.1f;

  static void DeclareFields(platform::FieldList<MenuBounce>& f);

  void OnCreate() override;
  void Update() override;

 private:
  platform::Vec2 ground_{};
  platform::Vec3 scale_{1, 1, 1};
};
