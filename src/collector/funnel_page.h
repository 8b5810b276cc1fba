#pragma once

#include <string>

#include "collector/funnel_figures.h"

namespace collector {

// The funnel as a page a studio reads (HTML with the charts drawn here as SVG, nothing fetched) and as CSV.
class FunnelPage {
 public:
  // `generated` says when and from what the figures were read, under the title.
  static std::string Html(const FunnelFigures& figures, const std::string& generated);
  // level,started,completed,stopped,stopped_share
  static std::string LevelsCsv(const FunnelFigures& figures);
  // day,starts
  static std::string DaysCsv(const FunnelFigures& figures);
  // The largest round number (1, 2 or 5 times a power of ten) steps of an axis up to at least `top`.
  static double AxisStep(double top, int maxTicks);
};

}  // namespace collector
