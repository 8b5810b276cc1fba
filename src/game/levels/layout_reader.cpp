/*
 * Turns the JSON text of a level file into a Layout, or into a list of everything found wrong with
 * it. Read parses the text, then goes through it section by section with a Collector: Fields
 * checks an object's member names and kinds, and only then do the small Read and Number helpers
 * take the values out. A faulty section is skipped while the others are still read, so one pass
 * reports problems from all of them. The layout is handed over only when the list of problems is
 * empty. Only shape and kinds are checked here, not ranges.
 */
#include "game/levels/layout_reader.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "game/levels/level_rules.h"
#include "game/levels/level_scene.h"
#include "game/levels/readable_json.h"
#include "platform/core/closest_name.h"
#include "platform/scene/asset_database.h"

namespace sr {

namespace {

using Json = nlohmann::json;

// What a member must be; objects and lists are looked into by the code that reads them.
enum class Kind { Number, Text, Bool, Rail, Delay, Theme, Rules, Any };

struct Field {
  const char* name;
  Kind kind;
  bool required = true;
};

// The texts allowed for a kind that is a fixed set of names, taken from the same arrays that the
// names are later looked up in. Other kinds have no such set and give an empty list.
std::vector<std::string> Choices(Kind kind) {
  switch (kind) {
    case Kind::Rail:
      return LevelRules::NameList(Layout::kRailNames);
    case Kind::Delay:
      return LevelRules::NameList(Layout::kDelayNames);
    case Kind::Theme:
      return LevelRules::NameList(LevelScene::kThemeNames);
    case Kind::Rules:
      return LevelRules::NameList(Layout::kRulesNames);
    default:
      return {};
  }
}

// Why a value is not of its kind, or empty.
std::string KindProblem(Kind kind, const Json& value) {
  switch (kind) {
    case Kind::Number:
      return value.is_number() ? "" : "must be a number";
    case Kind::Text:
      return value.is_string() ? "" : "must be a text";
    case Kind::Bool:
      return value.is_boolean() ? "" : "must be true or false";
    case Kind::Any:
      return "";
    // The kinds left over here are the ones with a fixed set of names.
    default: {
      const std::vector<std::string> choices = Choices(kind);
      // The string test must come first: get<std::string>() throws on any other type.
      const bool known =
          value.is_string() && std::count(choices.begin(), choices.end(), value.get<std::string>());
      return known ? "" : LevelRules::MustBeOneOf(choices);
    }
  }
}

// ', did you mean "X"?' for a misspelt name close to one of `names`, else nothing.
std::string DidYouMeanQuoted(const Json& value, const std::vector<std::string>& names) {
  const std::string closest = value.is_string() ? ClosestName(value.get<std::string>(), names) : "";
  return closest.empty() ? "" : ", did you mean \"" + closest + "\"?";
}

// Reads one file's members, collecting every problem with the file and the item it is about.
class Collector {
 public:
  // The list of problems is held by reference, so it must outlive the Collector.
  Collector(std::string file, std::vector<std::string>& problems)
      : file_(std::move(file)), problems_(problems) {}

  void Problem(const std::string& where, const std::string& message) {
    problems_.push_back(LevelRules::Problem(file_, where, message));
  }

  // Whether `value` is an object with the `known` members, each of its kind, and nothing else.
  bool Fields(const Json& value, const std::string& where, const std::vector<Field>& known) {
    std::vector<std::string> names;
    for (const Field& field : known) names.push_back(field.name);
    // Nothing further can be checked on a value that is not an object, so this is its only
    // message.
    if (!value.is_object()) {
      Problem(where, "must be an object with " + LevelRules::Listed(names));
      return false;
    }
    // The list is shared by the whole file, so success means that this call added nothing to it,
    // not that it is empty.
    const size_t before = problems_.size();
    for (auto it = value.begin(); it != value.end(); ++it)
      if (std::find(names.begin(), names.end(), it.key()) == names.end())
        Problem(where, "unknown field \"" + it.key() + "\"" + DidYouMeanQuoted(it.key(), names) +
                           " (known: " + LevelRules::Listed(names) + ")");
    for (const Field& field : known) {
      // Leaving out an optional member is fine, but one that is present must still be of its kind:
      // a null "speedBoost" is reported as not a number.
      if (!value.contains(field.name)) {
        if (field.required) Problem(where, std::string("missing field \"") + field.name + "\"");
        continue;
      }
      const Json& member = value[field.name];
      if (const std::string why = KindProblem(field.kind, member); !why.empty())
        Problem(where, std::string("\"") + field.name + "\" " + why + ", not " +
                           ReadableJson::OneLine(member) + DidYouMeanQuoted(member, Choices(field.kind)));
    }
    return problems_.size() == before;
  }

