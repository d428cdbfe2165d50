/*
 * Pins down the frame loop and the object model: the order of hooks, activity, handles,
 * transforms, lookups and time. Most cases build a small tree, run frames and compare the journal
 * that Recorder components write, whose entries read label.hook. The journal is reached through a
 * free function, not through the engine, and keeps growing, so cases interested in a later stretch
 * clear it first. What happens inside a call and what waits for the next Frame is the main thing
 * to keep apart when changing these tests.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/platform/test_support.h"

namespace platform::test {
namespace {

using ::testing::ElementsAre;

TEST(FrameOrder, HooksRunInTheWrittenOrder) {
  auto engine = MakeEngine();
  // 0.02 s fixed steps inside 1/50 s frames: exactly one fixed step per frame.
  engine->GetTime().fixedDeltaTime = 0.02f;
  SceneObject* o = engine->CreateObject("o");
  o->AddComponent<Recorder>();
  engine->Frame(0.02f);
  engine->Frame(0.02f);
  EXPECT_THAT(Journal(), ElementsAre("r.create", "r.enable", "r.start", "r.fixed", "r.update",
                                     "r.late", "r.fixed", "r.update", "r.late"));
  // Cleared so that the next list holds the teardown alone: a whole frame runs after Destroy, yet
  // neither r.fixed nor r.update may appear.
  Journal().clear();
  engine->Destroy(o);
  engine->Frame(0.02f);
  EXPECT_THAT(Journal(), ElementsAre("r.disable", "r.destroy"));
}

TEST(FrameOrder, SceneCreatesEveryObjectBeforeAnyStart) {
  auto engine = MakeEngine();
  ASSERT_TRUE(engine->LoadSceneNow("three_recorders"));
  engine->Frame();
  // A reference, not a copy; the iterators found below stay valid because no frame runs after this
  // point.
  const auto& j = Journal();
  auto firstStart =
      std::find_if(j.begin(), j.end(), [](const std::string& e) { return e.ends_with(".start"); });
  ASSERT_NE(firstStart, j.end());
  for (const char* label : {"a", "b", "c"}) {
    auto created = std::find(j.begin(), j.end(), std::string(label) + ".create");
    // Compares positions in the journal. A label that was never created yields end(), which is not
    // before firstStart, so a missing entry fails too.
    EXPECT_LT(created, firstStart) << label;
  }
  // File order: a (with child b), then c.
  EXPECT_THAT(Entries("a.create"), ElementsAre("a.create"));
  EXPECT_LT(std::find(j.begin(), j.end(), "a.create"), std::find(j.begin(), j.end(), "c.create"));
}

TEST(Activity, InactiveObjectsNeitherTickNorStartAndWakeLater) {
  auto engine = MakeEngine();
  SceneObject* parent = engine->CreateObject("parent");
  SceneObject* child = engine->CreateObject("child", parent);
  child->AddComponent<Recorder>("c");
  parent->SetActive(false);
  engine->RunFrames(3);
  // Create and enable come from AddComponent and disable from SetActive(false); the three frames
  // add nothing, not even a start.
  EXPECT_THAT(Journal(), ElementsAre("c.create", "c.enable", "c.disable"));
  EXPECT_FALSE(child->ActiveInHierarchy());
  // The parent's switch leaves the child's own untouched, which is why the child comes back by
  // itself when the parent wakes.
  EXPECT_TRUE(child->ActiveSelf());
  Journal().clear();
  parent->SetActive(true);
  engine->Frame();
  EXPECT_EQ(Entries("c.enable").size(), 1u);
  // The start that was held back while the parent slept comes now, once.
  EXPECT_EQ(Entries("c.start").size(), 1u);
  EXPECT_EQ(Entries("c.update").size(), 1u);
}

TEST(Activity, ObjectInactiveFromTheStartIsCreatedOnFirstActivation) {
  auto engine = MakeEngine();
  SceneObject* o = engine->CreateObject("o");
  o->SetActive(false);
  o->AddComponent<Recorder>();
  engine->RunFrames(2);
  EXPECT_TRUE(Journal().empty());
  o->SetActive(true);
  // No frame runs in between, so both hooks were called inside SetActive. Start is absent because
  // it waits for a frame.
  EXPECT_THAT(Journal(), ElementsAre("r.create", "r.enable"));
}

TEST(Activity, DisabledComponentDoesNotTick) {
  auto engine = MakeEngine();
  auto* r = engine->CreateObject("o")->AddComponent<Recorder>();
  engine->Frame();
  r->SetEnabled(false);
  // Cleared after the switch, so that the disable entry does not count as activity in the two
  // frames that follow.
  Journal().clear();
  engine->RunFrames(2);
  EXPECT_TRUE(Journal().empty());
  r->SetEnabled(true);
  engine->Frame();
  EXPECT_EQ(Journal().front(), "r.enable");
  EXPECT_EQ(Count("r.update"), 1);
}

// Wakes an object from its Start.
struct WakeOnStart : Component {
  // Must be set before the frame in which this component starts, as Start uses it without a check.
  SceneObject* sleeper = nullptr;
  void Start() override { sleeper->SetActive(true); }
};

// A component that could not start (disabled, or its object inactive) starts in the
// first frame after it wakes, however many frames it waited and whatever wakes it: its
// own switch, or a Start later in the same pass of starts.
TEST(Activity, WaitingComponentsStartInTheFrameAfterTheyWake) {
  auto engine = MakeEngine();
  auto* off = engine->CreateObject("off")->AddComponent<Recorder>("off");
  off->SetEnabled(false);
  SceneObject* sleeper = engine->CreateObject("sleeper");
  sleeper->SetActive(false);
  sleeper->AddComponent<Recorder>("sleeper");
  engine->RunFrames(3);
  EXPECT_EQ(Count("off.start"), 0);
  off->SetEnabled(true);
  engine->Frame();
  EXPECT_EQ(Count("off.start"), 1);
  // The pointer is set in time: AddComponent does not call Start, which waits for the next frame's
  // pass. The sleeper's Recorder was added earlier than this component and so comes before it in
  // that pass.
  engine->CreateObject("waker")->AddComponent<WakeOnStart>()->sleeper = sleeper;
  engine->Frame();
  EXPECT_EQ(Count("sleeper.enable"), 1) << "woken in this frame's pass of starts";
  EXPECT_EQ(Count("sleeper.start"), 0) << "its turn in that pass had passed";
  engine->Frame();
  EXPECT_EQ(Count("sleeper.start"), 1);
}

struct OnlyUpdate : Component {
  int updates = 0;
  void Update() override { ++updates; }
};
// Overrides nothing, so no hook may be reported for it.
struct Silent : Component {};

// The hooks are told from the type alone, before any engine exists; the frames afterwards show
// that the one hook found is really called.
TEST(Ticking, OnlyComponentsWithTheHookAreVisited) {
  EXPECT_TRUE(ComponentHooksOf<OnlyUpdate>().update);
  EXPECT_FALSE(ComponentHooksOf<OnlyUpdate>().fixedUpdate);
  EXPECT_FALSE(ComponentHooksOf<OnlyUpdate>().lateUpdate);
  EXPECT_FALSE(ComponentHooksOf<Silent>().update);
  auto engine = MakeEngine();
  auto* u = engine->CreateObject("o")->AddComponent<OnlyUpdate>();
  engine->RunFrames(5);
  EXPECT_EQ(u->updates, 5);
}

TEST(Handles, ReadNullOnceDestroyedAndMemoryGoesAtTheRemovalPoint) {
  auto engine = MakeEngine();
  SceneObject* o = engine->CreateObject("o");
  SceneObject* child = engine->CreateObject("child", o);
  Recorder* r = child->AddComponent<Recorder>();
  Handle<SceneObject> ho(o), hc(child);
  Handle<Recorder> hr(r);
  EXPECT_TRUE(ho && hc && hr);
  // One call ends the object, its child and the child's component together, and the three handles
  // read null at once, before any frame.
  engine->Destroy(o);
  EXPECT_FALSE(ho);
  EXPECT_FALSE(hc);
  EXPECT_FALSE(hr);
  EXPECT_EQ(hr, nullptr);
  EXPECT_EQ(engine->Find("o"), nullptr);
  EXPECT_EQ(engine->ObjectCount(), 2u);  // still in memory until the removal point
  engine->Frame();
  EXPECT_EQ(engine->ObjectCount(), 0u);
  // A new object in the reused slot does not revive an old handle.
  SceneObject* again = engine->CreateObject("again");
  EXPECT_FALSE(ho);
  EXPECT_TRUE(Handle<SceneObject>(again));
}

TEST(Handles, DestroyAfterADelayCountsGameTime) {
  auto engine = MakeEngine();
  Handle<SceneObject> h(engine->CreateObject("o"));
  // The 120 frames at scale 0 are two seconds of real time, twice the delay, and must not use any
  // of it up.
  engine->Destroy(h.Get(), 1.0f);
  engine->GetTime().timeScale = 0;
  engine->RunFrames(120);
  EXPECT_TRUE(h) << "time scale 0 holds the delay";
  engine->GetTime().timeScale = 1;
  // A default frame is 1/60 s, so 59 frames stop just short of the one-second delay and the 60th
  // reaches it.
  engine->RunFrames(59);
  EXPECT_TRUE(h);
  engine->RunFrames(1);
  EXPECT_FALSE(h);
}

struct DestroysOtherInUpdate : Component {
  Handle<SceneObject> victim;
  void Update() override {
    // The handle reads null once the victim is destroyed, so later updates do nothing.
    if (SceneObject* v = victim.Get()) GetEngine().Destroy(v);
  }
};

TEST(Handles, DestroyingAnObjectDuringUpdateStopsItsTicksAtOnce) {
  auto engine = MakeEngine();
  // Created ahead of the victim so that it updates first; the victim's turn is still to come in
  // the same frame and must be skipped.
  auto* killer = engine->CreateObject("killer")->AddComponent<DestroysOtherInUpdate>();
  SceneObject* victim = engine->CreateObject("victim");
  victim->AddComponent<Recorder>("v");
  killer->victim = victim;
  engine->Frame();
  EXPECT_EQ(Count("v.update"), 0);
  EXPECT_EQ(Count("v.destroy"), 1);
}

TEST(Transforms, WorldPositionComposesParentsAndMirrors) {
  auto engine = MakeEngine();
  SceneObject* p = engine->CreateObject("p");
  SceneObject* c = engine->CreateObject("c", p);
  p->SetLocalPosition({2, 1, 0});
  c->SetLocalPosition({1, 0, 0});
  EXPECT_NEAR(c->Position().x, 3, 1e-5);
  // Turns the child's offset (1, 0) into (0, 1); added to the parent's (2, 1) this gives (2, 2).
  p->SetLocalEuler({0, 0, 90});
  EXPECT_NEAR(c->Position().x, 2, 1e-5);
  EXPECT_NEAR(c->Position().y, 2, 1e-5);
  EXPECT_NEAR(c->WorldAngleZ(), 90, 1e-3);
  p->SetLocalEuler({0, 180, 0});  // the facing flip: a half spin about y mirrors x
  // The offset now points the other way along x: 2 - 1 = 1. The angle about z stays 0, as the spin
  // is about another axis.
  EXPECT_NEAR(c->Position().x, 1, 1e-5);
  EXPECT_NEAR(c->WorldAngleZ(), 0, 1e-3);
  // The rotation is cleared first, so that the negative scale alone does the mirroring.
  p->SetLocalEuler({});
  p->SetLocalScale({-1, 1, 1});
  EXPECT_NEAR(c->Position().x, 1, 1e-5);
  // Setting a world position works backwards through the parent at (2, 1) with x mirrored: (5 - 2)
  // / -1 = -3 and 5 - 1 = 4.
  c->SetPosition({5, 5, 0});
  EXPECT_NEAR(c->LocalPosition().x, -3, 1e-5);
  EXPECT_NEAR(c->LocalPosition().y, 4, 1e-5);
}

TEST(Transforms, ReparentingKeepsTheWorldPose) {
  auto engine = MakeEngine();
  SceneObject* a = engine->CreateObject("a");
  SceneObject* b = engine->CreateObject("b");
  a->SetLocalPosition({1, 2, 0});
  a->SetLocalEuler({0, 0, 30});
  b->SetLocalPosition({4, 4, 0});
  // The parent is both moved and rotated by 30 degrees, so the local pose has to be recomputed for
  // b to stay at (4, 4) with angle 0.
  b->SetParent(a);
  EXPECT_NEAR(b->Position().x, 4, 1e-4);
  EXPECT_NEAR(b->Position().y, 4, 1e-4);
  EXPECT_NEAR(b->WorldAngleZ(), 0, 1e-3);
  EXPECT_EQ(engine->Find("a/b"), b);
  EXPECT_EQ(engine->Roots().size(), 1u);
  b->SetParent(nullptr);
  EXPECT_EQ(engine->Roots().size(), 2u);
}

TEST(Lookup, ComponentsOnObjectAncestorsAndByInterface) {
  // Not derived from Component, so finding it depends on the actual type of the component that
  // implements it.
  struct IThing {
    virtual ~IThing() = default;
    virtual int Id() const = 0;
  };
  struct Thing : Component, IThing {
    int Id() const override { return 7; }
  };
  auto engine = MakeEngine();
  SceneObject* root = engine->CreateObject("root");
  SceneObject* leaf = engine->CreateObject("leaf", engine->CreateObject("mid", root));
  root->AddComponent<Thing>();
  // GetComponent looks at the object itself, while the parent search climbs past mid, which has no
  // Thing, up to root.
  EXPECT_EQ(leaf->GetComponent<Thing>(), nullptr);
  ASSERT_NE(leaf->GetComponentInParent<IThing>(), nullptr);
  EXPECT_EQ(leaf->GetComponentInParent<IThing>()->Id(), 7);
  EXPECT_NE(root->GetComponentInChildren<Thing>(), nullptr);
  // A handle can also be held through the interface and still reads null once the owning object is
  // destroyed.
  Handle<IThing> h(root->GetComponent<IThing>());
  EXPECT_TRUE(h);
  engine->Destroy(root);
  EXPECT_FALSE(h);
}

// Lookups are remembered per object and type: each change of the object's components
// (added, destroyed, removed at the frame's end, the object destroyed) shows at once.
TEST(Lookup, AnswersFollowEveryChangeOfTheComponents) {
  struct IThing {
    virtual ~IThing() = default;
  };
  struct Thing : Component, IThing {};
  struct Other : Component {};
  auto engine = MakeEngine();
  SceneObject* o = engine->CreateObject("o");
  // Asked before anything is added, so that "none" is an answer already given; the AddComponent
  // below must overturn it.
  EXPECT_EQ(o->GetComponent<Thing>(), nullptr);
  EXPECT_EQ(o->GetComponent<IThing>(), nullptr);
  Thing* first = o->AddComponent<Thing>();
  EXPECT_EQ(o->GetComponent<Thing>(), first);
  // The cast matters: the interface part may lie at another address within Thing, so the expected
  // pointer is converted the same way.
  EXPECT_EQ(o->GetComponent<IThing>(), static_cast<IThing*>(first));
  EXPECT_EQ(o->GetComponent<Other>(), nullptr);
  Thing* second = o->AddComponent<Thing>();
  // With two of a type the one added first wins, until it is destroyed.
  EXPECT_EQ(o->GetComponent<Thing>(), first);
  engine->Destroy(first);
  EXPECT_EQ(o->GetComponent<Thing>(), second) << "a destroyed component is passed over at once";
  EXPECT_EQ(o->GetComponent<IThing>(), static_cast<IThing*>(second));
  engine->Frame();
  EXPECT_EQ(o->GetComponent<Thing>(), second);
  EXPECT_EQ(o->Components().size(), 1u);
  engine->Destroy(o);
  EXPECT_EQ(o->GetComponent<Thing>(), nullptr) << "the object is gone until the frame's end";
}

// Tag lookups see retagging, deactivation and destruction at once and list the objects in
// the order of the engine's object table (a removal moves the last object into the gap).
TEST(Lookup, FindWithTagFollowsTagsActivityAndRemovals) {
  auto engine = MakeEngine();
  // Asks the engine afresh on each call, so every check sees the tags and activity of that moment.
  auto names = [&](std::string_view tag) {
    std::vector<std::string> out;
    for (SceneObject* o : engine->FindWithTag(tag)) out.push_back(o->Name());
    return out;
  };
  SceneObject* a = engine->CreateObject("a");
  SceneObject* b = engine->CreateObject("b");
  SceneObject* c = engine->CreateObject("c");
  SceneObject* d = engine->CreateObject("d");
  for (SceneObject* o : {a, b, c, d}) o->SetTag("Fire");
  EXPECT_THAT(names("Fire"), ElementsAre("a", "b", "c", "d"));
  b->SetTag("Coin");
  c->SetActive(false);
  EXPECT_THAT(names("Fire"), ElementsAre("a", "d"));
  EXPECT_THAT(names("Coin"), ElementsAre("b"));
  engine->Destroy(a);
  EXPECT_THAT(names("Fire"), ElementsAre("d"));
  // Removal happens here: the table a, b, c, d becomes d, b, c. As b is tagged Coin by now, the
  // Fire list reads d, c once c is active again.
  engine->Frame();
  c->SetActive(true);
  EXPECT_THAT(names("Fire"), ElementsAre("d", "c")) << "d took a's place in the table";
  EXPECT_TRUE(names("Nothing").empty());
}

TEST(Time, ScaleZeroStopsFixedStepsButNotFrames) {
  auto engine = MakeEngine();
  engine->CreateObject("o")->AddComponent<Recorder>();
  engine->GetTime().timeScale = 0;
  engine->RunFrames(10);
  EXPECT_EQ(Count("r.update"), 10);
  EXPECT_EQ(Count("r.fixed"), 0);
  EXPECT_DOUBLE_EQ(engine->GetTime().time, 0.0);
  EXPECT_NEAR(engine->GetTime().unscaledTime, 10.0 / 60.0, 1e-6);
  engine->GetTime().timeScale = 1;
  engine->RunSeconds(1.0);
  // One second of game time in fixed steps of 0.02 s, the default step, makes 50. The ten frames
  // at scale 0 left nothing behind that would add a step.
  EXPECT_EQ(Count("r.fixed"), 50);
}

}  // namespace
}  // namespace platform::test
