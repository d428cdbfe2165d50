#pragma once
// The engine: owns the scene (every scene object), the clock, the input state, the
// physics world, the routine scheduler and the content library, and runs frames.
//
// Frame order (Frame()), each stage finishing before the next begins:
//   1. input: Input::BeginFrame, the input stages of the frame listeners (event pump),
//      the scripted input due this frame
//   2. Start of every component created since (and active and enabled)
//   3. fixed steps, as many as game time demands (none at time scale 0), each:
//      FixedUpdate of every component, physics step, trigger enter / stay / exit
//   4. Update of every component
//   5. routines and delayed calls that are due
//   6. LateUpdate of every component
//   7. removal: delayed destroys that fell due, then every object destroyed this frame
//      (OnDestroy, then the memory)
//   8. a scene load requested during the frame
//   9. drawing: the draw stages of the frame listeners
// Objects created during a stage join the lists at once but are first visited by the
// stage that comes after their Start.
//
// One engine is current at a time (Engine::Current()); the game's static operations
// (event raisers, screen edges) reach the engine through it.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/component.h"
#include "platform/input.h"
#include "platform/random.h"
#include "platform/scene_object.h"
#include "platform/time.h"

namespace platform {

class Content;
struct ObjectTree;
class Physics2D;
class RoutineScheduler;
class Template;

// Hooks for the layers above the core (window, drawing, UI, audio, ads) to run at
// their points of the frame without the core knowing them.
class FrameListener {
 public:
  virtual ~FrameListener() = default;
  // Stage 1, after Input::BeginFrame: feed input.
  virtual void OnInput(Engine&) {}
  // Stage 9: draw what the scene shows.
  virtual void OnDraw(Engine&) {}
  // Just before the scene's objects are destroyed for a scene load.
  virtual void OnSceneUnload(Engine&) {}
  // After a scene was loaded and its objects created.
  virtual void OnSceneLoaded(Engine&, const std::string& /*name*/) {}
};

struct EngineConfig {
  // Folder of the content files (scenes/, templates/, ...).
  std::string assetsDir;
  // Headless runs use this fixed frame duration; a window passes its measured one.
  float frameDuration = 1.0f / 60.0f;
};

class Engine {
 public:
  explicit Engine(EngineConfig config);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The engine created last and not yet destroyed. Aborts when there is none.
  static Engine& Current();
  static bool HasCurrent();

  Time& GetTime() { return time_; }
  const Time& GetTime() const { return time_; }
  Input& GetInput() { return input_; }
  ScriptedInput& Script() { return script_; }
  Physics2D& Physics() { return *physics_; }
  Content& GetContent() { return *content_; }
  RoutineScheduler& Routines() { return *routines_; }
  EngineRandom& Random() { return random_; }
  const EngineConfig& Config() const { return config_; }

  // --- frames ---
  // Runs one frame of `frameDuration` seconds of unscaled time (the configured frame
  // duration when negative).
  void Frame(float frameDuration = -1.0f);
  void RunFrames(uint64_t count);
  // Runs frames until `seconds` of unscaled time have passed.
  void RunSeconds(double seconds);

  void AddFrameListener(FrameListener* listener);
  void RemoveFrameListener(FrameListener* listener);

  // --- objects ---
  // A new, empty, active object (a root unless a parent is given).
  SceneObject* CreateObject(std::string name, SceneObject* parent = nullptr);
  // A copy of a template: unrotated, at `position` (world), without a parent unless
  // one is given. Created and enabled at once when active.
  SceneObject* Instantiate(const Template& tpl, Vec3 position, SceneObject* parent = nullptr);
  // A copy of a live object (with its children), at `position`.
  SceneObject* Instantiate(const SceneObject& original, Vec3 position,
                           SceneObject* parent = nullptr);
  // Marks the object and its descendants destroyed: their components are disabled at
  // once, handles to them read null at once, and they are removed at the frame's
  // removal point. With a delay (game seconds) nothing happens until it has passed.
  void Destroy(SceneObject* object, float delaySeconds = 0.0f);
  void Destroy(Component* component);

