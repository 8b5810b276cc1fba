/*
 * Turns a JSON value into ASCII text, either on one line or laid out over indented lines. Line
 * renders a whole value recursively on one line. Lay starts from that form and keeps it where the
 * layout rules allow; otherwise it breaks the value open and calls itself for each member with a
 * deeper indent. Both forms share Quote for strings and keys and Line for scalars, so a value is
 * spelled the same way in either.
 */
#include "game/levels/readable_json.h"

#include <cmath>
#include <cstdio>

#include "game/levels/decimal_number.h"
#include "platform/core/assert.h"

namespace sr {

namespace {

using Ordered = nlohmann::ordered_json;

void AppendCodeUnit(std::string& out, unsigned unit) {
  char text[16];
  std::snprintf(text, sizeof text, "\\u%04x", unit);
  out += text;
}

// A JSON string with everything outside printable ASCII escaped (UTF-16 pairs beyond the first plane).
std::string Quote(const std::string& text) {
  std::string out = "\"";
  for (size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      ++i;
      switch (c) {
        case '"':
          out += "\\\"";
          break;
        case '\\':
          out += "\\\\";
          break;
        case '\n':
          out += "\\n";
          break;
        case '\r':
          out += "\\r";
          break;
        case '\t':
          out += "\\t";
          break;
        case '\b':
          out += "\\b";
          break;
        case '\f':
          out += "\\f";
          break;
        default:
          if (c < 0x20 || c == 0x7f)
            AppendCodeUnit(out, c);
          else
            out += static_cast<char>(c);
      }
      continue;
    }
    // nlohmann keeps strings valid UTF-8, so the lead byte says how many follow.
    const int extra = c >= 0xf0 ? 3 : c >= 0xe0 ? 2 : 1;
    unsigned code = c & (0x3fu >> extra);
    for (int k = 1; k <= extra && i + static_cast<size_t>(k) < text.size(); ++k)
      code = (code << 6) | (static_cast<unsigned char>(text[i + static_cast<size_t>(k)]) & 0x3fu);
    i += static_cast<size_t>(extra) + 1;
    if (code >= 0x10000) {
      // Splits the code point into a UTF-16 surrogate pair: 0x1f600 less 0x10000 is 0xf600, whose
      // upper bits 0x3d give d83d and whose lower ten bits 0x200 give de00.
      code -= 0x10000;
      AppendCodeUnit(out, 0xd800 + (code >> 10));
      AppendCodeUnit(out, 0xdc00 + (code & 0x3ff));
    } else {
      AppendCodeUnit(out, code);
    }
  }
  return out + "\"";
}

// A template because both nlohmann types come through here: ordered_json yields its members in
// insertion order, plain json sorted by key.
template <class J>
std::string Line(const J& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::object: {
      std::string out = "{";
      for (auto it = value.begin(); it != value.end(); ++it)
        out += (it == value.begin() ? "" : ", ") + Quote(it.key()) + ": " + Line(it.value());
      return out + "}";
    }
    case nlohmann::json::value_t::array: {
      std::string out = "[";
      for (size_t i = 0; i < value.size(); ++i) out += (i ? ", " : "") + Line(value[i]);
      return out + "]";
    }
    case nlohmann::json::value_t::string:
      return Quote(value.template get<std::string>());
    case nlohmann::json::value_t::number_float:
      // JSON has no spelling for NaN or infinity, so a float must be finite by the time it gets
      // here.
      SR_ASSERT(std::isfinite(value.template get<double>()), "the level builder checks its numbers first");
      return DecimalNumber::Json(value.template get<double>());
    default:  // null, booleans and whole numbers read the same in every writer
      return value.dump();
  }
}

bool IsScalar(const Ordered& value) { return !value.is_structured(); }

// Scalars and lists of scalars: what a one-line object may hold.
bool IsFlat(const Ordered& value) {
  if (IsScalar(value)) return true;
  if (!value.is_array()) return false;
  for (const Ordered& item : value)
    if (!IsScalar(item)) return false;
  return true;
}

// `value` starting after `prefixWidth` characters of a line indented by `indent`.
std::string Lay(const Ordered& value, const std::string& indent, size_t prefixWidth) {
  const std::string oneLine = Line(value);
  if (IsFlat(value)) return oneLine;
  bool flatMembers = true;
  for (const Ordered& member : value) flatMembers = flatMembers && IsFlat(member);
  // The extra 1 keeps room for a comma after the value. With an indent of 2 and a head of 5
  // characters, a one-line form of up to 112 still fits in 120.
  if (flatMembers && indent.size() + prefixWidth + oneLine.size() + 1 <= ReadableJson::kLineWidth)
    return oneLine;
  // Reached by an empty object whose indent and key already overrun the width; breaking it open
  // would only put a blank line between its braces.
  if (value.empty()) return oneLine;
  const std::string inner = indent + "  ";
  std::string out = value.is_object() ? "{\n" : "[\n";
  bool first = true;
  for (auto it = value.begin(); it != value.end(); ++it, first = false) {
    out += first ? "" : ",\n";
    if (value.is_object()) {
      const std::string head = Quote(it.key()) + ": ";
      out += inner + head + Lay(it.value(), inner, head.size());
    } else {
      out += inner + Lay(it.value(), inner, 0);
    }
  }
  return out + "\n" + indent + (value.is_object() ? "}" : "]");
}

}  // namespace

std::string ReadableJson::Write(const Ordered& value) { return Lay(value, "", 0) + "\n"; }

std::string ReadableJson::OneLine(const Ordered& value) { return Line(value); }

std::string ReadableJson::OneLine(const nlohmann::json& value) { return Line(value); }

}  // namespace sr
