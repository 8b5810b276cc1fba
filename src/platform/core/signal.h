#pragma once
#include <cstring>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/assert.h"
#include "platform/core/object.h"

namespace sr {

// A multicast list of callbacks with at most one argument.
// - Subscribe appends; the same handler may be subscribed several times and then runs once per subscription.
// - Unsubscribe removes the latest equal subscription (same receiver and handler); nothing if there is none.
// - Raise calls, in order, the list as it was when the raise began: what a handler adds or removes during the
//   raise takes effect from the next raise.
// - Subscribe(otherSignal) appends a copy of the other signal's current subscriptions.
// - A subscription whose receiver has been destroyed is skipped.
// - An optional default subscriber is always first and never removed.
// Raising allocates nothing.
template <class... Args>
class Signal {
  static_assert(sizeof...(Args) <= 1, "signals carry at most one argument");

 public:
  using FreeHandler = std::function<void(Args...)>;

  Signal() = default;
  // A default subscriber: a free handler that is always first.
  explicit Signal(FreeHandler defaultHandler) { Subscribe(std::move(defaultHandler), &kDefaultKey); }

  Signal(const Signal&) = delete;
  Signal& operator=(const Signal&) = delete;

  template <class R, class C>
  void Subscribe(R* receiver, void (C::*method)(Args...)) {
    static_assert(std::is_base_of_v<C, R> && std::is_base_of_v<Object, R>);
    Subscription s;
    s.receiver = Ref<Object>(static_cast<Object*>(receiver));
    s.hasReceiver = true;
    StoreMethod(s, method);
    s.invoke = &InvokeMember<C>;
    Append(std::move(s));
  }

  template <class R, class C>
  void Unsubscribe(R* receiver, void (C::*method)(Args...)) {
    Subscription probe;
    probe.receiver = Ref<Object>(static_cast<Object*>(receiver));
    probe.hasReceiver = true;
    StoreMethod(probe, method);
    RemoveLast([&](const Subscription& s) {
      return s.hasReceiver && s.receiver == probe.receiver && s.methodSize == probe.methodSize &&
             std::memcmp(s.method, probe.method, s.methodSize) == 0;
    });
  }

  // A free handler, optionally owned by a receiver (skipped once it is destroyed) and identified by a key
  // so that it can be unsubscribed.
  void Subscribe(FreeHandler handler, const void* key = nullptr, Object* receiver = nullptr) {
    Subscription s;
    s.free = std::move(handler);
    s.key = key;
    if (receiver) {
      s.receiver = Ref<Object>(receiver);
      s.hasReceiver = true;
    }
    s.invoke = &InvokeFree;
    Append(std::move(s));
  }

  void Unsubscribe(const void* key, Object* receiver = nullptr) {
    if (!key || key == &kDefaultKey) return;
    Ref<Object> r(receiver);
    RemoveLast([&](const Subscription& s) { return s.key == key && s.receiver == r; });
  }

  // Appends a copy of `other`'s current subscriptions.
  void Subscribe(const Signal& other) {
    std::vector<const Subscription*> current;
    for (const auto& s : other.subs_) current.push_back(&s);
    for (const auto& s : other.pendingAdds_) current.push_back(&s);
    for (const Subscription* p : current) {
      const Subscription& s = *p;
      if (s.pendingRemoval) continue;
      Subscription copy = s;
      if (copy.key == &kDefaultKey) copy.key = &kCopiedDefaultKey;
      Append(std::move(copy));
    }
  }

  void Raise(Args... args) {
    const size_t count = subs_.size();
    const Subscription* data = subs_.data();
    ++raising_;
    for (size_t i = 0; i < count; ++i) {
      const Subscription& s = data[i];
      if (!s.hasReceiver) {
        s.free(args...);
        continue;
      }
      if (Object* receiver = s.receiver.Get()) s.invoke(s, receiver, args...);
    }
    SR_ASSERT(raising_ > 0, "a signal finished more raises than it began");
    if (--raising_ == 0) Settle();
  }

  size_t Count() const { return subs_.size() + pendingAdds_.size() - pendingRemovals_; }
  bool HasSubscribersBeyondDefault() const {
    size_t n = Count();
    return !subs_.empty() && subs_.front().key == &kDefaultKey ? n > 1 : n > 0;
  }

 private:
  struct Subscription {
    void (*invoke)(const Subscription&, Object*, Args...) = nullptr;
    Ref<Object> receiver;
    bool hasReceiver = false;
    bool pendingRemoval = false;
    unsigned char methodSize = 0;
    alignas(void*) unsigned char method[2 * sizeof(void*)] = {};
    const void* key = nullptr;
    FreeHandler free;
  };

  template <class M>
  static void StoreMethod(Subscription& s, M method) {
    static_assert(sizeof(M) <= sizeof(s.method));
    std::memcpy(s.method, &method, sizeof(M));
    s.methodSize = sizeof(M);
  }

  template <class C>
  static void InvokeMember(const Subscription& s, Object* receiver, Args... args) {
    void (C::*method)(Args...);
    std::memcpy(&method, s.method, sizeof(method));
    (static_cast<C*>(receiver)->*method)(args...);
  }

  static void InvokeFree(const Subscription& s, Object*, Args... args) { s.free(args...); }

  template <class Pred>
  void RemoveLast(Pred matches) {
    // A subscription added during this raise is the latest of all.
    for (size_t i = pendingAdds_.size(); i-- > 0;) {
      Subscription& s = pendingAdds_[i];
      if (s.key == &kDefaultKey || !matches(s)) continue;
      pendingAdds_.erase(pendingAdds_.begin() + static_cast<std::ptrdiff_t>(i));
      return;
    }
    for (size_t i = subs_.size(); i-- > 0;) {
      Subscription& s = subs_[i];
      if (s.pendingRemoval || s.key == &kDefaultKey || !matches(s)) continue;
      if (raising_ > 0) {
        // The running raise still calls it; it goes once the raise is over.
        s.pendingRemoval = true;
        ++pendingRemovals_;
        SR_ASSERT(pendingRemovals_ <= subs_.size(), "a subscription waits to be removed at most once");
      } else {
        subs_.erase(subs_.begin() + static_cast<std::ptrdiff_t>(i));
      }
      return;
    }
  }

  // While a raise runs, new subscriptions wait aside: the running raise must not see them, and the list it
  // walks must not move.
  void Append(Subscription s) {
    if (raising_ > 0)
      pendingAdds_.push_back(std::move(s));
    else
      subs_.push_back(std::move(s));
  }

  void Settle() {
    SR_ASSERT(raising_ == 0, "a signal's list changes only between raises");
    if (pendingRemovals_ > 0) {
      std::erase_if(subs_, [](const Subscription& s) { return s.pendingRemoval; });
      pendingRemovals_ = 0;
    }
    if (!pendingAdds_.empty()) {
      for (auto& s : pendingAdds_) subs_.push_back(std::move(s));
      pendingAdds_.clear();
    }
  }

  static inline const char kDefaultKey = 0;
  static inline const char kCopiedDefaultKey = 0;

  std::vector<Subscription> subs_;
  std::vector<Subscription> pendingAdds_;
  int raising_ = 0;
  size_t pendingRemovals_ = 0;
};

}  // namespace sr
