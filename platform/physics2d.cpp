#include "platform/physics2d.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/scene_object.h"

namespace platform {

bool ParseEnum(std::string_view name, BodyType& out) {
  if (name == "Dynamic")
    out = BodyType::Dynamic;
  else if (name == "Kinematic")
    out = BodyType::Kinematic;
  else if (name == "Static")
    out = BodyType::Static;
  else
    return false;
  return true;
}

namespace {
b2BodyType ToB2(BodyType t) {
  switch (t) {
    case BodyType::Dynamic:
      return b2_dynamicBody;
    case BodyType::Kinematic:
      return b2_kinematicBody;
    case BodyType::Static:
      return b2_staticBody;
  }
  return b2_staticBody;
}

BoxCollider2D* ColliderOf(b2Fixture* f) {
  return reinterpret_cast<BoxCollider2D*>(f->GetUserData().pointer);
}

uint32_t g_nextColliderOrder = 1;

// Box2D asserts on a pose or a shape that is not finite. Content values fit a float each,
// but products of them (a scale times a size, a parent's scale times a position) may not:
// such a pose is placed at the origin and such a box shrunk, with an error line.
bool Finite(float v) {
  return std::isfinite(v);
}

b2Vec2 SafePoint(const Vec3& p) {
  return Finite(p.x) && Finite(p.y) ? b2Vec2(p.x, p.y) : b2Vec2(0.0f, 0.0f);
}

float SafeAngle(float radians) {
  return Finite(radians) ? radians : 0.0f;
}

// Box2D welds corners closer than half its linear slop (0.0025) and then has no polygon;
// beyond kMaxHalfExtent its mass and broad-phase sums lose all precision.
constexpr float kMinHalfExtent = 0.005f;
constexpr float kMaxHalfExtent = 1e5f;

static_assert(sizeof(b2Transform) == 4 * sizeof(float), "a pose is kept as four floats");
}  // namespace

struct Physics2D::Impl {
  // Solid pairs go through Box2D; any pair with a sensor is the engine's own business.
  struct Filter : b2ContactFilter {
    Impl* impl = nullptr;
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
      if (a->IsSensor() || b->IsSensor()) return false;
      return impl->Collide(ColliderOf(a)->Object().Layer(), ColliderOf(b)->Object().Layer());
    }
  };
  struct Pair {
    Handle<BoxCollider2D> a, b;
  };
  using Key = std::pair<uint32_t, uint32_t>;

  b2World world{b2Vec2(0.0f, -9.81f)};
  Filter filter;
  uint32_t layerMask[32];
  std::vector<Body2D*> bodies;
  std::vector<BoxCollider2D*> colliders;
  struct KeyedPair {
    Key key;
    Pair pair;
  };
  std::vector<KeyedPair> pairs;
  uint64_t structureVersion = 1;

  Impl() {
    std::fill(std::begin(layerMask), std::end(layerMask), 0xFFFFFFFFu);
    filter.impl = this;
    world.SetContactFilter(&filter);
  }
  bool Collide(int a, int b) const { return (layerMask[a] >> b) & 1u; }

  Body2D* FindBody(const BoxCollider2D& c) const {
    for (const SceneObject* o = &c.Object(); o; o = o->Parent()) {
      // Most objects have no body: the remembered lookup says so without a scan. A
      // destroyed body has no Box2D body, so the first live one is the first candidate.
      Body2D* first = o->GetComponent<Body2D>();
      if (!first) continue;
      if (first->body_ && first->IsActiveAndEnabled()) return first;
      for (const auto& comp : o->Components()) {
        auto* body = dynamic_cast<Body2D*>(comp.get());
        if (body && body->body_ && body->IsActiveAndEnabled()) return body;
      }
    }
    return nullptr;
  }

  // Whether a body at `xf` already stands at the object's pose (p, angle in radians).
  static bool SamePose(const b2Transform& xf, b2Vec2 p, float angle) {
    return xf.p.x == p.x && xf.p.y == p.y && !(std::fabs(xf.q.GetAngle() - angle) > 1e-6f);
  }

  void SyncBody(Body2D& b) {
    SceneObject& o = b.Object();
    const uint64_t v = o.TransformVersion();
    if (v == b.syncedVersion_) return;
    const b2Vec2 p = SafePoint(o.Position());
    const float angle = SafeAngle(o.WorldAngleZ() * kDegToRad);
    if (!SamePose(b.body_->GetTransform(), p, angle)) {
      b.body_->SetTransform(p, angle);
      TouchBody(*b.body_);
    }
    b.syncedVersion_ = v;
  }

