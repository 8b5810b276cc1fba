#pragma once
#include "game/progressbars/progress_data.h"
#include "platform/scene/component.h"
#include "platform/scene/reflection.h"

// A tree of the tree demo: each chop takes `chopDamage` off its health; it falls over when its health
// bar, a scene bar of its own class, reports empty.
class FellableTree : public sr::Component {
 public:
  float health = 100.0f;
  float chopDamage = 25.0f;

  void Chop();
  bool Felled() const { return felled_; }

  template <class B>
  static void ReflectTree(sr::TypeBuilder<B>& b) {
    b.Field("health", &FellableTree::health).Field("chopDamage", &FellableTree::chopDamage);
  }

 protected:
  // The tree's bar class: its signals carry the health.
  virtual void RaiseInitialize(float maxHealth) = 0;
  virtual void RaiseUpdate(float currentHealth) = 0;
  void Fell();
  void Begin() { RaiseInitialize(health); }

 private:
  bool felled_ = false;
};

// Ties a tree to the signals of its bar class.
template <class Bar>
class FellableTreeOf : public FellableTree {
 public:
  void OnEnable() override { Bar::OnProgressFinished().Subscribe(this, &FellableTreeOf::OnBarEmpty); }
  void OnDisable() override { Bar::OnProgressFinished().Unsubscribe(this, &FellableTreeOf::OnBarEmpty); }
  void Start() override { Begin(); }

 protected:
  void RaiseInitialize(float maxHealth) final {
    Bar::InitializeProgress().Raise({0.0f, maxHealth, maxHealth});
  }
  void RaiseUpdate(float currentHealth) final { Bar::UpdateProgress().Raise({currentHealth}); }

 private:
  void OnBarEmpty(OnFinishProgress<Bar>) { Fell(); }
};
