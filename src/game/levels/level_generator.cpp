#include "game/levels/level_generator.h"

#include <algorithm>
#include <functional>

#include "game/levels/decimal_number.h"
#include "game/levels/level_rules.h"
#include "game/levels/level_scene.h"
#include "platform/random/random.h"

namespace sr {

namespace {

// Whole-number draws only: the engine's PCG32 is integer arithmetic, the same everywhere.
class Dice {
 public:
  explicit Dice(uint64_t seed) : random_(seed) {}
  // From low to high, both included.
  int Between(int low, int high) {
    return low + static_cast<int>(random_.NextU32() % static_cast<uint32_t>(high - low + 1));
  }
  // From low to high in steps of 10^-digits, as a layout writes it.
  double Stepped(double low, double high, int digits) {
    double scale = 1;
    for (int i = 0; i < digits; ++i) scale *= 10;
    const int steps = static_cast<int>((high - low) * scale + 0.5);
    return DecimalNumber::Round(low + Between(0, steps) / scale, digits);
  }
  bool Chance(int percent) { return Between(1, 100) <= percent; }

 private:
  Random random_;
};

// The room a change of rail is given: the rail changed to runs from this far before the change point, the
// rail left breaks this far after it.
constexpr double kChangeRoom = 30;
// Each stretch between two changes is this long at least, so that a rail left can break, and be laid again
// in time for the next change onto it, within the layout's rules.
constexpr double kShortestStretch = 100;
constexpr double kLongestStretch = 115;
// The first stretch gives the trolley time to gather speed; the race runs this far at least.
constexpr double kFirstStretch = 140;
constexpr double kShortestTrack = 800;
constexpr double kLastStretch = 115;
// Something to decide or take comes up about this often along the track (units): under 2 s at racing speed,
// as a rider on an outer rail does not meet what lies on the other one.
constexpr int kItemsApartLow = 35, kItemsApartHigh = 50;

class Writer {
 public:
  Writer(uint64_t seed, const LevelGenerator::Ask& ask)
      : dice_(seed), difficulty_(std::clamp(ask.difficulty, 1, 20)), changes_(std::max(1, ask.changes | 1)) {}

  Layout Write() {
    layout_.theme = LevelScene::kThemeNames[static_cast<size_t>(dice_.Between(0, 3))];
    layout_.player = {8, DecimalNumber::Round(23.5 + 0.15 * difficulty_, 1), 0.6};
    WriteGround();
    WriteRoute();
    WriteRails();
    WriteItems();
    WriteRivals();
    return layout_;
  }

 private:
  void WriteGround() {
    layout_.hills.push_back({dice_.Stepped(0.5, 0.6 + 0.04 * difficulty_, 2), dice_.Stepped(180, 260, 0),
                             dice_.Stepped(0, 2, 2)});
    layout_.hills.push_back({dice_.Stepped(0.2, 0.5, 2), dice_.Stepped(60, 80, 0), dice_.Stepped(0, 2, 2)});
  }

  // The rails the route rides, from the middle one, and where it changes: the middle rail and an outer one
  // in turn, ending on an outer rail that runs to the finish.
  void WriteRoute() {
    route_ = {Layout::kMiddle};
    for (int i = 1; i <= changes_; ++i)
      route_.push_back(route_.back() == Layout::kMiddle ? (dice_.Chance(50) ? Layout::kLeft : Layout::kRight)
                                                        : Layout::kMiddle);
    const double spread = changes_ > 1 ? (kShortestTrack - kFirstStretch - kLastStretch) / (changes_ - 1) : 0;
    at_ = {0};
    double z = changes_ > 1
                   ? dice_.Between(static_cast<int>(kFirstStretch), static_cast<int>(kFirstStretch) + 20)
                   : kShortestTrack - kLastStretch + dice_.Between(0, 80);
    at_.push_back(z);
    for (int i = 2; i <= changes_; ++i) {
      const double low = std::max(kShortestStretch, spread);
      z += dice_.Between(static_cast<int>(low), static_cast<int>(std::max(low, kLongestStretch)));
      at_.push_back(z);
    }
    layout_.finish = z + dice_.Between(static_cast<int>(kLastStretch), static_cast<int>(kLastStretch) + 30);
  }

  void AddGap(int rail, double z) {
    layout_.rails[static_cast<size_t>(rail)].gaps.push_back({z, static_cast<double>(dice_.Between(14, 18))});
  }

  void WriteRails() {
    const int last = route_.back();
    const int other = last == Layout::kLeft ? Layout::kRight : Layout::kLeft;
    Layout::Rail& middle = layout_.rails[Layout::kMiddle];
    middle.end = at_.back() + kChangeRoom;
    layout_.rails[static_cast<size_t>(last)].end =
        layout_.finish + LevelRules::RunPastFinish(layout_) + dice_.Between(10, 30);
    layout_.rails[static_cast<size_t>(other)].end = at_.back() - kChangeRoom;
    // Each rail the route leaves breaks just after; the middle one ends at the last change.
    for (int i = 1; i < changes_; ++i)
      AddGap(route_[static_cast<size_t>(i - 1)], at_[static_cast<size_t>(i)] + kChangeRoom);
    // While the route rides the middle rail, the outer rail it did not come from breaks too: no rail carries
    // a rider past a change the route makes.
    for (size_t i = 0; i + 1 < route_.size(); i += 2) {
      const int came = i == 0 ? route_[1] : route_[i - 1];
      const int off = came == Layout::kLeft ? Layout::kRight : Layout::kLeft;
      const double from = at_[i], to = at_[i + 1];
      const double room = to - from - kShortestStretch;
      const double z = i == 0 ? std::max(80.0, from + (to - from) / 2 - 20)
                              : from + kChangeRoom + dice_.Between(0, static_cast<int>(std::max(0.0, room)));
      if (z + 40 < layout_.rails[static_cast<size_t>(off)].end) AddGap(off, z);
    }
  }

