#pragma once
// ChallengeMenu: the game scene's side of a challenge (meta/challenge_climb.h).
//
// - At the start of a challenge climb the offer ("Challenge from a friend: beat 123") is
//   shown over the climb for `offerSeconds` of game time; at the start of a daily climb the
//   same line names the day's climb instead (`dailyOfferText` with the day's best so far,
//   `dailyOfferTextFirst` before there is one). While the line would cover a danger or its
//   warning sign (feedback/danger_view.h) it is not drawn; its time runs on.
// - On the death menu of a climb with a fixed layout (a daily or a challenge climb),
//   "Challenge a friend" stands in the bonus start's row: a bonus start's draw can add to
//   the score, which a friend's climb of the same layout could not match, and the panel
//   has no room for a fifth row. Its tap hands the run's record to the platform's sharing
//   (platform/share.h) and shows the line that comes back.
// Each takes the place of the row it stands in for, as the panel lays that row out.
// - On the death menu of a challenge climb the row of the congratulation says who got
//   higher ("You climbed 150 — your friend 123: you win!"); a new best is still stored
//   and shown in the run's account.
// - The challenge's ghost is the run's path as the ghost's recorder kept it
//   (GhostRunner::Recorder), a sample every `trackSeconds` of it at most, so that a
//   three-minute run's link stays a few KB.
// An ordinary climb's interface is left exactly as it was.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ghost/ghost_track.h"
#include "platform/component.h"
#include "platform/content.h"
#include "platform/handle.h"
#include "platform/render/renderer2d.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_text.h"

class PlayerControll;

class ChallengeMenu : public platform::Component {
 public:
  platform::Handle<platform::SceneObject> offer;
  platform::Handle<platform::UiText> offerText;
  float offerSeconds = 5.0f;
  // "{date}" is the day as the daily screen writes it, "{best}" the day's best so far.
  std::string dailyOfferText = "Daily climb \u00b7 {date} \u00b7 beat {best}";
  std::string dailyOfferTextFirst = "Daily climb \u00b7 {date}";
  platform::Handle<platform::Button> sendButton;
  platform::Handle<platform::SceneObject> bonusRow;
  platform::Handle<platform::SceneObject> verdict;
  platform::Handle<platform::UiText> verdictText;
  platform::Handle<platform::SceneObject> congratulation;
  platform::Handle<platform::UiText> noticeText;
  float trackSeconds = 0.2f;
  // The line the challenge travels with ("{score}" is the run's score).
  std::string shareTitle = "Beat my {score} in Nana Climb!";

  static void DeclareFields(platform::FieldList<ChallengeMenu>& f);
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

  void OnPlayerIsDead(PlayerControll& player);
  // The send button's tap ("ChallengeMenu.Send"): shares the ended run's challenge; nothing
  // before the death menu offers it.
  void Send();
  // The line shown after the last Send ("" before one).
  const std::string& Notice() const { return notice_; }
  // `track` with a sample every `seconds` at most, its first and last kept.
  static GhostTrack Thinned(const GhostTrack& track, float seconds);
  // The daily climb's line for `day`, with `best` (none: not played yet).
  std::string DailyLine(int64_t day, std::optional<int32_t> best) const;

 private:
  void HideOffer();
  // The offer's alpha: none while it would cover a danger.
  void KeepOfferClearOfDangers();

  bool subscribed_ = false;
  bool deathPending_ = false;
  int32_t score_ = 0;
  float height_ = 0;
  std::string notice_;
  bool offerShown_ = false;
  std::vector<platform::RectF> dangers_;
};
