/*
 * Teaches from one list of the track's dangers and nitros, built once in Start and sorted by z.
 * While no hint is up, each Update looks for the nearest untaught thing on the player's way and
 * shows its hint; while one is up, Update only follows that thing, turning the hand or hiding the
 * hint. shown_ is an index into things_, so the list must not be rebuilt or reordered while a hint
 * shows. taught_ decides what may still be taught, and the preferences carry it over to later
 * runs.
 */
#include "game/teaching/track_lessons.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

#include "game/core/game_constants.h"
#include "game/core/game_starter.h"
#include "game/core/observer.h"
#include "game/core/player_manager.h"
#include "game/racer/nitro.h"
#include "game/racer/stickman_movement.h"
#include "game/racer/wall.h"
#include "game/rails/player_railway_switcher.h"
#include "game/rails/railways_manager.h"
#include "game/teaching/lesson_hint.h"
#include "platform/log/log.h"
#include "platform/physics/collider.h"
#include "platform/prefs/prefs_store.h"
#include "platform/scene/engine.h"
#include "platform/scene/field_codecs.h"
#include "platform/splines/rail_spline.h"

namespace {
// A wall or a nitro stands on the rail it is this close to, sideways.
constexpr float kOnRail = 1.5f;
// A thing this far behind the player's front is passed.
constexpr float kPassed = 1.5f;
// A wall this close to where a swipe lands makes that side the worse one.
constexpr float kWallNear = 30.0f;

struct LessonText {
  // The name under which the lesson is stored as learnt; changing it makes players who know the
  // lesson see it again.
  const char* key;
  const char* what;
  const char* todo;
};
// Indexed by Lesson.
constexpr LessonText kTexts[] = {
    {"lessonRailEnd", "THE RAIL ENDS AHEAD", "SWIPE TO CHANGE RAIL"},
    {"lessonGap", "THE RAIL BREAKS AHEAD", "SWIPE TO CHANGE RAIL"},
    {"lessonWall", "WALLS SLOW YOU DOWN", "SWIPE PAST IT"},
    {"lessonNitro", "TAKE THE NITRO", "SWIPE TO ITS RAIL"},
};
// Replaces the nitro's usual text when the player is already on its rail and the direction is 0.
constexpr const char* kStayForNitro = "STAY ON THIS RAIL";

// The enum's order is the index into both kTexts and taught_, so a new lesson needs its place in
// both, and in the loop in Start.
size_t Index(Lesson lesson) { return static_cast<size_t>(lesson); }
}  // namespace

const char* TrackLessons::LearntKey(Lesson lesson) { return kTexts[Index(lesson)].key; }

// Without a store, nothing counts as learnt, and the lessons come once more in each run.
bool TrackLessons::Learnt(const sr::PrefsStore* prefs, Lesson lesson) {
  return prefs && prefs->GetInt(LearntKey(lesson), 0) != 0;
}

bool TrackLessons::TrackThing::Standing() const {
  const sr::Entity* e = entity.Get();
  if (!e) return true;  // a rail end or a gap stays
  if (!e->ActiveInHierarchy()) return false;
  const Nitro* can = nitro.Get();
  return !can || !can->Taken();
}

void TrackLessons::OnEnable() {
  if (Observer* hub = Observer::Instance()) {
    hub->OnWinLevel.Subscribe(this, &TrackLessons::End);
    hub->OnLoseLevel.Subscribe(this, &TrackLessons::End);
  }
}

// Without a player the pointers stay null and Update does nothing. Only movement_ may be missing
// on its own: the lead is then sized by the present speed alone.
void TrackLessons::Start() {
  if (PlayerManager* player = PlayerManager::Instance()) {
    sr::Entity& racer = player->GetEntity();
    switcher_ = racer.GetComponent<PlayerRailwaySwitcher>();
    follower_ = racer.GetComponent<sr::SplineFollower>();
    movement_ = racer.GetComponent<StickmanMovement>();
  }
  for (Lesson lesson : {Lesson::RailEnd, Lesson::Gap, Lesson::Wall, Lesson::Nitro})
    taught_[Index(lesson)] = Learnt(GetEngine().Prefs(), lesson);
  MapTrack();
}

