#pragma once
// Which climb the next run is: the ordinary one (the design's), the day's, or a friend's
// challenge. Daily and challenge climbs draw their layout (platforms, dangers, boosters,
// coins) from a source of their own seeded by `seed` (level/layout_source.h), so the same
// seed gives every player the same climb whatever the granny, the jumps and the throws.
//
// Contract:
// - Current() is process-wide and Ordinary until a launch (--daily) or a button (the daily
//   screen's Play) sets it; loading the home screen sets it back to Ordinary, so every
//   climb begun from the home screen's own Play is the ordinary one.
// - An ordinary climb is exactly the design's: nothing reads `seed`, `theme` or `day`.
// - A fixed climb plays `theme` (a SceneName's name) whatever the shop's choice or --theme;
//   an empty or unknown one leaves the theme to those.
#include <cstdint>
#include <string>
#include <string_view>

enum class ClimbKind : int32_t { Ordinary = 0, Daily = 1, Challenge = 2 };

struct ClimbMode {
  ClimbKind kind = ClimbKind::Ordinary;
  uint32_t seed = 0;  // Daily / Challenge: the layout's seed
  std::string theme;  // Daily / Challenge: the theme played (a SceneName's name), not the shop's choice
  int64_t day = 0;    // Daily: the UTC day (DailyClimb::DayOf)

  // Process-wide; Ordinary unless a launch or a button set it.
  static ClimbMode& Current();
  bool FixedLayout() const { return kind != ClimbKind::Ordinary; }
};

// The kind's name for logs and summaries: "ordinary", "daily", "challenge".
std::string_view NameOf(ClimbKind kind);
