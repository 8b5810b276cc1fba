#include "render/shader_program.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "render/window.h"

namespace sr {
namespace {

constexpr const char* kVertex =
    "out vec2 v_uv;\nvoid main() { v_uv = vec2(0.0); gl_Position = vec4(0.0); }\n";
constexpr const char* kFragment = "in vec2 v_uv;\nout vec4 o;\nvoid main() { o = vec4(v_uv, 0.0, 1.0); }\n";

// Programs started together and finished after: each says what of it failed, under its own name.
TEST(ShaderProgram, ProgramsStartedTogetherEachSayWhatFailed) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display; run under xvfb-run";
  WindowSettings settings;
  settings.vsync = false;
  settings.resizable = false;
  std::unique_ptr<Window> window;
  ASSERT_EQ(Window::Open(settings).TakeInto(window).Message(), "");

  ShaderProgram good, badVertex, badFragment, unlinked, never;
  good.Start("good", kVertex, kFragment);
  badVertex.Start("bad vertex", "void main() { gl_Position = nonsense; }\n", kFragment);
  badFragment.Start("bad fragment", kVertex, "out vec4 o;\nvoid main() { o = nonsense; }\n");
  // Each compiles alone; together they disagree on what passes between them.
  unlinked.Start("unlinked", "out vec3 v_uv;\nvoid main() { v_uv = vec3(0.0); gl_Position = vec4(0.0); }\n",
                 kFragment);
  ShaderProgram moved = std::move(good);

  EXPECT_TRUE(moved.Finish());
  const std::string vertex = badVertex.Finish().Message(), fragment = badFragment.Finish().Message();
  const std::string link = unlinked.Finish().Message();
  EXPECT_EQ(vertex.rfind("bad vertex vertex shader: ", 0), 0u) << vertex;
  EXPECT_EQ(fragment.rfind("bad fragment fragment shader: ", 0), 0u) << fragment;
  EXPECT_EQ(link.rfind("unlinked link: ", 0), 0u) << link;
  EXPECT_FALSE(never.Finish());
  EXPECT_FALSE(moved.Finish()) << "finished twice";
  EXPECT_TRUE(moved.Build("again", kVertex, kFragment));
}

}  // namespace
}  // namespace sr
