#pragma once
#include <cstring>
#include <deque>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/object.h"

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
    subs_.push_back(std::move(s));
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
    subs_.push_back(std::move(s));
  }

  void Unsubscribe(const void* key, Object* receiver = nullptr) {
    if (!key || key == &kDefaultKey) return;
    Ref<Object> r(receiver);
    RemoveLast([&](const Subscription& s) { return s.key == key && s.receiver == r; });
  }

  // Appends a copy of `other`'s current subscriptions.
  void Subscribe(const Signal& other) {
    for (const auto& s : other.subs_) {
      if (s.pendingRemoval) continue;
      Subscription copy = s;
      if (copy.key == &kDefaultKey) copy.key = &kCopiedDefaultKey;
      subs_.push_back(std::move(copy));
    }
  }

  void Raise(Args... args) {
    const size_t count = subs_.size();
    ++raising_;
    for (size_t i = 0; i < count; ++i) {
      const Subscription& s = subs_[i];
      Object* receiver = nullptr;
      if (s.hasReceiver) {
        receiver = s.receiver.Get();
        if (!receiver) continue;
      }
      s.invoke(s, receiver, args...);
    }
    if (--raising_ == 0 && pendingRemovals_ > 0) Compact();
  }

  size_t Count() const { return subs_.size() - pendingRemovals_; }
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
    for (size_t i = subs_.size(); i-- > 0;) {
      Subscription& s = subs_[i];
      if (s.pendingRemoval || s.key == &kDefaultKey || !matches(s)) continue;
      if (raising_ > 0) {
        // The running raise still calls it; it goes once the raise is over.
        s.pendingRemoval = true;
        ++pendingRemovals_;
      } else {
        subs_.erase(subs_.begin() + static_cast<std::ptrdiff_t>(i));
      }
      return;
    }
  }

  void Compact() {
    std::erase_if(subs_, [](const Subscription& s) { return s.pendingRemoval; });
    pendingRemovals_ = 0;
  }

  static inline const char kDefaultKey = 0;
  static inline const char kCopiedDefaultKey = 0;

  // A deque keeps references stable while a handler appends during a raise.
  std::deque<Subscription> subs_;
  int raising_ = 0;
  size_t pendingRemovals_ = 0;
};

}  // namespace sr
