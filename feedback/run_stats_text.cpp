#include "feedback/run_stats_text.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

#include "boosters/coin_bonus.h"
#include "core/play_events.h"
#include "core/player_controll.h"
#include "core/radio.h"
#include "core/score_manager.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene_object.h"

void RunStatsText::DeclareFields(platform::FieldList<RunStatsText>& f) {
  f.Add("statsText", &RunStatsText::statsText);
  f.Add("causeText", &RunStatsText::causeText);
  f.Add("fellText", &RunStatsText::fellText);
  f.Add("caughtText", &RunStatsText::caughtText);
}

void RunStatsText::OnEnable() {
  if (subscribed_) return;
  subscribed_ = true;
  Radio::Radio::AddOnPlayerIsDead(this, &RunStatsText::OnPlayerIsDead);
  PlayEvents::OnKilledBy.Add(this, &RunStatsText::OnKilledBy);
}

void RunStatsText::OnDisable() {
  if (!subscribed_) return;
  subscribed_ = false;
  Radio::Radio::RemoveOnPlayerIsDead(this, &RunStatsText::OnPlayerIsDead);
  PlayEvents::OnKilledBy.Remove(this, &RunStatsText::OnKilledBy);
}

void RunStatsText::OnPlayerIsDead(PlayerControll&) {
  // Read before the death settles the score bonus: the height is what she climbed.
  height_ = static_cast<int32_t>(PlayerControll::maxScore);
  coins_ = CoinBonus::pickUpedPerSession;
  cause_ = fellText;
  pending_ = true;
}

namespace {

// The art's file name of the first world renderer on the object or below it
// ("art/game/hive_plank.svg" -> "hive_plank"), "" without one.
std::string ArtStem(const platform::SceneObject& o, int depth) {
  if (const auto* r = o.GetComponent<platform::WorldRenderer>(); r && !r->sprite.empty()) {
    std::string_view p = r->sprite;
    if (const size_t slash = p.rfind('/'); slash != std::string_view::npos) p.remove_prefix(slash + 1);
    if (const size_t dot = p.find('.'); dot != std::string_view::npos) p = p.substr(0, dot);
    for (std::string_view prefix : {"obstacle_", "danger_"})
      if (p.substr(0, prefix.size()) == prefix) p.remove_prefix(prefix.size());
    return std::string(p);
  }
  if (depth > 0)
    for (const platform::SceneObject* c : o.Children())
      if (std::string s = ArtStem(*c, depth - 1); !s.empty()) return s;
  return "";
}

bool PlainName(std::string_view n) {
  if (const size_t cut = n.find('('); cut != std::string_view::npos) n = n.substr(0, cut);
  return !n.empty() && std::all_of(n.begin(), n.end(), [](char c) {
    return std::isalpha(static_cast<unsigned char>(c)) || c == ' ' || c == '_';
  });
}

}  // namespace

void RunStatsText::OnKilledBy(const platform::SceneObject& obstacle) {
  // Some dangers carry a made-up object name (a blinking one is renamed at random): then
  // the name of its art tells what it is.
  const std::string name =
      DangerName(PlainName(obstacle.Name()) ? obstacle.Name() : ArtStem(obstacle, 2));
  cause_ = name.empty() ? std::string("Caught") : caughtText + name;
}

void RunStatsText::LateUpdate() {
  if (!pending_) return;
  pending_ = false;
  if (statsText)
    statsText->SetText("Height " + std::to_string(height_) + "   Coins " + std::to_string(coins_) +
                       "   Best " + std::to_string(ScoreManager::GetMaxScore()));
  if (causeText) causeText->SetText(cause_);
}

std::string RunStatsText::DangerName(const std::string& objectName) {
  static constexpr std::array<std::string_view, 7> kThemeWords = {
      "Game", "Military", "Heaven", "Hell", "Halloween", "Hospital", "Sky"};
  std::string_view n = objectName;
  if (const size_t cut = n.find_first_of("( "); cut != std::string_view::npos) n = n.substr(0, cut);
  for (std::string_view w : kThemeWords)
    if (n.size() > w.size() && n.substr(0, w.size()) == w &&
        std::isupper(static_cast<unsigned char>(n[w.size()]))) {
      n.remove_prefix(w.size());
      break;
    }
  std::string out;
  for (size_t i = 0; i < n.size(); ++i) {
    const auto c = static_cast<unsigned char>(n[i]);
    if (c == '_' || c == '-') {
      out += ' ';
      continue;
    }
    if (std::isupper(c) && i > 0) out += ' ';
    out += static_cast<char>(std::tolower(c));
  }
  return out;
}
