#pragma once

#include <algorithm>

#include "app/game_clock.h"
#include "app/game_session.h"
#include "app/input_script.h"
#include "platform/core/status.h"
#include "platform/scene/engine.h"

namespace sr {

// Moves a windowed game on by the real time between its frames, the same in the desktop window and in the
// browser. While the game runs: whole fixed steps by the game clock (a slow frame runs several, a fast one
// may run none; a replayed recording steps by its own frame times), the frame's touches handed to the
// first step that runs. Paused, the game still runs one frame of the real time each time round: its pause
// panel takes the input and counts down on the unscaled clock; game time stands still, so nothing is owed,
// and the time spent paused is not owed afterwards either.
class RealTimeStepper {
 public:
  // A paused frame moves only the menus' clock; a long stall there is not a long countdown step, and a
  // frame too short to note still makes a frame time a replay of its recording accepts.
  static constexpr double kMaxPausedFrameSeconds = 0.1;
  static constexpr double kMinPausedFrameSeconds = kMinScriptFrameSeconds;
  static constexpr float kStep = static_cast<float>(GameClock::kStepSeconds);

  // `realSeconds` since the last frame; `handOverInput()` flushes the host's gathered input into the
  // engine. The first step that fails stops the frame with its status.
  template <typename HandOverInput>
  Status Advance(GameSession& session, double realSeconds, HandOverInput&& handOverInput) {
    const bool paused = session.GetEngine().IsPaused();
    Status status = Status::Ok();
    if (paused) {
      clock_.Reset();
      handOverInput();
      status = session.Frame(
          static_cast<float>(std::clamp(realSeconds, kMinPausedFrameSeconds, kMaxPausedFrameSeconds)));
    } else {
      if (!wasPaused_) clock_.AddRealTime(realSeconds);
      bool handedOver = false;
      for (float dt = session.NextFrameTime(kStep); !session.Done() && clock_.TakeStep(dt);
           dt = session.NextFrameTime(kStep)) {
        // A frame that runs no step keeps its touches for the next.
        if (!handedOver) handOverInput();
        handedOver = true;
        if (status = session.Frame(dt); !status) break;
      }
    }
    wasPaused_ = paused;
    return status;
  }

 private:
  GameClock clock_;
  bool wasPaused_ = false;
};

}  // namespace sr
