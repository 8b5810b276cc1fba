#pragma once

#include <memory>

union SDL_Event;

namespace sr {

// Dear ImGui on the game's window and GL context, for developer tools drawn over the frame.
// One at a time: ImGui keeps a single global context.
class ImGuiLayer {
 public:
  // Binds to the window and GL context current on this thread; nullptr when that fails.
  static std::unique_ptr<ImGuiLayer> Create();
  ~ImGuiLayer();
  ImGuiLayer(const ImGuiLayer&) = delete;
  ImGuiLayer& operator=(const ImGuiLayer&) = delete;

  // True when ImGui wants the event for itself (typing into a field, clicking a window).
  bool ProcessEvent(const SDL_Event& event);
  bool WantsMouse() const;
  bool WantsKeyboard() const;
  void BeginFrame();
  // Draws what was built since BeginFrame over the current frame.
  void EndFrame();

 private:
  ImGuiLayer() = default;
  bool sdlReady_ = false;
  bool glReady_ = false;
};

}  // namespace sr
