#pragma once

#include <cstddef>
#include <glm/vec4.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace sr {

// A stretch of text between colour tags, as byte offsets into the marked-up string.
struct TextRun {
  std::size_t begin = 0;
  std::size_t end = 0;
  glm::vec4 colour{1.0f};
};

// The game's texts may colour words with <color=#RRGGBB>, <color=#RRGGBBAA> or <color=name> ... </color>
// (tags nest). Tags never reach the screen; text outside any tag gets `baseColour`. Anything that is not a
// well-formed colour tag stays as written.
std::vector<TextRun> ParseColourTags(std::string_view text, const glm::vec4& baseColour);
std::string StripColourTags(std::string_view text);

}  // namespace sr