  // The box's corners in the frame of the body it hangs on.
  void LocalCorners(const BoxCollider2D& c, b2Body* body, Vec2 out[4]) const {
    const Affine& m = c.Object().WorldMatrix();
    const Vec2 h = c.size * 0.5f;
    const Vec2 corners[4] = {{c.offset.x - h.x, c.offset.y - h.y},
                             {c.offset.x + h.x, c.offset.y - h.y},
                             {c.offset.x + h.x, c.offset.y + h.y},
                             {c.offset.x - h.x, c.offset.y + h.y}};
    const b2Transform& xf = body->GetTransform();
    for (int i = 0; i < 4; ++i) {
      const Vec3 w = m.Apply(Vec3{corners[i], 0});
      const b2Vec2 l = b2MulT(xf, b2Vec2(w.x, w.y));
      out[i] = {l.x, l.y};
    }
  }

  void BuildFixture(BoxCollider2D& c, b2Body* body) {
    if (c.fixture_) {
      c.fixture_->GetBody()->DestroyFixture(c.fixture_);
      c.fixture_ = nullptr;
    }
    // A trigger's own body stays out of Box2D's broad phase (a disabled body has no
    // proxies): Box2D never makes contacts for triggers, which the engine finds itself,
    // and such bodies, moved by code at every step, were a large part of the broad
    // phase's work. Solid pairs come out the same.
    if (body == c.ownBody_) body->SetEnabled(!c.isTrigger);
    b2Vec2 v[4];
    for (int i = 0; i < 4; ++i) v[i] = b2Vec2(c.localVerts_[i].x, c.localVerts_[i].y);
    // The corners are a rectangle (v0 -> v1 and v0 -> v3 are its edges). One squashed to
    // nothing (zero size, a quarter spin) keeps a tiny extent so that Box2D accepts it; it
    // overlaps nothing that matters. One beyond the physics' range is shrunk to it.
    const b2Vec2 e1 = v[1] - v[0];
    const b2Vec2 e2 = v[3] - v[0];
    const float h1 = 0.5f * e1.Length();
    const float h2 = 0.5f * e2.Length();
    const bool finite = Finite(h1) && Finite(h2);
    b2PolygonShape shape;
    if (finite && h1 >= kMinHalfExtent && h2 >= kMinHalfExtent && h1 <= kMaxHalfExtent &&
        h2 <= kMaxHalfExtent) {
      shape.Set(v, 4);
    } else {
      b2Vec2 centre = 0.25f * (v[0] + v[1] + v[2] + v[3]);
      if (!Finite(centre.x) || !Finite(centre.y)) centre.SetZero();
      const float angle = SafeAngle(std::atan2(e1.y, e1.x));
      const auto clampExtent = [](float h) {
        return std::isfinite(h) ? std::clamp(h, kMinHalfExtent, kMaxHalfExtent) : kMinHalfExtent;
      };
      if (!finite || h1 > kMaxHalfExtent || h2 > kMaxHalfExtent) {
        Log::Error("collider of '" + c.Object().Path() + "' is beyond the physics' range (" +
                   std::to_string(2 * h1) + " x " + std::to_string(2 * h2) + "); made smaller");
      }
      shape.SetAsBox(clampExtent(h1), clampExtent(h2), centre, angle);
    }
    b2FixtureDef def;
    def.shape = &shape;
    def.density = std::max(c.density, 0.0001f);
    def.friction = c.friction;
    def.restitution = c.bounciness;
    def.isSensor = c.isTrigger;
    def.userData.pointer = reinterpret_cast<uintptr_t>(&c);
    c.fixture_ = body->CreateFixture(&def);
    c.fixtureBody_ = body;
    ++c.fixtureBuilds_;
    Touch(c);
    if (Body2D* owner = c.attachedTo_) ApplyMass(*owner);
  }

  void ApplyMass(Body2D& b) {
    if (!b.body_ || b.bodyType != BodyType::Dynamic) return;
    b2MassData md;
    b.body_->GetMassData(&md);
    if (md.mass <= 0) return;
    const float k = std::max(b.mass, 0.0001f) / md.mass;
    md.I *= k;
    md.mass *= k;
    b.body_->SetMassData(&md);
  }

