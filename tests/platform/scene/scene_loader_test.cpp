// Prefab instances with overrides, as the levels use them for their UI and camera rig, and the one spelling
// of a component type.
#include <gtest/gtest.h>

#include "support/scene_harness.h"
#include "support/test_component.h"

using namespace sr;
using sr::test::SceneHarness;

namespace {

class Marker : public Component {
 public:
  std::string label = "default";
  Ref<Entity> other;
  Ref<Component> part;
  Ref<Marker> twin;
  static void Reflect(TypeBuilder<Marker>& b) {
    b.Field("label", &Marker::label)
        .Field("other", &Marker::other)
        .Field("part", &Marker::part)
        .Field("twin", &Marker::twin);
  }
};

}  // namespace

SR_TEST_COMPONENT(Marker)

namespace {

// A rig whose root points at a nested child, and a frame that instances the rig inside itself.
class PrefabOverrides : public ::testing::Test {
 protected:
  void SetUp() override {
    h.WriteAsset("prefabs/rig.json",
                 R"({"name": "Rig", "components": [{"type": "Marker", "other": "Panel/Caption"}],
      "children": [{"name": "Panel", "children": [{"name": "Caption", "components": [{"type": "Marker"}]}]}]})");
    h.WriteAsset("prefabs/frame.json", R"({"name": "Frame", "children": [
      {"prefab": "rig", "name": "Inner", "overrides": {"Panel/Caption": {"Marker": {"label": "framed", "other": "."}}}}]})");
  }
  std::string Label(const std::string& path) { return h.Find(path)->GetComponent<Marker>()->label; }
  Entity* Other(const std::string& path) { return h.Find(path)->GetComponent<Marker>()->other.Get(); }

  SceneHarness h;
};

TEST_F(PrefabOverrides, ReachNestedChildrenAndLinkInstancesToTheLevelBothWays) {
  h.LoadScene(R"({"entities": [
    {"name": "Target"},
    {"prefab": "rig", "name": "RigA", "overrides": {
      "Panel/Caption": {"Marker": {"label": "LEVEL 3", "other": "Target", "part": "RigB/Panel/Caption"}},
      "Panel": {"entity": {"active": false}}}},
    {"prefab": "rig", "name": "RigB"},
    {"name": "Watcher", "components": [{"type": "Marker", "other": "RigA/Panel/Caption"}]},
    {"prefab": "frame", "name": "FrameA", "overrides": {"Inner/Panel/Caption": {"Marker": {"label": "LEVEL 4"}}}},
    {"prefab": "frame", "name": "FrameB"}]})");

  EXPECT_EQ(Label("RigA/Panel/Caption"), "LEVEL 3");
  EXPECT_FALSE(h.Find("RigA/Panel")->ActiveSelf());
  EXPECT_EQ(Label("RigB/Panel/Caption"), "default");  // an override changes its own instance only
  // Inside the prefab, paths start at the instance's root.
  EXPECT_EQ(Other("RigA"), h.Find("RigA/Panel/Caption"));
  EXPECT_EQ(Other("RigB"), h.Find("RigB/Panel/Caption"));
  // A level's override points out of the instance, into another instance, and the level points into one.
  EXPECT_EQ(Other("RigA/Panel/Caption"), h.Find("Target"));
  EXPECT_EQ(h.Find("RigA/Panel/Caption")->GetComponent<Marker>()->part.Get(),
            h.Find("RigB/Panel/Caption")->GetComponent<Marker>());
  EXPECT_EQ(Other("Watcher"), h.Find("RigA/Panel/Caption"));
  // A prefab nested in a prefab: the outer prefab's overrides resolve from its own root, and a level
  // overrides the nested instance's children through the outer one.
  EXPECT_EQ(Other("FrameB/Inner/Panel/Caption"), h.Find("FrameB"));
  EXPECT_EQ(Label("FrameB/Inner/Panel/Caption"), "framed");
  EXPECT_EQ(Label("FrameA/Inner/Panel/Caption"), "LEVEL 4");
  EXPECT_EQ(Other("FrameA/Inner/Panel/Caption"), h.Find("FrameA"));
}

