#pragma once
#include <string>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/reflection.h"
#include "platform/ui/text.h"

// The win panel's reward: the place the player finished in (worth points through the hub's score signal, and
// an "Insane" cheer for first), the race's score with them, and up to three stars by place. The headline fits
// the place: a first place keeps the panel's own cheer; any other says where the player came in
// ("FINISHED 4TH") in a calmer colour.
class RaceResultPanel : public sr::Component {
 public:
  // Points for finishing 1st, 2nd, 3rd; any later place gets the last.
  static constexpr int kPlacePoints[] = {500, 300, 150, 50};

  sr::Ref<sr::Text> headlineText;
  sr::Ref<sr::Text> placeText;
  sr::Ref<sr::Text> scoreText;
  // Lit from the first, one fewer for each place after the first; a 4th place earns none.
  std::vector<sr::Ref<sr::Text>> stars;
  glm::vec4 litStarColor{1.0f, 0.82f, 0.18f, 1.0f};
  glm::vec4 unlitStarColor{0.35f, 0.38f, 0.5f, 1.0f};
  glm::vec4 calmHeadlineColor{0.86f, 0.9f, 1.0f, 1.0f};

  void OnEnable() override;

  static int PointsForPlace(int place);
  static int StarsForPlace(int place);
  // Whether a finish in this place is cheered as a win: first, or where the place is not known.
  static bool IsCelebrated(int place) { return place <= 1; }
  // The headline of a finish that is not celebrated: "FINISHED 2ND" for place 2 and suffix "nd".
  static std::string FinishedHeadline(int place, const std::string& suffix);

  static void Reflect(sr::TypeBuilder<RaceResultPanel>& b);

 private:
  void ShowResult();

  // The headline as the scene wrote it, kept for a first place.
  bool headlineKept_ = false;
  std::string celebratedHeadline_;
  glm::vec4 celebratedColor_{1.0f};
};
