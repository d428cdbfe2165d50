// Drawn poses: bodies moved on 50 Hz fixed steps, a camera following them in the late
// update and its parallax layer, drawn at 60, 90 and 120 frames a second.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/physics2d.h"
#include "platform/render/material.h"
#include "tests/platform/render/render_test_support.h"

namespace platform::test {
namespace {

// The camera's follower and parallax driver of a climbing game, in miniature: in the late
// update the camera keeps its distance above the target, and a tiled layer's texture
// scrolls by a fraction of the camera's movement.
class FollowUp final : public Component {
 public:
  SceneObject* target = nullptr;
  Material* layer = nullptr;
  float offset = 1.5f;
  float factor = 0.1f;
  void LateUpdate() override {
    const float before = Object().Position().y;
    Vec3 p = Object().Position();
    p.y = target->Position().y + offset;
    Object().SetPosition(p);
    if (layer) layer->mainTextureOffset.y += factor * (before - p.y);
  }
};

// Moves its object every frame (a routine's or an update's motion).
class SlideEveryFrame final : public Component {
 public:
  float speed = 1.0f;
  void Update() override { Object().Translate({speed * GetEngine().GetTime().deltaTime, 0, 0}); }
};

// Moves its object by `by` in its `atStep`-th fixed step (a wrap-around inside a trigger
// call), marked as a teleport or not.
class JumpOnStep final : public Component {
 public:
  int atStep = 0;
  float by = 0;
  bool mark = false;
  bool jumped = false;
  void FixedUpdate() override {
    if (++steps_ != atStep) return;
    Object().Translate({by, 0, 0});
    if (mark) Object().MarkTeleported();
    jumped = true;
  }