// A prefab whose root is an instance of another (a variant): its overrides resolve from its own root too.
TEST_F(PrefabOverrides, OfAVariantPrefabResolveFromTheVariantsRoot) {
  h.WriteAsset("prefabs/variant.json", R"({"prefab": "rig", "name": "Variant",
    "overrides": {"Panel/Caption": {"Marker": {"label": "variant", "other": "Panel"}}}})");
  h.LoadScene(R"({"entities": [{"prefab": "variant", "name": "V1"}, {"prefab": "variant", "name": "V2"}]})");
  EXPECT_EQ(Label("V2/Panel/Caption"), "variant");
  EXPECT_EQ(Other("V1/Panel/Caption"), h.Find("V1/Panel"));
  EXPECT_EQ(Other("V2/Panel/Caption"), h.Find("V2/Panel"));
  EXPECT_EQ(Other("V2"), h.Find("V2/Panel/Caption"));
}

TEST_F(PrefabOverrides, FaultsNameTheLevelFileTheEntityAndTheOverridesPath) {
  struct Case {
    const char* overrides;
    const char* where;
    const char* entity;
    const char* says;
  };
  const Case cases[] = {
      {R"({"Panel/Nope": {"Marker": {"label": "x"}}})", "/entities/0/overrides/Panel~1Nope", "Rig",
       "no entity \"Panel/Nope\" (it has Panel and Panel/Caption)"},
      {R"({"Panel/Captoin": {"Marker": {"label": "x"}}})", "/entities/0/overrides/Panel~1Captoin", "Rig",
       "did you mean Panel/Caption?"},
      {R"({"Panel": {"Marker": {"label": "x"}}})", "/entities/0/overrides/Panel/Marker", "Rig/Panel",
       "entity \"Panel\" has no Marker (it has no components)"},
      {R"({"Panel/Caption": {"Marker": {"colour": 1}}})",
       "/entities/0/overrides/Panel~1Caption/Marker/colour", "Rig/Panel/Caption",
       "unknown field \"colour\" of Marker (the fields are label, other, part and twin)"},
      {R"({"Panel/Caption": {"Marker": {"lable": "x"}}})",
       "/entities/0/overrides/Panel~1Caption/Marker/lable", "Rig/Panel/Caption", "did you mean label?"},
      {R"({"Panel/Caption": {"Marker": {"other": "Nowhere"}}})",
       "/entities/0/overrides/Panel~1Caption/Marker/other", "Rig/Panel/Caption", "no entity at \"Nowhere\""},
      {R"({"Panel/Caption": {"NoSuchType": {}}})", "/entities/0/overrides/Panel~1Caption/NoSuchType",
       "Rig/Panel/Caption", "component NoSuchType: unknown"},
      {R"({"Panel/Caption": {"Markr": {}}})", "/entities/0/overrides/Panel~1Caption/Markr",
       "Rig/Panel/Caption", "component Markr: unknown, did you mean Marker?"},
      {R"({"Panel/Caption": ["not an object"]})", "/entities/0/overrides/Panel~1Caption", "Rig/Panel/Caption",
       "expected"},
  };
  for (const Case& c : cases) {
    try {
      h.LoadScene(std::string(R"({"entities": [{"prefab": "rig", "name": "Rig", "overrides": )") +
                      c.overrides + "}]}",
                  "scenes/level9.json");
      ADD_FAILURE() << "loaded: " << c.overrides;
    } catch (const LoadError& e) {
      EXPECT_EQ(e.File(), "scenes/level9.json") << e.what();
      EXPECT_EQ(e.Where(), c.where) << e.what();
      EXPECT_EQ(e.EntityPath(), c.entity) << e.what();
      EXPECT_NE(e.Message().find(c.says), std::string::npos) << e.what();
    }
  }
  // A fault inside the prefab names the prefab's file and the place in it.
  h.WriteAsset(
      "prefabs/broken.json",
      R"({"name": "Broken", "children": [{"name": "Kid", "components": [{"type": "Marker", "other": "Gone"}]}]})");
  try {
    h.LoadScene(R"({"entities": [{"prefab": "broken"}]})", "scenes/level9.json");
    ADD_FAILURE() << "loaded a prefab with a dangling reference";
  } catch (const LoadError& e) {
    EXPECT_EQ(e.File(), "prefabs/broken.json") << e.what();
    EXPECT_EQ(e.Where(), "/children/0/components/0/other") << e.what();
    EXPECT_EQ(e.EntityPath(), "Broken/Kid") << e.what();
  }
}

