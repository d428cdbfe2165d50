#include "scenes/run_monitor.h"

#include <cstdio>

#include "boosters/bank.h"
#include "boosters/booster_tally.h"
#include "boosters/coin_bonus.h"
#include "core/constants.h"
#include "core/destroyer.h"
#include "core/game_types.h"
#include "core/player_controll.h"
#include "core/score_manager.h"
#include "level/platform_maker.h"
#include "level/show_active_lvl.h"
#include "meta/climb_mode.h"
#include "meta/daily_climb.h"
#include "obstacles/weapon.h"
#include "platform/render/camera.h"
#include "platform/physics2d.h"

namespace scenes {

std::string FormatRunSummary(const RunSummary& s) {
  char buf[560];
  std::snprintf(buf, sizeof buf,
                "run: seed=%s seconds=%.1f frames=%llu height=%.1f score=%d best=%d coins=%d "
                "balance=%d platforms=%d boosters=%d shots=%d hits=%d player=%s theme=%s end=%s",
                s.seed ? std::to_string(*s.seed).c_str() : "clock", s.seconds,
                static_cast<unsigned long long>(s.frames), s.height, s.score, s.best, s.coins,
                s.balance, s.platforms, s.boosters, s.shots, s.hits, s.player.c_str(),
                s.theme.c_str(), s.end.c_str());
  std::string line = buf;
  if (!s.cause.empty()) line += " cause=" + s.cause;
  if (!s.climb.empty()) line += " climb=" + s.climb;
  if (!s.day.empty()) line += " day=" + s.day;
  return line;
}

std::string RunSummaryJson(const RunSummary& s) {
  char buf[800];
  const std::string cause = s.cause.empty() ? "null" : "\"" + s.cause + "\"";
  std::snprintf(buf, sizeof buf,
                "{\"seed\": %s, \"seconds\": %.3f, \"frames\": %llu, \"height\": %.3f, "
                "\"score\": %d, \"best\": %d, \"coins\": %d, \"balance\": %d, \"platforms\": %d, "
                "\"boosters\": %d, \"boosterKinds\": {\"spring\": %d, \"bigSpring\": %d, "
                "\"shield\": %d, \"liftSmall\": %d, \"liftBig\": %d}, "
                "\"shots\": %d, \"hits\": %d, \"player\": \"%s\", \"theme\": \"%s\", "
                "\"end\": \"%s\", \"cause\": %s}",
                s.seed ? std::to_string(*s.seed).c_str() : "null", s.seconds,
                static_cast<unsigned long long>(s.frames), s.height, s.score, s.best, s.coins,
                s.balance, s.platforms, s.boosters, s.boosterKinds[BoosterTally::kSpring],
                s.boosterKinds[BoosterTally::kBigSpring], s.boosterKinds[BoosterTally::kShield],
                s.boosterKinds[BoosterTally::kLiftSmall], s.boosterKinds[BoosterTally::kLiftBig],
                s.shots, s.hits, s.player.c_str(), s.theme.c_str(), s.end.c_str(), cause.c_str());
  std::string json = buf;
  if (!s.climb.empty()) {
    json.pop_back();  // the closing brace
    json += ", \"climb\": \"" + s.climb + "\"";
    if (!s.day.empty()) json += ", \"day\": \"" + s.day + "\"";
    json += "}";
  }
  return json;
}

RunMonitor::RunMonitor(platform::Engine& engine, std::optional<uint32_t> seed)
    : engine_(engine), seed_(seed) {
  engine_.AddFrameListener(this);
  // A scene that is already current brings no load event, so its run has to be started here.
  if (engine_.SceneName() == NameOf(SceneName::Game)) BeginRun();
}

RunMonitor::~RunMonitor() {
  // The engine was given a plain pointer to this object, so it must be taken back before the
  // object goes; the engine has to outlive the monitor.
  engine_.RemoveFrameListener(this);
}

void RunMonitor::OnSceneLoaded(platform::Engine&, const std::string& name) {
  if (name == NameOf(SceneName::Game)) {
    BeginRun();
  } else {
    // Leaving the game scene before a death drops the run: nothing is added to the finished ones.
    inRun_ = false;
  }
}

void RunMonitor::BeginRun() {
  inRun_ = true;
  sawAlive_ = false;
  // The generator belongs to the scene that was loaded, so OnDraw has to look it up anew for each
  // run.
  maker_ = nullptr;
  startTime_ = engine_.GetTime().time;
  startFrame_ = engine_.GetTime().frameCount;
  platforms_ = 0;
  throwsAtStart_ = Weapon::throwsMade;
  hitsAtStart_ = Weapon::shellHits;
  boostersAtStart_ = BoosterTally::taken;
}

RunSummary RunMonitor::Measure() const {
  RunSummary s;
  s.seed = seed_;
  s.seconds = engine_.GetTime().time - startTime_;
  s.frames = engine_.GetTime().frameCount - startFrame_;
  s.height = PlayerControll::maxScore;
  s.score = ScoreManager::RunScore();
  s.best = ScoreManager::GetMaxScore();
  s.coins = CoinBonus::pickUpedPerSession;
  s.balance = Bank::GetCurrency(Currency::Silver);
  s.platforms = platforms_;
  s.shots = static_cast<int32_t>(Weapon::throwsMade - throwsAtStart_);
  s.hits = static_cast<int32_t>(Weapon::shellHits - hitsAtStart_);
  // The granny and the theme in play, as the scene's set-ups chose them (names only: the
  // enum's names contain no characters that need quoting).
  if (const PlayerControll* p = engine_.FindComponent<PlayerControll>())
    s.player = std::string(NameOf(p->playerId));
  if (const ShowActiveLvl* lvl = engine_.FindComponent<ShowActiveLvl>())
    s.theme = std::string(NameOf(lvl->ActiveSceneName()));
  if (const ClimbMode& climb = ClimbMode::Current(); climb.FixedLayout()) {
    s.climb = std::string(NameOf(climb.kind));
    if (climb.kind == ClimbKind::Daily) s.day = DailyClimb::DateOf(climb.day);
  }
  for (int k = 0; k < BoosterTally::kKinds; ++k) {
    s.boosterKinds[k] = static_cast<int32_t>(BoosterTally::taken[k] - boostersAtStart_[k]);
    s.boosters += s.boosterKinds[k];
  }
  return s;
}

// Answers false when the character, the line or either box is missing, which OnDraw then reports
// as "obstacle". With the line's top at -5, a shape whose bottom is at -4.96 counts as fallen (the
// limit is -4.95), one at -4.9 does not.
bool RunMonitor::ReachedTheDeathLine() const {
  const PlayerControll* player = engine_.FindComponent<PlayerControll>();
  const Destroyer* line = engine_.FindComponent<Destroyer>();
  if (!player || !line) return false;
  const auto* lineBox = line->Object().GetComponent<platform::BoxCollider2D>();
  if (!lineBox) return false;
  for (const platform::SceneObject* child : player->Object().Children()) {
    if (!child->CompareTag(Vantorel::Constants::PLAYER_SHAPE_TAG)) continue;
    if (const auto* shape = child->GetComponent<platform::BoxCollider2D>())
      // The line caught the shape at its top edge; the body may have fallen on a little
      // since, within the frame.
      return shape->WorldBounds().min.y <= lineBox->WorldBounds().max.y + 0.05f;
  }
  return false;
}

void RunMonitor::OnDraw(platform::Engine&) {
  if (!inRun_) return;
  // Searched for on each frame until found, then kept; without a generator the platform count
  // stays at its last value.
  if (!maker_) maker_ = engine_.FindComponent<PlatformMaker>();
  if (maker_) platforms_ = maker_->wasCreatedPlatforms;
  // The run state is static: until the new character's run start has run (the frame
  // after the load), it still tells of the previous run's death.
  if (PlayerControll::playerState != PlayerState::Dead) {
    sawAlive_ = true;
    return;
  }
  // Dead without having been alive in this run is left over from the run before, so it must not
  // end this one.
  if (!sawAlive_) return;
  RunSummary s = Measure();
  s.end = "death";
  s.cause = ReachedTheDeathLine() ? "fell" : "obstacle";
  finished_.push_back(s);
  // The state stays Dead on later frames; clearing this flag keeps one death from being recorded
  // again.
  inRun_ = false;
}

RunSummary RunMonitor::Current() const {
  // Before any run has finished there is nothing to return, so the state is measured even outside
  // a run.
  if (!inRun_ && !finished_.empty()) return finished_.back();
  return Measure();
}

}  // namespace scenes
