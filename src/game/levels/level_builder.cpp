/*
 * Turns a directory of layout files into scene files and the list that names them. MakeLevels
 * reads each layout through LayoutReader and hands it to Build, which checks it, lays out the
 * scene and returns its text. Texts are held in memory until the whole directory has passed, so a
 * refused layout leaves the assets untouched. From the first write on, a failure stops the run
 * with the earlier files already replaced.
 */
#include "game/levels/level_builder.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <glm/vec3.hpp>

#include "game/levels/layout_reader.h"
#include "game/levels/level_rules.h"
#include "game/levels/level_scene.h"
#include "game/levels/readable_json.h"
#include "platform/io/file_reader.h"
#include "platform/io/load_limits.h"
#include "platform/scene/field_codecs.h"
#include "platform/splines/rail_spline.h"

namespace sr {

namespace fs = std::filesystem;

namespace {

// The level number of a file named levelN.json (N from 1, no leading zero), or 0.
int LevelNumber(const std::string& name) {
  const std::string head = "level", tail = ".json";
  // The size test leaves at least one character between head and tail, so reading
  // name[head.size()] below is in range. Refusing a leading 0 keeps level01.json from claiming the
  // same number as level1.json.
  if (name.size() <= head.size() + tail.size() || name.compare(0, head.size(), head) != 0 ||
      name.compare(name.size() - tail.size(), tail.size(), tail) != 0 || name[head.size()] == '0')
    return 0;
  const char* first = name.data() + head.size();
  const char* last = name.data() + name.size() - tail.size();
  int number = 0;
  const auto [end, error] = std::from_chars(first, last, number);
  // Parsing stops at the first character that is no digit, so level12x.json leaves `end` short of
  // `last` and gives 0; a number too large for an int sets `error` and gives 0 too.
  return error == std::errc() && end == last ? number : 0;
}

// The missing numbers of 1..most, a few of them named.
std::string Missing(const std::vector<int>& numbers, int most) {
  // `numbers` must be sorted for the binary search. Counting goes on past kNamed: with only 1 and
  // 14 present, twelve are missing, level2 to level11 are named and " and 2 more" follows.
  constexpr int kNamed = 10;
  std::string text;
  int count = 0;
  for (int n = 1; n <= most; ++n) {
    if (std::binary_search(numbers.begin(), numbers.end(), n)) continue;
    if (count++ < kNamed)
      text += (text.empty() ? "" : ", ") + std::string("level") + std::to_string(n) + ".json";
  }
  if (count > kNamed) text += " and " + std::to_string(count - kNamed) + " more";
  return text;
}

// Written beside and renamed over, so that a failed write leaves the file as it was.
Status WriteFile(const fs::path& path, const std::string& text) {
  const fs::path part = path.string() + ".part";
  std::ofstream out(part, std::ios::binary | std::ios::trunc);
  out << text;
  // Closing flushes what is still buffered, so a full disk shows in the stream's state before the
  // rename.
  out.close();
  std::error_code ec;
  if (!out) {
    // Taken before the removal, which may change errno.
    const std::string why = std::strerror(errno);
    fs::remove(part, ec);
    return Status::Error(path.string() + " cannot be written: " + why);
  }
  fs::rename(part, path, ec);
  if (ec) {
    fs::remove(part, ec);
    return Status::Error(path.string() + " cannot be written: " + ec.message());
  }
  return Status::Ok();
}

}  // namespace

LevelBuilder::Built LevelBuilder::Build(const Layout& layout, const std::string& file) {
  Built built;
  built.problems = LevelRules::Check(layout, file);
  if (!built.problems.empty()) return built;
  const LevelScene scene(layout);
  // The rails as the game's loader takes them: it reads the points as floats and refuses what its limits do
  // (the numbers' limits bound each point, not a zigzag's length).
  for (int r = 0; r < static_cast<int>(layout.rails.size()); ++r) {
    std::vector<glm::vec3> points(scene.Points(r).begin(), scene.Points(r).end());
    FieldContext ctx;
    ctx.file = file;
    ctx.entity = std::string("rails/") + Layout::kRailNames[static_cast<size_t>(r)];
    // Caught rail by rail, so one refused rail does not hide the problems of the next.
    try {
      RailSpline::CheckPoints(points, ctx);
    } catch (const LoadError& e) {
      built.problems.push_back(e.what());
    }
  }
  if (built.problems.empty()) built.scene = ReadableJson::Write(scene.Scene());
  return built;
}

LevelBuilder::Made LevelBuilder::MakeLevels(const fs::path& layouts, const fs::path& assets) {
  Made made;
  const auto refuse = [&](std::string problem, int status) {
    // The higher status wins whatever the order: a misnamed layout (1) and an unreadable one (2)
    // give 2.
    made.problems.push_back(std::move(problem));
    made.status = std::max(made.status, status);
  };
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(layouts, ec), end; !ec && it != end; it.increment(ec))
    names.push_back(it->path().filename().string());
  if (ec) {
    refuse(layouts.string() + ": cannot list the layouts: " + ec.message(), 2);
    return made;
  }
  // Directory order is unspecified; sorting gives the problems a stable order. It is text order,
  // level10.json before level2.json, so the scenes are sorted again by number below.
  std::sort(names.begin(), names.end());