  // The body a collider hangs on changes only when a body comes or goes (the structure
  // version), when the collider is rebuilt, or when an object changes its parent (the
  // hierarchy epoch); otherwise the ancestor walk is skipped.
  Body2D* OwnerOf(BoxCollider2D& c) const {
    const uint64_t h = SceneObject::HierarchyEpoch();
    if (c.dirty_ || c.ownerStructure_ != structureVersion || c.ownerHierarchy_ != h) {
      c.owner_ = FindBody(c);
      c.ownerStructure_ = structureVersion;
      c.ownerHierarchy_ = h;
    }
    return c.owner_;
  }

  void SyncCollider(BoxCollider2D& c) {
    Body2D* owner = OwnerOf(c);
    b2Body* body;
    if (owner) {
      if (c.ownBody_) {
        if (c.fixture_) c.fixture_ = nullptr;  // dies with its body
        world.DestroyBody(c.ownBody_);
        c.ownBody_ = nullptr;
      }
      body = owner->body_;
    } else {
      bool fresh = false;
      if (!c.ownBody_) {
        if (c.fixture_) {
          c.fixture_->GetBody()->DestroyFixture(c.fixture_);
          c.fixture_ = nullptr;
        }
        b2BodyDef def;
        def.type = b2_staticBody;
        def.allowSleep = false;
        c.ownBody_ = world.CreateBody(&def);
        fresh = true;
      }
      body = c.ownBody_;
      // Nothing but this moves an own body: while its object keeps the transform it had
      // when the body last matched it, the comparison would come out the same again.
      const uint64_t v = c.Object().TransformVersion();
      if (fresh || !c.poseMatched_ || v != c.poseVersion_) {
        const b2Vec2 p = SafePoint(c.Object().Position());
        const float angle = SafeAngle(c.Object().WorldAngleZ() * kDegToRad);
        if (!SamePose(body->GetTransform(), p, angle)) {
          body->SetTransform(p, angle);
          Touch(c);
        }
        c.poseVersion_ = v;
        c.poseMatched_ = SamePose(body->GetTransform(), p, angle);
      }
    }
    const bool ownerChanged = owner != c.attachedTo_ || !c.fixture_ || c.fixtureBody_ != body;
    const uint64_t v = c.Object().TransformVersion();
    const uint64_t bv = owner ? owner->Object().TransformVersion() : 0;
    if (!ownerChanged && !c.dirty_ && v == c.syncedVersion_ && bv == c.bodyVersion_) return;
    Vec2 verts[4];
    LocalCorners(c, body, verts);
    bool same = !ownerChanged && !c.dirty_;
    for (int i = 0; same && i < 4; ++i)
      same = std::fabs(verts[i].x - c.localVerts_[i].x) < 1e-5f &&
             std::fabs(verts[i].y - c.localVerts_[i].y) < 1e-5f;
    c.syncedVersion_ = v;
    c.bodyVersion_ = bv;
    if (same) return;
    std::copy(verts, verts + 4, c.localVerts_);
    c.attachedTo_ = owner;
    c.dirty_ = false;
    BuildFixture(c, body);
  }

  void DropFixture(BoxCollider2D& c) {
    if (c.fixture_ && !c.ownBody_) c.fixture_->GetBody()->DestroyFixture(c.fixture_);
    c.fixture_ = nullptr;
    if (c.ownBody_) world.DestroyBody(c.ownBody_);
    c.ownBody_ = nullptr;
    c.attachedTo_ = nullptr;
    c.dirty_ = true;
  }

  void Deliver(int kind, BoxCollider2D* self, BoxCollider2D* other, const Handle<BoxCollider2D>& hs,
               const Handle<BoxCollider2D>& ho) {
    SceneObject* receivers[2] = {&self->Object(), nullptr};
    if (self->attachedTo_ && &self->attachedTo_->Object() != receivers[0])
      receivers[1] = &self->attachedTo_->Object();
    for (SceneObject* r : receivers) {
      if (!r || !r->HasTriggerHook(kind)) continue;
      const auto& comps = r->Components();
      for (size_t i = 0; i < comps.size(); ++i) {
        Component* c = comps[i].get();
        // A component without this hook would only run the empty default.
        if (!c->HandlesTrigger(kind)) continue;
        if (!hs || !ho || !r->ActiveInHierarchy()) return;
        if (!c->IsAlive() || !c->IsActiveAndEnabled()) continue;
        if (kind == 0)
          c->OnTriggerEnter(*other);
        else if (kind == 1)
          c->OnTriggerStay(*other);
        else
          c->OnTriggerExit(*other);
      }
    }
  }

