// The limits hold exactly at their values: what is at a limit loads, one step beyond is refused.
#include "platform/io/load_limits.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/io/file_reader.h"
#include "platform/scene/asset_database.h"
#include "support/scene_harness.h"
#include "support/text_file.h"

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

}  // namespace
