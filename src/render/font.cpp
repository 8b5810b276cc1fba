#include "render/font.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <set>
#include <type_traits>
#include <unordered_map>

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC  // keeps stb's symbols private to this file whatever other code links in
#include <stb_truetype.h>

#include "platform/core/fingerprint.h"
#include "platform/core/packed_bytes.h"
#include "platform/io/file_reader.h"
#include "platform/io/file_writer.h"
#include "render/text_markup.h"

namespace sr {

namespace {

// Glyphs are baked at this em size; the distance field spreads kPadding pixels either side of an outline.
constexpr float kBakeSize = 48.0f;
constexpr int kPadding = 8;
constexpr unsigned char kOnEdge = 128;
constexpr float kDistanceScale = static_cast<float>(kOnEdge) / kPadding;  // stored units per baked pixel
constexpr int kAtlasWidth = 1024;
constexpr char32_t kFallback = U'?';

// Printable ASCII, Latin-1 and the few symbols the game's texts use.
std::vector<char32_t> Repertoire() {
  std::vector<char32_t> codes;
  for (char32_t c = 32; c < 127; ++c) codes.push_back(c);
  for (char32_t c = 160; c < 256; ++c) codes.push_back(c);
  for (char32_t c : {U'\u2013', U'\u2014', U'\u2018', U'\u2019', U'\u201C', U'\u201D', U'\u2022', U'\u2026',
                     U'\u20AC', U'\u2190', U'\u2191', U'\u2192', U'\u2193', U'\u2605', U'\u2606', U'\u2713',
                     U'\u2714', U'\u2716', U'\u25B6', U'\u2764', U'\u2699', U'\u261D'})
    codes.push_back(c);
  return codes;
}

// Decodes one UTF-8 sequence at `i`, advancing it. A malformed or cut-off sequence comes back as one U+FFFD.
char32_t NextCodepoint(std::string_view text, std::size_t& i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i++);
  const int length = lead < 0x80           ? 1
                     : (lead >> 5) == 0x6  ? 2
                     : (lead >> 4) == 0xE  ? 3
                     : (lead >> 3) == 0x1E ? 4
                                           : 0;
  if (length == 0) return U'\uFFFD';
  char32_t code = length == 1 ? lead : lead & (0x7F >> length);
  for (int k = 1; k < length; ++k) {
    if (i >= text.size() || (byte(i) & 0xC0) != 0x80) return U'\uFFFD';
    code = (code << 6) | (byte(i++) & 0x3F);
  }
  return code;
}

// stb_truetype trusts the file's table directory; check that it at least stays inside the file.
bool TablesInsideFile(const std::string& file) {
  const auto byte = [&](std::size_t at) {
    return static_cast<std::size_t>(static_cast<unsigned char>(file[at]));
  };
  const auto read16 = [&](std::size_t at) { return byte(at) << 8 | byte(at + 1); };
  const auto read32 = [&](std::size_t at) { return read16(at) << 16 | read16(at + 2); };
  if (file.size() < 12) return false;
  const std::size_t tables = read16(4);
  if (12 + tables * 16 > file.size()) return false;
  for (std::size_t t = 0; t < tables; ++t) {
    const std::size_t entry = 12 + t * 16;
    const std::size_t offset = read32(entry + 8), length = read32(entry + 12);
    if (offset > file.size() || length > file.size() - offset) return false;
  }
  return true;
}

std::atomic<std::uint64_t> nextFontId{1};

// The baked file, little-endian as every machine the game runs on: "SRFA", the bake's fingerprint, per
// face the fingerprint of its font file, its metrics, glyphs and kerning pairs, then the atlas, and last a
// checksum of all that. Atlas rows after the first are stored as differences from the row above: the
// distance field changes slowly down a glyph, which lets gzip (as a web server sends the file) pack it
// to two thirds of what the plain pixels take.
constexpr char kBakedMagic[4] = {'S', 'R', 'F', 'A'};
constexpr std::uint32_t kBakedFormat = 1;
constexpr std::uint32_t kMaxAtlasHeight = 16384;
// A font file or a baked atlas: the largest fonts are some 20 MB, and an atlas at most
// kAtlasWidth * kMaxAtlasHeight (16 MB) with its tables.
constexpr std::size_t kMaxFontFileBytes = 32u << 20;

// Whatever changes the atlas or the metrics: a file baked with other settings is stale.
std::uint64_t BakeFingerprint() {
  ByteWriter settings;
  settings.Put(kBakedFormat);
  settings.Put(kBakeSize);
  settings.Put(kPadding);
  settings.Put(kOnEdge);
  settings.Put(kDistanceScale);
  settings.Put(kAtlasWidth);
  settings.Put(static_cast<std::uint32_t>(kFallback));
  for (const char32_t code : Repertoire()) settings.Put(static_cast<std::uint32_t>(code));
  return Fingerprint(settings.bytes.data(), settings.bytes.size());
}

std::uint64_t KerningKey(int left, int right) {
  return static_cast<std::uint64_t>(static_cast<std::uint32_t>(left)) << 32 |
         static_cast<std::uint32_t>(right);
}

}  // namespace

