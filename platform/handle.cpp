/*
 * Keeps the slot table behind handles; released slots are chained through nextFree and reused
 * under a raised generation, which handles to the former target no longer match.
 */
#include "platform/handle.h"

#include <vector>

namespace platform::handle_detail {
namespace {
struct Table {
  std::vector<Slot> slots{Slot{}};  // slot 0: null
  uint32_t freeHead = 0;
};
Table& TheTable() {
  static Table table;
  return table;
}
}  // namespace

uint32_t Acquire(Tracked* target, uint32_t* generation) {
  Table& t = TheTable();
  uint32_t index;
  if (t.freeHead != 0) {
    index = t.freeHead;
    t.freeHead = t.slots[index].nextFree;
  } else {
    index = static_cast<uint32_t>(t.slots.size());
    t.slots.push_back(Slot{});
  }
  // push_back may have moved the slots, so the pointer that handles read through is refreshed.
  g_slots = t.slots.data();
  Slot& s = t.slots[index];
  s.target = target;
  s.nextFree = 0;
  *generation = s.generation;
  return index;
}

void Release(uint32_t index) {
  Table& t = TheTable();
  Slot& s = t.slots[index];
  s.target = nullptr;
  ++s.generation;
  s.nextFree = t.freeHead;
  t.freeHead = index;
}

}  // namespace platform::handle_detail
