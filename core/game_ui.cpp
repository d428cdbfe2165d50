#include "core/game_ui.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "core/constants.h"
#include "core/player_controll.h"
#include "core/radio.h"
#include "core/score_manager.h"
#include "level/platform_maker.h"
#include "meta/daily_results.h"
#include "meta/game_scenes_manager.h"
#include "platform/engine.h"
#include "platform/log.h"

void GameUi::DeclareFields(platform::FieldList<GameUi>& f) {
  f.Add("homeBtns", &GameUi::homeBtns);
  f.Add("gameMenu", &GameUi::gameMenu);
  f.Add("moneyImage", &GameUi::moneyImage);
  f.Add("pauseMenu", &GameUi::pauseMenu);
  f.Add("settingsMenu", &GameUi::settingsMenu);
  f.Add("playerDeadMenu", &GameUi::playerDeadMenu);
  f.Add("congratulatoryWrap", &GameUi::congratulatoryWrap);
  f.Add("scoreResultText", &GameUi::scoreResultText);
  f.Add("bonusResultText", &GameUi::bonusResultText);
  f.Add("restartBtn", &GameUi::restartBtn);
  f.Add("restartWithBonusBtn", &GameUi::restartWithBonusBtn);
  f.Add("resurrectBtn", &GameUi::resurrectBtn);
  f.Add("homeBtn", &GameUi::homeBtn);
}

void GameUi::Start() {
  ResetValues();
}

void GameUi::OnEnable() {
  // The flag keeps registration and removal paired, even if either call is repeated.
  if (!observing_) platform::AddWindowObserver(this);
  observing_ = true;
}

void GameUi::OnDisable() {
  if (observing_) platform::RemoveWindowObserver(this);
  observing_ = false;
}

void GameUi::Update() {
  if (!pauseRequested_) return;
  // Cleared even when no pause follows, so losing focus in the pause menu does not pause the game
  // again after it is continued.
  pauseRequested_ = false;
  // Only a run in play pauses by itself; the pause and death menus stay as they are.
  if (gameMenu && gameMenu->ActiveSelf() && PlayerControll::playerState != PlayerState::Dead)
    StratPause();
}

// Runs at Start and again from LoadGame, so it must be repeatable.
void GameUi::ResetValues() {
  ShowMenu(gameMenu.Get());
  // A scene can be left while paused, with the time scale at 0.
  GetEngine().GetTime().timeScale = 1.0f;
  staticMoneyImage = moneyImage;
  for (auto& b : homeBtns) {
    if (!b) continue;
    // Without this, every further call would add another home action to the same button.
    b->RemoveAllListeners();
    b->AddListener([] { GameScenesManager::LoadHomeScene(); });
  }
}

void GameUi::ShowMenu(platform::SceneObject* menuToSHow) {
  if (playerDeadMenu) playerDeadMenu->SetActive(false);
  if (gameMenu) gameMenu->SetActive(false);
  if (pauseMenu) pauseMenu->SetActive(false);
  if (settingsMenu) settingsMenu->SetActive(false);
  if (menuToSHow) menuToSHow->SetActive(true);
}

void GameUi::LoadGame() {
  ResetValues();
  GameScenesManager::LoadGameScene();
}

void GameUi::PlayerIsDead(int32_t score, const std::string& bonusesText, bool showResurrect) {
  StartRoutine(SetDeadMenuBtnsListener(0.0f));
  ShowMenu(playerDeadMenu.Get());
  if (congratulatoryWrap) congratulatoryWrap->SetActive(false);
  if (resurrectBtn) resurrectBtn->Object().SetActive(showResurrect);
  DailyResults::KeepRunScore(score);
  if (ScoreManager::IsNewScore(score)) {
    ScoreManager::SetMaxScore(score);
    if (congratulatoryWrap) congratulatoryWrap->SetActive(true);
  }
  bonusesText_ = bonusesText;
  if (scoreResultText) scoreResultText->SetText(std::to_string(score));
  if (bonusResultText) bonusResultText->SetText(BonusesInWords(bonusesText));
}

namespace {
// The whole number after `label` in `text` (digits, perhaps a sign), if the label is there.
std::optional<long long> NumberAfter(const std::string& text, const std::string& label) {
  const size_t at = text.find(label);
  if (at == std::string::npos) return std::nullopt;
  size_t i = at + label.size();
  const bool negative = i < text.size() && text[i] == '-';
  if (negative) ++i;
  if (i >= text.size() || !std::isdigit(static_cast<unsigned char>(text[i]))) return std::nullopt;
  long long v = 0;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
    v = std::min(v * 10 + (text[i] - '0'), 999999999999LL);
  return negative ? -v : v;
}
}  // namespace

