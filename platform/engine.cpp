#include "platform/engine.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/content.h"
#include "platform/log.h"
#include "platform/physics2d.h"
#include "platform/routine_scheduler.h"
#include "platform/scene_internals.h"

namespace platform {
namespace {
Engine* g_current = nullptr;

void RegisterEngineComponents() {
  auto& r = ComponentRegistry::Global();
  r.Register<Body2D>("Body2D");
  r.Register<BoxCollider2D>("BoxCollider2D");
}

// Visits a parent before its children and reads the child count afresh, so f may append children
// during the walk.
template <class F>
void ForEachInTree(SceneObject* root, F&& f) {
  f(root);
  for (size_t i = 0; i < root->Children().size(); ++i) ForEachInTree(root->Children()[i], f);
}
}  // namespace

Engine::Engine(EngineConfig config) : config_(std::move(config)), random_(SeedPolicy::Next(1)) {
  // Engines nest: each remembers the one before it and puts it back when destroyed, so they must
  // be destroyed in reverse order of creation. Being current before the parts below are built lets
  // their constructors call Current().
  previousCurrent_ = g_current;
  g_current = this;
  RegisterEngineComponents();
  physics_ = std::make_unique<Physics2D>();
  routines_ = std::make_unique<RoutineScheduler>(*this);
  content_ = std::make_unique<Content>(*this, config_.assetsDir);
}

// Objects go first because their disable and destroy hooks, and the stopping of their routines,
// need the other parts. The engine stays current until the end for the same hooks.
Engine::~Engine() {
  DestroyAllObjects();
  objects_.clear();
  content_.reset();
  routines_.reset();
  physics_.reset();
  g_current = previousCurrent_;
}

void Engine::DestroyAllObjects() {
  // Walks a copy, since an OnDisable hook may create or move roots and so change roots_.
  for (SceneObject* root : std::vector<SceneObject*>(roots_)) Destroy(root);
  delayedDestroys_.clear();
  RunRemovals();
}

Engine& Engine::Current() {
  if (!g_current) {
    std::fprintf(stderr, "fatal: no engine exists\n");
    std::abort();
  }
  return *g_current;
}

bool Engine::HasCurrent() {
  return g_current != nullptr;
}

void Engine::AddFrameListener(FrameListener* l) {
  listeners_.push_back(l);
}
void Engine::RemoveFrameListener(FrameListener* l) {
  listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), l), listeners_.end());
}

// --- frames -------------------------------------------------------------------------