// A designer reads the entity by its names first and the JSON pointer last.
TEST(LoadErrorText, NamesTheEntityPathThenTheFaultThenThePlaceInTheFile) {
  SceneHarness h;
  struct Case {
    const char* scene;
    const char* text;
  };
  const Case cases[] = {
      {R"({"entities": [{"name": "Track", "children": [{"name": "A"}, {"name": "Booster1",
          "components": [{"type": "Markre"}]}]}]})",
       "scenes/level6.json: Track/Booster1: component Markre: unknown, did you mean Marker? "
       "(at /entities/0/children/1/components/0/type)"},
      // A component reference says which type it wanted and what the entity has.
      {R"({"entities": [{"name": "Rails", "components": [{"type": "Canvas"}]},
          {"name": "A", "components": [{"type": "Marker", "twin": "Rails"}]}]})",
       "scenes/level6.json: A: entity \"Rails\" has no Marker (it has Canvas) (at "
       "/entities/1/components/0/twin)"},
      {R"({"entities": [{"name": "Rails"}, {"name": "A", "components": [{"type": "Marker",
          "part": {"entity": "Rails", "component": "Canvas"}}]}]})",
       "scenes/level6.json: A: entity \"Rails\" has no Canvas (it has no components) (at "
       "/entities/1/components/0/part)"},
      {R"({"entities": [{"name": "Rails", "children": [{"name": "Middle"}]},
          {"name": "A", "components": [{"type": "Marker", "other": "Rails/Midle"}]}]})",
       "scenes/level6.json: A: no entity at \"Rails/Midle\", did you mean Rails/Middle? "
       "(at /entities/1/components/0/other)"},
  };
  for (const Case& c : cases) {
    try {
      h.LoadScene(c.scene, "scenes/level6.json");
      ADD_FAILURE() << "loaded: " << c.scene;
    } catch (const LoadError& e) {
      EXPECT_EQ(std::string(e.what()), c.text);
    }
  }
}

// Data files write a component type as its plain class name; the qualified one is refused wherever a type is
// named, with the spelling to use.
TEST(ComponentTypeSpelling, TheQualifiedNameIsALoadErrorThatGivesThePlainOne) {
  SceneHarness h;
  h.WriteAsset("prefabs/panel.json", R"({"name": "Panel", "components": [{"type": "Canvas"}]})");
  struct Case {
    const char* scene;
    const char* where;
  };
  const Case cases[] = {
      {R"({"entities": [{"name": "A", "components": [{"type": "sr::Canvas"}]}]})",
       "/entities/0/components/0/type"},
      {R"({"entities": [{"prefab": "panel", "overrides": {".": {"sr::Canvas": {}}}}]})",
       "/entities/0/overrides/./sr::Canvas"},
      {R"({"entities": [{"name": "A", "components": [{"type": "Canvas"}, {"type": "Marker",
          "part": {"entity": "A", "component": "sr::Canvas"}}]}]})",
       "/entities/0/components/1/part"},
  };
  for (const Case& c : cases) {
    try {
      h.LoadScene(c.scene, "scenes/spelling.json");
      ADD_FAILURE() << "loaded: " << c.scene;
    } catch (const LoadError& e) {
      EXPECT_EQ(e.File(), "scenes/spelling.json") << e.what();
      EXPECT_EQ(e.Where(), c.where) << e.what();
      EXPECT_NE(e.Message().find("as \"Canvas\""), std::string::npos) << e.what();
    }
  }
  h.LoadScene(R"({"entities": [{"name": "A", "components": [{"type": "Canvas"}, {"type": "Marker",
      "part": {"entity": "A", "component": "Canvas"}}]}]})");
  EXPECT_NE(h.Find("A")->GetComponent<Marker>()->part.Get(), nullptr);
}

}  // namespace
