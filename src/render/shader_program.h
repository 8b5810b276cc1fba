#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/status.h"

namespace sr {

// A linked vertex + fragment program. Sources are written without a #version line: the header for
// desktop GL 3.3 core is prepended here, and a GLES 3.0 build only has to swap it.
class ShaderProgram {
 public:
  ShaderProgram() = default;
  ~ShaderProgram();
  ShaderProgram(ShaderProgram&& other) noexcept;
  ShaderProgram& operator=(ShaderProgram&& other) noexcept;
  ShaderProgram(const ShaderProgram&) = delete;
  ShaderProgram& operator=(const ShaderProgram&) = delete;

  // Start and Finish: an error with the compiler's or linker's log.
  Status Build(std::string_view name, std::string_view vertexSource, std::string_view fragmentSource);
  // Hands the sources to the driver without waiting for its verdict: a browser compiles in its GPU
  // process, several programs at once where it has KHR_parallel_shader_compile, so programs started
  // together and finished after compile side by side instead of one after another.
  void Start(std::string_view name, std::string_view vertexSource, std::string_view fragmentSource);
  // Waits for the program started last: an error with the compiler's or linker's log.
  Status Finish();

  void Use() const;
  // Asked of the driver once per name and program (a browser's lookup is a trip through JavaScript).
  int Location(const char* uniform) const;
  void Set(const char* uniform, int value) const;
  void Set(const char* uniform, float value) const;
  void Set(const char* uniform, const glm::vec2& value) const;
  void Set(const char* uniform, const glm::vec3& value) const;
  void Set(const char* uniform, const glm::vec4& value) const;
  void Set(const char* uniform, const glm::mat4& value) const;
  void Set(const char* uniform, std::span<const glm::vec2> values) const;  // a uniform array
  void Set(const char* uniform, std::span<const glm::vec4> values) const;  // a uniform array

 private:
  void Forget();

  unsigned program_ = 0;
  mutable std::vector<std::pair<std::string, int>> locations_;  // of program_, as looked up
  // Between Start and Finish: the program being linked, its shaders (for their logs) and its name.
  unsigned pending_ = 0;
  unsigned vertex_ = 0, fragment_ = 0;
  std::string name_;
};

}  // namespace sr