void Engine::Frame(float frameDuration) {
  const float unscaled = frameDuration < 0 ? config_.frameDuration : frameDuration;
  const float scale = std::max(0.0f, time_.timeScale);
  // The cap comes before the scale: a 0.5 s frame with a cap of 0.1 and time scale 2 advances game
  // time by 0.2. Unscaled time is not capped, and a negative scale counts as 0.
  const float delta = std::min(unscaled, time_.maxDeltaTime) * scale;
  ++time_.frameCount;
  time_.deltaTime = delta;
  time_.unscaledDeltaTime = unscaled;
  time_.time += delta;
  time_.unscaledTime += unscaled;

  // 1. input
  input_.BeginFrame(unscaled);
  for (size_t i = 0; i < listeners_.size(); ++i) listeners_[i]->OnInput(*this);
  script_.Apply(time_.frameCount, input_);

  // 2. starts
  RunStarts();

  // 3. fixed steps
  fixedAccumulator_ += delta;
  const double fixed = time_.fixedDeltaTime;
  int steps = 0;
  // The small slack keeps rounding from postponing a step that is due. With a step of 0.02 and
  // 0.05 accumulated, two steps run, about 0.01 stays for the next frame and fixedStepFraction
  // becomes about 0.5.
  while (fixed > 0 && fixedAccumulator_ + 1e-9 >= fixed && steps < time_.maxFixedStepsPerFrame) {
    fixedAccumulator_ -= fixed;
    time_.fixedTime += fixed;
    RunFixedStep();
    ++steps;
  }
  // After a frame that hit the step limit, at most one step of backlog is kept. With ten steps
  // owed and a limit of five, one is carried over instead of five, so a long stall does not burden
  // the following frames.
  if (steps == time_.maxFixedStepsPerFrame) fixedAccumulator_ = std::min(fixedAccumulator_, fixed);
  time_.fixedStepCount += static_cast<uint64_t>(steps);
  time_.fixedStepFraction =
      fixed > 0 ? static_cast<float>(std::clamp(fixedAccumulator_ / fixed, 0.0, 1.0)) : 0.0f;

  // 4. frame updates
  for (size_t i = 0; i < updateList_.size(); ++i) {
    // A component added during this loop is reached by it but skipped, as started_ is still false
    // until the next RunStarts.
    Component* c = updateList_[i];
    if (c->started_ && c->IsActiveAndEnabled()) c->Update();
  }

  // 5. routines and delayed calls
  routines_->ResumeDue();

  // 6. late updates
  for (size_t i = 0; i < lateList_.size(); ++i) {
    Component* c = lateList_[i];
    if (c->started_ && c->IsActiveAndEnabled()) c->LateUpdate();
  }

  // 7. removal
  RunRemovals();

  // 8. scene load
  if (hasPendingScene_) {
    hasPendingScene_ = false;
    LoadSceneNow(pendingScene_);
  }

  // 9. drawing
  for (size_t i = 0; i < listeners_.size(); ++i) listeners_[i]->OnDraw(*this);
}

void Engine::RunFrames(uint64_t count) {
  for (uint64_t i = 0; i < count; ++i) Frame();
}

void Engine::RunSeconds(double seconds) {
  // The tolerance avoids an extra frame when the sum of durations falls just short of the end.
  // Unscaled time also moves at time scale 0, so a paused game does not hang here.
  const double end = time_.unscaledTime + seconds - 1e-9;
  while (time_.unscaledTime < end) Frame();
}

void Engine::RunStarts() {
  // A component waiting in the list starts once it is active and enabled: unless one was
  // added, enabled or had its object activated since the last pass began, this pass
  // would start nothing (the list keeps components of inactive objects for long).
  if (startsPassed_ == startableVersion_) return;
  // Recorded before the loop, so whatever a Start adds or enables raises the version again and
  // causes another pass next frame. That pass catches components this walk had already gone by.
  startsPassed_ = startableVersion_;
  // Components created by a Start join the list and start in the same pass.
  for (size_t i = 0; i < pendingStart_.size(); ++i) {
    Component* c = pendingStart_[i];
    if (c->destroyed_ || c->started_ || !c->IsActiveAndEnabled()) continue;
    c->started_ = true;
    c->Start();
  }
  // Erased after the walk, as erasing inside it would shift the indices. Components that are still
  // inactive or disabled stay and wait.
  std::erase_if(pendingStart_, [](Component* c) { return c->destroyed_ || c->started_; });
}

void Engine::RunFixedStep() {
  for (size_t i = 0; i < fixedList_.size(); ++i) {
    Component* c = fixedList_[i];
    if (c->started_ && c->IsActiveAndEnabled()) c->FixedUpdate();
  }
  physics_->Step(time_.fixedDeltaTime);
}

// --- objects ------------------------------------------------------------------------

SceneObject* Engine::CreateObject(std::string name, SceneObject* parent) {
  ObjectTree tree;
  // Goes through Adopt as a tree of one, so registration, tagging and activation have a single
  // path. The pointer o stays valid because only the owning unique_ptr moves.
  tree.objects.push_back(SceneInternals::NewObject(*this, std::move(name)));
  SceneObject* o = tree.objects.back().get();
  tree.roots.push_back(o);
  Adopt(std::move(tree), parent, std::nullopt);
  return o;
}

