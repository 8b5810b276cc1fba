/*
 * Gives an Object a slot in its thread's table on construction and takes it back on destruction.
 * Freed slots are reused, the last freed first. Release has raised the slot's generation by then,
 * so references to the former occupant do not match the new one.
 */
#include "platform/core/object.h"

#include "platform/core/assert.h"

namespace sr {

Object::Object() { slot_ = ObjectTable::Acquire(this, generation_); }
Object::~Object() { ObjectTable::Release(slot_); }

std::vector<uint32_t>& ObjectTable::FreeList() {
  static thread_local std::vector<uint32_t> freeList;
  return freeList;
}

uint32_t ObjectTable::Acquire(Object* object, uint32_t& generationOut) {
  auto& slots = Slots();
  auto& freeList = FreeList();
  ++MadeCounter();
  uint32_t index;
  if (!freeList.empty()) {
    index = freeList.back();
    freeList.pop_back();
  } else {
    index = static_cast<uint32_t>(slots.size());
    slots.push_back({});
  }
  SR_ASSERT(slots[index].object == nullptr, "a slot on the free list still holds an object");
  slots[index].object = object;
  generationOut = slots[index].generation;
  return index;
}

void ObjectTable::Release(uint32_t slot) {
  SR_ASSERT(slot < Slots().size() && Slots()[slot].object != nullptr, "an object released twice");
  auto& s = Slots()[slot];
  s.object = nullptr;
  // Generation 0 is reserved for "never set" references.
  if (++s.generation == 0) s.generation = 1;
  FreeList().push_back(slot);
}

// A slot is either occupied or on the free list, so the difference is the live objects.
size_t ObjectTable::LiveCount() { return Slots().size() - FreeList().size(); }

}  // namespace sr
