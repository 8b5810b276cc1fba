#pragma once
#include <iterator>
#include <string>
#include <vector>

#include "game/levels/layout.h"

namespace sr {

// The rules a level keeps, for its layout and for its scene: one place for each, with one message. A
// problem reads "FILE: ITEM: what is wrong", the item being a layout's member ("walls[2]") or a scene's
// entity ("Track/Nitro2").
class LevelRules {
 public:
  static std::string Problem(const std::string& file, const std::string& item, const std::string& message);

  // The values a number may take; a message says which side it left.
  struct Range {
    double low;
    bool lowIncluded;
    double high;
    // Why `value` is outside ("must be a number above 0"), or empty.
    std::string Problem(double value) const;
  };
  // "NAME must be a number above 0, not -1", or empty when `value` is in range.
  static std::string OutOfRange(const std::string& name, const Range& range, double value);
  // "A, B, C"; "must be one of A, B, C"
  static std::string Listed(const std::vector<std::string>& names);
  static std::string MustBeOneOf(const std::vector<std::string>& names);
  // Names kept in an array of texts (Layout::kRailNames), as a list.
  template <class Names>
  static std::vector<std::string> NameList(const Names& names) {
    return {std::begin(names), std::end(names)};
  }

  // A booster's speedBoost, a rival's delayTime and its reaction, in a layout and in a scene alike.
  static const Range kSpeedBoost;
  static const Range kDelayTime;
  static const Range kReaction;

  // The player's trolley coasts on at its last speed once the level is won. The win panel slides in over
  // 0.8 s and its confetti plays for 2.5 s: every rail that reaches the finish carries the trolley on for
  // this long, so that it does not go off its rail while the panel is being looked at.
  static constexpr double kWinPanelSeconds = 3.0;
  // How far every rail that reaches the finish runs on past it, without a break: the win panel's time at the
  // fastest the player can cross the line, its top speed under a nitro.
  static double RunPastFinish(const Layout& layout);

  // Every problem of a layout, the file named `file`: first each number against the limits of the
  // game's loader and engine (nothing is computed from a layout before these hold), then the rules of
  // a level (rails that end or break where the player can get away, rails that run on past the finish,
  // walls with a side to dodge to, pickups on laid rail, rivals with room to start).
  static std::vector<std::string> Check(const Layout& layout, const std::string& file);
};

}  // namespace sr