  std::vector<std::pair<int, std::string>> scenes;  // number, text
  for (const std::string& name : names) {
    if (name.size() < 5 || name.compare(name.size() - 5, 5, ".json") != 0) continue;
    const fs::path path = layouts / name;
    const int number = LevelNumber(name);
    if (!number) {
      refuse(path.string() + ": a layout is named levelN.json, N being its level number", 1);
      continue;
    }
    const Result<std::string> text = FileReader::Read(path, load_limits::kMaxAssetFileBytes);
    if (!text) {
      refuse(FileReader::Describe(path, text.GetStatus()), 2);
      continue;
    }
    LayoutReader::Reading reading = LayoutReader::Read(text.Value(), path.string(), number);
    for (std::string& problem : reading.problems) refuse(std::move(problem), 1);
    if (!reading.layout) continue;
    Built built = Build(*reading.layout, path.string());
    for (std::string& problem : built.problems) refuse(std::move(problem), 1);
    // Moving the strings out leaves the vector's size as it was, so empty() still tells whether
    // Build succeeded.
    if (built.problems.empty()) scenes.emplace_back(number, std::move(built.scene));
  }
  if (scenes.empty() && made.problems.empty())
    refuse(layouts.string() + ": no layouts (levelN.json) found", 1);
  if (!made.problems.empty()) return made;

  std::sort(scenes.begin(), scenes.end());
  std::vector<int> numbers;
  for (const auto& [number, text] : scenes) numbers.push_back(number);
  // `numbers` is not empty here, as a run without scenes has returned above. Levels 1, 2 and 4 end
  // in 4 but count 3, so level3.json is reported missing.
  if (numbers.back() != static_cast<int>(numbers.size())) {
    refuse(layouts.string() + ": the levels must be numbered 1 to " + std::to_string(numbers.back()) +
               " without holes; missing: " + Missing(numbers, numbers.back()),
           1);
    return made;
  }

  fs::create_directories(assets / "scenes", ec);
  if (ec) {
    refuse((assets / "scenes").string() + " cannot be made: " + ec.message(), 2);
    return made;
  }
  // The build list follows the layouts: the boot scene, then every level in order.
  nlohmann::ordered_json build = {{"scenes", {"scenes/boot.json"}}};
  for (const auto& [number, text] : scenes) {
    const std::string relative = "scenes/level" + std::to_string(number) + ".json";
    build["scenes"].push_back(relative);
    if (Status written = WriteFile(assets / relative, text); !written) {
      refuse(written.Message(), 2);
      return made;
    }
    made.written.push_back(relative);
  }
  // Written last, so a scene that fails to write leaves the previous build list in place.
  if (Status written = WriteFile(assets / "build.json", ReadableJson::Write(build)); !written) {
    refuse(written.Message(), 2);
    return made;
  }
  made.written.push_back("build.json");
  return made;
}

}  // namespace sr
