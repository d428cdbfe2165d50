#include "ghost/ghost_runner.h"

#include <algorithm>
#include <cmath>

#include "core/game_types.h"
#include "core/hud_clearance.h"
#include "core/player_controll.h"
#include "core/radio.h"
#include "core/score_manager.h"
#include "core/show_active_player.h"
#include "feedback/danger_view.h"
#include "feedback/outlined_text.h"
#include "ghost/ghost_source.h"
#include "level/show_active_lvl.h"
#include "meta/climb_mode.h"
#include "meta/settings_page.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/render/camera.h"
#include "platform/render/screen.h"

using platform::Color;
using platform::Vec2;

namespace {

// A kept track's file ends so; what a shelf set aside (".unreadable") is left alone.
constexpr std::string_view kTrackSuffix = ".ncghost";

// The run being recorded and the ghost it races, kept across the scene loads of a run
// (a rescue reloads the scene and goes on with both).
struct RunState {
  GhostRecorder recorder{0.1f};
  std::optional<GhostTrack> raced;
  ClimbKind kind = ClimbKind::Ordinary;
  int64_t day = 0;
};

RunState& Run() {
  static RunState state;
  return state;
}

// Where the runs of this kind of climb are kept; empty: not kept (a challenge's).
std::string KeptName(ClimbKind kind, int64_t day, const std::string& theme) {
  switch (kind) {
    case ClimbKind::Ordinary:
      return Ghost::BestTrackName(theme);
    case ClimbKind::Daily:
      return Ghost::DailyTrackName(day);
    case ClimbKind::Challenge:
      break;
  }
  return {};
}

std::optional<GhostTrack> TrackToRace(ClimbKind kind, int64_t day, const std::string& theme) {
  if (kind == ClimbKind::Challenge) return Ghost::ChallengeTrack();
  GhostShelf* shelf = GhostShelf::Current();
  if (!shelf) return std::nullopt;
  const std::string name = KeptName(kind, day, theme);
  std::string error;
  std::optional<GhostTrack> track = Ghost::ReadKept(*shelf, name, &error);
  if (!error.empty()) platform::Log::Error(error + " (no ghost in this run)");
  if (track && track->theme != theme) {
    platform::Log::Error("ghost " + name + ": climbed in " + platform::Excerpt(track->theme) +
                         ", not in " + theme +
                         " (no ghost in this run)");
    return std::nullopt;
  }
  return track;
}

}  // namespace

void GhostRunner::DeclareFields(platform::FieldList<GhostRunner>& f) {
  f.Add("sampleInterval", &GhostRunner::sampleInterval);
  f.Add("alpha", &GhostRunner::alpha);
  f.Add("fadeSeconds", &GhostRunner::fadeSeconds);
  f.Add("bestText", &GhostRunner::bestText);
  f.Add("dailyText", &GhostRunner::dailyText);
  f.Add("challengeText", &GhostRunner::challengeText);
  f.Add("aboveMark", &GhostRunner::aboveMark);
  f.Add("labelRise", &GhostRunner::labelRise);
  f.Add("labelSize", &GhostRunner::labelSize);
  f.Add("nearLabel", &GhostRunner::nearLabel);
  f.Add("labelColour", &GhostRunner::labelColour);
  f.Add("outlineColour", &GhostRunner::outlineColour);
  f.Add("overlayOrder", &GhostRunner::overlayOrder);
}

GhostRecorder& GhostRunner::Recorder() { return Run().recorder; }
const std::optional<GhostTrack>& GhostRunner::Raced() { return Run().raced; }

void GhostRunner::ResetRun() { Run() = RunState{}; }

void GhostRunner::OnCreate() { ShowLook(false); }

void GhostRunner::OnEnable() {
  if (!subscribed_) {
    Radio::Radio::OnPlayerEnabled.Add(this, &GhostRunner::OnRunStarted);
    Radio::Radio::AddOnPlayerIsDead(this, &GhostRunner::OnPlayerIsDead);
  }
  subscribed_ = true;
  if (!drawing_) platform::AddOverlayDrawer(this);
  drawing_ = true;
}