 private:
  int steps_ = 0;
};

// Turns its object a little in every frame (a spin drawn by an update).
class SpinEveryFrame final : public Component {
 public:
  void Update() override {
    Vec3 e = Object().LocalEuler();
    e.z += 3;
    Object().SetLocalEuler(e);
  }
};

using DrawnPoseTest = RenderFixture;

SceneObject* AddBody(Engine& engine, const char* name, Vec3 at, Vec2 velocity) {
  SceneObject* o = engine.CreateObject(name);
  o->SetPosition(at);
  auto* body = o->AddComponent<Body2D>();
  body->SetType(BodyType::Kinematic);
  body->SetGravityScale(0);
  body->SetVelocity(velocity);
  return o;
}

SpriteRenderer* AddArt(SceneObject* parent, const char* name) {
  SceneObject* o = parent->GetEngine().CreateObject(name, parent);
  auto* r = o->AddComponent<SpriteRenderer>();
  r->sprite = "art/red.svg";
  return r;
}

TEST_F(DrawnPoseTest, ASteadyClimbMovesInEveryFrameAndNothingJittersAgainstTheCamera) {
  Open(270, 480);  // small: hundreds of frames are drawn
  constexpr float kSpeed = 3.0f;  // units per second, up
  SceneObject* body = AddBody(*engine, "Granny", {0, -2, 0}, {0, kSpeed});
  SpriteRenderer* granny = AddArt(body, "Art");
  SpriteRenderer* marker = AddSprite("Marker", "art/white.svg", {1, 0, 0});
  Material* sky = Materials::Shared("DrawnPoseTest.Sky");
  sky->mainTextureOffset = {0, 0};
  auto* follow = camera->Object().AddComponent<FollowUp>();
  follow->target = body;
  follow->layer = sky;
  SceneObject* layerObject = engine->CreateObject("Layer", &camera->Object());
  layerObject->SetLocalPosition({0, 1, 10});
  auto* layer = layerObject->AddComponent<TiledRenderer>();
  layer->sprite = "art/bands.svg";
  layer->size = {6, 10};
  layer->SetSharedMaterial(sky);

  for (const int hz : {60, 90, 120}) {
    SCOPED_TRACE(std::to_string(hz) + " frames a second");
    const float frame = 1.0f / static_cast<float>(hz);
    for (int i = 0; i < hz / 2; ++i) engine->Frame(frame);  // past the start

    float lastDrawnY = granny->LastDrawnPose().position.y;
    auto markerOnScreen = [&] {
      const Vec2 at = marker->LastDrawnPose().position;
      return camera->DrawnWorldToScreen({at.x, at.y, 0}).y;
    };
    float lastMarkerY = markerOnScreen();
    const Vec3 grannyOnScreen = camera->DrawnWorldToScreen(
        {granny->LastDrawnPose().position.x, granny->LastDrawnPose().position.y, 0});
    const float layerOnScreen = camera->DrawnWorldToScreen(
        {0, layer->LastDrawnPose().position.y, 0}).y;
    const float parallax = layer->LastDrawnPose().textureOffset.y + follow->factor *
                                                                       camera->DrawnCenter().y;
    float lastActualY = body->Position().y;
    int framesWithoutStep = 0;
    for (int i = 0; i < hz; ++i) {
      engine->Frame(frame);
      if (body->Position().y == lastActualY) ++framesWithoutStep;
      lastActualY = body->Position().y;

      const DrawnPose drawn = granny->LastDrawnPose();
      // Evenly: the same step in every frame (one frame's worth of the climb).
      EXPECT_NEAR(drawn.position.y - lastDrawnY, kSpeed * frame, 0.002f) << "frame " << i;
      lastDrawnY = drawn.position.y;
      // The static world passes the camera as evenly.
      const float markerY = markerOnScreen();
      EXPECT_NEAR(lastMarkerY - markerY,
                  kSpeed * frame * camera->PixelsPerUnit(), 0.2f) << "frame " << i;
      lastMarkerY = markerY;
      // What the camera follows or carries keeps its place on the screen.
      const Vec3 onScreen = camera->DrawnWorldToScreen({drawn.position.x, drawn.position.y, 0});
      EXPECT_NEAR(onScreen.y, grannyOnScreen.y, 0.05f) << "frame " << i;
      EXPECT_NEAR(camera->DrawnWorldToScreen({0, layer->LastDrawnPose().position.y, 0}).y,
                  layerOnScreen, 0.05f)
          << "frame " << i;
      EXPECT_NEAR(layer->LastDrawnPose().textureOffset.y + follow->factor * camera->DrawnCenter().y,
                  parallax, 1e-3f)
          << "the parallax scrolls with the drawn camera, frame " << i;
    }
    // What the drawing mends: the body itself stands still in frames without a step.
    EXPECT_GT(framesWithoutStep, 0);
    // The game keeps its own positions: the drawing lags them by one fixed step.
    EXPECT_NEAR(body->Position().y - granny->LastDrawnPose().position.y,
                kSpeed * engine->GetTime().fixedDeltaTime, 0.002f);
  }
}

// A body that climbs on steps and spins every frame: its art, off its centre, turns with
// the spin in every frame and still climbs between the steps.
TEST_F(DrawnPoseTest, ASpinEveryFrameKeepsTheStepsMotionInterpolated) {
  Open(270, 480);
  constexpr float kSpeed = 3.0f;
  SceneObject* body = AddBody(*engine, "Spinner", {0, -2, 0}, {0, kSpeed});
  body->AddComponent<SpinEveryFrame>();
  SpriteRenderer* art = AddArt(body, "Art");
  art->Object().SetLocalPosition({0.5f, 0, 0});
  engine->RunFrames(30);
  for (int i = 0; i < 60; ++i) {
    engine->Frame(1.0f / 60.0f);
    const Vec2 actual = art->Object().Position().xy();
    const Vec2 drawn = art->LastDrawnPose().position;
    // Turned as it is now; as high as it was one step before this moment, which the last
    // step passed by the fraction of a step.
    const Time& t = engine->GetTime();
    EXPECT_NEAR(drawn.x, actual.x, 1e-4f) << "frame " << i;
    EXPECT_NEAR(actual.y - drawn.y, kSpeed * t.fixedDeltaTime * (1 - t.fixedStepFraction), 1e-3f)
        << "frame " << i;
  }
}

TEST_F(DrawnPoseTest, JumpsAreDrawnAtOnceAndEveryFrameMotionWhereItIs) {
  struct Case {
    const char* what;
    float by;
    bool mark;
  };
  const Case cases[] = {
      {"a short move marked as a teleport", 0.5f, true},
      {"a move longer than the teleport distance", -5.6f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SceneObject* body = AddBody(*engine, "Runner", {-1, 0, 0}, {2, 0});
    auto* jump = body->AddComponent<JumpOnStep>();
    jump->atStep = 20;
    jump->by = c.by;
    jump->mark = c.mark;
    SpriteRenderer* art = AddArt(body, "Art");
    engine->Frame(1.0f / 60.0f);
    float lastX = art->LastDrawnPose().position.x;
    bool jumped = false;
    for (int i = 0; i < 60; ++i) {
      const bool before = jump->jumped;
      engine->Frame(1.0f / 60.0f);
      const float drawnX = art->LastDrawnPose().position.x;
      if (jump->jumped && !before) {
        jumped = true;
        EXPECT_EQ(drawnX, body->Position().x) << "drawn where it landed, not on its way there";
      } else {
        EXPECT_LE(std::abs(drawnX - lastX), 2.0f / 60.0f + 1e-4f) << "frame " << i;
      }
      lastX = drawnX;
    }
    EXPECT_TRUE(jumped);
    engine->Destroy(body);
  }

  // An object moved by an update every frame is drawn where it is, a few frames after
  // the first frame without a step (the step it was drawn behind is made up evenly).
  SceneObject* slider = engine->CreateObject("Slider");
  slider->AddComponent<SlideEveryFrame>();
  SpriteRenderer* art = AddArt(slider, "Art");
  int where = 0;
  float lastX = 0;
  for (int i = 0; i < 30; ++i) {
    engine->Frame(1.0f / 60.0f);
    const float x = art->LastDrawnPose().position.x;
    if (i > 0) {
      EXPECT_GT(x - lastX, 0.25f / 60) << "frame " << i;
      EXPECT_LT(x - lastX, 1.75f / 60) << "frame " << i;
    }
    lastX = x;
    if (i >= 15) where += art->LastDrawnPose().position == slider->Position().xy() ? 1 : 0;
  }
  EXPECT_EQ(where, 15);

  // A renderer seen again after frames away is drawn where it is now.
  art->SetEnabled(false);
  engine->Frame(1.0f / 60.0f);
  slider->SetPosition({2, 3, 0});
  art->SetEnabled(true);
  engine->Frame(1.0f / 60.0f);
  EXPECT_EQ(art->LastDrawnPose().position, slider->Position().xy());
}

}  // namespace
}  // namespace platform::test
