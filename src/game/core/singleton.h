#pragma once
#include <mutex>
#include <string>

#include "platform/log/log.h"
#include "platform/scene/component.h"
#include "platform/scene/engine.h"

namespace Singleton {

// A scene singleton: Instance finds the one T of the loaded scenes and caches it. A cached component that
// has been destroyed (by a scene change, say) is looked up again.
template <class T>
class Singleton : public sr::Component {
 public:
  static T* Instance() {
    std::lock_guard<std::recursive_mutex> guard(Lock());
    sr::Engine* engine = sr::Engine::CurrentOrNull();
    T* instance = Cache().Get();
    // A level proved within the game's frame runs an engine of its own on the game's thread: the game's
    // singletons are not its.
    if (instance && &instance->GetEngine() != engine) instance = nullptr;
    if (!instance) {
      instance = engine ? engine->FindFirst<T>() : nullptr;
      Cache() = sr::Ref<T>(instance);
      if (!instance) sr::Log::Error(std::string("В сцене не найдено синглтона") + T::kClassName);
    }
    return instance;
  }

 private:
  // Per thread, like the engine it was found in.
  static sr::Ref<T>& Cache() {
    static thread_local sr::Ref<T> instance;
    return instance;
  }
  static std::recursive_mutex& Lock() {
    static std::recursive_mutex lock;
    return lock;
  }
};

}  // namespace Singleton