struct Font::Face {
  struct Glyph {
    int index = 0;                            // in the font file, for kerning
    int x = 0, y = 0, width = 0, height = 0;  // in the atlas
    float offsetX = 0.0f, offsetY = 0.0f;     // bitmap's top-left from the pen, baked pixels, y down
    float advance = 0.0f;                     // baked pixels
  };
  // The font file it was baked from, so a baked copy can tell it is stale.
  std::uint64_t sourceSize = 0, sourceHash = 0;
  float scale = 1.0f;
  float ascent = 0.0f, descent = 0.0f, lineGap = 0.0f;  // baked pixels, descent negative
  std::unordered_map<char32_t, Glyph> glyphs;
  // Every pair of the baked glyphs the font kerns, in font units (KerningKey of the glyph indices): the font
  // file itself is not kept, and the baked copy needs none.
  std::unordered_map<std::uint64_t, int> kerning;

  const Glyph& Find(char32_t code) const {
    const auto found = glyphs.find(code);
    return found != glyphs.end() ? found->second : glyphs.at(kFallback);
  }
  float Kerning(const Glyph& left, const Glyph& right) const {
    const auto found = kerning.find(KerningKey(left.index, right.index));
    return found != kerning.end() ? static_cast<float>(found->second) * scale : 0.0f;
  }
};

struct Font::Line {
  struct Item {
    const Face::Glyph* glyph;
    glm::vec4 colour;
    float x;  // pen position in baked pixels from the line's start
  };
  std::vector<Item> items;
  float width = 0.0f;  // baked pixels
};

Font::Font() : id_(nextFontId++) {}
Font::~Font() = default;

Result<std::unique_ptr<Font>> Font::Load(const std::string& regularPath, const std::string& boldPath) {
  std::unique_ptr<Font> font(new Font());
  for (const std::string* path : {&regularPath, &boldPath})
    if (Status added = font->AddFace(*path); !added) return added;
  font->atlasSize_ = {kAtlasWidth, static_cast<int>(font->atlas_.size() / kAtlasWidth)};
  return font;
}

Result<std::unique_ptr<Font>> Font::LoadDefault() {
  if (*kDefaultAtlas == '\0') return Load(kDefaultRegular, kDefaultBold);
  Result<std::unique_ptr<Font>> baked = LoadBaked(kDefaultAtlas, kDefaultRegular, kDefaultBold);
  if (baked) return baked;
  // A font package updated since the build, or a build that has not baked yet: slower, but the same text.
  Result<std::unique_ptr<Font>> made = Load(kDefaultRegular, kDefaultBold);
  if (!made) return Status::Error(made.Message() + " (and " + baked.Message() + ")");
  return made;
}