void GhostRunner::OnDisable() {
  if (subscribed_) {
    Radio::Radio::OnPlayerEnabled.Remove(this, &GhostRunner::OnRunStarted);
    Radio::Radio::RemoveOnPlayerIsDead(this, &GhostRunner::OnPlayerIsDead);
  }
  subscribed_ = false;
  if (drawing_) platform::RemoveOverlayDrawer(this);
  drawing_ = false;
  // Left alive (home from the pause menu, the launch ending): the run is given up, and its
  // track is kept as any ended run's.
  GhostRecorder& recorder = Recorder();
  if (recorder.Recording() && PlayerControll::playerState != PlayerState::Dead) {
    recorder.SetResult(ScoreManager::RunScore(),
                       PlayerControll::scoreBeforeResurrect + PlayerControll::maxScore);
    KeepTrack();
  }
  recorder.End();
  deathPending_ = false;
}

// Also the answer to a rescued run's start: its run state says so (one death behind it),
// and the run goes on with the same track and the same ghost.
void GhostRunner::OnRunStarted() {
  platform::Engine& engine = GetEngine();
  const ShowActivePlayer* chooser = engine.FindComponent<ShowActivePlayer>();
  PlayerControll* player = chooser ? chooser->ActivePlayer() : nullptr;
  if (!player) player = engine.FindComponent<PlayerControll>();
  player_ = platform::Handle<PlayerControll>(player);
  const ShowActiveLvl* lvl = engine.FindComponent<ShowActiveLvl>();
  const std::string theme(NameOf(lvl ? lvl->ActiveSceneName() : SceneName::Hospital));

  RunState& run = Run();
  if (PlayerControll::amountOfDeath == 1 && run.recorder.Track().theme == theme &&
      !run.recorder.Recording()) {
    run.recorder.Resume();
  } else {
    const ClimbMode& mode = ClimbMode::Current();
    run.kind = mode.kind;
    run.day = mode.day;
    run.recorder = GhostRecorder(sampleInterval);
    run.recorder.Begin(theme, std::string(NameOf(player ? player->playerId : PlayerTypeId::Default)));
    run.raced = TrackToRace(run.kind, run.day, theme);
  }
  deathPending_ = false;

  // The look of the raced track's granny: her child, or the default granny's.
  look_ = nullptr;
  const std::string granny = run.raced ? run.raced->granny : std::string();
  for (platform::SceneObject* child : Object().Children()) {
    auto* r = child->GetComponent<platform::SpriteRenderer>();
    if (!r) continue;
    if (child->Name() == granny || (!look_ && child->Name() == NameOf(PlayerTypeId::Default)))
      look_ = r;
  }
  ShowLook(false);
}

void GhostRunner::OnPlayerIsDead(PlayerControll& player) {
  GhostRecorder& recorder = Recorder();
  if (!recorder.Recording()) return;
  const platform::Vec3 p = player.Object().Position();
  recorder.Mark(p.x, p.y + static_cast<float>(PlayerControll::scoreBeforeResurrect));
  recorder.End();
  // The score is settled after the death's bonuses, later in this frame.
  deathPending_ = true;
}

void GhostRunner::LateUpdate() {
  RunState& run = Run();
  const float carried = static_cast<float>(PlayerControll::scoreBeforeResurrect);
  PlayerControll* player = player_.Get();
  if (player && run.recorder.Recording() && PlayerControll::playerState != PlayerState::Dead) {
    const platform::Vec3 p = player->Object().Position();
    run.recorder.Frame(GetEngine().GetTime().deltaTime, p.x, p.y + carried);
  }
  if (deathPending_) {
    deathPending_ = false;
    run.recorder.SetResult(ScoreManager::RunScore(), carried + PlayerControll::maxScore);
    KeepTrack();
  }

  shown_ = false;
  if (player && run.raced && look_ && SettingsPage::GhostOn()) {
    const float t = run.recorder.Clock();
    const float end = run.raced->samples.empty() ? 0 : run.raced->samples.back().t;
    strength_ = fadeSeconds > 0 ? std::clamp(1 - (t - end) / fadeSeconds, 0.0f, 1.0f)
                                : (t > end ? 0.0f : 1.0f);
    float x = 0, y = 0, bx = 0, by = 0;
    if (strength_ > 0 && GhostPositionAt(*run.raced, t, &x, &y)) {
      shown_ = true;
      // Facing the way she went over the last tenth of a second; standing, as she was.
      GhostPositionAt(*run.raced, t - 0.1f, &bx, &by);
      if (std::abs(x - bx) > 0.02f && std::abs(x - bx) < 2.0f) facingLeft_ = x < bx;
      place_ = {x, y - carried};
      // Over her the label steps back, so it never covers the granny in play.
      const platform::Vec3 me = player->Object().Position();
      const float apart = std::hypot(me.x - place_.x, me.y - place_.y);
      labelStrength_ = strength_ * (nearLabel + (1 - nearLabel) * std::clamp((apart - 0.6f) / 0.8f, 0.0f, 1.0f));
      Object().SetPosition({place_.x, place_.y, Object().Position().z});
      platform::Vec3 s = Object().LocalScale();
      s.x = std::abs(s.x) * (facingLeft_ ? -1.0f : 1.0f);
      Object().SetLocalScale(s);
      look_->color.a = alpha * strength_;
      // Her feet above the view's top: the label waits at the top, under the read-outs.
      const platform::Camera* cam = platform::Camera::Main();
      above_ = cam && place_.y - 0.6f > cam->ViewTop();
    }
  }
  if (!shown_) above_ = false;
  ShowLook(shown_);
}