  const std::vector<SceneObject*>& Roots() const { return roots_; }
  // Object by path of names from a root, e.g. "Player/Shape"; null if none (or inactive
  // and `includeInactive` false).
  SceneObject* Find(std::string_view path, bool includeInactive = true) const;
  std::vector<SceneObject*> FindWithTag(std::string_view tag) const;
  template <class T>
  T* FindComponent(bool includeInactive = false) const;
  size_t ObjectCount() const { return objects_.size(); }

  // --- scenes ---
  // Requests that the scene `name` replaces the current one at the frame's load point
  // (stage 8). A later request in the same frame wins.
  void LoadScene(std::string name);
  // Loads at once (outside a frame: start-up and tests). False, with an error line in
  // the log, when the scene file is missing or bad; the current scene then stays.
  bool LoadSceneNow(const std::string& name);
  const std::string& SceneName() const { return sceneName_; }
  // How many loads, at once or requested, have failed so far (each logged its error).
  size_t FailedSceneLoads() const { return failedSceneLoads_; }
  // Destroys every object, survivors of loads included, at once (OnDisable, OnDestroy).
  // For shutting down while the services the components use still exist.
  void DestroyAllObjects();

 private:
  friend class SceneObject;
  friend class Component;
  friend class SceneInternals;
  struct DelayedDestroy {
    Handle<SceneObject> object;
    double dueTime;
  };

  // Moves a tree built outside the scene into it (under `parent` or as roots), then
  // activates it: OnCreate and OnEnable in tree order.
  void Adopt(ObjectTree tree, SceneObject* parent, std::optional<Vec3> worldPosition);
  void RegisterComponent(Component* c);
  void OnComponentAdded(Component* c);
  // Hooks for an object whose ActiveInHierarchy just changed.
  void SetObjectActivity(SceneObject* object, bool active);
  void EnableComponent(Component* c);
  void DisableComponent(Component* c);
  void RunStarts();
  void RunFixedStep();
  void RunRemovals();
  void RemoveObject(SceneObject* object);
  void RootsChanged(SceneObject* object, SceneObject* oldParent);
  // The objects of the scene by tag, for FindWithTag (in no particular order).
  std::vector<SceneObject*>& Tagged(std::string_view tag);
  void Tag(SceneObject* object);
  void Untag(SceneObject* object);

  EngineConfig config_;
  Time time_;
  Input input_;
  ScriptedInput script_;
  EngineRandom random_;
  std::unique_ptr<Physics2D> physics_;
  std::unique_ptr<Content> content_;
  std::unique_ptr<RoutineScheduler> routines_;
  std::vector<FrameListener*> listeners_;

  std::vector<std::unique_ptr<SceneObject>> objects_;
  std::vector<SceneObject*> roots_;
  struct TagList {
    std::string tag;
    std::vector<SceneObject*> objects;
  };
  std::vector<TagList> tags_;  // a scene has some dozen tags
  std::vector<Component*> pendingStart_;
  // Grows whenever a component may have become able to start (RunStarts).
  uint64_t startableVersion_ = 1;
  uint64_t startsPassed_ = 0;  // startableVersion_ when the last pass of starts began
  std::vector<Component*> updateList_, fixedList_, lateList_;
  std::vector<SceneObject*> doomed_;  // destroyed this frame, removed at stage 7
  std::vector<Component*> doomedComponents_;
  std::vector<DelayedDestroy> delayedDestroys_;
  double fixedAccumulator_ = 0;
  std::string sceneName_;
  std::string pendingScene_;
  bool hasPendingScene_ = false;
  size_t failedSceneLoads_ = 0;
  Engine* previousCurrent_ = nullptr;
};

template <class T>
T* Engine::FindComponent(bool includeInactive) const {
  for (const auto& o : objects_) {
    if (o->IsDestroyed() || (!includeInactive && !o->ActiveInHierarchy())) continue;
    if (T* t = o->GetComponent<T>()) return t;
  }
  return nullptr;
}

}  // namespace platform