Result<std::unique_ptr<Font>> Font::LoadBaked(const std::string& atlasPath, const std::string& regularPath,
                                              const std::string& boldPath) {
  Result<std::string> read = FileReader::Read(atlasPath, kMaxFontFileBytes);
  if (!read) return Status::NotFound("cannot open the baked font " + atlasPath);
  const std::string& bytes = *read;
  const auto refuse = [&](const std::string& why) { return Status::Error(atlasPath + ": " + why); };
  constexpr std::size_t kChecksumSize = sizeof(std::uint64_t);
  if (bytes.size() < sizeof kBakedMagic + kChecksumSize || std::memcmp(bytes.data(), kBakedMagic, 4) != 0)
    return refuse("not a baked font");
  std::uint64_t checksum = 0;
  std::memcpy(&checksum, bytes.data() + bytes.size() - kChecksumSize, kChecksumSize);
  if (checksum != Fingerprint(bytes.data(), bytes.size() - kChecksumSize))
    return refuse("damaged (bad checksum)");
  ByteReader reader{bytes, sizeof kBakedMagic};
  if (reader.Get<std::uint64_t>() != BakeFingerprint()) return refuse("baked with other settings");

  std::unique_ptr<Font> font(new Font());
  const std::string* sources[] = {&regularPath, &boldPath};
  for (const std::string* source : sources) {
    auto face = std::make_unique<Face>();
    face->sourceSize = reader.Get<std::uint64_t>();
    face->sourceHash = reader.Get<std::uint64_t>();
    if (Result<std::string> file = FileReader::Read(*source, kMaxFontFileBytes);
        file &&
        (file->size() != face->sourceSize || Fingerprint(file->data(), file->size()) != face->sourceHash))
      return refuse("baked from another " + *source);
    face->scale = reader.Get<float>();
    face->ascent = reader.Get<float>();
    face->descent = reader.Get<float>();
    face->lineGap = reader.Get<float>();
    for (std::uint32_t glyphs = reader.Get<std::uint32_t>(); glyphs > 0 && !reader.shortFile; --glyphs) {
      const auto code = static_cast<char32_t>(reader.Get<std::uint32_t>());
      Face::Glyph& glyph = face->glyphs[code];
      glyph.index = reader.Get<std::int32_t>();
      glyph.x = reader.Get<std::int32_t>();
      glyph.y = reader.Get<std::int32_t>();
      glyph.width = reader.Get<std::int32_t>();
      glyph.height = reader.Get<std::int32_t>();
      glyph.offsetX = reader.Get<float>();
      glyph.offsetY = reader.Get<float>();
      glyph.advance = reader.Get<float>();
    }
    for (std::uint32_t pairs = reader.Get<std::uint32_t>(); pairs > 0 && !reader.shortFile; --pairs) {
      const auto key = reader.Get<std::uint64_t>();
      face->kerning[key] = reader.Get<std::int32_t>();
    }
    if (reader.shortFile) return refuse("cut short");
    if (!face->glyphs.count(kFallback)) return refuse("a face has no '?' glyph");
    font->faces_.push_back(std::move(face));
  }
  const auto width = reader.Get<std::uint32_t>(), height = reader.Get<std::uint32_t>();
  if (reader.shortFile || width != static_cast<std::uint32_t>(kAtlasWidth) || height == 0 ||
      height > kMaxAtlasHeight || !reader.Has(static_cast<std::size_t>(width) * height + kChecksumSize))
    return refuse("cut short");
  font->atlasSize_ = {static_cast<int>(width), static_cast<int>(height)};
  const auto* rows = reinterpret_cast<const std::uint8_t*>(bytes.data() + reader.at);
  font->atlas_.assign(rows, rows + static_cast<std::size_t>(width) * height);
  for (std::size_t i = width; i < font->atlas_.size(); ++i)
    font->atlas_[i] = static_cast<std::uint8_t>(font->atlas_[i] + font->atlas_[i - width]);
  // A glyph must lie inside the atlas, or Layout would hand out coordinates of pixels that are not there.
  for (const auto& face : font->faces_)
    for (const auto& [code, g] : face->glyphs)
      if (g.x < 0 || g.y < 0 || g.width < 0 || g.height < 0 || g.width > font->atlasSize_.x - g.x ||
          g.height > font->atlasSize_.y - g.y)
        return refuse("a glyph lies outside the atlas");
  return font;
}

