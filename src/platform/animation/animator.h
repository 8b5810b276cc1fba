#pragma once
#include <map>
#include <string>
#include <string_view>

#include "scene/component.h"

namespace sr {

class Animator : public Component {
 public:
  static int StringToHash(std::string_view name);
  void SetBool(int hash, bool value) { bools_[hash] = value; }
  bool GetBool(int hash) const {
    auto it = bools_.find(hash);
    return it != bools_.end() && it->second;
  }
  void SetTrigger(int hash) { (void)hash; }
  void Play(const std::string& stateName) { state_ = stateName; }
  void CrossFadeInFixedTime(const std::string& stateName, float seconds) {
    (void)seconds;
    state_ = stateName;
  }
  const std::string& CurrentStateName() const { return state_; }

 private:
  std::map<int, bool> bools_;
  std::string state_;
};

}  // namespace sr
