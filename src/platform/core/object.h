#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace sr {

// Every engine object (entity, component) owns a slot in its thread's table (an engine and its objects live
// on one thread; a level proved on a worker thread has an engine of its own there). A reference is the slot
// index plus the generation the slot had when the object was alive; destroying the object bumps the
// generation, so old references resolve to null instead of dangling.
class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  uint32_t SlotIndex() const { return slot_; }
  uint32_t Generation() const { return generation_; }

 private:
  uint32_t slot_;
  uint32_t generation_;
};

class ObjectTable {
 public:
  struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
  };
  static uint32_t Acquire(Object* object, uint32_t& generationOut);
  static void Release(uint32_t slot);
  static Object* Resolve(uint32_t slot, uint32_t generation) {
    const auto& slots = Slots();
    if (slot >= slots.size()) return nullptr;
    const Slot& s = slots[slot];
    return s.generation == generation ? s.object : nullptr;
  }
  static size_t LiveCount();
  // How many objects have ever been made: caches of "every object of a kind" know when to look again.
  static std::uint64_t MadeCount() { return MadeCounter(); }

 private:
  // In the header: every reference resolves through it, many times a frame, and a call each time showed.
  static std::vector<Slot>& Slots() {
    static thread_local std::vector<Slot> slots;
    return slots;
  }
  static std::vector<uint32_t>& FreeList();
  static std::uint64_t& MadeCounter() {
    static thread_local std::uint64_t made = 0;
    return made;
  }
};

// A reference to an engine object that knows when its target is gone.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object) {  // NOLINT: implicit on purpose, references are made from pointers everywhere
    if (object) {
      slot_ = static_cast<const Object*>(object)->SlotIndex();
      generation_ = static_cast<const Object*>(object)->Generation();
    }
  }
  template <class U>
  Ref(const Ref<U>& other) : slot_(other.slot_), generation_(other.generation_) {
    static_assert(std::is_base_of_v<T, U>, "Ref converts only to a base class");
  }

  T* Get() const {
    if (generation_ == 0) return nullptr;
    return static_cast<T*>(ObjectTable::Resolve(slot_, generation_));
  }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool IsSet() const { return generation_ != 0; }
  void Reset() {
    slot_ = 0;
    generation_ = 0;
  }

  friend bool operator==(const Ref& a, const Ref& b) {
    return a.slot_ == b.slot_ && a.generation_ == b.generation_;
  }

 private:
  template <class U>
  friend class Ref;
  uint32_t slot_ = 0;
  uint32_t generation_ = 0;  // 0 = never set
};

}  // namespace sr