Status Font::SaveBaked(const std::string& atlasPath) const {
  ByteWriter out;
  out.bytes.append(kBakedMagic, sizeof kBakedMagic);
  out.Put(BakeFingerprint());
  for (const auto& face : faces_) {
    out.Put(face->sourceSize);
    out.Put(face->sourceHash);
    out.Put(face->scale);
    out.Put(face->ascent);
    out.Put(face->descent);
    out.Put(face->lineGap);
    out.Put(static_cast<std::uint32_t>(face->glyphs.size()));
    for (const auto& [code, glyph] : face->glyphs) {
      out.Put(static_cast<std::uint32_t>(code));
      for (const int value : {glyph.index, glyph.x, glyph.y, glyph.width, glyph.height})
        out.Put(static_cast<std::int32_t>(value));
      for (const float value : {glyph.offsetX, glyph.offsetY, glyph.advance}) out.Put(value);
    }
    out.Put(static_cast<std::uint32_t>(face->kerning.size()));
    for (const auto& [key, kern] : face->kerning) {
      out.Put(key);
      out.Put(static_cast<std::int32_t>(kern));
    }
  }
  out.Put(static_cast<std::uint32_t>(atlasSize_.x));
  out.Put(static_cast<std::uint32_t>(atlasSize_.y));
  const std::size_t start = out.bytes.size();
  out.bytes.append(reinterpret_cast<const char*>(atlas_.data()), atlas_.size());
  for (std::size_t i = atlas_.size(); i-- > static_cast<std::size_t>(atlasSize_.x);)
    out.bytes[start + i] = static_cast<char>(atlas_[i] - atlas_[i - static_cast<std::size_t>(atlasSize_.x)]);
  out.Put(Fingerprint(out.bytes.data(), out.bytes.size()));

  return FileWriter::Replace(atlasPath, out.bytes);
}

Status Font::AddFace(const std::string& path) {
  auto face = std::make_unique<Face>();
  Result<std::string> read = FileReader::Read(path, kMaxFontFileBytes);
  if (!read) return Status::Error("cannot open font " + path);
  const std::string& file = *read;
  const auto* data = reinterpret_cast<const unsigned char*>(file.data());
  stbtt_fontinfo info{};
  // Single fonts only (offset 0): collections would need their own header checked.
  if (!TablesInsideFile(file) || stbtt_GetFontOffsetForIndex(data, 0) != 0 || !stbtt_InitFont(&info, data, 0))
    return Status::Error("not a TrueType font: " + path);
  face->sourceSize = file.size();
  face->sourceHash = Fingerprint(file.data(), file.size());
  face->scale = stbtt_ScaleForMappingEmToPixels(&info, kBakeSize);
  int ascent = 0, descent = 0, lineGap = 0;
  stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
  face->ascent = static_cast<float>(ascent) * face->scale;
  face->descent = static_cast<float>(descent) * face->scale;
  face->lineGap = static_cast<float>(lineGap) * face->scale;

  for (const char32_t code : Repertoire()) {
    const int index = stbtt_FindGlyphIndex(&info, static_cast<int>(code));
    if (index == 0 && code != kFallback) continue;  // not in this font; drawn as the fallback
    Face::Glyph glyph;
    glyph.index = index;
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&info, index, &advance, &bearing);
    glyph.advance = static_cast<float>(advance) * face->scale;

    int width = 0, height = 0, xoff = 0, yoff = 0;
    unsigned char* sdf = stbtt_GetGlyphSDF(&info, face->scale, index, kPadding, kOnEdge, kDistanceScale,
                                           &width, &height, &xoff, &yoff);
    if (sdf) {
      if (shelfX_ + width + 1 > kAtlasWidth) {
        shelfY_ += shelfHeight_ + 1;
        shelfX_ = 0;
        shelfHeight_ = 0;
      }
      shelfHeight_ = std::max(shelfHeight_, height);
      const std::size_t rowsNeeded = static_cast<std::size_t>(shelfY_ + shelfHeight_ + 1);
      if (atlas_.size() < rowsNeeded * kAtlasWidth) atlas_.resize(rowsNeeded * kAtlasWidth, 0);
      for (int row = 0; row < height; ++row)
        std::copy_n(sdf + static_cast<std::ptrdiff_t>(row) * width, width,
                    atlas_.begin() + static_cast<std::ptrdiff_t>((shelfY_ + row) * kAtlasWidth + shelfX_));
      stbtt_FreeSDF(sdf, nullptr);
      glyph.x = shelfX_;
      glyph.y = shelfY_;
      glyph.width = width;
      glyph.height = height;
      glyph.offsetX = static_cast<float>(xoff);
      glyph.offsetY = static_cast<float>(yoff);
      shelfX_ += width + 1;
    }
    face->glyphs[code] = glyph;
  }
  if (!face->glyphs.count(kFallback)) return Status::Error("font has no '?' glyph: " + path);
  std::set<int> indices;
  for (const auto& [code, glyph] : face->glyphs) indices.insert(glyph.index);
  for (const int left : indices)
    for (const int right : indices)
      if (const int kern = stbtt_GetGlyphKernAdvance(&info, left, right); kern != 0)
        face->kerning[KerningKey(left, right)] = kern;
  faces_.push_back(std::move(face));
  return Status::Ok();
}

