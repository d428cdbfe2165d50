#include "scenes/run_monitor.h"

#include <cstdio>

#include "boosters/coin_bonus.h"
#include "core/player_controll.h"
#include "core/score_manager.h"
#include "level/platform_maker.h"
#include "platform/render/camera.h"

namespace scenes {

std::string FormatRunSummary(const RunSummary& s) {
  char buf[320];
  std::snprintf(buf, sizeof buf,
                "run: seed=%s seconds=%.1f frames=%llu height=%.1f score=%d coins=%d "
                "platforms=%d end=%s",
                s.seed ? std::to_string(*s.seed).c_str() : "clock", s.seconds,
                static_cast<unsigned long long>(s.frames), s.height, s.score, s.coins, s.platforms,
                s.end.c_str());
  std::string line = buf;
  if (!s.cause.empty()) line += " cause=" + s.cause;
  return line;
}

std::string RunSummaryJson(const RunSummary& s) {
  char buf[400];
  std::snprintf(buf, sizeof buf,
                "{\"seed\": %s, \"seconds\": %.3f, \"frames\": %llu, \"height\": %.3f, "
                "\"score\": %d, \"coins\": %d, \"platforms\": %d, \"end\": \"%s\", "
                "\"cause\": %s}",
                s.seed ? std::to_string(*s.seed).c_str() : "null", s.seconds,
                static_cast<unsigned long long>(s.frames), s.height, s.score, s.coins, s.platforms,
                s.end.c_str(), s.cause.empty() ? "null" : ("\"" + s.cause + "\"").c_str());
  return buf;
}

RunMonitor::RunMonitor(platform::Engine& engine) : engine_(engine) {
  engine_.AddFrameListener(this);
  BeginRun();
}

RunMonitor::~RunMonitor() { engine_.RemoveFrameListener(this); }

void RunMonitor::BeginRun() {
  ended_ = false;
  sawPlayer_ = false;
  end_ = "time";
  cause_.clear();
  startTime_ = engine_.GetTime().time;
  startFrame_ = engine_.GetTime().frameCount;
  platforms_ = 0;
}

void RunMonitor::OnDraw(platform::Engine&) {
  if (ended_) return;
  const PlayerControll* player = engine_.FindComponent<PlayerControll>();
  if (!player) return;
  sawPlayer_ = true;
  if (const PlatformMaker* maker = engine_.FindComponent<PlatformMaker>())
    platforms_ = maker->wasCreatedPlatforms;
  const platform::Camera* cam = platform::Camera::MainOf(engine_);
  const bool fellAway = cam && cam->Center().y - player->Object().Position().y >
                                   2.0f * cam->orthographicSize;
  if (PlayerControll::playerState == PlayerState::Dead || fellAway) {
    ended_ = true;
    end_ = "death";
    cause_ = "fell";
    endTime_ = engine_.GetTime().time;
    endFrame_ = engine_.GetTime().frameCount;
  }
}

RunSummary RunMonitor::Summary() const {
  RunSummary s;
  const double now = ended_ ? endTime_ : engine_.GetTime().time;
  const uint64_t frame = ended_ ? endFrame_ : engine_.GetTime().frameCount;
  s.seconds = now - startTime_;
  s.frames = frame - startFrame_;
  s.height = PlayerControll::maxScore;
  s.score = ScoreManager::RunScore();
  s.coins = CoinBonus::pickUpedPerSession;
  s.platforms = platforms_;
  s.end = ended_ ? end_ : "time";
  s.cause = ended_ ? cause_ : "";
  return s;
}

}  // namespace scenes
