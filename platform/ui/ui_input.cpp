#include "platform/ui/ui_input.h"

#include <algorithm>
#include <vector>

#include "platform/engine.h"
#include "platform/render/screen.h"

namespace platform {

namespace {

// The sequence number identifies one registration, so a new layer at a freed layer's address is
// not mistaken for the old one.
struct LayerEntry {
  PointerLayer* layer;
  uint64_t sequence;
};

struct State {
  std::vector<LayerEntry> layers;
  uint64_t sequence = 0;
  // The engine and frame processed last; a different engine or an older frame means a
  // new run, which starts with nothing hovered or pressed.
  const Engine* engine = nullptr;
  uint64_t frame = 0;
  PointerTarget* hovered = nullptr;
  PointerTarget* active = nullptr;
  Vec2 point{-1, -1};
};

State& S() {
  static State state;
  return state;
}

// Loops run over a copy of the layer list while callbacks may remove layers. This compares the
// stored pointer without dereferencing it, so it must come before any use of e.layer.
bool Registered(const LayerEntry& e) {
  const auto& live = S().layers;
  return std::any_of(live.begin(), live.end(), [&](const LayerEntry& l) {
    return l.layer == e.layer && l.sequence == e.sequence;
  });
}

// The layers of `engine`, topmost first.
std::vector<LayerEntry> LayersOf(const Engine& engine) {
  std::vector<LayerEntry> out;
  for (const LayerEntry& e : S().layers)
    if (e.layer->LayerEngine() == &engine) out.push_back(e);
  std::stable_sort(out.begin(), out.end(), [](const LayerEntry& a, const LayerEntry& b) {
    const int oa = a.layer->PointerOrder(), ob = b.layer->PointerOrder();
    if (oa != ob) return oa > ob;
    // Sequence numbers are unique, so among equal orders the layer added last always comes first.
    return a.sequence > b.sequence;
  });
  return out;
}

bool Usable(const PointerTarget* t) {
  return t && t->PointerAlive() && t->Interactable();
}

PointerTarget* HoveredTarget(const std::vector<LayerEntry>& layers, Vec2 p) {
  const bool inView = p.x >= 0 && p.y >= 0 && p.x < static_cast<float>(Screen::Width()) &&
                      p.y < static_cast<float>(Screen::Height());
  if (!inView) return nullptr;
  for (const LayerEntry& e : layers) {
    if (!Registered(e)) continue;
    const PointerHit hit = e.layer->HitTest(p);
    // A layer that blocks, or whose target is not usable, ends the search with nothing hovered;
    // the layers below are not asked.
    if (hit.blocked || hit.target) return Usable(hit.target) ? hit.target : nullptr;
  }
  return nullptr;
}

void ProcessKeys(const Engine& engine, const Input& input) {
  for (int k = 0; k < static_cast<int>(Key::Count); ++k) {
    const Key key = static_cast<Key>(k);
    if (!input.GetKeyDown(key)) continue;
    // Taken afresh for every key: a click may have shown or hidden layers.
    for (const LayerEntry& e : LayersOf(engine)) {
      if (!Registered(e)) continue;
      const PointerHit hit = e.layer->KeyTarget(key);
      // Only a layer that reports nothing passes the key on, so one key press clicks at most one
      // target.
      if (!hit.blocked && !hit.target) continue;
      if (Usable(hit.target)) hit.target->OnPointerClick();
      break;
    }
  }
}

}  // namespace

PointerTarget::~PointerTarget() {
  State& s = S();
  if (s.hovered == this) s.hovered = nullptr;
  if (s.active == this) s.active = nullptr;
}

PointerLayer::~PointerLayer() {
  RemovePointerLayer(this);
}

void AddPointerLayer(PointerLayer* layer) {
  if (!layer) return;
  State& s = S();
  for (const LayerEntry& e : s.layers)
    if (e.layer == layer) return;
  // Removing a layer and adding it again gives it a new number, which puts it above others of the
  // same order.
  s.layers.push_back({layer, ++s.sequence});
}

void RemovePointerLayer(PointerLayer* layer) {
  auto& list = S().layers;
  list.erase(std::remove_if(list.begin(), list.end(),
                            [layer](const LayerEntry& e) { return e.layer == layer; }),
             list.end());
}

namespace UiInput {

void Process(Engine& engine) {
  State& s = S();
  const uint64_t frame = engine.GetTime().frameCount;
  if (s.engine == &engine && s.frame == frame) return;
  if (s.engine != &engine || frame < s.frame) Reset();
  s.engine = &engine;
  s.frame = frame;

  Input& input = engine.GetInput();
  const Vec2 p = Screen::WindowToView(input.PointerPosition());
  s.point = p;
  if (!Usable(s.active)) s.active = nullptr;

  const std::vector<LayerEntry> layers = LayersOf(engine);
  s.hovered = HoveredTarget(layers, p);

  // A finger that went down on a control is the control's, not the steering's.
  for (const Input::Finger& f : input.Fingers())
    if (f.fresh && HoveredTarget(layers, Screen::WindowToView(f.windowPixels)))
      input.ClaimFinger(f.id);

  if (input.PointerPressed()) {
    s.active = s.hovered;
    if (s.active) s.active->OnPointerDown(p);
    if (!Usable(s.active)) s.active = nullptr;
  } else if (s.active && input.PointerHeld()) {
    s.active->OnPointerDrag(p);
    if (!Usable(s.active)) s.active = nullptr;
  }

  if (input.PointerReleased() && s.active) {
    PointerTarget* released = s.active;
    s.active = nullptr;
    released->OnPointerUp(p);
    // The target may have gone (or turned non-interactable) inside OnPointerUp.
    if (released == s.hovered && Usable(released)) released->OnPointerClick();
  } else if (!input.PointerHeld() && !input.PointerPressed()) {
    // Released without an edge we saw (focus loss, ReleaseAll): the press is over.
    s.active = nullptr;
  }

  ProcessKeys(engine, input);
}

bool IsHovered(const PointerTarget* target) {
  return target && S().hovered == target;
}
bool IsActive(const PointerTarget* target) {
  return target && S().active == target;
}
bool IsPressed(const PointerTarget* target) {
  // Sliding off a held button makes this false while IsActive stays true; sliding back makes it
  // true again.
  return IsActive(target) && IsHovered(target);
}
Vec2 PointerViewPoint() {
  return S().point;
}

void Reset() {
  State& s = S();
  s.hovered = nullptr;
  s.active = nullptr;
  // With no engine recorded, the next Process does its work even if the frame count has not
  // changed. The last pointer position is kept.
  s.engine = nullptr;
  s.frame = 0;
}

}  // namespace UiInput
}  // namespace platform
