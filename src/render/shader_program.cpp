/*
 * Compiles a vertex and a fragment shader, links them into one GL program and sets its uniforms.
 * Start issues the compile and link calls and keeps the new handles apart from the program in use;
 * Finish reads the link status and either replaces that program or returns the log. Uniform
 * locations are cached for the current program, so a successful Finish empties the cache. The Set
 * overloads write to whichever program is bound, so Use has to come first.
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

unsigned Compile(unsigned type, std::string_view source) {
  const std::string full = std::string(kHeader) + std::string(source);
  const char* text = full.c_str();
  const unsigned shader = glCreateShader(type);
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  return shader;
}

// The compiler's log where `shader` failed, else empty.
std::string CompileError(unsigned shader) {
  int ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok) return {};
  int length = 0;
  glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
  // At least one character even when the driver has no log, so a failed shader never returns the
  // empty string that Finish reads as success.
  std::string log(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
  glGetShaderInfoLog(shader, length, nullptr, log.data());
  return log;
}

}  // namespace

ShaderProgram::~ShaderProgram() {
  Forget();
  if (program_) glDeleteProgram(program_);
}

// Zeroing the handles in `other` leaves its destructor nothing to delete; each GL object keeps one
// owner.
ShaderProgram::ShaderProgram(ShaderProgram&& other) noexcept
    : program_(std::exchange(other.program_, 0)),
      locations_(std::move(other.locations_)),
      pending_(std::exchange(other.pending_, 0)),
      vertex_(std::exchange(other.vertex_, 0)),
      fragment_(std::exchange(other.fragment_, 0)),
      name_(std::move(other.name_)) {}

ShaderProgram& ShaderProgram::operator=(ShaderProgram&& other) noexcept {
  // Moving onto itself would otherwise delete the very program being kept.
  if (this != &other) {
    Forget();
    if (program_) glDeleteProgram(program_);
    program_ = std::exchange(other.program_, 0);
    locations_ = std::move(other.locations_);
    pending_ = std::exchange(other.pending_, 0);
    vertex_ = std::exchange(other.vertex_, 0);
    fragment_ = std::exchange(other.fragment_, 0);
    name_ = std::move(other.name_);
  }
  return *this;
}

// Drops an unfinished or finished build but leaves program_ alone. Zeroed handles make a second
// call harmless.
void ShaderProgram::Forget() {
  if (vertex_) glDeleteShader(vertex_);
  if (fragment_) glDeleteShader(fragment_);
  if (pending_) glDeleteProgram(pending_);
  vertex_ = fragment_ = pending_ = 0;
}

Status ShaderProgram::Build(std::string_view name, std::string_view vertexSource,
                            std::string_view fragmentSource) {
  Start(name, vertexSource, fragmentSource);
  return Finish();
}

void ShaderProgram::Start(std::string_view name, std::string_view vertexSource,
                          std::string_view fragmentSource) {
  // A build started earlier and never finished is discarded here.
  Forget();
  name_ = name;
  vertex_ = Compile(GL_VERTEX_SHADER, vertexSource);
  fragment_ = Compile(GL_FRAGMENT_SHADER, fragmentSource);
  pending_ = glCreateProgram();
  glAttachShader(pending_, vertex_);
  glAttachShader(pending_, fragment_);
  glLinkProgram(pending_);
}

Status ShaderProgram::Finish() {
  // Also the result of a second Finish in a row, since the first clears pending_.
  if (!pending_) return Status::Error(name_ + ": not started");
  // One wait for the whole program; the shaders' own verdicts are asked only to say what failed.
  int linked = 0;
  glGetProgramiv(pending_, GL_LINK_STATUS, &linked);
  Status result = Status::Ok();
  if (!linked) {
    std::string log = CompileError(vertex_);
    if (!log.empty()) {
      result = Status::Error(name_ + " vertex shader: " + log);
    } else if (log = CompileError(fragment_); !log.empty()) {
      result = Status::Error(name_ + " fragment shader: " + log);
    } else {
      int length = 0;
      glGetProgramiv(pending_, GL_INFO_LOG_LENGTH, &length);
      log.assign(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
      glGetProgramInfoLog(pending_, length, nullptr, log.data());
      result = Status::Error(name_ + " link: " + log);
    }
  } else {
    // Only a successful link gets here, so after a failed rebuild the previous program and its
    // locations still work.
    if (program_) glDeleteProgram(program_);
    // Taking the handle out of pending_ keeps the Forget below from deleting the new program.
    program_ = std::exchange(pending_, 0);
    locations_.clear();
  }
  Forget();
  return result;
}

void ShaderProgram::Use() const { glUseProgram(program_); }
int ShaderProgram::Location(const char* uniform) const {
  for (const auto& [name, location] : locations_)
    if (name == uniform) return location;
  const int location = glGetUniformLocation(program_, uniform);
  // A name the program lacks is cached as -1 too, and GL ignores uniform writes to -1.
  locations_.emplace_back(uniform, location);
  return location;
}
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
  glUniformMatrix4fv(Location(uniform), 1, GL_FALSE, glm::value_ptr(value));
}

void ShaderProgram::Set(const char* uniform, std::span<const glm::vec2> values) const {
  glUniform2fv(Location(uniform), static_cast<int>(values.size()), glm::value_ptr(values.front()));
}

void ShaderProgram::Set(const char* uniform, std::span<const glm::vec4> values) const {
  glUniform4fv(Location(uniform), static_cast<int>(values.size()), glm::value_ptr(values.front()));
}

}  // namespace sr
