/*
 * Draws the house ad card and claims pointer input while an ad shows, keeping no ad state of its
 * own: drawing and hit testing both ask HouseAds first. CardRect centres the card, CardPart maps
 * card units into it, and CloseRect is one such part, so the drawn control and the clickable area
 * cannot drift apart. A click goes from HitTest through UiInput to close_, which calls
 * HouseAds::Close.
 */
#include "platform/ads/ad_overlay.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/render/screen.h"
#include "platform/ui/ui_element.h"

namespace platform {

namespace {
// The art's own size and how large the card is drawn, in reference pixels.
constexpr float kArtW = 360, kArtH = 480;
// At a UI scale of 1 the card is 450 x 600 pixels.
constexpr float kCardScale = 1.25f;
constexpr const char* kCardArt = "art/ad_card.svg";
constexpr const char* kTitle = "Nana Climb";
constexpr const char* kTagline = "Bounce higher than ever!";
}  // namespace

AdOverlay::AdOverlay(Engine& engine, HouseAds& ads) : engine_(engine), ads_(ads), close_(ads) {
  AddOverlayDrawer(this);
  AddPointerLayer(this);
  engine_.AddFrameListener(this);
}

AdOverlay::~AdOverlay() {
  engine_.RemoveFrameListener(this);
  RemovePointerLayer(this);
  RemoveOverlayDrawer(this);
}

int AdOverlay::CountdownNumber() const {
  if (!ads_.IsShowing()) return 0;
  // The tolerance keeps 5.0 at "5" when the clock sums frame durations.
  const double left = ads_.SecondsLeft() - HouseAds::kClockToleranceSeconds;
  // A remainder of 4.2 shows as 5. At the very end the tolerance pushes left just below zero,
  // which rounds up to 0; the minimum of 1 keeps 0 for "no ad".
  return std::max(1, static_cast<int>(std::ceil(left)));
}

RectF AdOverlay::CardRect() const {
  const float k = UiScale() * kCardScale;
  const float w = kArtW * k, h = kArtH * k;
  // The spare space is halved: a 1280 pixel view and a 450 pixel card give x = 415. A view smaller
  // than the card gives a negative origin, so it overflows evenly.
  return {(static_cast<float>(Screen::Width()) - w) * 0.5f,
          (static_cast<float>(Screen::Height()) - h) * 0.5f, w, h};
}

RectF AdOverlay::CardPart(float x, float y, float w, float h) const {
  const RectF card = CardRect();
  // Taking the scale back from the card's width keeps every part aligned if CardRect changes its
  // sizing.
  const float k = card.w / kArtW;
  return {card.x + x * k, card.y + y * k, w * k, h * k};
}

RectF AdOverlay::CloseRect() const {
  // Spans x 300 to 372 and y -28 to 44, so it overhangs the card's top right corner.
  return CardPart(300, -28, 72, 72);
}

PointerHit AdOverlay::HitTest(Vec2 p) {
  if (!ads_.IsShowing()) return {};
  // Tested before the catch-all below, which claims the rest of the view with no target to press.
  if (CloseRect().Contains(p)) return {true, &close_};
  return {true, nullptr};
}

PointerHit AdOverlay::KeyTarget(Key key) {
  if (!ads_.IsShowing()) return {};
  return {true, key == Key::Escape ? &close_ : nullptr};
}

void AdOverlay::OnDraw(Engine& engine) {
  UiInput::Process(engine);
}

void AdOverlay::DrawOverlay(Renderer2D& r) {
  if (!ads_.IsShowing()) return;
  const float w = static_cast<float>(r.ViewWidth()), h = static_cast<float>(r.ViewHeight());
  r.FillRect({0, 0, w, h}, {0.05f, 0.04f, 0.12f, 0.82f});

  const RectF card = CardRect();
  if (!r.DrawSprite(kCardArt, card, {})) {
    r.FillRoundedRect(card, card.w * 0.08f, {1.0f, 0.98f, 0.94f, 1});  // art missing
  }
  const float k = card.w / kArtW;
  const Color white{1, 1, 1, 1};
  const Color ink{0.25f, 0.16f, 0.1f, 1};

  TextStyle title;
  title.sizePx = 30 * k;
  title.color = white;
  title.hAlign = HAlign::Center;
  title.vAlign = VAlign::Middle;
  r.DrawText(kTitle, CardPart(24, 24, 304, 40), title);

  // The later styles start as copies, so a change to the title's alignment reaches them all, the
  // cross included.
  TextStyle tagline = title;
  tagline.sizePx = 15 * k;
  tagline.wrapWidth = 260 * k;
  r.DrawText(kTagline, CardPart(44, 236, 264, 50), tagline);

  TextStyle countdown = title;
  countdown.sizePx = 22 * k;
  countdown.color = ink;
  r.DrawText("Reward in " + std::to_string(CountdownNumber()), CardPart(34, 400, 284, 44),
             countdown);

  if (ads_.IsTestMode()) {
    TextStyle test = countdown;
    test.sizePx = 13 * k;
    test.color = {0.55f, 0.45f, 0.35f, 1};
    r.DrawText("TEST AD", CardPart(34, 446, 284, 24), test);
  }

  // The close control: a dark disc with a white cross, lighter while hovered.
  const RectF x = CloseRect();
  const bool hot = UiInput::IsHovered(&close_);
  const bool pressed = UiInput::IsPressed(&close_);
  // Pressed is tested before hovered because both can hold at once.
  const float shade = pressed ? 0.35f : (hot ? 0.28f : 0.18f);
  r.FillCircle(x.Center(), x.w * 0.5f, {1, 1, 1, 0.9f});
  // Drawn over the larger pale disc, leaving a rim: radius 30.24 inside 36 in card units.
  r.FillCircle(x.Center(), x.w * 0.42f, {shade, shade * 0.8f, shade * 1.4f, 1});
  TextStyle cross = title;
  cross.sizePx = x.h * 0.62f;
  r.DrawText("\xC3\x97", x, cross);  // U+00D7 MULTIPLICATION SIGN
}

}  // namespace platform
