/*
 * Drives ObjectPooler through one-entity scenes built from JSON text. The fixture writes prefabs,
 * pools and groups that refer to each other by asset name; Load puts the chosen pool and group
 * names into a scene and returns the component found there. The tests lend entities with the spawn
 * methods, give them back with ReturnObject, and judge the result by entity identity, active flag,
 * parent and log text. Timed returns are checked by advancing the harness with RunFor.
 */
#include "game/pooling/object_pooler.h"

#include <gtest/gtest.h>

#include "support/scene_harness.h"

using sr::test::SceneHarness;

namespace {

class ObjectPoolerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    h.WriteAsset("prefabs/box.json", R"({"name": "Box"})");
    h.WriteAsset("prefabs/ball.json", R"({"name": "Ball"})");
    h.WriteAsset("pools/boxes.json", R"({"template": "box", "nameAsTag": false, "poolTag": "boxes"})");
    h.WriteAsset("pools/balls.json", R"({"template": "ball", "nameAsTag": false, "poolTag": "balls"})");
    // The typed tag differs from the prefab's name "Box", so a test can tell which of the two
    // became the key.
    h.WriteAsset("pools/named.json", R"({"template": "box", "nameAsTag": true, "poolTag": "typed"})");
    h.WriteAsset(
        "pools/timed.json",
        R"({"template": "box", "nameAsTag": false, "poolTag": "timed", "autoReturn": true, "autoReturnDelay": 1})");
    h.WriteAsset(
        "pools/zero.json",
        R"({"groupTag": "zero", "poolsInGroup": [{"weight": 0, "pool": "boxes"}, {"weight": 0, "pool": "balls"}]})");
    h.WriteAsset(
        "pools/even.json",
        R"({"groupTag": "even", "poolsInGroup": [{"weight": 1, "pool": "boxes"}, {"weight": 1, "pool": "balls"}]})");
    h.WriteAsset("pools/empty.json", R"({"groupTag": "empty", "poolsInGroup": []})");
  }

  // Both arguments are JSON arrays pasted into the scene text as they are, so they need their own
  // brackets and quotes. The reference points into the loaded scene; after another load it has to
  // be fetched again.
  ObjectPooler& Load(const std::string& pools, const std::string& groups = "[]") {
    h.LoadScene(R"({"entities": [{"name": "Pooler", "components": [{"type": "ObjectPooler", "pools": )" +
                pools + R"(, "poolGroups": )" + groups + "}]}]}");
    return *h.Find("Pooler")->GetComponent<ObjectPooler>();
  }

  SceneHarness h;
};

TEST_F(ObjectPoolerTest, GrowsOnDemandAndHandsOutTheLongestReturnedFirst) {
  ObjectPooler& pooler = Load(R"(["boxes"])");
  sr::Entity* first = pooler.SpawnObject("boxes", glm::vec3(1, 2, 3));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->Name(), "Box");
  EXPECT_EQ(first->Parent()->Name(), "boxesPool");
  EXPECT_EQ(first->Parent()->Parent(), h.Find("Pooler"));
  EXPECT_EQ(first->Position(), glm::vec3(1, 2, 3));

  // The first box is still out, so the pool has to make another one.
  sr::Entity* second = pooler.SpawnObject("boxes");
  EXPECT_NE(second, first);
  pooler.ReturnObject(first, "boxes");
  pooler.ReturnObject(first, "boxes");  // a second return is ignored
  pooler.ReturnObject(second, "boxes");
  EXPECT_FALSE(first->ActiveSelf());

  // The queue now holds first, then second. Had the double return queued first twice, the next
  // spawn would hand it out again while it is in use.
  EXPECT_EQ(pooler.SpawnObject("boxes"), first);
  EXPECT_TRUE(first->ActiveSelf());
  EXPECT_EQ(pooler.SpawnObject("boxes"), second);
  EXPECT_EQ(first->Parent()->Children().size(), 2u);  // nothing was made for the double return
}

TEST_F(ObjectPoolerTest, UnregisteredTagsLogAndSpawnNothing) {
  ObjectPooler& pooler = Load(R"(["boxes"])");
  sr::Entity* box = pooler.SpawnObject("boxes");
  EXPECT_EQ(pooler.SpawnObject("crates"), nullptr);
  EXPECT_EQ(pooler.SpawnRandomObject("crates"), nullptr);
  EXPECT_EQ(pooler.SpawnWeightedRandomObject("crates"), nullptr);
  pooler.ReturnObject(box, "crates");
  EXPECT_TRUE(box->ActiveSelf());
  // SpawnObject and ReturnObject look up a pool and the two random spawns look up a group, hence
  // two messages of each kind. The texts must match letter for letter.
  EXPECT_EQ(h.log().Count("Threse is no pool with pooltag == crates"), 2);
  EXPECT_EQ(h.log().Count("Threse is no poolgroup with grouptag == crates"), 2);

  // A delayed return complains when asked and again when its delay is over.
  pooler.DelayedReturnObject(box, "crates", 0.2f);
  EXPECT_EQ(h.log().Count("Threse is no pool with pooltag == crates"), 3);
  h.RunFor(0.3);
  EXPECT_EQ(h.log().Count("Threse is no pool with pooltag == crates"), 4);
  EXPECT_TRUE(box->ActiveSelf());
}

