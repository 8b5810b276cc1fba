// The level files' JSON layout: flat lists on one line, objects of flat members on one line while they fit
// in 120 columns, everything else one member a line; ASCII only, with JSON's escapes.
#include "game/levels/readable_json.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Ordered = nlohmann::ordered_json;
using sr::ReadableJson;

TEST(ReadableJson, KeepsFlatValuesOnOneLineWhileTheyFit) {
  const std::string fits(110, 'x'), over(111, 'x');  // {"a": "..."} is 119 and 120 characters
  const struct {
    Ordered value;
    const char* text;
  } cases[] = {
      {Ordered::parse(R"({"b": 2, "a": [1.0, -0.5, "x", true, null]})"),
       "{\"b\": 2, \"a\": [1.0, -0.5, \"x\", true, null]}\n"},
      {Ordered{{"a", fits}}, nullptr},
      {Ordered{{"a", over}}, nullptr},
      {Ordered::parse(R"({"e": [{"a": 1}, {"b": [1, 2]}], "f": {}, "g": []})"),
       "{\n  \"e\": [\n    {\"a\": 1},\n    {\"b\": [1, 2]}\n  ],\n  \"f\": {},\n  \"g\": []\n}\n"},
  };
  EXPECT_EQ(ReadableJson::Write(cases[0].value), cases[0].text);
  EXPECT_EQ(ReadableJson::Write(cases[1].value), "{\"a\": \"" + fits + "\"}\n");
  EXPECT_EQ(ReadableJson::Write(cases[2].value), "{\n  \"a\": \"" + over + "\"\n}\n");
  EXPECT_EQ(ReadableJson::Write(cases[3].value), cases[3].text);
  // A long list of plain values stays on one line however long it is.
  EXPECT_EQ(ReadableJson::Write(Ordered(std::vector<int>(100, 7))).find('\n'),
            ReadableJson::Write(Ordered(std::vector<int>(100, 7))).size() - 1);
}

TEST(ReadableJson, EscapesEverythingButPrintableAscii) {
  const struct {
    const char* text;
    const char* json;
  } cases[] = {
      {"say \"hi\"\\", R"("say \"hi\"\\")"},
      {"tab\tline\nreturn\r\b\f", R"("tab\tline\nreturn\r\b\f")"},
      {"\x01\x1f\x7f", R"("\u0001\u001f\u007f")"},
      {"caf\xc3\xa9", R"("caf\u00e9")"},
      {"\xe2\x98\x85", R"("\u2605")"},
      {"\xef\xbf\xbf", R"("\uffff")"},  // the last of the first plane, and the first beyond it
      {"\xf0\x90\x80\x80", R"("\ud800\udc00")"},
      {"\xf0\x9f\x98\x80", R"("\ud83d\ude00")"},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadableJson::OneLine(Ordered(c.text)), c.json) << c.json;
}

}  // namespace
