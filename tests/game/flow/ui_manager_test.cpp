#include <string>
#include <vector>

#include "flow_fixture.h"
#include "game/core/observer.h"
#include "platform/scene/entity.h"

using flowtest::FlowTest;

namespace {

// The win panel starts active here so that the main-menu switch before the panel list exists shows.
constexpr const char* kPanels = R"({"entities": [
  {"name": "Observer", "components": [{"type": "Observer"}]},
  {"name": "Canvas", "components": [{"type": "UIManager", "mainMenuPanel": "Canvas/Main",
     "gamePlayPanel": "Canvas/Play", "losePanel": "Canvas/Lose", "winPanel": "Canvas/Win"}],
   "children": [{"name": "Main", "active": false}, {"name": "Play", "active": false},
                {"name": "Win"}, {"name": "Lose", "active": false}]}
]})";

}  // namespace

class UIManagerTest : public FlowTest {
 protected:
  std::string Shown() {
    std::string shown;
    for (const char* name : {"Main", "Play", "Win", "Lose"})
      if (h.Find(std::string("Canvas/") + name)->ActiveSelf())
        shown += shown.empty() ? name : std::string("+") + name;
    return shown;
  }
};

TEST_F(UIManagerTest, EachSignalShowsExactlyItsPanel) {
  h.LoadScene(kPanels);
  Observer* hub = Observer::Instance();
  hub->OnLoadMainMenu.Raise();  // before the first frame: nothing is hidden yet
  EXPECT_EQ(Shown(), "Main+Win");
  h.Step();

  struct Case {
    sr::Signal<>* signal;
    const char* shown;
  };
  const Case cases[] = {{&hub->OnStartGame, "Play"},
                        {&hub->OnStartGame, "Play"},
                        {&hub->OnLoseLevel, "Lose"},
                        {&hub->OnWinLevel, "Win"},
                        {&hub->OnLoadMainMenu, "Main"}};
  for (const Case& c : cases) {
    c.signal->Raise();
    EXPECT_EQ(Shown(), c.shown);
  }

  // From nothing shown, a switch shows just the one panel.
  for (const char* name : {"Main", "Play", "Win", "Lose"})
    h.Find(std::string("Canvas/") + name)->SetActive(false);
  hub->OnWinLevel.Raise();
  EXPECT_EQ(Shown(), "Win");
}
