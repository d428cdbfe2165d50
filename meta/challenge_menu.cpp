#include "meta/challenge_menu.h"

#include <cstring>

#include "core/player_controll.h"
#include "core/radio.h"
#include "core/score_manager.h"
#include "ghost/ghost_runner.h"
#include "meta/challenge_climb.h"
#include "meta/climb_mode.h"
#include "meta/daily_climb.h"
#include "meta/daily_results.h"
#include "feedback/danger_view.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/share.h"
#include "platform/ui/ui_element.h"

namespace {

// Puts `to` where `from` is laid out, so a row that stands in for another keeps its place
// whatever the panel's layout is.
// `text` with the first "{name}" in it replaced by `value`.
std::string Filled(std::string text, const std::string& name, const std::string& value) {
  const std::string key = "{" + name + "}";
  if (const size_t at = text.find(key); at != std::string::npos) text.replace(at, key.size(), value);
  return text;
}

void TakePlace(platform::SceneObject* to, const platform::SceneObject* from) {
  if (!to || !from) return;
  const auto* a = from->GetComponent<platform::UiElement>();
  auto* b = to->GetComponent<platform::UiElement>();
  if (!a || !b) return;
  b->anchorMin = a->anchorMin;
  b->anchorMax = a->anchorMax;
  b->pivot = a->pivot;
  b->offset = a->offset;
  b->size = a->size;
}

}  // namespace

void ChallengeMenu::DeclareFields(platform::FieldList<ChallengeMenu>& f) {
  f.Add("offer", &ChallengeMenu::offer);
  f.Add("offerText", &ChallengeMenu::offerText);
  f.Add("offerSeconds", &ChallengeMenu::offerSeconds);
  f.Add("dailyOfferText", &ChallengeMenu::dailyOfferText);
  f.Add("dailyOfferTextFirst", &ChallengeMenu::dailyOfferTextFirst);
  f.Add("sendButton", &ChallengeMenu::sendButton);
  f.Add("bonusRow", &ChallengeMenu::bonusRow);
  f.Add("verdict", &ChallengeMenu::verdict);
  f.Add("verdictText", &ChallengeMenu::verdictText);
  f.Add("congratulation", &ChallengeMenu::congratulation);
  f.Add("noticeText", &ChallengeMenu::noticeText);
  f.Add("trackSeconds", &ChallengeMenu::trackSeconds);
  f.Add("shareTitle", &ChallengeMenu::shareTitle);
}

void ChallengeMenu::Start() {
  if (sendButton) sendButton->Object().SetActive(false);
  if (verdict) verdict->SetActive(false);
  if (noticeText) noticeText->Object().SetActive(false);
  std::string line;
  if (const Challenge::Record* c = Challenge::Climbing()) {
    line = Challenge::Offer(c->score, c->name);
    platform::Log::Info("challenge climb: " + line);
  } else if (const ClimbMode& climb = ClimbMode::Current(); climb.kind == ClimbKind::Daily) {
    line = DailyLine(climb.day, DailyResults::BestOf(climb.day));
  }
  offerShown_ = !line.empty();
  if (offer) offer->SetActive(offerShown_);
  if (!offerShown_) return;
  if (offerText) offerText->SetText(line);
  CallLater(&ChallengeMenu::HideOffer, offerSeconds);
}

std::string ChallengeMenu::DailyLine(int64_t day, std::optional<int32_t> best) const {
  const std::string line = Filled(best ? dailyOfferText : dailyOfferTextFirst, "date", DailyClimb::DateOf(day));
  return best ? Filled(line, "best", std::to_string(*best)) : line;
}

void ChallengeMenu::HideOffer() {
  offerShown_ = false;
  if (offer) offer->SetActive(false);
}

void ChallengeMenu::KeepOfferClearOfDangers() {
  auto* element = offer ? offer->GetComponent<platform::UiElement>() : nullptr;
  if (!element) return;
  feedback::DangerViewRects(dangers_, 4.0f);
  element->alpha = feedback::OverlapsAny(element->ViewRect(), dangers_) ? 0.0f : 1.0f;
}

void ChallengeMenu::OnEnable() {
  if (subscribed_) return;
  subscribed_ = true;
  Radio::Radio::AddOnPlayerIsDead(this, &ChallengeMenu::OnPlayerIsDead);
}

void ChallengeMenu::OnDisable() {
  if (!subscribed_) return;
  subscribed_ = false;
  Radio::Radio::RemoveOnPlayerIsDead(this, &ChallengeMenu::OnPlayerIsDead);
}

void ChallengeMenu::OnPlayerIsDead(PlayerControll&) {
  // Read at the death, as the death menu's score is.
  score_ = ScoreManager::RunScore();
  height_ = PlayerControll::maxScore;
  deathPending_ = true;
}

void ChallengeMenu::LateUpdate() {
  if (offerShown_) KeepOfferClearOfDangers();
  if (!deathPending_) return;
  // After the death menu was shown (in the death's own call), so its rows are in place.
  deathPending_ = false;
  HideOffer();
  if (ClimbMode::Current().FixedLayout() && sendButton) {
    TakePlace(&sendButton->Object(), bonusRow.Get());
    if (bonusRow) bonusRow->SetActive(false);
    sendButton->Object().SetActive(true);
  }
  if (const Challenge::Record* c = Challenge::Climbing()) {
    TakePlace(verdict.Get(), congratulation.Get());
    if (congratulation) congratulation->SetActive(false);
    if (verdict) verdict->SetActive(true);
    const std::string line = Challenge::Verdict(score_, c->score, c->name);
    // Who won on a line of its own: the row has room for two.
    std::string shown = line;
    if (const size_t colon = shown.rfind(": "); colon != std::string::npos) shown.replace(colon, 2, ":\n");
    if (verdictText) verdictText->SetText(shown);
    // The log quotes anything past ASCII as bytes: the dash is written as one it shows.
    std::string logged = line;
    if (const size_t dash = logged.find("\u2014"); dash != std::string::npos)
      logged.replace(dash, std::strlen("\u2014"), "-");
    platform::Log::Info("challenge ended: " + logged);
  }
}

void ChallengeMenu::Send() {
  std::optional<Challenge::Record> record =
      Challenge::OfRun(score_, height_,
                       EncodeGhostTrack(Thinned(GhostRunner::Recorder().Track(), trackSeconds)));
  if (!record || !sendButton || !sendButton->Object().ActiveInHierarchy()) return;
  std::string title = shareTitle;
  if (const size_t at = title.find("{score}"); at != std::string::npos)
    title.replace(at, 7, std::to_string(score_));
  notice_ = platform::Sharing::Current().Share(Challenge::ToText(*record), title);
  if (noticeText) {
    noticeText->SetText(notice_);
    noticeText->Object().SetActive(true);
  }
}

GhostTrack ChallengeMenu::Thinned(const GhostTrack& track, float seconds) {
  GhostTrack out = track;
  out.samples.clear();
  for (size_t i = 0; i < track.samples.size(); ++i) {
    const bool last = i + 1 == track.samples.size();
    if (out.samples.empty() || last || track.samples[i].t - out.samples.back().t >= seconds - 1e-4f)
      out.samples.push_back(track.samples[i]);
  }
  return out;
}