  void DeliverPair(int kind, const Pair& p) {
    BoxCollider2D* a = p.a.Get();
    BoxCollider2D* b = p.b.Get();
    if (!a || !b) return;
    Deliver(kind, a, b, p.a, p.b);
    a = p.a.Get();
    b = p.b.Get();
    if (!a || !b) return;
    Deliver(kind, b, a, p.b, p.a);
  }

  // A collider's broad-phase box, grown by kCandidateMargin, with its layer's bit, and
  // what it was made from. One per enabled collider, kept from step to step in
  // boxes_[collider.slot_]; remade only for the colliders listed in touched_.
  struct Box {
    float minX, minY, maxX, maxY;
    uint32_t layerBit;
    uint32_t meets;  // the layers its layer collides with
    BoxCollider2D* collider;
    const b2Body* body;  // the body of its fixture
    uint32_t order;      // the collider's registration order
    bool trigger;
    bool valid;  // the collider had a fixture when the box was made
    // Same fixture, layer and pose as at the last step's search (and the same matrix).
    bool still;
    bool fresh;  // made for the first time at this search
    uint32_t fixtureBuild;
    int layer;
    float pose[4];  // the body's b2Transform, bit for bit
  };
  // Boxes overlapping within this margin are handed to the exact test. Box2D's test counts
  // shapes as touching up to a hair apart (and its boxes hold the shapes' skins), so the
  // margin only has to outgrow float rounding at the coordinates of a long climb.
  static constexpr float kCandidateMargin = 0.01f;
  // Boxes taller than this (wrap borders, regions) are checked by every trigger; the
  // others are found through their sorted bottoms.
  static constexpr float kTallBox = 2.5f;
  std::vector<Box> boxes_;                       // by slot
  std::vector<BoxCollider2D*> touched_;          // colliders whose box must be remade
  // (minY, slot) of the valid low boxes, by minY. Kept from step to step (things move
  // little from one step to the next), so that its sort has little to do.
  std::vector<std::pair<float, uint32_t>> low_;
  std::vector<uint32_t> tall_;                   // slots
  std::vector<uint32_t> movedTall_;
  std::vector<std::pair<float, uint32_t>> movedLow_;

  // Lists the collider for the next search: its fixture, its body's pose or its box may
  // have changed. Everything that changes one of those calls it (a fixture built or
  // dropped, a body placed by code, a body the solver moves, a layer or the matrix).
  void Touch(BoxCollider2D& c) {
    if (c.touchedFor_ == searches_ + 1) return;
    c.touchedFor_ = searches_ + 1;
    touched_.push_back(&c);
  }
  void TouchBody(b2Body& body) {
    for (b2Fixture* f = body.GetFixtureList(); f; f = f->GetNext()) Touch(*ColliderOf(f));
  }
  void AddBox(BoxCollider2D& c) {
    c.slot_ = static_cast<uint32_t>(boxes_.size());
    Box b{};
    b.collider = &c;
    b.fresh = true;
    boxes_.push_back(b);
    Touch(c);
  }
  void RemoveBox(BoxCollider2D& c) {
    const uint32_t slot = c.slot_;
    if (slot >= boxes_.size() || boxes_[slot].collider != &c) return;
    const auto last = static_cast<uint32_t>(boxes_.size() - 1);
    std::erase_if(low_, [slot](const auto& e) { return e.second == slot; });
    for (auto& e : low_)
      if (e.second == last) e.second = slot;
    boxes_[slot] = boxes_.back();
    boxes_[slot].collider->slot_ = slot;
    boxes_.pop_back();
    std::erase(touched_, &c);
    c.touchedFor_ = 0;
  }
  // Remakes the box of a touched collider from its fixture, body and object.
  void RemakeBox(BoxCollider2D& c, bool sameMatrix) {
    const uint32_t slot = c.slot_;
    Box& b = boxes_[slot];
    const bool wasLow = b.valid && !(b.maxY - b.minY > kTallBox);
    if (!c.fixture_) {
      b.valid = false;
      if (wasLow) std::erase_if(low_, [slot](const auto& e) { return e.second == slot; });
      return;
    }
    // The fixture's box as the broad phase has it (around the pose before and after
    // the last move), so it holds the shape's current pose with its skin. A fixture out
    // of the broad phase (a trigger's own body, which only code moves) has the same box
    // from its shape at its pose.
    const b2Body* body = c.fixtureBody_;
    const b2Transform& xf = body->GetTransform();
    b2AABB a;
    if (body->IsEnabled())
      a = c.fixture_->GetAABB(0);
    else
      c.fixture_->GetShape()->ComputeAABB(&a, xf, 0);
    const int layer = c.Object().Layer();
    b.still = sameMatrix && !b.fresh && b.valid && b.fixtureBuild == c.fixtureBuilds_ &&
              b.layer == layer && b.trigger == c.isTrigger &&
              std::memcmp(b.pose, &xf, sizeof xf) == 0;
    b.fresh = false;
    b.valid = true;
    b.fixtureBuild = c.fixtureBuilds_;
    b.layer = layer;
    std::memcpy(b.pose, &xf, sizeof xf);
    b.minX = a.lowerBound.x - kCandidateMargin;
    b.minY = a.lowerBound.y - kCandidateMargin;
    b.maxX = a.upperBound.x + kCandidateMargin;
    b.maxY = a.upperBound.y + kCandidateMargin;
    b.layerBit = 1u << layer;
    b.meets = layerMask[layer];
    b.body = body;
    b.order = c.order_;
    b.trigger = c.isTrigger;
    const bool isLow = !(b.maxY - b.minY > kTallBox);
    if (isLow && !wasLow) low_.push_back({b.minY, slot});
    if (!isLow && wasLow) std::erase_if(low_, [slot](const auto& e) { return e.second == slot; });
  }

