#pragma once
// The one pointer behaviour every UI control shares: hover, press, release inside =
// click. The mouse and the first finger are the same pointer (the Display feeds both into
// Input), so controls never know which one the player used.
//
// Once a frame, UiInput::Process(engine):
//  1. takes the pointer from the engine's Input (window pixels) into the view
//     (screen.h); a pointer outside the view is over nothing;
//  2. asks the pointer layers of that engine (canvases, the ad overlay), topmost first,
//     what lies under the point. The first layer that reports anything ends the search,
//     so a modal layer hides everything below it. Within a layer the element drawn last
//     wins;
//  3. the target found is the hovered one if it is interactable;
//  4. a press starts on the hovered target, which becomes the active one (a press over
//     nothing starts nothing). While the pointer stays held, the active target receives
//     the pointer wherever it goes (drags);
//  5. a release while the active target is also the hovered one is a click. A press that
//     slid off and was released outside, or a release over a target that did not take
//     the press, clicks nothing. A press and a release fed in the same frame count as a
//     press followed by a release;
//  6. every finger that went down this frame on an interactable target is claimed
//     (Input::ClaimFinger): it does not steer;
//  7. every key pressed this frame clicks the topmost interactable target bound to it
//     (layers decide; a modal layer may swallow keys).
// Process does its work at most once per engine frame: every Canvas calls it from its
// Update and whoever comes first does it; later calls in the same frame return at once.
// A caller outside the scene (the ad overlay) calls it from its draw stage so that the
// pointer is handled even in a scene without a canvas.
//
// Lifetime: targets and layers remove themselves when destroyed, and a target that
// reports !PointerAlive() is dropped before it is used, so the behaviour never calls
// into something gone. Everything runs on the main loop.

#include <cstdint>

#include "platform/input.h"
#include "platform/math.h"

namespace platform {

class Engine;

// Something the pointer can hover, press and click. Points are view pixels (origin
// top-left, y down).
class PointerTarget {
 public:
  virtual ~PointerTarget();
  // False once the target is destroyed, inactive or disabled; checked every frame.
  virtual bool PointerAlive() const = 0;
  // A target that is hit but not interactable blocks what lies below it and does
  // nothing itself: no hover, no press, no click, no key.
  virtual bool Interactable() const { return true; }
  virtual void OnPointerDown(Vec2 /*viewPoint*/) {}
  // Each frame after the press while the pointer stays held, wherever it is.
  virtual void OnPointerDrag(Vec2 /*viewPoint*/) {}
  // The release that ends the press, inside or outside.
  virtual void OnPointerUp(Vec2 /*viewPoint*/) {}
  virtual void OnPointerClick() {}
};

// What a layer found under the pointer or for a key.
struct PointerHit {
  // Something of the layer is there: the search ends with this layer.
  bool blocked = false;
  // The control found, if any (may be non-interactable).
  PointerTarget* target = nullptr;
};

// A group of targets drawn together (a canvas, an overlay). Register with
// AddPointerLayer; a layer removes itself when destroyed.
class PointerLayer {
 public:
  virtual ~PointerLayer();
  // Only the layers of the engine being processed take part.
  virtual const Engine* LayerEngine() const = 0;
  // Higher orders lie on top; equal orders: the layer added later lies on top. Keep it
  // equal to the layer's drawing order so that what is seen on top is hit first.
  virtual int PointerOrder() const = 0;
  virtual PointerHit HitTest(Vec2 viewPoint) = 0;
  // The target that `key` clicks in this layer; blocked without a target swallows it.
  virtual PointerHit KeyTarget(Key key) = 0;
};

// Adding twice keeps one entry. Safe to call from inside callbacks.
void AddPointerLayer(PointerLayer* layer);
void RemovePointerLayer(PointerLayer* layer);

namespace UiInput {
// Runs the behaviour for the engine's current frame (see above).
void Process(Engine& engine);
// The interactable target under the pointer in the last processed frame.
bool IsHovered(const PointerTarget* target);
// Took the press and the pointer is still held (wherever it is).
bool IsActive(const PointerTarget* target);
// Active and under the pointer: shown pressed.
bool IsPressed(const PointerTarget* target);
// Where the pointer was in the last processed frame, in view pixels.
Vec2 PointerViewPoint();
// Forgets hover and press (tests, scene changes). Layers stay registered.
void Reset();
}  // namespace UiInput

}  // namespace platform
