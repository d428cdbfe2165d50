#include "feedback/pop_ups.h"

#include <algorithm>
#include <cmath>

#include "core/play_events.h"
#include "core/player_controll.h"
#include "core/radio.h"
#include "core/score_manager.h"
#include "feedback/danger_view.h"
#include "feedback/outlined_text.h"
#include "platform/engine.h"
#include "platform/render/camera.h"
#include "platform/render/screen.h"

using platform::Color;
using platform::RectF;
using platform::Vec2;

void PopUps::DeclareFields(platform::FieldList<PopUps>& f) {
  f.Add("milestoneStep", &PopUps::milestoneStep);
  f.Add("popUpSeconds", &PopUps::popUpSeconds);
  f.Add("popUpRise", &PopUps::popUpRise);
  f.Add("bannerSeconds", &PopUps::bannerSeconds);
  f.Add("coinText", &PopUps::coinText);
  f.Add("newBestText", &PopUps::newBestText);
  f.Add("bestLineText", &PopUps::bestLineText);
  f.Add("textColour", &PopUps::textColour);
  f.Add("outlineColour", &PopUps::outlineColour);
  f.Add("bestLineColour", &PopUps::bestLineColour);
  f.Add("overlayOrder", &PopUps::overlayOrder);
}

void PopUps::OnEnable() {
  if (!subscribed_) {
    PlayEvents::OnCoinTaken.Add(this, &PopUps::OnCoinTaken);
    Radio::Radio::OnPlayerEnabled.Add(this, &PopUps::Start);
  }
  subscribed_ = true;
  if (!drawing_) platform::AddOverlayDrawer(this);
  drawing_ = true;
}

void PopUps::OnDisable() {
  if (subscribed_) {
    PlayEvents::OnCoinTaken.Remove(this, &PopUps::OnCoinTaken);
    Radio::Radio::OnPlayerEnabled.Remove(this, &PopUps::Start);
  }
  subscribed_ = false;
  if (drawing_) platform::RemoveOverlayDrawer(this);
  drawing_ = false;
}

// Also the answer to the run's start (OnPlayerEnabled, after the run state is reset), so
// a resurrected run counts its milestones from where it goes on.
void PopUps::Start() {
  bestAtStart_ = ScoreManager::GetMaxScore();
  const int32_t step = std::max(1, milestoneStep);
  nextMilestone_ = (ScoreManager::RunScore() / step + 1) * step;
  newBestShown_ = false;
  banner_.clear();
}

void PopUps::OnCoinTaken(Vec2 at) {
  PopUp& p = popUps_[nextPopUp_];
  nextPopUp_ = (nextPopUp_ + 1) % popUps_.size();
  p.at = at;
  p.age = 0;
}

size_t PopUps::PopUpsAlive() const {
  return static_cast<size_t>(
      std::count_if(popUps_.begin(), popUps_.end(), [](const PopUp& p) { return p.age >= 0; }));
}

float PopUps::BestLineY() const {
  return static_cast<float>(bestAtStart_ - PlayerControll::scoreBeforeResurrect);
}

void PopUps::ShowBanner(std::string text) {
  banner_ = std::move(text);
  bannerAge_ = 0;
}

void PopUps::Update() {
  const float dt = GetEngine().GetTime().deltaTime;
  for (PopUp& p : popUps_)
    if (p.age >= 0 && (p.age += dt) >= popUpSeconds) p.age = -1;
  if (!banner_.empty() && (bannerAge_ += dt) >= bannerSeconds) banner_.clear();
  if (PlayerControll::playerState == PlayerState::Dead) return;
  const int32_t score = ScoreManager::RunScore();
  if (bestAtStart_ > 0 && !newBestShown_ && score > bestAtStart_) {
    newBestShown_ = true;
    ShowBanner(newBestText);
  }
  const int32_t step = std::max(1, milestoneStep);
  if (score >= nextMilestone_) {
    // A "New best!" on show keeps its place; the milestone then passes without a banner.
    if (banner_ != newBestText) ShowBanner(std::to_string(score / step * step));
    nextMilestone_ = (score / step + 1) * step;
  }
}

void PopUps::DrawOutlined(platform::Renderer2D& r, const std::string& text, RectF box,
                          float sizePx, Color colour) {
  Color outline = outlineColour;
  outline.a *= colour.a;
  feedback::DrawOutlinedText(r, text, box, sizePx, colour, outline);
}

void PopUps::DrawOverlay(platform::Renderer2D& r) {
  const platform::Camera* cam = platform::Camera::Main();
  if (!cam) return;
  const float ui = r.UiScale();
  const float w = static_cast<float>(r.ViewWidth());
  const float h = static_cast<float>(r.ViewHeight());

  if (HasBestLine()) {
    const platform::Vec3 s = cam->DrawnWorldToScreen({0, BestLineY(), 0});
    const float y = platform::Screen::ScreenPointToView({s.x, s.y}).y;
    if (y > -20 * ui && y < h + 20 * ui) {
      const float dash = 22 * ui, gap = 12 * ui, thick = std::max(2.0f, 4 * ui);
      for (float x = 0; x < w; x += dash + gap)
        r.FillRect({x, y - thick * 0.5f, std::min(dash, w - x), thick}, bestLineColour);
      DrawOutlined(r, bestLineText + " " + std::to_string(bestAtStart_),
                   {8 * ui, y - 34 * ui, 200 * ui, 30 * ui}, 22 * ui, bestLineColour);
    }
  }

  for (const PopUp& p : popUps_) {
    if (p.age < 0) continue;
    const float t = popUpSeconds > 0 ? p.age / popUpSeconds : 1;
    const platform::Vec3 s = cam->DrawnWorldToScreen({p.at.x, p.at.y + popUpRise * p.age, 0});
    const Vec2 v = platform::Screen::ScreenPointToView({s.x, s.y});
    Color c = textColour;
    c.a *= t < 0.6f ? 1.0f : (1.0f - t) / 0.4f;
    // Kept inside the view: a coin taken at the wrap's edge shows its "+1" whole.
    const float x = std::clamp(v.x - 60 * ui, 0.0f, w - 120 * ui);
    DrawOutlined(r, coinText, {x, v.y - 24 * ui, 120 * ui, 48 * ui}, 34 * ui, c);
  }

  if (!banner_.empty()) {
    const float t = bannerSeconds > 0 ? bannerAge_ / bannerSeconds : 1;
    Color c = textColour;
    c.a *= t < 0.75f ? 1.0f : (1.0f - t) / 0.25f;
    // Slides down into place over its first tenth.
    const float slide = std::clamp(t / 0.1f, 0.0f, 1.0f);
    const float bw = std::min(w - 24 * ui, 420 * ui), bh = 92 * ui;
    feedback::DangerViewRects(dangers_, 8 * ui);
    for (const float at : {0.26f, 0.44f}) {
      const RectF box{(w - bw) * 0.5f, h * at - bh * 0.5f - (1.0f - slide) * 30 * ui, bw, bh};
      if (feedback::OverlapsAny(box, dangers_)) continue;
      Color pill{0.1f, 0.08f, 0.2f, 0.55f * c.a};
      r.FillRoundedRect(box, bh * 0.5f, pill);
      DrawOutlined(r, banner_, box, 56 * ui, c);
      break;
    }
  }
}