SceneObject* Engine::Instantiate(const Template& tpl, Vec3 position, SceneObject* parent) {
  if (!tpl.Root()) {
    Log::Error("cannot copy template '" + Excerpt(tpl.Path()) + "': it did not load");
    return nullptr;
  }
  return Instantiate(*tpl.Root(), position, parent);
}

SceneObject* Engine::Instantiate(const SceneObject& original, Vec3 position, SceneObject* parent) {
  ObjectTree tree = content_->CloneTree(original);
  if (tree.roots.empty()) return nullptr;
  SceneObject* root = tree.roots[0];
  // Drops the original's own rotation. The local position is provisional: Adopt sets the world
  // position once the parent is attached, because the parent's transform affects it.
  root->localEuler_ = Vec3{};
  root->localPosition_ = position;
  root->MarkTransformDirty();
  Adopt(std::move(tree), parent, position);
  return root;
}

// Works in three passes: register every object, attach and place the roots, then activate.
// OnCreate and OnEnable hooks thus find the whole tree in the scene and in position.
void Engine::Adopt(ObjectTree tree, SceneObject* parent, std::optional<Vec3> worldPosition) {
  for (auto& o : tree.objects) {
    o->inScene_ = true;
    o->sceneIndex_ = objects_.size();
    SceneObject* raw = o.get();
    objects_.push_back(std::move(o));
    Tag(raw);
    for (const auto& c : raw->components_) RegisterComponent(c.get());
  }
  for (SceneObject* root : tree.roots) {
    if (parent) {
      SceneInternals::Attach(*parent, *root);
    } else {
      roots_.push_back(root);
    }
    if (worldPosition) root->SetPosition(*worldPosition);
    root->MarkTransformDirty();
  }
  for (SceneObject* root : tree.roots)
    root->UpdateActiveInHierarchy(parent ? parent->activeInHierarchy_ : true);
}

void Engine::RegisterComponent(Component* c) {
  // Only components with the matching hook join a stage list, but each one waits for Start, even
  // on an inactive object.
  if (c->hooks_.update) updateList_.push_back(c);
  if (c->hooks_.fixedUpdate) fixedList_.push_back(c);
  if (c->hooks_.lateUpdate) lateList_.push_back(c);
  pendingStart_.push_back(c);
  ++startableVersion_;
}

void Engine::OnComponentAdded(Component* c) {
  RegisterComponent(c);
  // On an inactive object OnCreate waits for the first activation, in SetObjectActivity.
  if (!c->object_->activeInHierarchy_) return;
  if (!c->created_) {
    c->created_ = true;
    c->OnCreate();
  }
  // Everything is tested again because OnCreate may have disabled, deactivated or destroyed the
  // component, or already caused its OnEnable.
  if (c->enabled_ && !c->enabledCalled_ && c->object_->activeInHierarchy_ && !c->destroyed_)
    EnableComponent(c);
}

void Engine::SetObjectActivity(SceneObject* o, bool active) {
  auto& comps = o->components_;
  if (active) {
    ++startableVersion_;
    // OnCreate may add components, which OnComponentAdded handles at once. The created_ and
    // enabledCalled_ flags keep this loop from calling their hooks a second time.
    for (size_t i = 0; i < comps.size(); ++i) {
      Component* c = comps[i].get();
      if (c->destroyed_) continue;
      if (!c->created_) {
        c->created_ = true;
        c->OnCreate();
      }
      // OnCreate may have deactivated the object again.
      if (!o->activeInHierarchy_) return;
      if (c->enabled_ && !c->enabledCalled_ && !c->destroyed_) EnableComponent(c);
      if (!o->activeInHierarchy_) return;
    }
  } else {
    for (size_t i = 0; i < comps.size(); ++i) {
      Component* c = comps[i].get();
      // OnDisable runs only for a component whose OnEnable ran. Routines are stopped either way,
      // as a disabled component may own some.
      if (c->enabledCalled_) DisableComponent(c);
      routines_->StopOwnedBy(*c);
    }
  }
}

