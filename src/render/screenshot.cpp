#include "render/screenshot.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <string>

#include "platform/io/file_writer.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC  // keeps stb's symbols private to this file whatever other code links in
#include <stb_image_write.h>

namespace sr {

PixelImage Screenshot::Capture(glm::ivec2 drawableSize) {
  PixelImage image;
  if (drawableSize.x <= 0 || drawableSize.y <= 0) return image;
  image.width = drawableSize.x;
  image.height = drawableSize.y;
  const std::size_t rowBytes = static_cast<std::size_t>(image.width) * 4;
  std::vector<std::uint8_t> bottomUp(rowBytes * static_cast<std::size_t>(image.height));
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());

  // GL counts rows from the bottom; pictures start at the top.
  image.rgba.resize(bottomUp.size());
  for (int y = 0; y < image.height; ++y)
    std::copy_n(bottomUp.begin() +
                    static_cast<std::ptrdiff_t>(rowBytes * static_cast<std::size_t>(image.height - 1 - y)),
                rowBytes,
                image.rgba.begin() + static_cast<std::ptrdiff_t>(rowBytes * static_cast<std::size_t>(y)));
  // Blending leaves partial alpha in the back buffer; the window shows it opaque, so should the file.
  for (std::size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
  return image;
}

Status Screenshot::WritePng(const std::string& path, const PixelImage& image) {
  if (image.Empty() ||
      image.rgba.size() < static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4)
    return Status::Error("cannot be written: nothing was drawn");
  // Encoded in memory and written by the checked writer: stb's own file writer ignores failed writes.
  std::string png;
  const auto append = [](void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                               static_cast<std::size_t>(size));
  };
  if (!stbi_write_png_to_func(append, &png, image.width, image.height, 4, image.rgba.data(), image.width * 4))
    return Status::Error("cannot be written: the PNG encoder failed");
  return FileWriter::Write(path, png);
}

}  // namespace sr