// reach_ has room for exactly three rails; with any other number the list stays empty and no
// lesson is shown.
void TrackLessons::MapTrack() {
  things_.clear();
  RailwaysManager* set = RailwaysManager::Instance();
  if (!set) return;
  const std::vector<sr::Ref<sr::RailSpline>>& rails = set->AllRailways();
  if (rails.size() != reach_.size()) return;
  sr::Engine& engine = GetEngine();
  // Past the finish a rail's end is no danger: the race is won before it.
  float finishZ = std::numeric_limits<float>::infinity();
  // With several finish volumes the nearest one counts; with none, finishZ stays infinite.
  for (sr::Collider* volume : engine.FindAll<sr::Collider>())
    if (volume->GetEntity().CompareTag(GameConstants::TagFinish))
      finishZ = std::min(finishZ, volume->GetEntity().Position().z);
  float farthestEnd = -std::numeric_limits<float>::infinity();
  // The rail ends need a loop of their own after this one, as farthestEnd is known only when all
  // rails have been read.
  for (size_t r = 0; r < rails.size(); ++r) {
    const sr::RailSpline* rail = rails[r].Get();
    RailReach& reach = reach_[r];
    reach = rail ? RailReach::Of(*rail) : RailReach{};
    if (!reach.laid) continue;
    farthestEnd = std::max(farthestEnd, reach.endZ);
    for (const glm::vec2& gap : reach.gapsZ)
      things_.push_back({Lesson::Gap, static_cast<int>(r), gap.x, {}, {}});
  }
  // With rails ending at 300, 500 and 500 and a finish at 450, the limit is 450 and only the first
  // rail gets an end. Without the finish the limit is 500, and the strict comparison still leaves
  // out the two longest.
  for (size_t r = 0; r < rails.size(); ++r) {
    const RailReach& reach = reach_[r];
    // Without a finish, the rails that run farthest are the ones that reach it.
    if (reach.laid && reach.endZ < std::min(finishZ, farthestEnd))
      things_.push_back({Lesson::RailEnd, static_cast<int>(r), reach.endZ, {}, {}});
  }
  // Puts a thing on the first laid rail less than kOnRail from it sideways, measured at the point
  // it projects to. A thing near no rail is left out and teaches nothing.
  const auto place = [&](Lesson lesson, sr::Entity& e, Nitro* can) {
    const glm::vec3 at = e.Position();
    for (size_t r = 0; r < rails.size(); ++r) {
      const sr::RailSpline* rail = rails[r].Get();
      if (!reach_[r].laid || std::abs(rail->EvaluatePosition(rail->Project(at)).x - at.x) >= kOnRail)
        continue;
      things_.push_back({lesson, static_cast<int>(r), at.z, sr::Ref<sr::Entity>(&e), sr::Ref<Nitro>(can)});
      return;
    }
  };
  for (Wall* wall : engine.FindAll<Wall>()) place(Lesson::Wall, wall->GetEntity(), nullptr);
  for (Nitro* can : engine.FindAll<Nitro>()) place(Lesson::Nitro, can->GetEntity(), can);
  // NextLesson stops at the first thing out of reach, which is right only in this order.
  std::stable_sort(things_.begin(), things_.end(),
                   [](const TrackThing& a, const TrackThing& b) { return a.z < b.z; });
}

// On a rail from 0 to 500 with a gap from 200 to 220, z = 100 gives 200, and z = 250 gives 500 as
// the gap is behind. At z = 210, inside the gap, the answer is 210: no clear run at all.
float TrackLessons::ClearTo(int rail, float z) const {
  if (rail < 0 || rail >= static_cast<int>(reach_.size())) return z;
  const RailReach& reach = reach_[static_cast<size_t>(rail)];
  if (!reach.laid || reach.startZ >= z || reach.endZ <= z) return z;
  float clear = reach.endZ;
  for (const glm::vec2& gap : reach.gapsZ)
    if (gap.y > z) clear = std::min(clear, std::max(gap.x, z));
  return clear;
}

bool TrackLessons::WallOn(int rail, float fromZ, float toZ) const {
  return std::any_of(things_.begin(), things_.end(), [&](const TrackThing& thing) {
    return thing.lesson == Lesson::Wall && thing.rail == rail && thing.z >= fromZ && thing.z <= toZ &&
           thing.Standing();
  });
}

// The tuple compares its parts in order, so a later part counts only when the earlier ones are
// equal. For a danger at 300, a left rail clear to 290 loses to a right rail clear to 500, even if
// the right one has a wall near. On a full tie the left side stays, being tried first.
int TrackLessons::SafeSide(int rail, float z, float dangerZ) const {
  int best = 0;
  // Best first: runs on past the danger, then no wall near where it lands, then the longer clear run.
  auto score = [&](int side) {
    const float clear = ClearTo(rail + side, z);
    return std::tuple(clear > dangerZ + kPassed, !WallOn(rail + side, z, dangerZ + kWallNear), clear);
  };
  for (int side : {-1, 1}) {
    const int neighbour = rail + side;
    if (neighbour < 0 || neighbour >= static_cast<int>(reach_.size()) ||
        !reach_[static_cast<size_t>(neighbour)].laid)
      continue;
    if (best == 0 || score(side) > score(best)) best = side;
  }
  return best;
}

