#pragma once

#include <cstddef>
#include <glm/vec2.hpp>
#include <limits>
#include <memory>
#include <optional>

#include "app/hosts/anti_aliasing_choice.h"
#include "app/hosts/frame_stats.h"
#include "app/hosts/render_scale_controller.h"
#include "platform/core/status.h"
#include "render/world_target.h"

namespace sr {

struct CommandLine;
class Engine;
class Font;
class RenderStack;

// How a host draws the game, the same in the desktop window and in the browser: the font and the render
// stack, the world's render scale and its smoothing picked each frame, the GPU's frame times fed back to
// the scale controller, and the figures of the frames drawn. A host keeps its window or canvas, its events,
// its clock and its storage, and tells this what each frame took. The stack holds every GL object and may
// be dropped and made again (a browser's lost context); the font, the scale picked and the figures stay.
class HostRenderer {
 public:
  static constexpr std::size_t kEveryFrame = std::numeric_limits<std::size_t>::max();

  // `frameBudgetMs`: the display's refresh period. The figures keep the first `figureFrames` frames drawn
  // (a page stays open for hours; a window's --stats counts them all).
  HostRenderer(const CommandLine& options, double frameBudgetMs, std::size_t figureFrames = kEveryFrame);
  ~HostRenderer();
  HostRenderer(const HostRenderer&) = delete;
  HostRenderer& operator=(const HostRenderer&) = delete;

  // A window learns the display's refresh period once it is open; the scale starts over from it.
  void SetFrameBudget(double frameBudgetMs);

  Status LoadFont();
  bool HasFont() const { return font_ != nullptr; }
  // Needs the font and a current GL context.
  Status MakeStack();
  // The context went, and every GL object with it.
  void DropStack();
  bool HasStack() const { return render_ != nullptr; }

  // The world's scale for the next frame.
  float Scale() const { return scaler_.Scale(); }
  // A frame into the bound window of `drawable` pixels, its world at the picked scale; `showCurrentWorld`
  // asks for this frame's world on screen now (a screenshot).
  void Draw(Engine& engine, glm::ivec2 drawable, bool showCurrentWorld) {
    Draw(engine, drawable, drawable, Scale(), showCurrentWorld);
  }
  // The same into a drawable with fewer pixels than the game's `screen` (a browser canvas), the world at
  // `worldScale` of the screen.
  void Draw(Engine& engine, glm::ivec2 screen, glm::ivec2 drawable, float worldScale, bool showCurrentWorld);

  // After a drawn frame, what it took (its interval, work and swap): the scale controller hears of it and
  // of the GPU's times that came in, and the figures take it, unless the game was `paused` (the pause
  // panel's frames say nothing of the race's). True when the frame went into the figures.
  bool AddFrame(FrameSample timing, bool paused);
  // The figures start again with the next frame added; the GPU's times that come in with it are of the
  // frames before and are left out.
  void RestartFigures() { restartFigures_ = true; }

  const FrameStats& Stats() const { return stats_; }
  AntiAliasing LastAntiAliasing() const { return lastAntiAliasing_; }

 private:
  bool FiguresFull() const { return stats_.Count() >= figureFrames_; }

  std::unique_ptr<Font> font_;  // only read by the stack: it outlives a lost context
  std::unique_ptr<RenderStack> render_;
  std::optional<double> fixedScale_;
  RenderScaleController scaler_;
  AntiAliasingChoice antiAliasing_;
  FrameStats stats_;
  std::size_t figureFrames_;
  AntiAliasing lastAntiAliasing_ = AntiAliasing::Off;
  bool restartFigures_ = false;
};

}  // namespace sr