  // The objects of the list `value` that pass Fields, each made by `read`; a missing optional list is
  // empty (null counts as missing).
  template <class T, class Read>
  std::vector<T> Items(const Json* value, const std::string& where, const std::vector<Field>& known,
                       Read read, bool required = true) {
    std::vector<T> items;
    // Members read as lists have kind Any, which lets null through Fields, so null is dealt with
    // here: "bumps": null is an empty list, while "hills": null is reported.
    if ((!value || value->is_null()) && !required) return items;
    if (!value || !value->is_array()) {
      Problem(where, "must be a list");
      return items;
    }
    // The index becomes part of the place in the message, as in "rivals[2]". A faulty entry is
    // left out and the rest are still checked; the shorter list does no harm, since any problem
    // withholds the layout.
    for (size_t i = 0; i < value->size(); ++i)
      if (Fields((*value)[i], where + "[" + std::to_string(i) + "]", known))
        items.push_back(read((*value)[i]));
    return items;
  }

 private:
  std::string file_;
  std::vector<std::string>& problems_;
};

// A null pointer stands for a missing member, so that Items can tell whether that matters.
const Json* Member(const Json& object, const char* key) {
  return object.is_object() && object.contains(key) ? &object[key] : nullptr;
}

// Only for a member that Fields has already required and found to be a number: the const
// operator[] does not handle a missing key.
double Number(const Json& object, const char* key) { return object[key].get<double>(); }

std::optional<double> OptionalNumber(const Json& object, const char* key) {
  if (!object.contains(key)) return std::nullopt;
  return object[key].get<double>();
}

template <class Names>
int IndexOf(const Names& names, const std::string& name) {
  // An unknown name would give names.size(), one past the last index; callers pass only names that
  // Fields has accepted.
  return static_cast<int>(std::find(names.begin(), names.end(), name) - names.begin());
}

int RailOf(const Json& item) { return IndexOf(Layout::kRailNames, item["rail"].get<std::string>()); }

Layout::Item ReadItem(const Json& j) { return {RailOf(j), Number(j, "z")}; }

Layout::Racer ReadRacer(const Json& j) { return {Number(j, "start"), Number(j, "limit"), Number(j, "step")}; }

// Must list what ReadItem reads, and kRacer below what ReadRacer reads, since neither checks its
// members itself.
const std::vector<Field> kOnRail = {{"rail", Kind::Rail}, {"z", Kind::Number}};
const std::vector<Field> kRacer = {{"start", Kind::Number}, {"limit", Kind::Number}, {"step", Kind::Number}};

// Takes the first list by value, so the shared constants stay unchanged when they are extended.
std::vector<Field> Concat(std::vector<Field> a, const std::vector<Field>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

}  // namespace

// Returns problems instead of throwing for text that does not parse: the LoadError is caught and
// becomes the single entry in the list.
LayoutReader::Reading LayoutReader::Read(const std::string& text, const std::string& file, int number) {
  Reading reading;
  Json doc;
  try {
    doc = AssetDatabase::Parse(text, file);
  } catch (const LoadError& e) {
    reading.problems.push_back(
        file + ": not valid JSON: " + (e.Where().empty() ? "" : "at " + e.Where() + ": ") + e.Message());
    return reading;
  }
  Collector in(file, reading.problems);
  // The sections marked Any are only checked for being there; each is looked into further down.
  // "about" may be given as a text but is not copied into the layout.
  const bool top = in.Fields(doc, "",
                             {{"about", Kind::Text, false},
                              {"theme", Kind::Theme, false},
                              {"rules", Kind::Rules, false},
                              {"ground", Kind::Any},
                              {"rails", Kind::Any},
                              {"finish", Kind::Number},
                              {"allowOneSidedWalls", Kind::Bool, false},
                              {"walls", Kind::Any},
                              {"nitros", Kind::Any},
                              {"boosters", Kind::Any},
                              {"teeters", Kind::Any},
                              {"player", Kind::Any},
                              {"rivals", Kind::Any}});
  // The lines below read required members without checking, so a fault at the top level ends the
  // reading here, before any section is looked into.
  if (!top) return reading;

  Layout layout;
  layout.number = number;
  // The layout's own default serves as the fallback, so a file without a theme keeps "day".
  layout.theme = doc.value("theme", layout.theme);
  // A file that leaves out "rules" counts as "held".
  layout.draft = doc.value("rules", "held") == std::string("draft");
  layout.finish = Number(doc, "finish");
  layout.allowOneSidedWalls = doc.value("allowOneSidedWalls", false);

  const Json& ground = doc["ground"];
  // When this fails, spacing, hills and bumps keep their defaults and reading goes on, to find the
  // problems of the later sections too.
  if (in.Fields(ground, "ground",
                {{"spacing", Kind::Number, false}, {"hills", Kind::Any}, {"bumps", Kind::Any, false}})) {
    layout.spacing = ground.value("spacing", layout.spacing);
    layout.hills = in.Items<Layout::Hill>(
        Member(ground, "hills"), "ground/hills",
        {{"amplitude", Kind::Number}, {"wavelength", Kind::Number}, {"phase", Kind::Number}},
        [](const Json& j) {
          return Layout::Hill{Number(j, "amplitude"), Number(j, "wavelength"), Number(j, "phase")};
        });
    layout.bumps = in.Items<Layout::Bump>(
        Member(ground, "bumps"), "ground/bumps",
        {{"z", Kind::Number}, {"halfWidth", Kind::Number}, {"height", Kind::Number}},
        [](const Json& j) {
          return Layout::Bump{Number(j, "z"), Number(j, "halfWidth"), Number(j, "height")};
        },
        false);
  }

  const Json& rails = doc["rails"];
  // All three rails must be present, even one without gaps.
  if (in.Fields(rails, "rails", {{"Left", Kind::Any}, {"Middle", Kind::Any}, {"Right", Kind::Any}})) {
    // The index in kRailNames is also the rail's index in the layout, the same number that RailOf
    // gives an item.
    for (size_t r = 0; r < Layout::kRailNames.size(); ++r) {
      const std::string where = std::string("rails/") + Layout::kRailNames[r];
      const Json& rail = rails[Layout::kRailNames[r]];
      // Only this rail is skipped; the others are still checked.
      if (!in.Fields(rail, where, {{"end", Kind::Number}, {"gaps", Kind::Any, false}})) continue;
      layout.rails[r].end = Number(rail, "end");
      layout.rails[r].gaps = in.Items<Layout::Gap>(
          Member(rail, "gaps"), where + "/gaps", {{"z", Kind::Number}, {"length", Kind::Number}},
          [](const Json& j) {
            return Layout::Gap{Number(j, "z"), Number(j, "length")};
          },
          false);
    }
  }

  layout.walls = in.Items<Layout::Item>(Member(doc, "walls"), "walls", kOnRail, ReadItem);
  layout.nitros = in.Items<Layout::Item>(Member(doc, "nitros"), "nitros", kOnRail, ReadItem);
  // Extends the fields common to everything on a rail. An absent speedBoost stays unset instead of
  // becoming 0, so that the two can be told apart.
  layout.boosters = in.Items<Layout::Booster>(
      Member(doc, "boosters"), "boosters",
      Concat(kOnRail, {{"length", Kind::Number}, {"speedBoost", Kind::Number, false}}), [](const Json& j) {
        return Layout::Booster{RailOf(j), Number(j, "z"), Number(j, "length"),
                               OptionalNumber(j, "speedBoost")};
      });
  layout.teeters = in.Items<Layout::Item>(Member(doc, "teeters"), "teeters", kOnRail, ReadItem);
  if (in.Fields(doc["player"], "player", kRacer)) layout.player = ReadRacer(doc["player"]);
  // A rival's speeds stand directly in its own object, beside "rail" and "z", and not in a nested
  // one as the player's do. That is why kRacer is joined to its fields and ReadRacer gets the same
  // object.
  layout.rivals = in.Items<Layout::Rival>(
      Member(doc, "rivals"), "rivals",
      Concat(Concat(kOnRail, {{"delay", Kind::Delay},
                              {"delayTime", Kind::Number, false},
                              {"zone", Kind::Number, false},
                              {"reaction", Kind::Number, false}}),
             kRacer),
      [](const Json& j) {
        // The cast relies on kDelayNames having the order of the Delay enum: "DelayByTrigger" is
        // at index 2 and becomes the third enumerator. A change to one must be made in the other.
        return Layout::Rival{
            RailOf(j),
            Number(j, "z"),
            ReadRacer(j),
            static_cast<Layout::Delay>(IndexOf(Layout::kDelayNames, j["delay"].get<std::string>())),
            OptionalNumber(j, "delayTime"),
            OptionalNumber(j, "zone"),
            OptionalNumber(j, "reaction")};
      });
  // Up to here the layout may be partly filled, so a single problem anywhere leaves reading.layout
  // unset.
  if (reading.problems.empty()) reading.layout = std::move(layout);
  return reading;
}

}  // namespace sr
