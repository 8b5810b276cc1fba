/*
 * Splits marked-up text into coloured runs with one left-to-right scan and a stack of colours. An
 * opening tag pushes a colour, a closing tag pops one, and the text between tags becomes a run in
 * the colour on top. Runs hold offsets into the input rather than copies, so they only make sense
 * beside the same string. StripColourTags joins the same runs, so both functions agree on what
 * counts as a tag.
 */
#include "render/text_markup.h"

#include <array>
#include <cctype>
#include <glm/vec3.hpp>
#include <optional>
#include <utility>

namespace sr {

namespace {

constexpr std::string_view kOpen = "<color=";
constexpr std::string_view kClose = "</color>";

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // The casts matter for UTF-8 text: tolower is undefined for negative char values.
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

std::optional<glm::vec4> ParseColour(std::string_view value) {
  // Quotes are dropped only as a matching pair.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
    value = value.substr(1, value.size() - 2);
  if (!value.empty() && value.front() == '#') {
    const std::string_view hex = value.substr(1);
    if (hex.size() != 6 && hex.size() != 8) return std::nullopt;
    // Alpha starts at 1, so six digits give an opaque colour and eight overwrite it.
    glm::vec4 colour(1.0f);
    for (std::size_t c = 0; c * 2 < hex.size(); ++c) {
      int byte = 0;
      for (const char digit : hex.substr(c * 2, 2)) {
        if (!std::isxdigit(static_cast<unsigned char>(digit))) return std::nullopt;
        // Each digit shifts the previous one up by 16: "37" becomes 3 * 16 + 7 = 55, stored as
        // about 0.216.
        byte = byte * 16 + (std::isdigit(static_cast<unsigned char>(digit))
                                ? digit - '0'
                                : std::tolower(static_cast<unsigned char>(digit)) - 'a' + 10);
      }
      colour[static_cast<glm::length_t>(c)] = static_cast<float>(byte) / 255.0f;
    }
    return colour;
  }
  static constexpr std::array<std::pair<std::string_view, glm::vec4>, 15> kNames = {{
      {"white", {1.0f, 1.0f, 1.0f, 1.0f}},
      {"black", {0.0f, 0.0f, 0.0f, 1.0f}},
      {"red", {1.0f, 0.0f, 0.0f, 1.0f}},
      {"green", {0.0f, 0.5f, 0.0f, 1.0f}},
      {"lime", {0.0f, 1.0f, 0.0f, 1.0f}},
      {"blue", {0.0f, 0.0f, 1.0f, 1.0f}},
      {"yellow", {1.0f, 0.92f, 0.016f, 1.0f}},
      {"orange", {1.0f, 0.65f, 0.0f, 1.0f}},
      {"cyan", {0.0f, 1.0f, 1.0f, 1.0f}},
      {"magenta", {1.0f, 0.0f, 1.0f, 1.0f}},
      {"purple", {0.5f, 0.0f, 0.5f, 1.0f}},
      {"grey", {0.5f, 0.5f, 0.5f, 1.0f}},
      {"gray", {0.5f, 0.5f, 0.5f, 1.0f}},
      {"brown", {0.65f, 0.16f, 0.16f, 1.0f}},
      {"silver", {0.75f, 0.75f, 0.75f, 1.0f}},
  }};
  for (const auto& [name, colour] : kNames)
    if (EqualsIgnoringCase(value, name)) return colour;
  return std::nullopt;
}

}  // namespace

std::vector<TextRun> ParseColourTags(std::string_view text, const glm::vec4& baseColour) {
  std::vector<TextRun> runs;
  std::vector<glm::vec4> stack{baseColour};
  std::size_t runStart = 0;
  // Empty stretches, such as between two adjacent tags, produce no run. It reads the top of the
  // stack, so it must be called before a push or pop.
  const auto closeRun = [&](std::size_t end) {
    if (end > runStart) runs.push_back({runStart, end, stack.back()});
  };

  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] != '<') {
      ++i;
      continue;
    }
    const std::string_view rest = text.substr(i);
    if (rest.size() >= kClose.size() && EqualsIgnoringCase(rest.substr(0, kClose.size()), kClose)) {
      closeRun(i);
      // The base colour is never popped, so a surplus closing tag is hidden but changes nothing.
      if (stack.size() > 1) stack.pop_back();
      i += kClose.size();
      runStart = i;
      continue;
    }
    if (rest.size() > kOpen.size() && EqualsIgnoringCase(rest.substr(0, kOpen.size()), kOpen)) {
      const std::size_t close = rest.find('>');
      const std::size_t nextOpen = rest.find('<', 1);
      // A second '<' before the '>' means the tag was never finished, so it stays as text. With no
      // later '<', nextOpen is npos and the test passes.
      if (close != std::string_view::npos && close < nextOpen) {
        closeRun(i);
        // An unknown colour still counts as a tag: it is hidden and keeps the current colour.
        const std::string_view value = rest.substr(kOpen.size(), close - kOpen.size());
        const std::optional<glm::vec4> colour = ParseColour(value);
        // Alpha is scaled by the base alpha, so tagged words fade along with the rest. An unknown
        // colour pushes a copy of the current one so that its closing tag has an entry to pop.
        stack.push_back(colour ? glm::vec4(glm::vec3(*colour), colour->a * baseColour.a) : stack.back());
        i += close + 1;
        runStart = i;
        continue;
      }
    }
    ++i;
  }
  closeRun(text.size());
  return runs;
}

std::string StripColourTags(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // The colour passed here has no effect, as only the offsets are used.
  for (const TextRun& run : ParseColourTags(text, glm::vec4(1.0f)))
    out.append(text.substr(run.begin, run.end - run.begin));
  return out;
}

}  // namespace sr
