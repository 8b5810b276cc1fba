// The limits hold exactly at their values: what is at a limit loads, one step beyond is refused.
#include "platform/io/load_limits.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/io/file_reader.h"
#include "platform/scene/asset_database.h"
#include "support/scene_harness.h"
#include "support/test_component.h"
#include "support/text_file.h"

namespace {
// An array field and references, and nothing else.
struct NumberList : sr::Component {
  std::vector<double> numbers;
  sr::Ref<sr::Entity> other;
  sr::Ref<NumberList> part;
  static void Reflect(sr::TypeBuilder<NumberList>& b) {
    b.Field("numbers", &NumberList::numbers)
        .Field("other", &NumberList::other)
        .Field("part", &NumberList::part);
  }
};
}  // namespace

SR_TEST_COMPONENT(NumberList)

namespace {

using sr::FileReader;
using sr::test::SceneHarness;
namespace fs = std::filesystem;

TEST(LoadLimitsTest, ReaderTakesAFileUpToItsLimitAndTellsMissingFromRefused) {
  SceneHarness h;
  const fs::path file = h.dataDir() / "sized.txt";
  sr::test::WriteText(file, std::string(100, 'x'));
  EXPECT_EQ(FileReader::Read(file, 100).Value(), std::string(100, 'x'));
  const auto over = FileReader::Read(file, 99);
  EXPECT_FALSE(over);
  EXPECT_FALSE(over.GetStatus().IsNotFound());
  EXPECT_EQ(FileReader::Describe(file, over.GetStatus()),
            file.string() + " is larger than the limit of 99 bytes");

  EXPECT_TRUE(FileReader::Read(h.dataDir() / "absent.txt", 100).GetStatus().IsNotFound());
  // A path through a file names nothing there either: a first run, not a fault.
  EXPECT_TRUE(FileReader::Read(file / "below", 100).GetStatus().IsNotFound());
  EXPECT_EQ(FileReader::Read(h.dataDir(), 100).Message(), "is a directory, not a file");
}

// The names one file gives for another: inside the asset folder, or refused before anything is opened.
TEST(LoadLimitsTest, ANameOfAnotherFileStaysInsideTheAssetFolder) {
  const std::pair<std::string, bool> cases[] = {
      {"scenes/level1.json", true},
      {"a..b", true},
      {"./x", true},
      {"scenes/", true},
      {"", false},
      {"/etc/passwd", false},
      {"..", false},
      {"../x", false},
      {"a/../b", false},
      {"a/..", false},
      {"a//../b", false},
      {std::string("x\0/y", 4), false},
  };
  for (const auto& [name, inside] : cases) EXPECT_EQ(sr::AssetDatabase::StaysInside(name), inside) << name;
}

TEST(LoadLimitsTest, JsonNestsUpToTheLimit) {
  const int limit = sr::load_limits::kMaxJsonDepth;
  auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
  EXPECT_NO_THROW(sr::AssetDatabase::Parse(nested(limit), "deep.json"));
  try {
    sr::AssetDatabase::Parse(R"({"a": )" + nested(limit) + "}", "deep.json");
    ADD_FAILURE() << "parsed";
  } catch (const sr::LoadError& e) {
    std::string pointer = "/a";
    for (int i = 1; i < limit; ++i) pointer += "/0";
    EXPECT_EQ(e.Where(), pointer);
    EXPECT_EQ(e.Message(), "nested deeper than 64 levels");
  }
}

TEST(LoadLimitsTest, EntitiesNestUpToTheLimitThroughPrefabs) {
  // Half the chain in the scene, half in a prefab it holds, so neither file comes near the JSON limit.
  auto chain = [](int length, nlohmann::json innermost) {
    for (int i = 0; i < length; ++i)
      innermost = {{"name", "E"}, {"children", nlohmann::json::array({innermost})}};
    return innermost;
  };
  const int half = sr::load_limits::kMaxEntityDepth / 2;
  for (int sceneLevels : {half, half + 1}) {
    SceneHarness h;
    h.WriteAsset("prefabs/chain.json", chain(half - 1, {{"name", "Last"}}).dump());
    const std::string scene =
        nlohmann::json({{"entities", {chain(sceneLevels, {{"prefab", "chain"}})}}}).dump();
    if (sceneLevels + half <= sr::load_limits::kMaxEntityDepth) {
      EXPECT_NO_THROW(h.LoadScene(scene));
    } else {
      EXPECT_THROW(h.LoadScene(scene), sr::LoadError);
    }
  }
}

// Every instance of a prefab keeps its own copy of the prefab's text: the budget of one load counts them all.
// Eight instances of a prefab of 2 MiB of text are the 16 MiB of the budget; one character more, read before
// them, and the eighth instance is where the load stops.
TEST(LoadLimitsTest, OneLoadKeepsTextUpToItsBudgetAcrossEveryInstance) {
  ASSERT_EQ(sr::load_limits::kMaxLoadBytes % 8, 0u);
  const std::string text(sr::load_limits::kMaxLoadBytes / 8, 'x');
  for (const bool onePast : {false, true}) {
    SCOPED_TRACE(onePast ? "one past" : "at the budget");
    SceneHarness h;
    h.WriteAsset("prefabs/text.json",
                 nlohmann::json({{"components", {{{"type", "Text"}, {"text", text}}}}}).dump());
    nlohmann::json entities = nlohmann::json::array();
    if (onePast) entities.push_back({{"components", {{{"type", "Text"}, {"text", "!"}}}}});
    for (int i = 0; i < 8; ++i) entities.push_back({{"prefab", "text"}});
    const std::string scene = nlohmann::json({{"entities", entities}}).dump();
    if (!onePast) {
      EXPECT_NO_THROW(h.LoadScene(scene, "budget.json"));
      continue;
    }
    try {
      h.LoadScene(scene, "budget.json");
      ADD_FAILURE() << "loaded";
    } catch (const sr::LoadError& e) {
      EXPECT_EQ(e.File(), "prefabs/text.json");
      EXPECT_EQ(e.Where(), "/components/0/text");
      EXPECT_NE(e.Message().find("more than 16777216 bytes of text and array items in one load of "),
                std::string::npos)
          << e.what();
      EXPECT_NE(e.Message().find("budget.json"), std::string::npos) << e.what();
    }
  }
}

// Array items count by their size in memory: 10,000 doubles are 80,000 bytes.
TEST(LoadLimitsTest, ArrayItemsCountByTheirSize) {
  const std::size_t itemBytes = sizeof(double) * sr::load_limits::kMaxArrayItems;
  const std::size_t fit = sr::load_limits::kMaxLoadBytes / itemBytes;
  SceneHarness h;
  h.WriteAsset("prefabs/numbers.json",
               nlohmann::json({{"components",
                                {{{"type", "NumberList"},
                                  {"numbers", std::vector<double>(sr::load_limits::kMaxArrayItems, 1.0)}}}}})
                   .dump());
  for (const std::size_t instances : {fit, fit + 1}) {
    SCOPED_TRACE(instances);
    nlohmann::json entities = nlohmann::json::array();
    for (std::size_t i = 0; i < instances; ++i) entities.push_back({{"prefab", "numbers"}});
    const std::string scene = nlohmann::json({{"entities", entities}}).dump();
    if (instances == fit) {
      EXPECT_NO_THROW(h.LoadScene(scene));
    } else {
      EXPECT_THROW(h.LoadScene(scene), sr::LoadError);
    }
  }
}

// A reference keeps its names and the place it was read at until the load ends, for every instance.
TEST(LoadLimitsTest, AReferenceCountsItsNamesAndWhereItWasRead) {
  using Json = nlohmann::json;
  const std::string longName(100000, 'n');
  SceneHarness h;
  h.WriteAsset(
      "prefabs/named.json",
      Json({{"children", {{{"name", longName}, {"components", {{{"type", "NumberList"}}}}}}}}).dump());
  // Sixty instances of a 100,000-character name are 6,000,000 bytes, well within the budget; so is a
  // reference by entity and component before them, to an entity of a 1000-character name.
  const std::string referred(1000, 'r');
  Json entities = Json::array();
  entities.push_back(
      {{"name", "B"},
       {"components",
        {{{"type", "NumberList"}, {"part", {{"entity", referred}, {"component", "NumberList"}}}}}}});
  entities.push_back({{"name", referred}, {"components", {{{"type", "NumberList"}}}}});
  for (int i = 0; i < 60; ++i) entities.push_back({{"prefab", "named"}});
  EXPECT_NO_THROW(h.LoadScene(Json({{"entities", entities}}).dump()));

  // A reference to each long-named entity, written in an override of its instance (in a prefab that
  // instances it, so that no file comes near its limit), holds the name once more, and where it was read
  // holds it twice: the override's key and the entity's path. Four times 6,000,000 bytes are past the budget.
  h.WriteAsset(
      "prefabs/holder.json",
      Json({{"prefab", "named"}, {"overrides", {{longName, {{"NumberList", {{"other", longName}}}}}}}})
          .dump());
  entities = Json::array();
  for (int i = 0; i < 60; ++i) entities.push_back({{"prefab", "holder"}});
  try {
    h.LoadScene(Json({{"entities", entities}}).dump());
    ADD_FAILURE() << "loaded";
  } catch (const sr::LoadError& e) {
    EXPECT_NE(e.Message().find("bytes of text and array items in one load"), std::string::npos)
        << e.Message().substr(0, 300);
  }
}

}  // namespace
