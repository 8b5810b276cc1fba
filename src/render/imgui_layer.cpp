/*
 * Runs Dear ImGui through its SDL2 and OpenGL 3 backends on the window and context that are
 * already current. Events go through ProcessEvent, and each frame's widgets are built between
 * BeginFrame and EndFrame. The two ready flags record how far Create got, so the destructor undoes
 * just that much.
 */
#include "render/imgui_layer.h"

#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

namespace sr {

std::unique_ptr<ImGuiLayer> ImGuiLayer::Create() {
  SDL_Window* window = SDL_GL_GetCurrentWindow();
  SDL_GLContext context = SDL_GL_GetCurrentContext();
  if (!window || !context) return nullptr;
  std::unique_ptr<ImGuiLayer> layer(new ImGuiLayer());
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGui::GetIO().IniFilename = nullptr;  // the menu opens the same way every time; nothing to remember
  ImGui::StyleColorsDark();
  layer->sdlReady_ = ImGui_ImplSDL2_InitForOpenGL(window, context);
  // The GL backend starts only after the SDL one. On failure the early return destroys the layer,
  // which cleans up the half-finished setup.
  layer->glReady_ = layer->sdlReady_ && ImGui_ImplOpenGL3_Init("#version 330 core");
  if (!layer->glReady_) return nullptr;
  return layer;
}

// Backends shut down in reverse order and before the context, because they keep their state in it.
ImGuiLayer::~ImGuiLayer() {
  if (glReady_) ImGui_ImplOpenGL3_Shutdown();
  if (sdlReady_) ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext();
}

// ImGui sees the event first, whatever the answer.
bool ImGuiLayer::ProcessEvent(const SDL_Event& event) {
  ImGui_ImplSDL2_ProcessEvent(&event);
  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION:
    case SDL_MOUSEWHEEL:
      return WantsMouse();
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_TEXTINPUT:
      return WantsKeyboard();
    default:
      return false;
  }
}

bool ImGuiLayer::WantsMouse() const { return ImGui::GetIO().WantCaptureMouse; }
bool ImGuiLayer::WantsKeyboard() const { return ImGui::GetIO().WantCaptureKeyboard; }

void ImGuiLayer::BeginFrame() {
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();
}

void ImGuiLayer::EndFrame() {
  ImGui::Render();
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

}  // namespace sr
