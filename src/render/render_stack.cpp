/*
 * Owns the world renderer, UI renderer, frame targets and scene drawer, and routes each frame
 * through WorldFrames, which gets one callback to draw the world and another to draw the UI.
 */
#include "render/render_stack.h"

#include "render/font.h"
#include "render/renderer_2d.h"
#include "render/renderer_3d.h"
#include "render/scene_drawer.h"
#include "render/world_frames.h"

namespace sr {

RenderStack::RenderStack(const Font& font) : font_(font) {}

// Defined here because unique_ptr needs the complete types, which the header only
// forward-declares.
RenderStack::~RenderStack() = default;

Result<std::unique_ptr<RenderStack>> RenderStack::Create(const Font& font) {
  std::unique_ptr<RenderStack> stack(new RenderStack(font));
  // Each step runs only if the one before succeeded; the first failure is returned and the partly
  // built stack is destroyed.
  Status ready = Renderer3D::Create().TakeInto(stack->world_);
  if (ready) ready = Renderer2D::Create().TakeInto(stack->ui_);
  if (ready) ready = WorldFrames::Create().TakeInto(stack->frames_);
  if (!ready) return ready;
  stack->drawer_ = std::make_unique<SceneDrawer>();
  return stack;
}

bool RenderStack::MultisampleAvailable() const { return frames_->MultisampleAvailable(); }

void RenderStack::Draw(Engine& engine, glm::ivec2 drawable, float scale, AntiAliasing mode,
                       bool showCurrentWorld) {
  frames_->Draw(
      drawable, scale, mode, showCurrentWorld,
      [&](glm::ivec2 worldSize) { drawer_->DrawWorld(engine, *world_, worldSize); },
      [&] { drawer_->DrawUi(engine, *ui_, font_, drawable); });
}

int RenderStack::DrawCalls() const { return world_->DrawCalls() + frames_->DrawCalls() + ui_->DrawCalls(); }

}  // namespace sr
