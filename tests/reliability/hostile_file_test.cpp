// Hostile files through the real binary: nesting that would exhaust the stack, sizes that would exhaust
// memory, and directories, FIFOs and devices where a file belongs. Every case must end within its
// deadline and without a signal: exit 2 naming the file for a file the game loads, or, for the
// preference file, the move-aside warning and a normal run. Never exit 0 with a false success line.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "support/game_process.h"
#include "support/text_file.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Far beyond any case's run, also under the sanitizers (the 50,000 entities take ~50 s there), and far
// below the test's own timeout, so a hang is reported as one.
constexpr int kDeadlineSeconds = 180;

using Outcome = sr::test::GameOutcome;

Outcome RunGame(const std::vector<std::string>& args) {
  return sr::test::RunGame(args, {.prefix = {}, .deadlineSeconds = kDeadlineSeconds});
}

// In a window: the GL driver's allocations kept to the end under the sanitizers are not what these tests
// are about (see gl_driver_leaks.cpp).
Outcome RunWindowedGame(const std::vector<std::string>& args) {
  return sr::test::RunGame(
      args, {.prefix = {"/usr/bin/env", "LSAN_OPTIONS=detect_leaks=0"}, .deadlineSeconds = kDeadlineSeconds});
}

using sr::test::ReadText;
using sr::test::WriteText;

void EditJson(const fs::path& file, const std::function<void(Json&)>& edit) {
  Json j = Json::parse(ReadText(file));
  edit(j);
  WriteText(file, j.dump(1));
}

// `depth` arrays one inside the other, written out without building them.
std::string NestedArrays(int depth) {
  return std::string(static_cast<size_t>(depth), '[') + std::string(static_cast<size_t>(depth), ']');
}