std::string GameUi::BonusesInWords(const std::string& bonusesText) {
  std::vector<std::string> parts;
  if (const auto m = NumberAfter(bonusesText, "moneyBonus "))
    parts.push_back("+" + std::to_string(*m) + (*m == 1 ? " coin" : " coins"));
  if (const auto a = NumberAfter(bonusesText, "scoreBonus "))
    parts.push_back("+" + std::to_string(*a) + " score");
  if (parts.empty()) return "";
  std::string words = "Bonus " + parts[0];
  for (size_t k = 1; k < parts.size(); ++k) words += ", " + parts[k];
  return words;
}

platform::Routine GameUi::SetDeadMenuBtnsListener(float timeToWait) {
  // The old actions go before the wait and the new ones come after it, so the buttons have none in
  // between.
  for (auto* b : {restartBtn.Get(), restartWithBonusBtn.Get(), resurrectBtn.Get(), homeBtn.Get()})
    if (b) b->RemoveAllListeners();
  co_await platform::Wait{timeToWait};
  // The callbacks hold a handle, checked at the tap, instead of a bare `this`.
  platform::Handle<GameUi> self(this);
  if (restartBtn)
    restartBtn->AddListener([self] {
      if (self) self->LoadGame();
    });
  if (restartWithBonusBtn) restartWithBonusBtn->AddListener([] { LoadPreGameBonusesScene(); });
  if (resurrectBtn)
    resurrectBtn->AddListener([self] {
      if (self) self->ResurrectAfterAdvertising();
    });
  if (homeBtn) homeBtn->AddListener([] { GameScenesManager::LoadHomeScene(); });
}

void GameUi::StratPause() {
  GetEngine().GetTime().timeScale = 0.0f;
  Radio::Radio::OpenPauseMenu();
  ShowMenu(pauseMenu.Get());
}

void GameUi::ContinueGame() {
  ShowMenu(gameMenu.Get());
  Radio::Radio::ClosePauseMenu();
  GetEngine().GetTime().timeScale = 1.0f;
}

bool GameUi::Paused() const {
  return (pauseMenu && pauseMenu->ActiveSelf()) || (settingsMenu && settingsMenu->ActiveSelf());
}

void GameUi::ShowSettingsScene() {
  if (!settingsMenu) {
    GetEngine().LoadScene(Vantorel::Constants::SCENE_SETTINGS);
    return;
  }
  // Only over the pause menu: the time scale is already 0 and the run waits under it.
  if (!Paused()) return;
  ShowMenu(settingsMenu.Get());
}

void GameUi::CloseSettings() {
  if (settingsMenu && settingsMenu->ActiveSelf()) ShowMenu(pauseMenu.Get());
}

void GameUi::LoadPreGameBonusesScene() {
  platform::Engine::Current().LoadScene(std::string(NameOf(SceneName::PreGameBonuses)));
}

void GameUi::ResurrectAfterAdvertising() {
  // One rescue per death menu: a second tap would start a second wait whose time-out
  // reloads the run as a new one before the first tap's ad has finished. Every rescue
  // ends in a scene load, which makes a new interface.
  if (rescueStarted_) return;
  rescueStarted_ = true;
  StartRoutine(Cor_ResurrectAfterAdvertising());
}

// Waits until an ad is ready or the time limit has passed. Both the unsupported case and the
// time-out end as a failed rescue, which still loads a new run.
platform::Routine GameUi::Cor_ResurrectAfterAdvertising() {
  co_await platform::NextFrame{};
  platform::AdsService& ads = platform::AdsService::Current();
  if (!ads.IsSupported()) {
    ResurrectResult(false);
    co_return;
  }
  StartRoutine(HasInternet());
  co_await platform::Until{
      [this] { return platform::AdsService::Current().IsReady() || !hasInternet; }};
  // The time-out wins if both conditions hold on waking. Once Show has been called, the flag
  // turning false later no longer matters.
  if (hasInternet) {
    platform::Handle<GameUi> self(this);
    platform::AdsService::Current().Show(kRescuePlacement, [self](platform::AdResult r) {
      if (self) self->HandleShowAdResult(r);
    });
  } else {
    ResurrectResult(false);
  }
}

// A plain timer, not a network test: hasInternet means that the 4 seconds are not over yet.
platform::Routine GameUi::HasInternet() {
  hasInternet = true;
  co_await platform::Wait{kRescueTimeout};
  hasInternet = false;
}

void GameUi::HandleShowAdResult(platform::AdResult result) {
  if (result == platform::AdResult::Finished) {
    platform::Log::Debug("The ad was successfully shown.");
    ResurrectResult(true);
  } else {
    platform::Log::Error("The ad failed to be shown.");
    ResurrectResult(false);
  }
}

void GameUi::ResurrectResult(bool result) {
  // Both flags must be set before the load, because PlayerControll::ResetValues reads and clears
  // its own when the new run starts.
  PlayerControll::isResurrect = result;
  PlatformMaker::isResurrect = result;
  LoadGame();
}
