#pragma once
// AdOverlay: what the player sees of a house ad. While HouseAds shows an ad it covers
// the view with a dimmed backdrop and our own ad card (art/ad_card.svg with the title
// "Nana Climb", a line of text, the countdown of whole seconds left and, for test ads, a
// "TEST AD" mark), plus a close control (x) that calls HouseAds::Close(): the ad ends as
// Skipped. Escape acts on the close control too.
//
// It draws above every canvas (kOrder) and is the topmost pointer layer while the ad
// shows: every press lands on it and nothing below is hovered, pressed or clicked, and
// it swallows key presses bound to controls below. While no ad shows it draws nothing
// and lets everything through. It uses the one pointer behaviour of ui_input.h, so the
// close control needs a press and a release on it; the tap that opened the ad cannot
// close it.
//
// Frame hooks: it registers with the engine as a frame listener and runs
// UiInput::Process at the draw stage, so the pointer works in a scene without any
// canvas (when a canvas ran it earlier in the frame, that call does nothing). The
// HouseAds clock is not ticked here: the app ticks the service once a frame.
//
// Lifetime: construct after the engine and the service and destroy before either; it
// registers itself on construction and unregisters on destruction. Not copyable.

#include "platform/ads/house_ads.h"
#include "platform/engine.h"
#include "platform/render/renderer2d.h"
#include "platform/ui/ui_input.h"

namespace platform {

class AdOverlay final : public OverlayDrawer, public PointerLayer, public FrameListener {
 public:
  // Above every canvas (whose sort orders are small numbers).
  static constexpr int kOrder = 1'000'000;

  AdOverlay(Engine& engine, HouseAds& ads);
  ~AdOverlay() override;
  AdOverlay(const AdOverlay&) = delete;
  AdOverlay& operator=(const AdOverlay&) = delete;

  bool Visible() const { return ads_.IsShowing(); }
  // The number the countdown shows: whole seconds left, rounded up (5 at the start, 1
  // in the last second); 0 when no ad shows.
  int CountdownNumber() const;
  // Where the card and the close control lie, in view pixels.
  RectF CardRect() const;
  RectF CloseRect() const;

  // --- OverlayDrawer ---
  void DrawOverlay(Renderer2D& renderer) override;
  int OverlayOrder() const override { return kOrder; }

  // --- PointerLayer ---
  const Engine* LayerEngine() const override { return &engine_; }
  int PointerOrder() const override { return kOrder; }
  PointerHit HitTest(Vec2 viewPoint) override;
  PointerHit KeyTarget(Key key) override;

  // --- FrameListener ---
  void OnDraw(Engine& engine) override;

 private:
  class CloseControl final : public PointerTarget {
   public:
    explicit CloseControl(HouseAds& ads) : ads_(ads) {}
    bool PointerAlive() const override { return ads_.IsShowing(); }
    void OnPointerClick() override { ads_.Close(); }

   private:
    HouseAds& ads_;
  };

  // Card units (the art's 360 x 480) to view pixels.
  RectF CardPart(float x, float y, float w, float h) const;

  Engine& engine_;
  HouseAds& ads_;
  CloseControl close_;
};

}  // namespace platform
