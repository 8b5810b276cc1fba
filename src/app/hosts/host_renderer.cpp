/*
 * Ties the render stack to the scale controller and the frame figures. LoadFont comes first, then
 * MakeStack, and only then Draw and AddFrame, which use the stack without checking for it. Each
 * Draw picks the smoothing that the following AddFrame records.
 */
#include "app/hosts/host_renderer.h"

#include "app/session/command_line.h"
#include "platform/scene/engine.h"
#include "render/font.h"
#include "render/render_stack.h"

namespace sr {

HostRenderer::HostRenderer(const CommandLine& options, double frameBudgetMs, std::size_t figureFrames)
    : fixedScale_(options.renderScale),
      scaler_(frameBudgetMs, WorldTarget::kMinScale, WorldTarget::kMaxScale),
      antiAliasing_(options.antiAliasing),
      figureFrames_(figureFrames) {
  if (fixedScale_) scaler_.Fix(static_cast<float>(*fixedScale_));
}

HostRenderer::~HostRenderer() {
  // The stack reads the font.
  render_.reset();
  font_.reset();
}

void HostRenderer::SetFrameBudget(double frameBudgetMs) {
  // A new controller forgets the scale and costs it had learnt, so a fixed scale has to be set
  // again.
  scaler_ = RenderScaleController(frameBudgetMs, WorldTarget::kMinScale, WorldTarget::kMaxScale);
  if (fixedScale_) scaler_.Fix(static_cast<float>(*fixedScale_));
}

Status HostRenderer::LoadFont() { return Font::LoadDefault().TakeInto(font_); }

Status HostRenderer::MakeStack() {
  Status made = RenderStack::Create(*font_).TakeInto(render_);
  if (made) stats_.SetRenderer(render_->RendererName());
  return made;
}

void HostRenderer::DropStack() { render_.reset(); }

void HostRenderer::Draw(Engine& engine, glm::ivec2 screen, glm::ivec2 drawable, float worldScale,
                        bool showCurrentWorld) {
  lastAntiAliasing_ = antiAliasing_.Mode(engine.Prefs(), scaler_, render_->MultisampleAvailable());
  render_->Draw(engine, screen, drawable, worldScale, lastAntiAliasing_, showCurrentWorld);
}

bool HostRenderer::AddFrame(FrameSample timing, bool paused) {
  timing.drawCalls = render_->DrawCalls();
  // Read before the controller hears of this frame, since that may move it to another scale.
  timing.renderScale = scaler_.Scale();
  timing.antiAliasing = lastAntiAliasing_;
  if (!paused) scaler_.AddFrame(timing.intervalMs);
  // The GPU's times come a few frames late; the pause panel's say nothing of the race's.
  for (const GpuFrameTimer::Result& timed : render_->GpuTimes()) {
    if (paused) continue;
    scaler_.AddGpuTime(timed.ms, timed.drawnWith);
    if (!FiguresFull()) stats_.AddGpuTime(timed.ms);
  }
  if (restartFigures_) {
    restartFigures_ = false;
    // Comes after the GPU times above, so those of earlier frames go with the old figures. The
    // fresh object has no renderer name until it is set again.
    stats_ = FrameStats();
    stats_.SetRenderer(render_->RendererName());
  }
  // Once the figures are full the controller still gets its times; only the figures stop growing.
  if (paused || FiguresFull()) return false;
  stats_.Add(timing);
  return true;
}

}  // namespace sr