void Engine::EnableComponent(Component* c) {
  ++startableVersion_;
  c->enabledCalled_ = true;
  c->OnEnable();
}

void Engine::DisableComponent(Component* c) {
  c->enabledCalled_ = false;
  c->OnDisable();
}

void Engine::Destroy(SceneObject* object, float delaySeconds) {
  if (!object || object->destroyed_ || !object->inScene_) return;
  if (delaySeconds > 0) {
    // Holds a handle, so an object destroyed earlier by other means resolves to null and its entry
    // is dropped.
    delayedDestroys_.push_back({Handle<SceneObject>(object), time_.time + delaySeconds});
    return;
  }
  // The whole tree is marked before any hook runs, so a Destroy call from an OnDisable hook on an
  // object of this tree returns at once and does not queue it again.
  ForEachInTree(object, [](SceneObject* o) { o->destroyed_ = true; });
  // Disable hooks run while handles still resolve, then every handle goes null.
  object->UpdateActiveInHierarchy(false);
  ForEachInTree(object, [this](SceneObject* o) {
    for (auto& c : o->components_) {
      c->destroyed_ = true;
      routines_->StopOwnedBy(*c);
      c->Untrack();
    }
    o->ComponentsChanged();
    o->Untrack();
  });
  doomed_.push_back(object);
}

void Engine::Destroy(Component* c) {
  if (!c || c->destroyed_) return;
  if (c->enabledCalled_) DisableComponent(c);
  c->destroyed_ = true;
  routines_->StopOwnedBy(*c);
  c->Untrack();
  c->object_->ComponentsChanged();
  doomedComponents_.push_back(c);
}