  // Whether the boxes of the trigger `t` and of `b` may hold a pair: their layers meet
  // and the boxes overlap.
  static bool MayMeet(const Box& t, const Box& b) {
    return (t.meets & b.layerBit) &&
           !(b.minX > t.maxX || b.maxX < t.minX || b.minY > t.maxY || b.maxY < t.minY);
  }

  // Whether the pair of the trigger `t` and the collider `b`, whose boxes may meet,
  // overlaps; adds it to found_.
  void TestCandidate(const Box& t, const Box& b) {
    BoxCollider2D* c = t.collider;
    BoxCollider2D* o = b.collider;
    const b2Body* bodyA = t.body;
    if (o == c || b.body == bodyA) return;
    // Two triggers meet once, in the pass of the one registered first.
    if (b.trigger && b.order < t.order) return;
    // Pairs of two still colliders were carried over from the last step.
    if (t.still && b.still) return;
    const Key key = t.order < b.order ? Key{t.order, b.order} : Key{b.order, t.order};
    if (!b2TestOverlap(c->fixture_->GetShape(), 0, o->fixture_->GetShape(), 0,
                       bodyA->GetTransform(), b.body->GetTransform()))
      return;
    found_.push_back(t.order < b.order ? KeyedPair{key, {c, o}} : KeyedPair{key, {o, c}});
  }
  // The overlapping trigger pairs of this step, in key order (the order in which their
  // calls go out, so that contact order is deterministic). Built in `found_` and swapped
  // with `pairs`, both kept from step to step so that a step allocates nothing.
  //
  // Candidates come from the colliders' boxes sorted by height instead of a broad-phase
  // query per trigger: a climb is tall and narrow, so a trigger looks only at the boxes
  // whose bottoms lie within its own height range (and at the few tall boxes, such as
  // the wrap borders, which it always checks). The layer matrix is checked before
  // anything else. A pair is decided by Box2D's exact overlap test as before, with the
  // trigger that reports it (the lower registration order of two triggers) as the
  // test's first shape.
  //
  // Most colliders stand still from one step to the next: their boxes are kept, and only
  // the touched ones are made again (the others would come out bit for bit the same).
  void FindTriggers() {
    found_.clear();
    const bool sameMatrix = matrixVersion_ == searchedMatrix_;
    searchedMatrix_ = matrixVersion_;
    const uint64_t layers = SceneObject::LayerEpoch();
    if (!sameMatrix || layers != searchedLayers_) {
      for (Box& b : boxes_) Touch(*b.collider);
      searchedLayers_ = layers;
    }
    for (Box& b : boxes_) b.still = true;
    for (BoxCollider2D* c : touched_) RemakeBox(*c, sameMatrix);
    touched_.clear();
    // From here on a touch is for the next search.
    ++searches_;
    // The low boxes, in last step's order by height, then sorted again.
    float lowHeight = 0;
    for (auto& e : low_) {
      const Box& b = boxes_[e.second];
      e.first = b.minY;
      lowHeight = std::max(lowHeight, b.maxY - b.minY);
    }
    for (size_t i = 1; i < low_.size(); ++i)
      for (size_t j = i; j > 0 && low_[j].first < low_[j - 1].first; --j)
        std::swap(low_[j], low_[j - 1]);
    tall_.clear();
    for (uint32_t i = 0; i < boxes_.size(); ++i)
      if (boxes_[i].valid && boxes_[i].maxY - boxes_[i].minY > kTallBox) tall_.push_back(i);
    // The boxes that moved (or changed) since the last search, in the same two groups.
    movedTall_.clear();
    movedLow_.clear();
    for (const uint32_t i : tall_)
      if (!boxes_[i].still) movedTall_.push_back(i);
    for (const auto& e : low_)
      if (!boxes_[e.second].still) movedLow_.push_back(e);
    // Two colliders that kept fixture, layer and pose since the last step overlap now as
    // they did then (the exact test is a function of those alone): such pairs carry over,
    // and a trigger that kept still looks only at the boxes that moved.
    for (const KeyedPair& p : pairs) {
      const BoxCollider2D* a = p.pair.a.Get();
      const BoxCollider2D* b = p.pair.b.Get();
      if (a && b && StillBox(*a) && StillBox(*b)) found_.push_back(p);
    }
    for (const Box& t : boxes_) {
      if (!t.trigger || !t.valid) continue;
      const auto& tall = t.still ? movedTall_ : tall_;
      const auto& low = t.still ? movedLow_ : low_;
      for (const uint32_t i : tall)
        if (MayMeet(t, boxes_[i])) TestCandidate(t, boxes_[i]);
      // Boxes no taller than lowHeight that reach up to the trigger's bottom start above
      // t.minY - lowHeight.
      const float from = t.minY - lowHeight;
      auto it = std::partition_point(low.begin(), low.end(),
                                     [from](const auto& e) { return e.first < from; });
      for (; it != low.end() && it->first <= t.maxY; ++it)
        if (MayMeet(t, boxes_[it->second])) TestCandidate(t, boxes_[it->second]);
    }
    const auto byKey = [](const KeyedPair& x, const KeyedPair& y) { return x.key < y.key; };
    std::sort(found_.begin(), found_.end(), byKey);
    found_.erase(std::unique(found_.begin(), found_.end(),
                             [](const KeyedPair& x, const KeyedPair& y) { return x.key == y.key; }),
                 found_.end());
    // Exits in key order, then each new pair's enter and stay, then the other stays.
    exits_.clear();
    enters_.clear();
    stays_.clear();
    auto old = pairs.begin();
    for (const KeyedPair& now : found_) {
      for (; old != pairs.end() && old->key < now.key; ++old) exits_.push_back(old->pair);
      if (old != pairs.end() && old->key == now.key) {
        stays_.push_back(now.pair);
        ++old;
      } else {
        enters_.push_back(now.pair);
      }
    }
    for (; old != pairs.end(); ++old) exits_.push_back(old->pair);
    pairs.swap(found_);
    for (const Pair& p : exits_) DeliverPair(2, p);
    for (const Pair& p : enters_) {
      DeliverPair(0, p);
      DeliverPair(1, p);
    }
    for (const Pair& p : stays_) DeliverPair(1, p);
  }

