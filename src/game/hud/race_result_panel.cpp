/*
 * On the win signal, reads the player's place once and derives the points, cheer, headline, place
 * line and stars from it. A place of 0 means unknown and runs through the same code, earning no
 * points or stars. Each text reference is tested by itself, so a panel lacking one still fills the
 * others.
 */
#include "game/hud/race_result_panel.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "game/core/observer.h"
#include "game/hud/position_system.h"
#include "game/hud/score_manager.h"
#include "platform/scene/engine.h"
#include "platform/scene/field_codecs.h"

void RaceResultPanel::OnEnable() {
  if (Observer* hub = Observer::Instance()) hub->OnWinLevel.Subscribe(this, &RaceResultPanel::ShowResult);
  const sr::Text* headline = headlineText.Get();
  // Kept once only: when the panel is enabled again, the headline may already read "FINISHED 4TH",
  // and keeping that would lose the scene's own text.
  if (headline && !headlineKept_) {
    celebratedHeadline_ = headline->text;
    celebratedColor_ = headline->color;
    headlineKept_ = true;
  }
}

int RaceResultPanel::PointsForPlace(int place) {
  constexpr int kLast = static_cast<int>(std::size(kPlacePoints)) - 1;
  // Place 1 gives index 0 and 500 points; place 7 gives 6, clamped to 3, and 50 points. Place 0
  // would clamp to index 0 and pay 500, so ShowResult tests the place before calling.
  return kPlacePoints[std::clamp(place - 1, 0, kLast)];
}

// Places 1, 2 and 3 give 3, 2 and 1 stars. The max keeps place 6 from giving -2.
int RaceResultPanel::StarsForPlace(int place) { return place >= 1 ? std::max(0, 4 - place) : 0; }

std::string RaceResultPanel::FinishedHeadline(int place, const std::string& suffix) {
  std::string ordinal = std::to_string(place) + suffix;
  std::transform(ordinal.begin(), ordinal.end(), ordinal.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return "FINISHED " + ordinal;
}

void RaceResultPanel::ShowResult() {
  // The place at the moment of the win: the racers coast on afterwards and would change it.
  PositionSystem* standing = PositionSystem::Instance();
  // Must come before GetPositionLetter, which reads the index this ranking stores; the other way
  // round, the suffix would belong to an earlier ranking.
  const int place = standing ? standing->GetPlayerPositionNumber() : 0;
  const std::string suffix = standing ? standing->GetPositionLetter() : "";
  Observer* hub = Observer::Instance();
  if (hub && place >= 1) {
    hub->OnAddingScore.Raise(PointsForPlace(place));
    if (place == 1) hub->OnGetStimulationText.Raise(StimulType::Insane);
  }
  if (sr::Text* headline = headlineText.Get()) {
    const bool celebrated = IsCelebrated(place);
    headline->text = celebrated ? celebratedHeadline_ : FinishedHeadline(place, suffix);
    headline->color = celebrated ? celebratedColor_ : calmHeadlineColor;
  }
  if (sr::Text* text = placeText.Get())
    text->text = place >= 1 ? std::to_string(place) + suffix + " PLACE" : "FINISHED";
  // The race's total, the finishing points included: the score signal is handled within its raise.
  const ScoreManager* score = GetEngine().FindFirst<ScoreManager>();
  if (sr::Text* text = scoreText.Get()) text->text = "SCORE " + std::to_string(score ? score->Score() : 0);
  const int lit = StarsForPlace(place);
  for (size_t i = 0; i < stars.size(); ++i)
    if (sr::Text* star = stars[i].Get())
      star->color = static_cast<int>(i) < lit ? litStarColor : unlitStarColor;
}

void RaceResultPanel::Reflect(sr::TypeBuilder<RaceResultPanel>& b) {
  b.Field("headlineText", &RaceResultPanel::headlineText)
      .Field("placeText", &RaceResultPanel::placeText)
      .Field("scoreText", &RaceResultPanel::scoreText)
      .Field("stars", &RaceResultPanel::stars)
      .Field("litStarColor", &RaceResultPanel::litStarColor)
      .Field("unlitStarColor", &RaceResultPanel::unlitStarColor)
      .Field("calmHeadlineColor", &RaceResultPanel::calmHeadlineColor);
}