void Engine::RunRemovals() {
  if (!delayedDestroys_.empty()) {
    // Collected first and destroyed afterwards: Destroy runs hooks that may add delayed destroys,
    // which would change the list under erase_if.
    std::vector<SceneObject*> due;
    std::erase_if(delayedDestroys_, [&](const DelayedDestroy& d) {
      SceneObject* o = d.object.Get();
      if (!o) return true;
      if (time_.time + 1e-9 < d.dueTime) return false;
      due.push_back(o);
      return true;
    });
    for (SceneObject* o : due) Destroy(o);
  }
  // OnDestroy may destroy more: loop until nothing is left.
  while (!doomed_.empty() || !doomedComponents_.empty()) {
    // The batch is swapped out so that OnDestroy hooks can queue more without disturbing this
    // walk. The outer loop then takes the new entries.
    std::vector<Component*> comps;
    comps.swap(doomedComponents_);
    for (Component* c : comps)
      if (c->created_) c->OnDestroy();
    std::vector<SceneObject*> doomed;
    doomed.swap(doomed_);
    for (SceneObject* root : doomed)
      ForEachInTree(root, [](SceneObject* o) {
        for (auto& c : o->components_)
          if (c->created_) c->OnDestroy();
      });
    // The stage lists are purged before any memory goes, since they would otherwise keep dangling
    // pointers.
    auto gone = [](Component* c) { return c->destroyed_; };
    std::erase_if(updateList_, gone);
    std::erase_if(fixedList_, gone);
    std::erase_if(lateList_, gone);
    std::erase_if(pendingStart_, gone);
    // Comes before RemoveObject because it reads the owner, which must still exist.
    for (Component* c : comps) {
      SceneObject* owner = c->object_;
      std::erase_if(owner->components_,
                    [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
      owner->ComponentsChanged();
    }
    for (SceneObject* root : doomed) RemoveObject(root);
  }
}

// Detaches the tree from its parent or the root list and frees it.
void Engine::RemoveObject(SceneObject* root) {
  if (SceneObject* p = root->parent_) {
    std::erase(p->children_, root);
    root->parent_ = nullptr;
  } else {
    std::erase(roots_, root);
  }
  // Collected before freeing, as the walk reads the children of each object it passes.
  std::vector<SceneObject*> all;
  ForEachInTree(root, [&](SceneObject* o) { all.push_back(o); });
  for (SceneObject* o : all) {
    Untag(o);
    // The last object fills the gap, which avoids shifting the table but changes its order.
    // Removing index 1 of 4 moves the object at 3 to 1, and its sceneIndex_ must follow.
    const size_t i = o->sceneIndex_;
    if (i + 1 != objects_.size()) {
      std::swap(objects_[i], objects_.back());
      objects_[i]->sceneIndex_ = i;
    }
    objects_.pop_back();  // frees o
  }
}

void Engine::RootsChanged(SceneObject* object, SceneObject* oldParent) {
  // Expects parent_ to hold the new parent already.
  if (!oldParent) std::erase(roots_, object);
  if (!object->parent_) roots_.push_back(object);
}

SceneObject* Engine::Find(std::string_view path, bool includeInactive) const {
  // "Player/Shape" looks for a root "Player", then its child path "Shape". If that root lacks the
  // child, the next root of the same name is tried.
  const size_t slash = path.find('/');
  const std::string_view first = path.substr(0, slash);
  for (SceneObject* root : roots_) {
    if (root->destroyed_ || root->name_ != first) continue;
    SceneObject* found =
        slash == std::string_view::npos ? root : root->FindChild(path.substr(slash + 1));
    if (found && (includeInactive || found->activeInHierarchy_)) return found;
  }
  return nullptr;
}

// Creates a missing list. The reference holds only until another new tag is added, which may move
// the lists.
std::vector<SceneObject*>& Engine::Tagged(std::string_view tag) {
  for (TagList& l : tags_)
    if (l.tag == tag) return l.objects;
  tags_.push_back({std::string(tag), {}});
  return tags_.back().objects;
}

void Engine::Tag(SceneObject* o) {
  std::vector<SceneObject*>& list = Tagged(o->tag_);
  o->tagSlot_ = list.size();
  list.push_back(o);
}

void Engine::Untag(SceneObject* o) {
  // The object must still carry the tag it was listed under, so a change of tag needs Untag before
  // and Tag after. If o is itself the last entry, the swap changes nothing.
  std::vector<SceneObject*>& list = Tagged(o->tag_);
  SceneObject* last = list.back();
  list[o->tagSlot_] = last;
  last->tagSlot_ = o->tagSlot_;
  list.pop_back();
}

std::vector<SceneObject*> Engine::FindWithTag(std::string_view tag) const {
  std::vector<SceneObject*> out;
  for (const TagList& l : tags_) {
    if (l.tag != tag) continue;
    // Destroyed objects stay listed until RemoveObject, so they are filtered here.
    for (SceneObject* o : l.objects)
      if (!o->destroyed_ && o->activeInHierarchy_) out.push_back(o);
    break;
  }
  // In the order of the object table, as a scan of the scene would find them.
  std::sort(out.begin(), out.end(),
            [](const SceneObject* a, const SceneObject* b) { return a->sceneIndex_ < b->sceneIndex_; });
  return out;
}

// --- scenes -------------------------------------------------------------------------

void Engine::LoadScene(std::string name) {
  pendingScene_ = std::move(name);
  hasPendingScene_ = true;
}

bool Engine::LoadSceneNow(const std::string& name) {
  ObjectTree tree;
  try {
    tree = content_->BuildScene(name);
  } catch (const ContentError& e) {
    Log::Error("cannot load scene '" + Excerpt(name) + "': " + e.what());
    ++failedSceneLoads_;
    return false;
  }
  for (size_t i = 0; i < listeners_.size(); ++i) listeners_[i]->OnSceneUnload(*this);
  for (SceneObject* root : std::vector<SceneObject*>(roots_))
    if (!root->surviveLoads_) Destroy(root);
  RunRemovals();
  sceneName_ = name;
  Adopt(std::move(tree), nullptr, std::nullopt);
  for (size_t i = 0; i < listeners_.size(); ++i) listeners_[i]->OnSceneLoaded(*this, name);
  return true;
}

}  // namespace platform