  std::vector<KeyedPair> found_;
  std::vector<Pair> exits_, enters_, stays_;
  uint64_t searches_ = 0;        // trigger searches so far
  uint64_t matrixVersion_ = 0;   // bumped by every change of the collision matrix
  uint64_t searchedMatrix_ = 0;  // matrixVersion_ at the last search
  uint64_t searchedLayers_ = 0;  // SceneObject::LayerEpoch() at the last search

  // Whether the collider's box is one of this search's and kept still since the last.
  bool StillBox(const BoxCollider2D& c) const {
    return c.slot_ < boxes_.size() && boxes_[c.slot_].collider == &c && boxes_[c.slot_].valid &&
           boxes_[c.slot_].still;
  }
};

Physics2D::Physics2D() : impl_(std::make_unique<Impl>()) {}
Physics2D::~Physics2D() = default;

Vec2 Physics2D::Gravity() const {
  const b2Vec2 g = impl_->world.GetGravity();
  return {g.x, g.y};
}
void Physics2D::SetGravity(Vec2 g) {
  impl_->world.SetGravity(b2Vec2(g.x, g.y));
}

void Physics2D::SetLayersCollide(int a, int b, bool collide) {
  if (a < 0 || a > 31 || b < 0 || b > 31) return;
  auto set = [&](int x, int y) {
    if (collide)
      impl_->layerMask[x] |= (1u << y);
    else
      impl_->layerMask[x] &= ~(1u << y);
  };
  set(a, b);
  set(b, a);
  ++impl_->matrixVersion_;
  // Existing solid contacts must be re-filtered.
  for (b2Body* body = impl_->world.GetBodyList(); body; body = body->GetNext())
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) f->Refilter();
}

