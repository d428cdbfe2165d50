#include "platform/store/store.h"

#include "platform/store/memory_store.h"

namespace platform {
namespace {

// Never destroyed, so a static destructor that still reads a setting at exit finds it.
Store& DefaultStore() {
  static Store& store = *new MemoryStore();
  return store;
}

Store* g_current = nullptr;

}  // namespace

Store& Store::Current() {
  return g_current ? *g_current : DefaultStore();
}

void Store::SetCurrent(Store* store) {
  g_current = store;
}

Store::Batch::Batch(Store& store) : store_(store) {
  store_.BeginBatch();
}

Store::Batch::~Batch() {
  store_.EndBatch();
}

Store::ScopedCurrent::ScopedCurrent(Store& store) : previous_(g_current) {
  g_current = &store;
}

Store::ScopedCurrent::~ScopedCurrent() {
  g_current = previous_;
}

}  // namespace platform
