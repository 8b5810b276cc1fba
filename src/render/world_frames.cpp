#include "render/world_frames.h"

#include <epoxy/gl.h>

#include "render/software_renderer.h"

namespace sr {

Result<std::unique_ptr<WorldFrames>> WorldFrames::Create() {
  std::unique_ptr<WorldFrames> frames(new WorldFrames());
  for (std::unique_ptr<WorldTarget>& target : frames->targets_)
    if (Status made = WorldTarget::Create().TakeInto(target); !made) return made;
#ifndef __EMSCRIPTEN__
  frames->overlap_ = IsSoftwareRenderer(CurrentRendererName());
#endif  // a browser's GPU work runs in a process of its own, beside the page's, whatever the renderer
  return frames;
}

bool WorldFrames::ShowPrevious(glm::ivec2 drawable, bool showCurrent) {
  drawCalls_ = 0;
  WorldTarget& previous = *targets_[next_ ^ 1];
  // A world drawn for another window size has no image to show again.
  if (!overlap_ || showCurrent || !previous.HoldsImageFor(drawable)) return false;
  const int before = previous.DrawCalls();
  previous.Present();
  drawCalls_ = previous.DrawCalls() - before;
  return true;
}

glm::ivec2 WorldFrames::BeginNext(glm::ivec2 drawable, float scale, AntiAliasing mode) {
  return targets_[next_]->Begin(drawable, scale, mode);
}

void WorldFrames::ShowNext() {
  targets_[next_]->Present();
  drawCalls_ = targets_[next_]->DrawCalls();
}

void WorldFrames::FinishOverlapped(glm::ivec2 drawable) {
  // The next world starts filling at once instead of at the swap; the window is bound again for whatever
  // the caller draws after the frame (the developer menu).
  glFlush();
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, drawable.x, drawable.y);
}

}  // namespace sr