bool Physics2D::LayersCollide(int a, int b) const {
  if (a < 0 || a > 31 || b < 0 || b > 31) return false;
  return impl_->Collide(a, b);
}

void Physics2D::Step(float dt) {
  Impl& m = *impl_;
  for (Body2D* b : m.bodies) m.SyncBody(*b);
  for (BoxCollider2D* c : m.colliders) m.SyncCollider(*c);
  m.world.Step(dt, 8, 3);
  for (Body2D* b : m.bodies) {
    if (b->bodyType == BodyType::Static) continue;
    SceneObject& o = b->Object();
    const b2Vec2 p = b->body_->GetPosition();
    const Vec3 cur = o.Position();
    if (cur.x != p.x || cur.y != p.y) o.SetPosition({p.x, p.y, cur.z});
    if (!b->fixedRotation) {
      const float world = b->body_->GetAngle() * kRadToDeg;
      const float parent = o.Parent() ? o.Parent()->WorldAngleZ() : 0.0f;
      Vec3 e = o.LocalEuler();
      if (std::fabs(e.z - (world - parent)) > 1e-4f) {
        e.z = world - parent;
        o.SetLocalEuler(e);
      }
    }
    b->syncedVersion_ = o.TransformVersion();
    // The solver may have moved it: its colliders' boxes are made again.
    m.TouchBody(*b->body_);
  }
  m.FindTriggers();
}

std::vector<BoxCollider2D*> Physics2D::OverlapPoint(Vec2 p) const {
  struct Query : b2QueryCallback {
    b2Vec2 point;
    std::vector<BoxCollider2D*> hits;
    bool ReportFixture(b2Fixture* f) override {
      if (f->TestPoint(point)) hits.push_back(ColliderOf(f));
      return true;
    }
  } q;
  q.point = b2Vec2(p.x, p.y);
  b2AABB box;
  box.lowerBound = q.point - b2Vec2(0.001f, 0.001f);
  box.upperBound = q.point + b2Vec2(0.001f, 0.001f);
  impl_->world.QueryAABB(&q, box);
  // Triggers on their own bodies are not in the broad phase.
  for (BoxCollider2D* c : impl_->colliders)
    if (c->fixture_ && c->ownBody_ && !c->ownBody_->IsEnabled() && c->fixture_->TestPoint(q.point))
      q.hits.push_back(c);
  return q.hits;
}

size_t Physics2D::TriggerPairCount() const {
  return impl_->pairs.size();
}

// --- Body2D --------------------------------------------------------------------------

void Body2D::DeclareFields(FieldList<Body2D>& f) {
  f.Add("bodyType", &Body2D::bodyType);
  f.Add("gravityScale", &Body2D::gravityScale);
  f.Add("fixedRotation", &Body2D::fixedRotation);
  f.Add("linearDamping", &Body2D::linearDamping);
  f.Add("mass", &Body2D::mass);
}

void Body2D::OnEnable() {
  Physics2D::Impl& m = *GetEngine().Physics().impl_;
  b2BodyDef def;
  def.type = ToB2(bodyType);
  def.position = SafePoint(Object().Position());
  def.angle = SafeAngle(Object().WorldAngleZ() * kDegToRad);
  def.gravityScale = gravityScale;
  def.fixedRotation = fixedRotation;
  // Box2D asserts on a negative damping; none is the nearest meaning.
  def.linearDamping = std::max(linearDamping, 0.0f);
  // Bodies moved by code must never sleep: a sleeping body misses contacts.
  def.allowSleep = false;
  def.linearVelocity = b2Vec2(pendingVelocity_.x, pendingVelocity_.y);
  def.angularVelocity = pendingAngular_ * kDegToRad;
  body_ = m.world.CreateBody(&def);
  syncedVersion_ = Object().TransformVersion();
  m.bodies.push_back(this);
  // Colliders below re-home onto this body at the next step: the new structure version
  // makes each collider look for its body again, and only those whose body changed are
  // rebuilt (the others keep their fixtures and contacts).
  ++m.structureVersion;
}

