/*
 * Turns figures that are already read into the text of an HTML page and two CSV files; writing
 * them anywhere is left to the caller. Each chart first fixes a Plot, which maps values to SVG
 * coordinates, then opens the svg element, draws the frame and lays the bars over it. The page
 * puts the charts in line and repeats their numbers in tables, so it can be read without the
 * tooltips.
 */
#include "collector/funnel_page.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace collector {
namespace {

// The first two also colour the legend's squares in the page, so bars and legend stay in step.
constexpr const char* kStartedColour = "#3b6fd8";
constexpr const char* kCompletedColour = "#2fa36b";
constexpr const char* kStoppedColour = "#d8553b";
constexpr const char* kDayColour = "#7a57c8";

// Works character by character on the input, so the & of a replacement is not escaped again. The
// bytes of multi-byte UTF-8 characters match none of the cases and pass through unchanged.
std::string Escape(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '&':
        out += "&amp;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// Fixed point, because a stream's default format would turn large values into exponents. Digits
// beyond `decimals` are rounded away.
std::string Number(double value, int decimals = 0) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// Takes a fraction, not a percentage: 0.125 becomes "12.5%".
std::string Percent(double share) { return Number(share * 100, 1) + "%"; }

// A bar chart's frame: the plot area, its horizontal grid with labelled ticks, the axis titles.
struct Plot {
  // In viewBox units, not pixels. With the margins below, the plot area is 830 by 276; the left
  // margin holds the tick labels and the bottom one the names under the bars and the axis title.
  double width = 920, height = 360;
  double left = 70, right = 20, top = 20, bottom = 64;
  double top_value = 1;  // the axis' top
  // The distance between two grid lines, in the units of the values.
  double step = 1;
  double PlotWidth() const { return width - left - right; }
  double PlotHeight() const { return height - top - bottom; }
  // SVG's y grows downwards, so the share is turned round: 0 lies on the axis at 296, half of
  // top_value at 158 and top_value itself at 20. top_value must not be 0.
  double Y(double value) const { return top + PlotHeight() * (1 - value / top_value); }
};

// For percentages `largest` is ignored and the axis runs from 0 to 1.
Plot MakePlot(double largest, bool percent) {
  Plot plot;
  if (percent) {
    plot.top_value = 1;
    plot.step = 0.2;
  } else {
    // Without data the largest value is taken as 1, which keeps the logarithm in AxisStep and the
    // division in Y defined. A largest value of 37 gives a step of 10 and, rounded up to whole
    // steps, a top of 40.
    plot.step = FunnelPage::AxisStep(std::max(1.0, largest), 6);
    plot.top_value = std::max(plot.step, std::ceil(std::max(1.0, largest) / plot.step) * plot.step);
  }
  return plot;
}

void Frame(std::ostringstream& svg, const Plot& plot, bool percent, const std::string& xTitle,
           const std::string& yTitle) {
  // The half step of slack keeps the top line when the repeated additions end slightly above
  // top_value, and is too small to let one more line in.
  for (double value = 0; value <= plot.top_value + plot.step / 2; value += plot.step) {
    const double y = plot.Y(value);
    svg << "<line x1='" << Number(plot.left) << "' x2='" << Number(plot.width - plot.right) << "' y1='"
        << Number(y, 1) << "' y2='" << Number(y, 1) << "' class='grid'/>";
    // The 4 units lower the text's baseline so that the label looks centred on its grid line.
    // Steps below 1 need a decimal, or neighbouring ticks would read the same.
    svg << "<text x='" << Number(plot.left - 8) << "' y='" << Number(y + 4, 1)
        << "' class='tick' text-anchor='end'>"
        << (percent ? Number(value * 100) + "%" : Number(value, plot.step < 1 ? 1 : 0)) << "</text>";
  }
  svg << "<line x1='" << Number(plot.left) << "' x2='" << Number(plot.left) << "' y1='" << Number(plot.top)
      << "' y2='" << Number(plot.top + plot.PlotHeight()) << "' class='axis'/>";
  svg << "<line x1='" << Number(plot.left) << "' x2='" << Number(plot.width - plot.right) << "' y1='"
      << Number(plot.top + plot.PlotHeight()) << "' y2='" << Number(plot.top + plot.PlotHeight())
      << "' class='axis'/>";
  svg << "<text x='" << Number(plot.left + plot.PlotWidth() / 2) << "' y='" << Number(plot.height - 8)
      << "' class='axis-title' text-anchor='middle'>" << Escape(xTitle) << "</text>";
  // The text has no x and y: it is moved into place first and then turned about that point, so it
  // reads upwards.
  svg << "<text transform='translate(16," << Number(plot.top + plot.PlotHeight() / 2)
      << ") rotate(-90)' class='axis-title' text-anchor='middle'>" << Escape(yTitle) << "</text>";
}

// Only the viewBox is given, so the page's style sets the size and the drawing scales with it. The
// caller has to add the closing tag.
std::string Open(const Plot& plot, const std::string& label) {
  return "<svg viewBox='0 0 " + Number(plot.width) + " " + Number(plot.height) + "' role='img' aria-label='" +
         Escape(label) + "'>";
}

// `x` is the bar's left edge. Browsers show the title element inside the rectangle as its tooltip.
void Bar(std::ostringstream& svg, const Plot& plot, double x, double width, double value, const char* colour,
         const std::string& label, const std::string& tooltip) {
  const double y = plot.Y(value);
  // Measured from the bar's top down to the axis, so a value of 0 gives a bar without height.
  const double height = plot.top + plot.PlotHeight() - y;
  svg << "<rect x='" << Number(x, 1) << "' y='" << Number(y, 1) << "' width='" << Number(width, 1)
      << "' height='" << Number(height, 1) << "' fill='" << colour << "'><title>" << Escape(tooltip)
      << "</title></rect>";
  // An empty label leaves the number out but keeps the tooltip. The 5 units above the bar fit into
  // the top margin even when the bar is as high as the axis.
  if (!label.empty())
    svg << "<text x='" << Number(x + width / 2, 1) << "' y='" << Number(y - 5, 1)
        << "' class='value' text-anchor='middle'>" << Escape(label) << "</text>";
}

std::string LevelsChart(const FunnelFigures& figures) {
  std::int64_t largest = 0;
  // Completions are looked at too: a session can complete a level without a recorded start, and
  // its bar must still fit.
  for (const auto& level : figures.levels) largest = std::max({largest, level.started, level.completed});
  const Plot plot = MakePlot(static_cast<double>(largest), false);
  std::ostringstream svg;
  svg << Open(plot, "Sessions that started and completed each level");
  Frame(svg, plot, false, "Level", "Sessions");
  // With no levels the divisor is 1 and the loop draws nothing, which leaves an empty frame.
  const double slot = plot.PlotWidth() / std::max<std::size_t>(1, figures.levels.size());
  // Two bars and the 4 units between them have to fit in one slot. Ten levels give slots of 83 and
  // bars of about 30; the cap keeps a few levels from becoming wide blocks.
  const double bar = std::min(48.0, slot * 0.36);
  for (std::size_t i = 0; i < figures.levels.size(); ++i) {
    const auto& level = figures.levels[i];
    const double centre = plot.left + slot * (i + 0.5);
    const std::string name = "Level " + std::to_string(level.level);
    Bar(svg, plot, centre - bar - 2, bar, static_cast<double>(level.started), kStartedColour,
        std::to_string(level.started), name + ": " + std::to_string(level.started) + " sessions started it");
    Bar(svg, plot, centre + 2, bar, static_cast<double>(level.completed), kCompletedColour,
        std::to_string(level.completed),
        name + ": " + std::to_string(level.completed) + " sessions completed it");
    svg << "<text x='" << Number(centre, 1) << "' y='" << Number(plot.top + plot.PlotHeight() + 20)
        << "' class='tick' text-anchor='middle'>" << level.level << "</text>";
  }
  svg << "</svg>";
  return svg.str();
}

std::string StoppedChart(const FunnelFigures& figures) {
  // The axis is fixed at 100%, so the height of a bar means the same whatever the figures are.
  const Plot plot = MakePlot(1, true);
  std::ostringstream svg;
  svg << Open(plot, "Share of the sessions that started a level and stopped there");
  Frame(svg, plot, true, "Level", "Stopped there (of those who started it)");
  const double slot = plot.PlotWidth() / std::max<std::size_t>(1, figures.levels.size());
  const double bar = std::min(64.0, slot * 0.6);
  for (std::size_t i = 0; i < figures.levels.size(); ++i) {
    const auto& level = figures.levels[i];
    const double centre = plot.left + slot * (i + 0.5);
    // A level that was completed but not started has a share of 0 and shows as "0.0%" without a
    // visible bar.
    Bar(svg, plot, centre - bar / 2, bar, level.StoppedShare(), kStoppedColour, Percent(level.StoppedShare()),
        "Level " + std::to_string(level.level) + ": " + std::to_string(level.stopped) + " of " +
            std::to_string(level.started) + " stopped there");
    svg << "<text x='" << Number(centre, 1) << "' y='" << Number(plot.top + plot.PlotHeight() + 20)
        << "' class='tick' text-anchor='middle'>" << level.level << "</text>";
  }
  svg << "</svg>";
  return svg.str();
}

std::string DaysChart(const FunnelFigures& figures) {
  std::int64_t largest = 0;
  for (const auto& day : figures.days) largest = std::max(largest, day.starts);
  const Plot plot = MakePlot(static_cast<double>(largest), false);
  std::ostringstream svg;
  svg << Open(plot, "Level starts per day");
  Frame(svg, plot, false, "Day (UTC)", "Level starts");
  // At least 1, since both the slot's width and the spacing of the dates are worked out from it.
  const std::size_t count = std::max<std::size_t>(1, figures.days.size());
  const double slot = plot.PlotWidth() / count;
  const double bar = std::min(56.0, slot * 0.7);
  // About eight dates under the axis, however many days there are.
  const std::size_t every = std::max<std::size_t>(1, (count + 7) / 8);
  for (std::size_t i = 0; i < figures.days.size(); ++i) {
    const auto& day = figures.days[i];
    const double centre = plot.left + slot * (i + 0.5);
    // Beyond 31 days the slots are too narrow for numbers over the bars, and the counts are left
    // to the tooltips and the table.
    Bar(svg, plot, centre - bar / 2, bar, static_cast<double>(day.starts), kDayColour,
        count <= 31 ? std::to_string(day.starts) : "",
        day.date + ": " + std::to_string(day.starts) + " level starts");
    if (i % every == 0)
      svg << "<text x='" << Number(centre, 1) << "' y='" << Number(plot.top + plot.PlotHeight() + 20)
          << "' class='tick' text-anchor='middle'>" << Escape(day.date) << "</text>";
  }
  svg << "</svg>";
  return svg.str();
}

}  // namespace

// Finds the smallest round step that covers `top` in at most maxTicks steps. For 37 and 6 the
// rough step is about 6.2 and the power 1; 1, 2 and 5 are too small, so the step is 10. `top` must
// be above 0 for the logarithm.
double FunnelPage::AxisStep(double top, int maxTicks) {
  const double rough = top / std::max(1, maxTicks);
  const double power = std::pow(10.0, std::floor(std::log10(rough)));
  for (double factor : {1.0, 2.0, 5.0, 10.0})
    if (factor * power >= rough) return factor * power;
  // Reached only if rounding in the logarithm leaves ten times the power just below the rough
  // step.
  return 10 * power;
}

std::string FunnelPage::Html(const FunnelFigures& figures, const std::string& generated) {
  std::ostringstream page;
  // The charts refer to the classes grid, axis, tick, value and axis-title defined here, so a name
  // has to change in both places.
  page << "<!DOCTYPE html>\n<html lang='en'><head><meta charset='utf-8'>"
          "<meta name='viewport' content='width=device-width, initial-scale=1'>"
          "<title>Stickrail: level funnel</title><style>"
          "body{font-family:'DejaVu Sans',system-ui,sans-serif;color:#1d2433;background:#f4f6fa;margin:0}"
          "main{max-width:1000px;margin:0 auto;padding:28px 32px 48px}"
          "h1{font-size:30px;margin:0 0 4px}h2{font-size:20px;margin:0 0 4px}"
          ".sub{color:#5b6477;margin:0 0 20px}.note{color:#5b6477;font-size:14px;margin:0 0 12px}"
          "section{background:#fff;border-radius:10px;padding:20px 24px;margin:0 0 22px;"
          "box-shadow:0 1px 3px rgba(20,30,60,.12)}"
          ".totals{display:flex;gap:14px;margin:0 0 22px}.totals "
          "div{flex:1;background:#fff;border-radius:10px;"
          "padding:14px 18px;box-shadow:0 1px 3px rgba(20,30,60,.12)}.totals b{display:block;font-size:26px}"
          "svg{width:100%;height:auto;display:block}.grid{stroke:#e3e7ef}.axis{stroke:#8a93a6}"
          ".tick{font-size:13px;fill:#4a5366}.value{font-size:12px;fill:#1d2433}"
          ".axis-title{font-size:14px;fill:#1d2433;font-weight:bold}"
          ".legend span{display:inline-block;width:14px;height:14px;border-radius:3px;margin:0 6px 0 16px;"
          "vertical-align:-2px}"
          "table{border-collapse:collapse;width:100%;margin-top:14px;font-size:14px}"
          "th,td{padding:6px 10px;border-bottom:1px solid "
          "#e3e7ef;text-align:right}th:first-child,td:first-child"
          "{text-align:left}th{color:#5b6477;font-weight:600}"
          "</style></head><body><main>\n";
  page << "<h1>Stickrail: where players stop</h1><p class='sub'>" << Escape(generated) << "</p>\n";
  // This total includes retries, while a level's `started` counts a session once, so it can be
  // higher than the sum of that column.
  std::int64_t starts = 0;
  for (const auto& day : figures.days) starts += day.starts;
  page << "<div class='totals'><div><b>" << figures.sessions << "</b>sessions</div><div><b>" << figures.events
       << "</b>events</div><div><b>" << figures.levels.size() << "</b>levels played</div><div><b>" << starts
       << "</b>level starts</div></div>\n";

  page << "<section><h2>Sessions per level</h2><p class='note'>A session is one run of the game; it counts "
          "once "
          "per level however often it started or won it.</p><p class='legend'><span style='background:"
       << kStartedColour << "'></span>started the level<span style='background:" << kCompletedColour
       << "'></span>completed it</p>" << LevelsChart(figures) << "</section>\n";

  page << "<section><h2>Where they stop</h2><p class='note'>Of the sessions that started a level, the share "
          "that did not complete it.</p>"
       << StoppedChart(figures)
       << "<table><tr><th>Level</th><th>Started</th><th>Completed</th><th>Stopped "
          "there</th><th>Share</th></tr>";
  for (const auto& level : figures.levels)
    page << "<tr><td>Level " << level.level << "</td><td>" << level.started << "</td><td>" << level.completed
         << "</td><td>" << level.stopped << "</td><td>" << Percent(level.StoppedShare()) << "</td></tr>";
  page << "</table></section>\n";

  page << "<section><h2>Level starts per day</h2><p class='note'>Every start of a level, retries "
          "included.</p>"
       << DaysChart(figures) << "<table><tr><th>Day (UTC)</th><th>Level starts</th></tr>";
  for (const auto& day : figures.days)
    page << "<tr><td>" << Escape(day.date) << "</td><td>" << day.starts << "</td></tr>";
  page << "</table></section>\n";
  // The CSV functions only return text, so whoever saves it has to use these two names for the
  // sentence to hold.
  page << "<p class='note'>The same figures: funnel.csv and starts_per_day.csv beside this page.</p>"
          "</main></body></html>\n";
  return page.str();
}

// The share is a fraction with four decimals, not a percentage: 1 of 8 is written as 0.1250.
// Without levels only the heading is returned.
std::string FunnelPage::LevelsCsv(const FunnelFigures& figures) {
  std::string csv = "level,started,completed,stopped,stopped_share\n";
  for (const auto& level : figures.levels)
    csv += std::to_string(level.level) + "," + std::to_string(level.started) + "," +
           std::to_string(level.completed) + "," + std::to_string(level.stopped) + "," +
           Number(level.StoppedShare(), 4) + "\n";
  return csv;
}

// Days that were filled in with 0 starts get their row like the others. The date is written as it
// stands, without quotes.
std::string FunnelPage::DaysCsv(const FunnelFigures& figures) {
  std::string csv = "day,starts\n";
  for (const auto& day : figures.days) csv += day.date + "," + std::to_string(day.starts) + "\n";
  return csv;
}

}  // namespace collector
