#include "render/render_stack.h"

#include <algorithm>

#include "render/font.h"
#include "render/renderer_2d.h"
#include "render/renderer_3d.h"
#include "render/scene_drawer.h"
#include "render/software_renderer.h"
#include "render/world_frames.h"

namespace sr {

RenderStack::RenderStack(const Font& font) : font_(font) {}

RenderStack::~RenderStack() = default;

Result<std::unique_ptr<RenderStack>> RenderStack::Create(const Font& font) {
  std::unique_ptr<RenderStack> stack(new RenderStack(font));
  Status ready = Renderer3D::Create().TakeInto(stack->world_);
  if (ready) ready = Renderer2D::Create().TakeInto(stack->ui_);
  if (ready) ready = WorldFrames::Create().TakeInto(stack->frames_);
  if (!ready) return ready;
  stack->drawer_ = std::make_unique<SceneDrawer>();
  stack->timer_ = GpuFrameTimer::Create();
  stack->rendererName_ = CurrentRendererName();
  return stack;
}

bool RenderStack::MultisampleAvailable() const { return frames_->MultisampleAvailable(); }

bool RenderStack::WorldAFrameLate() const { return frames_->Overlaps(); }

void RenderStack::Draw(Engine& engine, glm::ivec2 screen, glm::ivec2 drawable, float scale, AntiAliasing mode,
                       bool showCurrentWorld) {
  // Timed as the world's scale of the game's screen, however much of it the page's stretching does.
  const float ofScreen = scale * static_cast<float>(drawable.y) / static_cast<float>(std::max(screen.y, 1));
  if (timer_) timer_->Begin({ofScreen, mode != AntiAliasing::Off});
  frames_->Draw(
      drawable, scale, mode, showCurrentWorld,
      [&](glm::ivec2 worldSize) { drawer_->DrawWorld(engine, *world_, worldSize); },
      [&] { drawer_->DrawUi(engine, *ui_, font_, drawable, screen); });
  if (timer_) timer_->End();
}

const std::vector<GpuFrameTimer::Result>& RenderStack::GpuTimes() {
  return timer_ ? timer_->Collect() : noTimes_;
}

int RenderStack::DrawCalls() const { return world_->DrawCalls() + frames_->DrawCalls() + ui_->DrawCalls(); }

}  // namespace sr
