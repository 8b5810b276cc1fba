#pragma once
#include <nlohmann/json.hpp>
#include <string>

namespace sr {

// JSON as the level files are laid out for designers to read and diff: two-space indents, a list of plain
// values (a vector, a colour, a list of paths) always on one line, and an object or list of such values on
// one line while it stays within kLineWidth. Members keep their order; text is ASCII (anything else is
// escaped), numbers are written by DecimalNumber.
class ReadableJson {
 public:
  static std::string Write(const nlohmann::ordered_json& value);
  // The value on one line, as a message quotes it: {"a": 1, "b": [2, 3]}.
  static std::string OneLine(const nlohmann::ordered_json& value);
  static std::string OneLine(const nlohmann::json& value);

  static constexpr size_t kLineWidth = 120;
};

}  // namespace sr
