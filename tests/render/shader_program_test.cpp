/*
 * Small GLSL programs are compiled and linked in a real GL context to check two things: how a
 * failed build is reported, and where uniforms land after one object is built twice. Each test
 * opens a window of its own and skips without a display. Building runs either as Start followed by
 * Finish, which hands back the outcome, or as a single Build. Uniform values are read back from GL
 * itself, so a wrong location can't hide behind the wrapper.
 */
#include "render/shader_program.h"

#include <epoxy/gl.h>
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

  // Declared after the window, so they are destroyed before it and its context.
  ShaderProgram good, badVertex, badFragment, unlinked, never;
  good.Start("good", kVertex, kFragment);
  badVertex.Start("bad vertex", "void main() { gl_Position = nonsense; }\n", kFragment);
  badFragment.Start("bad fragment", kVertex, "out vec4 o;\nvoid main() { o = nonsense; }\n");
  // Each compiles alone; together they disagree on what passes between them.
  unlinked.Start("unlinked", "out vec3 v_uv;\nvoid main() { v_uv = vec3(0.0); gl_Position = vec4(0.0); }\n",
                 kFragment);
  // Moved between Start and Finish, so the unfinished build has to travel with the object.
  ShaderProgram moved = std::move(good);

  EXPECT_TRUE(moved.Finish());
  const std::string vertex = badVertex.Finish().Message(), fragment = badFragment.Finish().Message();
  const std::string link = unlinked.Finish().Message();
  // rfind with position 0 is a starts-with test. The program's name comes first, then the stage,
  // hence "bad vertex vertex shader: "; the driver's own text after it varies and is not compared.
  EXPECT_EQ(vertex.rfind("bad vertex vertex shader: ", 0), 0u) << vertex;
  EXPECT_EQ(fragment.rfind("bad fragment fragment shader: ", 0), 0u) << fragment;
  EXPECT_EQ(link.rfind("unlinked link: ", 0), 0u) << link;
  EXPECT_FALSE(never.Finish());
  EXPECT_FALSE(moved.Finish()) << "finished twice";
  EXPECT_TRUE(moved.Build("again", kVertex, kFragment));
}

// Uniforms land where the program of the moment has them, though a program built before had them elsewhere.
TEST(ShaderProgram, SetsTheUniformsOfTheProgramItHoldsNow) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display; run under xvfb-run";
  WindowSettings settings;
  settings.vsync = false;
  settings.resizable = false;
  std::unique_ptr<Window> window;
  ASSERT_EQ(Window::Open(settings).TakeInto(window).Message(), "");
  // The sum must use each declared uniform, as a linker may drop an unused one and leave it
  // without a location.
  const auto uses = [](const std::string& uniforms, const std::string& sum) {
    return uniforms + "out vec4 o;\nvoid main() { o = vec4(" + sum + "); }\n";
  };
  const char* vertex = "void main() { gl_Position = vec4(0.0); }\n";
  ShaderProgram program;
  ASSERT_TRUE(program.Build("two", vertex, uses("uniform float u_a;\nuniform float u_b;\n", "u_a + u_b")));
  program.Use();
  program.Set("u_a", 1.0f);
  program.Set("u_b", 2.0f);
  // Asks GL about the program in use, so Use must come first.
  const auto valueOf = [&](const char* uniform) {
    GLint current = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    float value = -1.0f;
    glGetUniformfv(static_cast<GLuint>(current), program.Location(uniform), &value);
    return value;
  };
  EXPECT_EQ(valueOf("u_b"), 2.0f);
  // The one uniform of the next program is where the other program had its first.
  const int before = program.Location("u_b");
  ASSERT_TRUE(program.Build("one", vertex, uses("uniform float u_b;\n", "u_b * 2.0")));
  program.Use();
  GLint current = 0;
  glGetIntegerv(GL_CURRENT_PROGRAM, &current);
  // Guards the test itself: if u_b had the same location in both programs, a stale location would
  // pass unnoticed.
  EXPECT_NE(glGetUniformLocation(static_cast<GLuint>(current), "u_b"), before) << "the case shows nothing";
  program.Set("u_b", 3.0f);
  EXPECT_EQ(valueOf("u_b"), 3.0f);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
}  // namespace sr
