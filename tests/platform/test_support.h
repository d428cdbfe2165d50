#pragma once
// Shared test scaffolding: an engine on the fixture folder and a component that writes
// every hook it receives into a shared journal.

#include <memory>
#include <string>
#include <vector>

#include "platform/content.h"
#include "platform/engine.h"
#include "platform/physics2d.h"
#include "platform/routine_scheduler.h"

namespace platform::test {

inline std::vector<std::string>& Journal() {
  static std::vector<std::string> journal;
  return journal;
}

// Records "<label>.<hook>" for every hook; ticks on every hook kind.
class Recorder : public Component {
 public:
  std::string label = "r";
  explicit Recorder(std::string l = "r") : label(std::move(l)) {}
  static void DeclareFields(FieldList<Recorder>& f) { f.Add("label", &Recorder::label); }

  void OnCreate() override { Log("create"); }
  void OnEnable() override { Log("enable"); }
  void Start() override { Log("start"); }
  void Update() override { Log("update"); }
  void FixedUpdate() override { Log("fixed"); }
  void LateUpdate() override { Log("late"); }
  void OnTriggerEnter(BoxCollider2D& o) override { Log("enter:" + o.Object().Name()); }
  void OnTriggerStay(BoxCollider2D& o) override { Log("stay:" + o.Object().Name()); }
  void OnTriggerExit(BoxCollider2D& o) override { Log("exit:" + o.Object().Name()); }
  void OnDisable() override { Log("disable"); }
  void OnDestroy() override { Log("destroy"); }

 private:
  void Log(const std::string& hook) { Journal().push_back(label + "." + hook); }
};

inline void RegisterTestComponents() {
  ComponentRegistry::Global().Register<Recorder>("Recorder");
}

inline std::unique_ptr<Engine> MakeEngine() {
  RegisterTestComponents();
  Journal().clear();
  return std::make_unique<Engine>(EngineConfig{NC_TEST_FIXTURES, 1.0f / 60.0f});
}

// The journal entries that start with `prefix`.
inline std::vector<std::string> Entries(const std::string& prefix) {
  std::vector<std::string> out;
  for (const auto& e : Journal())
    if (e.rfind(prefix, 0) == 0) out.push_back(e);
  return out;
}

inline int Count(const std::string& entry) {
  int n = 0;
  for (const auto& e : Journal()) n += e == entry;
  return n;
}

}  // namespace platform::test