TEST_F(ObjectPoolerTest, NameAsTagRenamesThePoolForItsGroupsToo) {
  h.WriteAsset(
      "pools/mixed.json",
      R"({"groupTag": "mixed", "poolsInGroup": [{"weight": 1, "pool": "named"}, {"weight": 1, "pool": "balls"}]})");
  ObjectPooler& pooler = Load(R"(["named"])", R"(["mixed"])");
  // With nameAsTag set, the key is the template's name, and the group's list has to carry that
  // same key or its lookups would miss the pool.
  EXPECT_EQ(pooler.PoolsDictionary().count("typed"), 0u);
  ASSERT_EQ(pooler.PoolsDictionary().count("Box"), 1u);
  EXPECT_EQ(pooler.GroupTagToPoolTags().at("mixed"), (std::vector<std::string>{"Box", "balls"}));
  // The member left out of the pools is listed but cannot be spawned.
  EXPECT_EQ(pooler.SpawnObject("balls"), nullptr);
  EXPECT_TRUE(h.log().Contains("Threse is no pool with pooltag == balls"));

  pooler.TryResolveUnassignedPools();
  EXPECT_TRUE(
      h.log().Contains("There is balls pool in mixed pool group, but not in Pools! Added automatically."));
  // The list started with the named pool alone; resolving adds the one for balls.
  EXPECT_EQ(pooler.pools.size(), 2u);
}

TEST_F(ObjectPoolerTest, WeightedPickDrawsZeroToTotalInclusive) {
  ObjectPooler& pooler = Load(R"(["boxes", "balls"])", R"(["zero", "even", "empty"])");
  // With a total weight of 0 the draw can only be 0, which falls on the first member, so each of
  // the 50 picks is a Box.
  for (int i = 0; i < 50; ++i) {
    sr::Entity* e = pooler.SpawnWeightedRandomObject("zero");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Name(), "Box");
    pooler.ReturnObject(e, "boxes");
  }

  int boxes = 0;
  const int draws = 3000;
  for (int i = 0; i < draws; ++i) {
    sr::Entity* e = pooler.SpawnWeightedRandomObject("even");
    ASSERT_NE(e, nullptr);
    bool isBox = e->Name() == "Box";
    boxes += isBox;
    // The tag must be that of the pool the entity came from, so the pick decides it.
    pooler.ReturnObject(e, isBox ? "boxes" : "balls");
  }
  // Three equally likely draws (0, 1, 2) and two of them land on the first member.
  EXPECT_NEAR(static_cast<double>(boxes) / draws, 2.0 / 3.0, 0.04);

  EXPECT_EQ(pooler.SpawnWeightedRandomObject("empty"), nullptr);
  EXPECT_TRUE(h.log().Contains("Return null with 0 weight. Maybe weight are not assigned."));
  EXPECT_EQ(pooler.SpawnRandomObject("empty"), nullptr);
}

TEST_F(ObjectPoolerTest, AnEarlierAutoReturnLeavesTheEntityAloneOnceItIsHandedOutAgain) {
  ObjectPooler& pooler = Load(R"(["timed"])");
  sr::Entity* box = pooler.SpawnObject("timed");
  // Times from the first spawn: returned and lent again at 0.5, first due time at 1.0, checked at
  // 1.1, second due time at 1.5, checked at 1.6.
  h.RunFor(0.5);
  pooler.ReturnObject(box, "timed");
  ASSERT_EQ(pooler.SpawnObject("timed"), box);
  h.RunFor(0.6);  // the first lending's return is due now; the second user still has the box
  EXPECT_TRUE(box->ActiveSelf());
  h.RunFor(0.5);  // the second lending's own return
  EXPECT_FALSE(box->ActiveSelf());
  EXPECT_EQ(pooler.SpawnObject("timed"), box);
}

TEST_F(ObjectPoolerTest, ANewSceneStartsWithAFreshQueueAndHolder) {
  // A pointer rather than a reference, because it is set again after the scene is reloaded.
  ObjectPooler* pooler = &Load(R"(["boxes"])");
  sr::Entity* box = pooler->SpawnObject("boxes");
  pooler->ReturnObject(box, "boxes");
  h.engine().LoadSceneFile("test_scene.json");  // same asset instance, new scene
  pooler = h.Find("Pooler")->GetComponent<ObjectPooler>();
  // The old box was queued when its scene went away. A queue kept in the shared asset would offer
  // that stale entity here.
  sr::Entity* fresh = pooler->SpawnObject("boxes");
  ASSERT_NE(fresh, nullptr);
  EXPECT_TRUE(fresh->ActiveSelf());
  EXPECT_EQ(fresh->Parent()->Parent(), h.Find("Pooler"));
}

}  // namespace
