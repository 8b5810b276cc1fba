#pragma once

#include <cstdint>
#include <glm/vec2.hpp>

namespace sr {

enum class TextureFormat { Rgba8, R8 };

// A 2D texture, rows uploaded top row first, so v = 0 is the top of the picture. Needs a current GL context.
class Texture {
 public:
  Texture() = default;
  Texture(int width, int height, TextureFormat format, const std::uint8_t* pixels, bool smooth = true);
  ~Texture();
  Texture(Texture&& other) noexcept;
  Texture& operator=(Texture&& other) noexcept;
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  bool Valid() const { return id_ != 0; }
  glm::ivec2 Size() const { return size_; }
  unsigned Id() const { return id_; }

 private:
  unsigned id_ = 0;
  glm::ivec2 size_{0};
};

}  // namespace sr
