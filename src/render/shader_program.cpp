/*
 * Compiles a vertex and a fragment source behind a shared version header, links them and keeps the
 * resulting GL program as its sole owner. Build does all the work that can fail and reports the
 * driver's log through Status. The setters look a uniform up by name on each call and write to
 * whichever program is bound, so Use must come before Set. All of it needs a current GL context,
 * the destructor of a built program included.
 */
#include "render/shader_program.h"

#include <epoxy/gl.h>

#include <glm/gtc/type_ptr.hpp>
#include <utility>

namespace sr {

namespace {

// `precision` is legal (and ignored) in GLSL 3.30, so the same bodies compile under "#version 300 es".
#ifdef __EMSCRIPTEN__
constexpr std::string_view kHeader = "#version 300 es\nprecision highp float;\n";
#else
constexpr std::string_view kHeader = "#version 330 core\nprecision highp float;\n";
#endif

// Returns 0 on failure, with the driver's log in `log` and the shader object already deleted, so
// the caller has nothing to free.
unsigned Compile(unsigned type, std::string_view source, std::string& log) {
  const std::string full = std::string(kHeader) + std::string(source);
  const char* text = full.c_str();
  const unsigned shader = glCreateShader(type);
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  int ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    int length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // The reported length includes the terminating null, and some drivers report 0 for an empty
    // log, so the buffer always gets at least one byte.
    log.assign(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
    glGetShaderInfoLog(shader, length, nullptr, log.data());
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

ShaderProgram::~ShaderProgram() {
  if (program_) glDeleteProgram(program_);
}

// The source is left with 0, which the destructor skips, so the program is deleted once only.
ShaderProgram::ShaderProgram(ShaderProgram&& other) noexcept : program_(std::exchange(other.program_, 0)) {}

ShaderProgram& ShaderProgram::operator=(ShaderProgram&& other) noexcept {
  if (this != &other) {
    if (program_) glDeleteProgram(program_);
    program_ = std::exchange(other.program_, 0);
  }
  return *this;
}

Status ShaderProgram::Build(std::string_view name, std::string_view vertexSource,
                            std::string_view fragmentSource) {
  std::string log;
  const unsigned vertex = Compile(GL_VERTEX_SHADER, vertexSource, log);
  if (!vertex) return Status::Error(std::string(name) + " vertex shader: " + log);
  const unsigned fragment = Compile(GL_FRAGMENT_SHADER, fragmentSource, log);
  if (!fragment) {
    // The vertex shader has already compiled by now and would leak on this early return.
    glDeleteShader(vertex);
    return Status::Error(std::string(name) + " fragment shader: " + log);
  }
  const unsigned program = glCreateProgram();
  glAttachShader(program, vertex);
  glAttachShader(program, fragment);
  glLinkProgram(program);
  // Deleting an attached shader only marks it: GL frees it once the program that holds it is
  // deleted. Both can therefore go here, whether or not the link succeeded.
  glDeleteShader(vertex);
  glDeleteShader(fragment);
  int ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    int length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    log.assign(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
    glGetProgramInfoLog(program, length, nullptr, log.data());
    glDeleteProgram(program);
    return Status::Error(std::string(name) + " link: " + log);
  }
  // The old program is replaced only after a successful link, so a failed rebuild leaves the
  // previous one in use.
  if (program_) glDeleteProgram(program_);
  program_ = program;
  return Status::Ok();
}

void ShaderProgram::Use() const { glUseProgram(program_); }
// An unknown or optimised-out name gives -1, which the glUniform calls silently ignore.
int ShaderProgram::Location(const char* uniform) const { return glGetUniformLocation(program_, uniform); }
void ShaderProgram::Set(const char* uniform, int value) const { glUniform1i(Location(uniform), value); }
void ShaderProgram::Set(const char* uniform, float value) const { glUniform1f(Location(uniform), value); }
void ShaderProgram::Set(const char* uniform, const glm::vec2& value) const {
  glUniform2fv(Location(uniform), 1, glm::value_ptr(value));
}
void ShaderProgram::Set(const char* uniform, const glm::vec3& value) const {
  glUniform3fv(Location(uniform), 1, glm::value_ptr(value));
}
void ShaderProgram::Set(const char* uniform, const glm::vec4& value) const {
  glUniform4fv(Location(uniform), 1, glm::value_ptr(value));
}
void ShaderProgram::Set(const char* uniform, const glm::mat4& value) const {
  // No transpose is needed, as glm stores matrices by column just as GL expects.
  glUniformMatrix4fv(Location(uniform), 1, GL_FALSE, glm::value_ptr(value));
}

void ShaderProgram::Set(const char* uniform, std::span<const glm::vec2> values) const {
  // The span must not be empty, because the address is taken from its first element.
  glUniform2fv(Location(uniform), static_cast<int>(values.size()), glm::value_ptr(values.front()));
}

void ShaderProgram::Set(const char* uniform, std::span<const glm::vec4> values) const {
  glUniform4fv(Location(uniform), static_cast<int>(values.size()), glm::value_ptr(values.front()));
}

}  // namespace sr