  // The rail the route rides at z.
  int RouteAt(double z) const {
    size_t i = 0;
    while (i + 1 < at_.size() && at_[i + 1] <= z) ++i;
    return route_[i];
  }

  // Adds an item only where the layout's rules take it: it may not bring a problem of its own (the layout
  // may have others still, such as too few rivals while they are being placed).
  bool Try(const std::function<void()>& add, const std::function<void()>& undo) {
    const std::vector<std::string> before = LevelRules::Check(layout_, "");
    add();
    const std::vector<std::string> after = LevelRules::Check(layout_, "");
    if (std::all_of(after.begin(), after.end(), [&](const std::string& problem) {
          return std::find(before.begin(), before.end(), problem) != before.end();
        }))
      return true;
    undo();
    return false;
  }

  // One wall, nitro or booster on `rail` near z, if the rules take one there.
  bool AddItem(int rail, double z) {
    const int kind = dice_.Between(1, 100);
    for (const double at : {z, z + 8, z - 8}) {
      if (kind <= 30) {
        if (Try([&] { layout_.walls.push_back({rail, at}); }, [&] { layout_.walls.pop_back(); })) return true;
      } else if (kind <= 85) {
        if (Try([&] { layout_.nitros.push_back({rail, at}); }, [&] { layout_.nitros.pop_back(); }))
          return true;
      } else if (Try(
                     [&] {
                       layout_.boosters.push_back({rail, at, 24, std::nullopt});
                     },
                     [&] { layout_.boosters.pop_back(); })) {
        return true;
      }
    }
    return false;
  }

  void WriteItems() {
    double z = 20;
    const double stop = layout_.finish - 20;
    // On the middle rail, beside whichever rail the rider takes; where it cannot go there, on both outer
    // rails, so that a rider who leaves the route meets as much as one who keeps to it.
    while ((z += dice_.Between(kItemsApartLow, kItemsApartHigh)) < stop) {
      if (AddItem(Layout::kMiddle, z)) continue;
      AddItem(Layout::kLeft, z);
      AddItem(Layout::kRight, z);
    }
    if (difficulty_ >= 4) {
      // A teeter pair: the rider balances between the two switches.
      const int rail = dice_.Between(0, 2);
      const double at = dice_.Between(200, static_cast<int>(layout_.finish) - 200);
      Try(
          [&] {
            layout_.teeters.push_back({rail, at});
            layout_.teeters.push_back({rail, at + 60});
          },
          [&] { layout_.teeters.resize(layout_.teeters.size() - 2); });
    }
  }

  void WriteRivals() {
    const int count = std::min(8, 3 + difficulty_ / 4);
    const bool oneSlow = difficulty_ >= 11;
    for (int i = 0, tries = 0; static_cast<int>(layout_.rivals.size()) < count && tries < 40; ++tries) {
      Layout::Rival rival;
      rival.rail = dice_.Between(0, 2);
      rival.z = dice_.Between(3, 40);
      rival.racer = {9, DecimalNumber::Round(layout_.player.limit - dice_.Stepped(0.5, 2.5, 1), 1),
                     dice_.Stepped(0.5, 0.6, 1)};
      rival.reaction = dice_.Stepped(0.25, 0.6, 2);
      if (oneSlow && i == count - 1) rival.reaction = dice_.Stepped(1.2, 1.3, 2);
      if (i >= 3) {
        if (dice_.Chance(50)) {
          rival.delay = Layout::Delay::DelayByTime;
          rival.delayTime = dice_.Stepped(2, 3, 1);
        } else {
          rival.delay = Layout::Delay::DelayByTrigger;
          rival.z = dice_.Between(300, std::max(300, static_cast<int>(layout_.finish) - 250));
          rival.zone = rival.z - 60;
        }
      }
      if (Try([&] { layout_.rivals.push_back(rival); }, [&] { layout_.rivals.pop_back(); })) ++i;
    }
    // The rules ask for three at least: riders that never fail to fit, at the start of the middle rail.
    while (layout_.rivals.size() < 3)
      layout_.rivals.push_back({Layout::kMiddle,
                                3.0 + 5.0 * static_cast<double>(layout_.rivals.size()),
                                {9, layout_.player.limit - 1, 0.5},
                                Layout::Delay::NoDelay,
                                std::nullopt,
                                std::nullopt,
                                0.3});
  }

  Dice dice_;
  int difficulty_;
  int changes_;
  Layout layout_;
  std::vector<int> route_;  // the rail of each stretch of the route
  std::vector<double> at_;  // where each stretch begins (0 for the first)
};

}  // namespace

Layout LevelGenerator::Write(uint64_t seed, const Ask& ask) { return Writer(seed, ask).Write(); }

}  // namespace sr
