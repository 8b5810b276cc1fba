#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "app/hosts/input_mapper.h"
#include "app/session/game_session.h"
#include "platform/scene/engine.h"

namespace sr {
namespace {

// The window's own input path (SDL events through the mapper) on the real first level: a mouse drag and an
// arrow key each move the player one rail.
class WindowInputRaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device rd;
    dir_ = std::filesystem::temp_directory_path() / ("stickrail-window-input-" + std::to_string(rd()));
    options_.headless = true;
    options_.quiet = true;
    options_.scene = 1;
    options_.dataDir = dir_.string();
    session_ = std::make_unique<GameSession>(options_);
    ASSERT_EQ(session_->Start().Message(), "");
    session_->GetEngine().GetInput().SetScreenSize(glm::vec2(kDrawable));
  }
  void TearDown() override {
    session_.reset();
    std::filesystem::remove_all(dir_);
  }

  void Frame() {
    mapper_.Flush(session_->GetEngine().GetInput());
    ASSERT_EQ(session_->Frame(1.0f / 60.0f).Message(), "");
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  void Send(const SDL_Event& e) { mapper_.Handle(e, kWindow, kDrawable); }
  SDL_Event Mouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = x;
      e.motion.y = y;
      e.motion.state = SDL_BUTTON_LMASK;
    } else {
      e.button.x = x;
      e.button.y = y;
      e.button.button = SDL_BUTTON_LEFT;
    }
    return e;
  }
  void Tap(int x, int y) {
    Send(Mouse(SDL_MOUSEBUTTONDOWN, x, y));
    Frame();
    Send(Mouse(SDL_MOUSEBUTTONUP, x, y));
    Frame();
  }
  float PlayerX() { return session_->GetEngine().ActiveScene()->Find("Player")->Position().x; }

  static constexpr glm::ivec2 kWindow{540, 960};
  static constexpr glm::ivec2 kDrawable{540, 960};
  std::filesystem::path dir_;
  CommandLine options_;
  std::unique_ptr<GameSession> session_;
  InputMapper mapper_;
};

TEST_F(WindowInputRaceTest, AMouseDragAndAnArrowKeyEachSwitchOneRail) {
  Frames(30);
  Tap(270, 960 - static_cast<int>(0.35f * 960));  // the start button, in window coordinates (y down)
  Frames(90);                                     // ride off the very start of the rails
  ASSERT_NEAR(PlayerX(), 0.0f, 0.01f);

  // A drag of 60 window pixels to the left.
  Send(Mouse(SDL_MOUSEBUTTONDOWN, 300, 500));
  Frame();
  Send(Mouse(SDL_MOUSEMOTION, 270, 500));
  Send(Mouse(SDL_MOUSEMOTION, 240, 500));
  Frame();
  Send(Mouse(SDL_MOUSEBUTTONUP, 240, 500));
  Frames(20);
  EXPECT_NEAR(PlayerX(), -4.0f, 0.01f);

  // The right arrow brings it back to the middle.
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.sym = SDLK_RIGHT;
  Send(key);
  key.type = SDL_KEYUP;
  Send(key);
  Frames(20);
  EXPECT_NEAR(PlayerX(), 0.0f, 0.01f);
}

}  // namespace
}  // namespace sr