void GhostRunner::ShowLook(bool on) {
  for (platform::SceneObject* child : Object().Children()) {
    const bool want = on && look_ && &look_->Object() == child;
    if (child->ActiveSelf() != want) child->SetActive(want);
  }
}

void GhostRunner::KeepTrack() {
  GhostShelf* shelf = GhostShelf::Current();
  RunState& run = Run();
  const GhostTrack& track = run.recorder.Track();
  const std::string name = KeptName(run.kind, run.day, track.theme);
  if (!shelf || name.empty() || track.theme.empty()) return;
  std::string error;
  if (!Ghost::KeepIfBetter(*shelf, name, track, &error)) {
    if (!error.empty()) platform::Log::Error("keeping the ghost " + name + ": " + error);
    return;
  }
  // One day's best is kept: the days before are no longer raced.
  if (run.kind == ClimbKind::Daily) {
    for (const std::string& other : shelf->Names())
      if (other != name && other.rfind("daily-", 0) == 0 &&
          other.size() > kTrackSuffix.size() &&
          other.compare(other.size() - kTrackSuffix.size(), kTrackSuffix.size(), kTrackSuffix) == 0)
        shelf->Remove(other, &error);
  }
}

std::string GhostRunner::Label() const {
  const std::optional<GhostTrack>& raced = Raced();
  if (!raced) return {};
  const std::string& word = Run().kind == ClimbKind::Challenge ? challengeText
                            : Run().kind == ClimbKind::Daily   ? dailyText
                                                               : bestText;
  return word + " " + std::to_string(raced->score);
}

void GhostRunner::DrawOverlay(platform::Renderer2D& r) {
  if (!shown_) return;
  const platform::Camera* cam = platform::Camera::Main();
  if (!cam) return;
  const float ui = r.UiScale();
  const platform::Vec3 s = cam->DrawnWorldToScreen({place_.x, place_.y, 0});
  const Vec2 v = platform::Screen::ScreenPointToView({s.x, s.y});
  const float w = 260 * ui, h = 32 * ui;
  const float x = std::clamp(v.x - w * 0.5f, 0.0f, std::max(0.0f, r.ViewWidth() - w));
  float y = v.y - labelRise * ui - h * 0.5f;
  std::string text = Label();
  if (above_) {
    // Pinned under the read-outs (HudClearance's inset, a margin below), pointing up.
    y = HudClearance::ViewTopInset() * cam->PixelsPerUnit() + 8 * ui;
    text = aboveMark + " " + text;
  }
  platform::RectF box{x, y, w, h};
  // A danger or its warning sign is never covered: the label moves below it, or waits.
  feedback::DangerViewRects(dangers_, 4 * ui);
  for (int tries = 0; feedback::OverlapsAny(box, dangers_); ++tries) {
    if (tries == 3) return;
    box.y += h + 8 * ui;
  }
  platform::Color fill = labelColour, outline = outlineColour;
  fill.a *= labelStrength_;
  outline.a *= labelStrength_;
  feedback::DrawOutlinedText(r, text, box, labelSize * ui, fill, outline);
}