void Body2D::OnDisable() {
  Physics2D::Impl& m = *GetEngine().Physics().impl_;
  if (body_) {
    pendingVelocity_ = Velocity();
    pendingAngular_ = AngularVelocity();
    for (BoxCollider2D* c : m.colliders) {
      if (c->attachedTo_ == this) {
        c->fixture_ = nullptr;  // dies with the body
        m.Touch(*c);
        c->attachedTo_ = nullptr;
        c->dirty_ = true;
      }
    }
    m.world.DestroyBody(body_);
    body_ = nullptr;
  }
  std::erase(m.bodies, this);
  ++m.structureVersion;
}

void Body2D::SetType(BodyType type) {
  bodyType = type;
  if (!body_) return;
  body_->SetType(ToB2(type));
  GetEngine().Physics().impl_->TouchBody(*body_);
  body_->SetAwake(true);
  GetEngine().Physics().impl_->ApplyMass(*this);
}

void Body2D::SetGravityScale(float scale) {
  gravityScale = scale;
  if (body_) body_->SetGravityScale(scale);
}

Vec2 Body2D::Velocity() const {
  if (!body_) return pendingVelocity_;
  const b2Vec2 v = body_->GetLinearVelocity();
  return {v.x, v.y};
}

void Body2D::SetVelocity(Vec2 v) {
  pendingVelocity_ = v;
  if (body_) body_->SetLinearVelocity(b2Vec2(v.x, v.y));
}

float Body2D::AngularVelocity() const {
  return body_ ? body_->GetAngularVelocity() * kRadToDeg : pendingAngular_;
}

void Body2D::SetAngularVelocity(float dps) {
  pendingAngular_ = dps;
  if (body_) body_->SetAngularVelocity(dps * kDegToRad);
}

void Body2D::AddForce(Vec2 force, ForceMode mode) {
  if (!body_ || bodyType != BodyType::Dynamic) return;
  if (mode == ForceMode::Force) {
    body_->ApplyForceToCenter(b2Vec2(force.x, force.y), true);
  } else {
    body_->ApplyLinearImpulseToCenter(b2Vec2(force.x, force.y), true);
  }
}

// --- BoxCollider2D -------------------------------------------------------------------

void BoxCollider2D::DeclareFields(FieldList<BoxCollider2D>& f) {
  f.Add("size", &BoxCollider2D::size);
  f.Add("offset", &BoxCollider2D::offset);
  f.Add("isTrigger", &BoxCollider2D::isTrigger);
  f.Add("friction", &BoxCollider2D::friction);
  f.Add("bounciness", &BoxCollider2D::bounciness);
  f.Add("density", &BoxCollider2D::density);
}

void BoxCollider2D::OnEnable() {
  Physics2D::Impl& m = *GetEngine().Physics().impl_;
  if (order_ == 0) order_ = g_nextColliderOrder++;
  dirty_ = true;
  m.colliders.push_back(this);
  m.AddBox(*this);
  // Found at once, so that a collider made during a frame is solid for the next step.
  m.SyncCollider(*this);
}

void BoxCollider2D::OnDisable() {
  Physics2D::Impl& m = *GetEngine().Physics().impl_;
  m.DropFixture(*this);
  std::erase(m.colliders, this);
  m.RemoveBox(*this);
}

void BoxCollider2D::SetTrigger(bool trigger) {
  if (isTrigger == trigger) return;
  isTrigger = trigger;
  dirty_ = true;
}

void BoxCollider2D::SetSize(Vec2 s) {
  size = s;
  dirty_ = true;
}

void BoxCollider2D::SetOffset(Vec2 o) {
  offset = o;
  dirty_ = true;
}

Body2D* BoxCollider2D::AttachedBody() const {
  if (!IsActiveAndEnabled()) return nullptr;
  return GetEngine().Physics().impl_->FindBody(*this);
}

Bounds2D BoxCollider2D::WorldBounds() const {
  const Affine& m = Object().WorldMatrix();
  const Vec2 h = size * 0.5f;
  Bounds2D b{{1e30f, 1e30f}, {-1e30f, -1e30f}};
  for (int i = 0; i < 4; ++i) {
    const Vec2 corner{offset.x + ((i & 1) ? h.x : -h.x), offset.y + ((i & 2) ? h.y : -h.y)};
    const Vec3 w = m.Apply(Vec3{corner, 0});
    b.min = {std::min(b.min.x, w.x), std::min(b.min.y, w.y)};
    b.max = {std::max(b.max.x, w.x), std::max(b.max.y, w.y)};
  }
  return b;
}

}  // namespace platform