// A nitro's direction is taken from the player's rail, a danger's from the danger's own. Only the
// sign matters for a nitro: from rail 0 to rail 2 is still 1.
int TrackLessons::DirectionFor(const TrackThing& thing, int rail, float z) const {
  if (thing.lesson == Lesson::Nitro) return thing.rail < rail ? -1 : thing.rail > rail ? 1 : 0;
  return SafeSide(thing.rail, z, thing.z);
}

// At z = 100 with a reach of 60, it looks at things beyond 100 and up to 160. A danger counts only
// on the player's own rail, a nitro also one rail to the side, where a single swipe gets to it.
int TrackLessons::NextLesson(int rail, float z, float reach) const {
  for (size_t i = 0; i < things_.size(); ++i) {
    const TrackThing& thing = things_[i];
    if (thing.z <= z) continue;
    if (thing.z - z > reach) break;
    if (taught_[Index(thing.lesson)] || !thing.Standing()) continue;
    const bool onTheWay =
        thing.lesson == Lesson::Nitro ? std::abs(thing.rail - rail) <= 1 : thing.rail == rail;
    if (onTheWay) return static_cast<int>(i);
  }
  return -1;
}

bool TrackLessons::Done(const TrackThing& thing, int rail, float z) const {
  if (z > thing.z + kPassed || !thing.Standing()) return true;
  // A danger swiped away from is dealt with; a nitro is the player's to take until it is passed.
  return thing.lesson != Lesson::Nitro && rail != thing.rail;
}

// The lesson is spent as soon as it is shown, whether or not the player then does what it says.
void TrackLessons::ShowHint(const TrackThing& thing, int direction) {
  const LessonText& text = kTexts[Index(thing.lesson)];
  taught_[Index(thing.lesson)] = true;
  // The store says itself when it cannot write; the lesson then stays taught for this run.
  if (sr::PrefsStore* prefs = GetEngine().Prefs()) (void)prefs->SetInt(text.key, 1);
  sr::Log::Info("Lesson: ", text.what);
  if (LessonHint* view = hint.Get())
    view->Show(text.what, thing.lesson == Lesson::Nitro && direction == 0 ? kStayForNitro : text.todo,
               direction);
}

void TrackLessons::Update() {
  if (over_ || !GameStarter::IsGameStarted() || !switcher_ || !follower_) return;
  const float z = follower_->GetEntity().Position().z;
  const int rail = switcher_->ActiveRailwayIndex();
  if (shown_ >= 0) {
    const TrackThing& thing = things_[static_cast<size_t>(shown_)];
    if (Done(thing, rail, z)) {
      shown_ = -1;
      if (LessonHint* view = hint.Get()) view->Hide();
    } else if (LessonHint* view = hint.Get()) {
      const int direction = DirectionFor(thing, rail, z);
      // Point starts the hand's stroke again, so calling it every frame would hold the hand at the
      // start.
      if (direction != view->Direction())
        view->Point(direction, thing.lesson == Lesson::Nitro && direction == 0
                                   ? kStayForNitro
                                   : kTexts[Index(thing.lesson)].todo);
    }
    return;
  }
  // The rider may be slow yet, but speeds up to its limit: the hint is sized for the faster of the two.
  const float speed = follower_->followSpeed;
  const float fastest =
      std::max(speed, movement_ ? movement_->LimitMovementSpeed() * movement_->SpeedMultiplier() : 0.0f);
  // At speed 10 with a limit of 20, the search reaches 60 ahead.
  const int next = NextLesson(rail, z, kLeadSeconds * fastest);
  if (next < 0) return;
  const TrackThing& thing = things_[static_cast<size_t>(next)];
  // Judged by the present speed: at 10, a thing 8 ahead is too late. The lesson is not marked as
  // taught, so a later thing can still teach it.
  if (thing.z - z < kTooLateSeconds * speed) return;
  shown_ = next;
  ShowHint(thing, DirectionFor(thing, rail, z));
}

// Nothing here clears over_ again, so after a win or a loss this component shows no more hints.
void TrackLessons::End() {
  over_ = true;
  shown_ = -1;
  if (LessonHint* view = hint.Get()) view->Hide();
}

std::optional<Lesson> TrackLessons::Showing() const {
  if (shown_ < 0) return std::nullopt;
  return things_[static_cast<size_t>(shown_)].lesson;
}

void TrackLessons::Reflect(sr::TypeBuilder<TrackLessons>& b) { b.Field("hint", &TrackLessons::hint); }