void Font::Shape(std::string_view text, const TextStyle& style, std::vector<Line>& lines) const {
  const Face& face = *faces_[style.face == FontFace::Bold ? 1 : 0];
  lines.assign(1, Line{});
  const Face::Glyph* previous = nullptr;
  for (const TextRun& run : ParseColourTags(text, style.colour)) {
    std::size_t i = run.begin;
    while (i < run.end) {
      const char32_t code = NextCodepoint(text.substr(0, run.end), i);
      if (code == U'\n') {
        lines.emplace_back();
        previous = nullptr;
        continue;
      }
      if (code == U'\r') continue;
      Line& line = lines.back();
      const Face::Glyph& glyph = face.Find(code == U'\t' ? U' ' : code);
      if (previous) line.width += face.Kerning(*previous, glyph);
      line.items.push_back({&glyph, run.colour, line.width});
      line.width += glyph.advance * (code == U'\t' ? 4.0f : 1.0f);
      previous = &glyph;
    }
  }
}

float Font::LineHeight(const TextStyle& style) const {
  const Face& face = *faces_[style.face == FontFace::Bold ? 1 : 0];
  return (face.ascent - face.descent + face.lineGap) * (style.size / kBakeSize) * style.lineSpacing;
}

glm::vec2 Font::Measure(std::string_view text, const TextStyle& style) const {
  std::vector<Line> lines;
  Shape(text, style, lines);
  float width = 0.0f;
  for (const Line& line : lines) width = std::max(width, line.width);
  return {width * (style.size / kBakeSize), LineHeight(style) * static_cast<float>(lines.size())};
}

void Font::Layout(std::string_view text, glm::vec2 position, const TextStyle& style,
                  std::vector<GlyphQuad>& out) const {
  std::vector<Line> lines;
  Shape(text, style, lines);
  const Face& face = *faces_[style.face == FontFace::Bold ? 1 : 0];
  const float k = style.size / kBakeSize;
  const float lineHeight = LineHeight(style);
  const float ascent = face.ascent * k, descent = face.descent * k;
  const float lastBaselineDrop = lineHeight * static_cast<float>(lines.size() - 1);

  float baseline = position.y;  // of the first line
  switch (style.baseline) {
    case TextBaseline::Top:
      baseline = position.y - ascent;
      break;
    case TextBaseline::Baseline:
      break;
    case TextBaseline::Bottom:
      baseline = position.y - descent + lastBaselineDrop;
      break;
    case TextBaseline::Middle:
      baseline = position.y - (ascent + descent) * 0.5f + lastBaselineDrop * 0.5f;
      break;
  }

  const glm::vec2 texel(1.0f / static_cast<float>(atlasSize_.x), 1.0f / static_cast<float>(atlasSize_.y));
  for (const Line& line : lines) {
    const float width = line.width * k;
    float start = position.x;
    if (style.align == TextAlign::Centre) start -= width * 0.5f;
    if (style.align == TextAlign::Right) start -= width;
    // Whole-pixel pens keep small text from smearing across pixel columns.
    start = std::round(start);
    const float pen = std::round(baseline);
    for (const Line::Item& item : line.items) {
      const Face::Glyph& g = *item.glyph;
      if (g.width == 0) continue;
      GlyphQuad quad;
      quad.min.x = start + (item.x + g.offsetX) * k;
      quad.max.x = quad.min.x + static_cast<float>(g.width) * k;
      quad.max.y = pen - g.offsetY * k;
      quad.min.y = quad.max.y - static_cast<float>(g.height) * k;
      quad.uvTopLeft = glm::vec2(g.x, g.y) * texel;
      quad.uvBottomRight = glm::vec2(g.x + g.width, g.y + g.height) * texel;
      quad.colour = item.colour;
      out.push_back(quad);
    }
    baseline -= lineHeight;
  }
}

float Font::DistancePerPixel(float emSize) const {
  return kDistanceScale / 255.0f * (kBakeSize / std::max(emSize, 1.0f));
}

}  // namespace sr