// A copy of the project's assets and an empty data folder, removed afterwards.
class Workspace {
 public:
  explicit Workspace(const std::string& name) {
    root_ = fs::temp_directory_path() / ("stickrail-hostile-" + name + "-" + std::to_string(getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "data");
    fs::copy(fs::path(STICKRAIL_SOURCE_DIR) / "assets", Assets(), fs::copy_options::recursive);
  }
  ~Workspace() {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  fs::path Root() const { return root_; }
  fs::path Assets() const { return root_ / "assets"; }
  fs::path Data() const { return root_ / "data"; }
  std::vector<std::string> Args(std::vector<std::string> more = {"--headless", "--scene", "1", "--seconds",
                                                                 "1"}) const {
    more.insert(more.end(), {"--assets", Assets().string(), "--data-dir", Data().string()});
    return more;
  }

 private:
  fs::path root_;
};

void ExpectCleanEnd(const Outcome& r) {
  EXPECT_FALSE(r.timedOut) << "still running after " << kDeadlineSeconds << " s\n"
                           << r.Output().substr(0, 2000);
  EXPECT_FALSE(r.signalled) << r.Output().substr(0, 2000);
}

void ExpectLoadError(const Outcome& r, const std::vector<std::string>& named) {
  ExpectCleanEnd(r);
  EXPECT_EQ(r.status, 2) << r.Output().substr(0, 2000);
  for (const auto& text : named)
    EXPECT_NE(r.Output().find(text), std::string::npos) << text << "\n" << r.Output().substr(0, 2000);
  EXPECT_EQ(r.Output().find(" won after "), std::string::npos) << r.Output().substr(0, 2000);
}

struct FileCase {
  const char* name;
  std::function<void(const Workspace&)> prepare;
  std::vector<std::string> named;      // what the message must mention: the file, then the place
  std::vector<std::string> args = {};  // empty: a one-second headless run of level 1
};

void PrintTo(const FileCase& c, std::ostream* os) { *os << c.name; }

class HostileFileTest : public ::testing::TestWithParam<FileCase> {};

TEST_P(HostileFileTest, ExitsTwoNamingTheFile) {
  const FileCase& c = GetParam();
  Workspace w(c.name);
  c.prepare(w);
  ExpectLoadError(RunGame(c.args.empty() ? w.Args() : w.Args(c.args)), c.named);
}

std::string NestedChildren(int depth) {
  std::string text = R"({"entities": [)";
  for (int i = 0; i < depth; ++i) text += R"({"name": "E", "children": [)";
  for (int i = 0; i < depth; ++i) text += "]}";
  return text + "]}";
}

INSTANTIATE_TEST_SUITE_P(
    Nesting, HostileFileTest,
    ::testing::Values(
        FileCase{
            "scene_children",
            [](const Workspace& w) { WriteText(w.Assets() / "scenes/level1.json", NestedChildren(10000)); },
            {"scenes/level1.json", "/entities/0/children/0/children/0/", "nested deeper than 64 levels"}},
        FileCase{
            "prefab_arrays",
            [](const Workspace& w) { WriteText(w.Assets() / "prefabs/player.json", NestedArrays(100000)); },
            {"prefabs/player.json", "nested deeper than 64 levels"}},
        FileCase{"reference_value",
                 [](const Workspace& w) {
                   std::string text = ReadText(w.Assets() / "prefabs/player.json");
                   const std::string from = R"("trolleyRigidbody": "Trolley")";
                   text.replace(text.find(from), from.size(),
                                R"("trolleyRigidbody": {"entity": )" + NestedArrays(100000) + "}");
                   WriteText(w.Assets() / "prefabs/player.json", text);
                 },
                 {"prefabs/player.json", "/trolleyRigidbody/entity/0/0/", "nested deeper than 64 levels"}},
        FileCase{"reference_shallow",
                 [](const Workspace& w) {
                   EditJson(w.Assets() / "prefabs/player.json", [](Json& j) {
                     j["components"][3]["trolleyRigidbody"] = {{"entity", Json::array({"Trolley"})}};
                   });
                 },
                 {"prefabs/player.json", "/components/3/trolleyRigidbody/entity", "expected a name"}},
        // Each file within the JSON limit, together deeper than the entity limit: a chain of 20 entities
        // in the scene holding a prefab that holds another 20.
        FileCase{"entities_through_prefab",
                 [](const Workspace& w) {
                   Json chain = {{"name", "Deep"}};
                   for (int i = 0; i < 19; ++i)
                     chain = {{"name", "Deep"}, {"children", Json::array({chain})}};
                   WriteText(w.Assets() / "prefabs/deep.json", chain.dump());
                   Json holder = {{"prefab", "deep"}};
                   for (int i = 0; i < 20; ++i)
                     holder = {{"name", "Holder"}, {"children", Json::array({holder})}};
                   EditJson(w.Assets() / "scenes/level1.json",
                            [&](Json& j) { j["entities"].push_back(holder); });
                 },
                 {"prefabs/deep.json", "entities nest deeper than 32 levels"}},
        FileCase{"animator_arrays",
                 [](const Workspace& w) {
                   WriteText(w.Assets() / "animators/player_stickman.json", NestedArrays(100000));
                 },
                 {"animators/player_stickman.json", "nested deeper than 64 levels"}}),
    [](const ::testing::TestParamInfo<FileCase>& info) { return std::string(info.param.name); });

// A prefab holding one text of 4,000,000 characters, instanced `count` times in `holder`, a file of entities
// (a scene) or a prefab every level instances.
void AddBigTextInstances(const Workspace& w, int count, const std::string& holder = "scenes/level1.json") {
  WriteText(w.Assets() / "prefabs/big_text.json",
            Json({{"name", "BigText"},
                  {"components",
                   {{{"type", "RectTransform"}}, {{"type", "Text"}, {"text", std::string(4000000, 'x')}}}}})
                .dump());
  EditJson(w.Assets() / holder, [&](Json& j) {
    Json& list = j.contains("entities") ? j["entities"] : j["children"];
    for (int i = 0; i < count; ++i) list.push_back({{"prefab", "big_text"}});
  });
}

// Sets a rail's points by the same walk the scene holds them in.
void SetRailPoints(const Workspace& w, const Json& points) {
  EditJson(w.Assets() / "scenes/level1.json", [&](Json& j) {
    for (auto& railSet : j["entities"])
      if (railSet.contains("children"))
        for (auto& rail : railSet["children"])
          if (rail.contains("components"))
            for (auto& component : rail["components"])
              if (component["type"] == "RailSpline") {
                component["points"] = points;
                return;
              }
  });
}

Json LineOfPoints(size_t count, float step) {
  Json points = Json::array();
  for (size_t i = 0; i < count; ++i) points.push_back({0, 0, step * static_cast<float>(i)});
  return points;
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, HostileFileTest,
    ::testing::Values(
        FileCase{"max_particles",
                 [](const Workspace& w) {
                   EditJson(w.Assets() / "particles/confetti.json",
                            [](Json& j) { j["maxParticles"] = 2000000000; });
                 },
                 {"particles/confetti.json", "/maxParticles", "expected a value from 0 to 10000"}},
        FileCase{"negative_burst",
                 [](const Workspace& w) {
                   EditJson(w.Assets() / "particles/warp.json", [](Json& j) { j["burst"] = -1; });
                 },
                 {"particles/warp.json", "/burst"}},
        FileCase{"rail_far_point",
                 [](const Workspace& w) {
                   SetRailPoints(w, Json::array({{0, 0, 0}, {0, 0, 1e6}}));
                 },
                 {"scenes/level1.json", "/points/1/2", "expected a value from -10000 to 10000"}},
        FileCase{"rail_huge_point",
                 [](const Workspace& w) {
                   SetRailPoints(w, Json::array({{0, 0, 0}, {0, 0, 1e8}}));
                 },
                 {"scenes/level1.json", "/points/1/2"}},
        FileCase{"rail_many_points",
                 [](const Workspace& w) { SetRailPoints(w, LineOfPoints(5000, 1.0f)); },
                 {"scenes/level1.json", "/points", "at most 4096 control points"}},
        FileCase{"rail_too_long",
                 [](const Workspace& w) {
                   Json zigzag = Json::array();
                   for (int i = 0; i < 10; ++i) zigzag.push_back({0, 0, i % 2 ? 9000 : -9000});
                   SetRailPoints(w, zigzag);
                 },
                 {"scenes/level1.json", "/points", "more than the limit of 20000"}},
        FileCase{"long_array",
                 [](const Workspace& w) {
                   EditJson(w.Assets() / "animators/player_stickman.json", [](Json& j) {
                     for (int i = 0; i < 20000; ++i) j["bools"].push_back("b" + std::to_string(i));
                   });
                 },
                 {"animators/player_stickman.json", "/bools", "more than 10000 items"}},
        FileCase{"many_entities",
                 [](const Workspace& w) {
                   EditJson(w.Assets() / "scenes/level1.json", [](Json& j) {
                     for (int i = 0; i < 60000; ++i) j["entities"].push_back(Json::object());
                   });
                 },
                 {"scenes/level1.json", "more than 50000 entities in one load"}},
        FileCase{"large_file",
                 [](const Workspace& w) {
                   const std::string text = ReadText(w.Assets() / "scenes/level1.json");
                   WriteText(w.Assets() / "scenes/level1.json", text + std::string(5u << 20, ' '));
                 },
                 {"scenes/level1.json", "is larger than the limit of 4194304 bytes"}},
        // Each file within its limits, together 1.2 GB: a prefab of 4,000,000 characters of text instanced
        // 300 times.
        FileCase{"load_budget",
                 [](const Workspace& w) { AddBigTextInstances(w, 300); },
                 {"prefabs/big_text.json", "/components/1/text",
                  "bytes of text and array items in one load of scenes/level1.json"}},
        FileCase{"stage_count",
                 [](const Workspace& w) {
                   std::string text = ReadText(w.Assets() / "demos/stagebar.json");
                   const std::string from = R"("stageToWin": 10)";
                   text.replace(text.find(from), from.size(), R"("stageToWin": 2000000000)");
                   WriteText(w.Assets() / "demos/stagebar.json", text);
                 },
                 {"demos/stagebar.json", "/stageToWin", "expected a value from 0 to 1000"},
                 {"--headless", "--demo", "stagebar", "--seconds", "1"}}),
    [](const ::testing::TestParamInfo<FileCase>& info) { return std::string(info.param.name); });

// What can stand where a file belongs.
enum class Special { Directory, Fifo, DevZero, Sparse };

void MakeSpecial(const fs::path& at, Special kind) {
  fs::remove(at);
  switch (kind) {
    case Special::Directory:
      fs::create_directories(at / "inside");
      break;
    case Special::Fifo:
      ASSERT_EQ(mkfifo(at.c_str(), 0644), 0);
      break;
    case Special::DevZero:
      fs::create_symlink("/dev/zero", at);
      break;
    case Special::Sparse:
      // 1.5 GB that take no room on the disk: reading it whole would.
      WriteText(at, "");
      fs::resize_file(at, 1500u << 20);
      break;
  }
}

const char* SpecialName(Special kind) {
  switch (kind) {
    case Special::Directory:
      return "directory";
    case Special::Fifo:
      return "fifo";
    case Special::DevZero:
      return "dev_zero";
    case Special::Sparse:
      return "sparse";
  }
  return "?";
}

// Each file of a kind the game reads, with a directory, a FIFO or a device in its place.
using SpecialCase = std::tuple<const char*, Special>;  // under the assets, or "script" for an input script

class SpecialFileTest : public ::testing::TestWithParam<SpecialCase> {};

TEST_P(SpecialFileTest, IsRefusedWithoutReading) {
  const auto [file, kind] = GetParam();
  Workspace w(std::string(SpecialName(kind)) + "-" + std::to_string(std::hash<std::string>()(file)));
  std::vector<std::string> args = w.Args();
  fs::path target = w.Assets() / file;
  if (std::string(file) == "script") {
    target = w.Root() / "race.script";
    args.insert(args.end(), {"--script", target.string()});
  }
  MakeSpecial(target, kind);
  const std::string why = kind == Special::Directory ? "is a directory"
                          : kind == Special::Fifo    ? "is a FIFO"
                          : kind == Special::DevZero ? "is a device"
                                                     : "is larger than the limit";
  ExpectLoadError(RunGame(args), {target.string(), why});
}

INSTANTIATE_TEST_SUITE_P(InPlaceOfFiles, SpecialFileTest,
                         ::testing::Combine(::testing::Values("scenes/level1.json", "prefabs/player.json",
                                                              "animators/player_stickman.json",
                                                              "particles/confetti.json", "script"),
                                            ::testing::Values(Special::Directory, Special::Fifo,
                                                              Special::DevZero, Special::Sparse)),
                         [](const ::testing::TestParamInfo<SpecialCase>& info) {
                           std::string name = std::string(std::get<0>(info.param)) + "_" +
                                              SpecialName(std::get<1>(info.param));
                           for (char& ch : name)
                             if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

// The preference file is the player's, not the project's: whatever stands there goes aside and the game
// plays on from level 1, both for a race (headless, and in a window, which looks into the file for its
// size before the game starts) and for the developer command that stores a level.
TEST(HostilePrefsTest, SpecialFileMovesAsideAndTheGamePlays) {
  for (Special kind : {Special::Directory, Special::Fifo, Special::DevZero, Special::Sparse}) {
    SCOPED_TRACE(SpecialName(kind));
    Workspace w(std::string("prefs-") + SpecialName(kind));
    const fs::path prefs = w.Data() / "prefs.json";
    for (const bool windowed : {false, true}) {
      SCOPED_TRACE(windowed ? "windowed" : "headless");
      MakeSpecial(prefs, kind);
      Outcome race =
          windowed ? RunWindowedGame(w.Args({"--scene", "1", "--seconds", "0.5"})) : RunGame(w.Args());
      ExpectCleanEnd(race);
      EXPECT_EQ(race.status, 0) << race.Output().substr(0, 2000);
      EXPECT_NE(race.Output().find("prefs: " + prefs.string()), std::string::npos)
          << race.Output().substr(0, 2000);
      EXPECT_NE(race.Output().find("; moved to " + prefs.string() + ".corrupt-"), std::string::npos)
          << race.Output().substr(0, 2000);
      EXPECT_NE(race.Output().find(std::string("stickrail: scene 1 level 1 running after ") +
                                   (windowed ? "0.50 s" : "1.00 s")),
                std::string::npos)
          << race.Output().substr(0, 2000);
      for (const auto& aside : fs::directory_iterator(w.Data()))
        if (aside.path().string().find(".corrupt-") != std::string::npos) fs::remove_all(aside.path());
    }

    MakeSpecial(prefs, kind);
    Outcome store = RunGame(w.Args({"--set-level", "3"}));
    ExpectCleanEnd(store);
    EXPECT_EQ(store.status, 0) << store.Output();
    EXPECT_NE(store.Output().find("moved to"), std::string::npos) << store.Output();
    EXPECT_EQ(Json::parse(ReadText(prefs)).value("currentLevel", 0), 3);
  }
}

// A broken animator or particle definition fails every level that uses it in --validate, instead of
// racing with an error line per instance.
TEST(HostileDefinitionTest, ValidateFailsTheLevelsThatUseABrokenDefinition) {
  for (const char* file : {"animators/player_stickman.json", "particles/firework.json"}) {
    SCOPED_TRACE(file);
    Workspace w(std::string("validate-") + std::to_string(std::hash<std::string>()(file)));
    WriteText(w.Assets() / file, R"({"states": )");
    Outcome r = RunGame(w.Args({"--validate"}));
    ExpectCleanEnd(r);
    EXPECT_EQ(r.status, 1) << r.Output().substr(0, 2000);
    EXPECT_NE(r.Output().find(std::string("level 1: ")), std::string::npos) << r.Output().substr(0, 2000);
    EXPECT_NE(r.Output().find(file), std::string::npos) << r.Output().substr(0, 2000);
    EXPECT_EQ(r.Output().find(": ok"), std::string::npos) << r.Output().substr(0, 2000);
  }
}

// Names the files give for other files stay inside the asset folder: a scene of the build list, a demo's
// scene, a prefab, an animator, a particle effect that names a file outside is refused by its name, before
// anything is opened, so nothing of that file reaches the message. A broken prefab or scene stops the run
// (exit 2); a broken animator or particle effect fails --validate (exit 1).
TEST(HostileNameTest, ANameThatLeavesTheAssetFolderIsRefusedUnread) {
  struct Case {
    const char* name;
    const char* file;  // under the assets
    const char* from;
    std::string to;  // OUTSIDE stands for the absolute path of the file outside
    std::vector<std::string> args;
    int status;
    std::vector<std::string> named;
  };
  const std::vector<std::string> run = {"--headless", "--scene", "1", "--seconds", "1"};
  const std::vector<std::string> validate = {"--validate"};
  const Case cases[] = {
      {"build_list_absolute",
       "build.json",
       "\"scenes/level1.json\"",
       "\"OUTSIDE\"",
       run,
       2,
       {"build.json", "/scenes/1", "is not a name inside the asset folder"}},
      {"build_list_up",
       "build.json",
       "\"scenes/level1.json\"",
       "\"scenes/../../outside.json\"",
       run,
       2,
       {"build.json", "/scenes/1", "scene file \"scenes/../../outside.json\" is not a name inside"}},
      {"demo_scene",
       "demos/demos.json",
       "\"demos/pooler.json\"",
       "\"../outside.json\"",
       {"--headless", "--demo", "pooler", "--seconds", "1"},
       2,
       {"../outside.json", "is not a name inside the asset folder"}},
      {"prefab",
       "scenes/level1.json",
       "\"prefab\": \"player\"",
       "\"prefab\": \"../../outside\"",
       run,
       2,
       {"scenes/level1.json", "/prefab", "\"../../outside\" is not a name inside the asset folder"}},
      {"animator",
       "prefabs/player.json",
       "\"player_stickman\"",
       "\"../../outside\"",
       validate,
       1,
       {"level 1: ", "\"../../outside\" is not a name inside the asset folder"}},
      {"particle_effect",
       "prefabs/camera_rig.json",
       "\"confetti\"",
       "\"../../outside\"",
       validate,
       1,
       {"level 1: ", "\"../../outside\" is not a name inside the asset folder"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Workspace w(std::string("name-") + c.name);
    // Beside the asset folder, and named as the bad names reach it: a document that would echo a byte.
    const fs::path outside = w.Root() / "outside.json";
    WriteText(outside, "SECRET of the outside file");
    std::string to = c.to;
    if (const auto at = to.find("OUTSIDE"); at != std::string::npos) to.replace(at, 7, outside.string());
    std::string text = ReadText(w.Assets() / c.file);
    const auto at = text.find(c.from);
    ASSERT_NE(at, std::string::npos) << c.from;
    WriteText(w.Assets() / c.file, text.replace(at, std::strlen(c.from), to));

    const Outcome r = RunGame(w.Args(c.args));
    ExpectCleanEnd(r);
    EXPECT_EQ(r.status, c.status) << r.Output().substr(0, 2000);
    for (const auto& named : c.named)
      EXPECT_NE(r.Output().find(named), std::string::npos) << named << "\n" << r.Output().substr(0, 2000);
    EXPECT_EQ(r.Output().find("SECRET"), std::string::npos) << r.Output().substr(0, 2000);
    EXPECT_EQ(r.Output().find("last read"), std::string::npos) << r.Output().substr(0, 2000);
  }
}

// Checking the levels loads them as a race does: a level past the load budget fails, by name, instead of
// ending the check in bad_alloc.
TEST(HostileDefinitionTest, ValidateFailsALevelPastTheLoadBudget) {
  Workspace w("validate-budget");
  // In the camera rig, so that every level fails at its load and none is raced.
  AddBigTextInstances(w, 5000, "prefabs/camera_rig.json");
  Outcome r = RunGame(w.Args({"--validate"}));
  ExpectCleanEnd(r);
  EXPECT_EQ(r.status, 1) << r.Output().substr(0, 2000);
  EXPECT_NE(r.Output().find("level 1: prefabs/big_text.json"), std::string::npos)
      << r.Output().substr(0, 2000);
  EXPECT_NE(r.Output().find("bytes of text and array items in one load of scenes/level1.json"),
            std::string::npos)
      << r.Output().substr(0, 2000);
}

// A folder of the assets that cannot be searched (a link to itself: root may read anything, so a loop
// is what refuses even root) stops the start with a message.
TEST(HostileFolderTest, UnsearchableSceneFolderExitsTwo) {
  Workspace w("scene-loop");
  fs::remove_all(w.Assets() / "scenes");
  fs::create_symlink("scenes", w.Assets() / "scenes");
  ExpectLoadError(RunGame(w.Args()), {"build.json", "/scenes/0", "scenes/boot.json"});
}

}  // namespace
