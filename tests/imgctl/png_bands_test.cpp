// Large PNG files are coded in bands on several threads and joined into one stream. Read back by
// libpng and stb_image (decoders we did not write), the banded file must give exactly the source
// pixels, as the single-threaded file does, at every band edge: heights just around a multiple
// of the band, bands of one row, rows shorter and longer than the 32 KiB a band reaches back
// into, palette files at 1, 4 and 8 bits, RGB and RGBA.
#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include "Image.h"
#include "PngWriter.h"

namespace imgctl {
namespace {

enum class Kind { kRgb, kRgba, kPalette2, kPalette16, kPalette256 };

int Colours(Kind kind) {
  switch (kind) {
    case Kind::kPalette2: return 2;
    case Kind::kPalette16: return 16;
    case Kind::kPalette256: return 256;
    default: return 1 << 24;
  }
}

// Screen-like rows that recur across band edges: flat bands, and a few row patterns (text-like
// strokes over a background, with noise) that come back at several distances, each time with
// one pixel changed so no row is an exact copy of an earlier one.
Image Make(Kind kind, int w, int h) {
  Image img;
  EXPECT_TRUE(Allocate(img, w, h, 32));
  img.hasAlpha = kind == Kind::kRgba;
  std::mt19937 rng(static_cast<uint32_t>(w * 131 + h));
  const uint32_t colours = static_cast<uint32_t>(Colours(kind));
  auto colour = [&](uint32_t i) {
    // Palette kinds use exactly `colours` values; the others spread over 24 bits.
    uint32_t v = colours < (1u << 24) ? (i % colours) * 0x9e3779b1u : i;
    Bgra c{static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16), 255};
    if (kind == Kind::kRgba) c.a = static_cast<uint8_t>(v >> 24 | 1);
    return c;
  };
  std::vector<std::vector<uint32_t>> patterns(5, std::vector<uint32_t>(static_cast<size_t>(w)));
  for (auto& p : patterns) {
    uint32_t background = rng();
    for (int x = 0; x < w; ++x) p[static_cast<size_t>(x)] = (x % 9 < 3 || rng() % 5 == 0) ? rng() : background;
  }
  for (int y = 0; y < h; ++y) {
    uint8_t* row = img.Row(y);
    for (int x = 0; x < w; ++x) {
      uint32_t i = y % 13 < 3 ? static_cast<uint32_t>(y / 13) : patterns[static_cast<size_t>(y * 3 % 5)][static_cast<size_t>(x)];
      if (x == (y * 37) % w) i = rng();
      Bgra c = colour(i);
      row[4 * x] = c.b, row[4 * x + 1] = c.g, row[4 * x + 2] = c.r, row[4 * x + 3] = c.a;
    }
  }
  return img;
}

// Index of the first pixel of `px` (B, G, R, A or R, G, B, A rows) unlike the source, or -1.
long FirstWrongPixel(const Image& src, const uint8_t* px, bool bgr) {
  for (int y = 0; y < src.height; ++y)
    for (int x = 0; x < src.width; ++x) {
      Bgra c = PixelAt(src, src.Row(y), x);
      const uint8_t* p = px + (static_cast<size_t>(y) * static_cast<size_t>(src.width) + static_cast<size_t>(x)) * 4;
      Bgra d = bgr ? Bgra{p[0], p[1], p[2], p[3]} : Bgra{p[2], p[1], p[0], p[3]};
      if (!(c == d)) return static_cast<long>(y) * src.width + x;
    }
  return -1;
}

// What each decoder makes of the file: -1 when every pixel is the source's.
long LibpngWrongPixel(const std::vector<uint8_t>& file, const Image& src) {
  png_image pi{};
  pi.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&pi, file.data(), file.size())) return -2;
  pi.format = PNG_FORMAT_BGRA;
  std::vector<uint8_t> px(PNG_IMAGE_SIZE(pi));
  if (!png_image_finish_read(&pi, nullptr, px.data(), 0, nullptr)) return -3;
  if (static_cast<int>(pi.width) != src.width || static_cast<int>(pi.height) != src.height) return -4;
  return FirstWrongPixel(src, px.data(), true);
}

long StbWrongPixel(const std::vector<uint8_t>& file, const Image& src) {
  int w = 0, h = 0, channels = 0;
  stbi_uc* px = stbi_load_from_memory(file.data(), static_cast<int>(file.size()), &w, &h, &channels, 4);
  if (!px) return -2;
  long wrong = w == src.width && h == src.height ? FirstWrongPixel(src, px, false) : -4;
  stbi_image_free(px);
  return wrong;
}

// Empty stored blocks end every band but the last; compressed data may hold the same four bytes
// by chance, so there are at least this many.
int SyncMarks(const std::vector<uint8_t>& file) {
  int n = 0;
  for (size_t i = 0; i + 4 <= file.size(); ++i) n += file[i] == 0 && file[i + 1] == 0 && file[i + 2] == 0xff && file[i + 3] == 0xff;
  return n;
}

struct Case {
  const char* what;
  Kind kind;
  int width, height, bandRows;
  int colourType;  // what the writer must choose for this content
};

TEST(PngBands, BandedFilesReadBackToTheSinglethreadedPixels) {
  const Case cases[] = {
      {"RGB, one row short of three bands", Kind::kRgb, 200, 47, 16, 2},
      {"RGB, exactly three bands", Kind::kRgb, 200, 48, 16, 2},
      {"RGB, one row into a fourth band", Kind::kRgb, 200, 49, 16, 2},
      {"RGB, a band per row", Kind::kRgb, 150, 40, 1, 2},
      {"RGB, fewer rows than a band", Kind::kRgb, 600, 5, 8, 2},
      {"RGB, rows just under the window", Kind::kRgb, 10922, 9, 2, 2},
      {"RGB, rows just over the window", Kind::kRgb, 10923, 9, 2, 2},
      {"RGB, a narrow image: the history spans many rows", Kind::kRgb, 3, 900, 50, 2},
      {"RGBA", Kind::kRgba, 100, 31, 10, 6},
      {"palette 8 bits, around a band edge", Kind::kPalette256, 64, 49, 16, 3},
      {"palette 8 bits, rows over the window", Kind::kPalette256, 32769, 5, 2, 3},
      {"palette 4 bits, odd width", Kind::kPalette16, 7, 63, 4, 3},
      {"palette 1 bit, one pixel wide", Kind::kPalette2, 1, 100, 3, 3},
      {"palette 1 bit, a band per row", Kind::kPalette2, 9, 17, 1, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Image img = Make(c.kind, c.width, c.height);
    std::vector<uint8_t> single, banded;
    PngOptions one;
    one.threads = 1;
    PngOptions many;
    many.threads = 3;
    many.bandRows = c.bandRows;
    ASSERT_TRUE(EncodePng(img, one, single));
    ASSERT_TRUE(EncodePng(img, many, banded));
    ASSERT_GT(banded.size(), 26u);
    EXPECT_EQ(banded[25], c.colourType);
    EXPECT_EQ(LibpngWrongPixel(single, img), -1);
    EXPECT_EQ(LibpngWrongPixel(banded, img), -1);
    EXPECT_EQ(StbWrongPixel(banded, img), -1);
    const int bands = (c.height + c.bandRows - 1) / c.bandRows;
    EXPECT_GE(SyncMarks(banded), bands - 1);
  }
}

// Without a band size the writer chooses bands from the image's size: a small image stays one
// stream, a large one is split, and both read back exactly. Interlaced files stay one stream, and
// so does a palette screen of 1920 x 1080 (a byte a pixel, fast on one thread).
TEST(PngBands, BandsChosenFromTheSize) {
  struct Sized {
    const char* what;
    Kind kind;
    int width, height;
    bool interlace;
    bool split;
  };
  const Sized cases[] = {
      {"small", Kind::kRgb, 400, 300, false, false},
      {"large", Kind::kRgb, 1600, 1000, false, true},
      {"large, interlaced", Kind::kRgb, 1600, 1000, true, false},
      {"palette, 1920 x 1080", Kind::kPalette256, 1920, 1080, false, false},
      {"palette, 3840 x 2160", Kind::kPalette256, 3840, 2160, false, true},
  };
  for (const Sized& c : cases) {
    SCOPED_TRACE(c.what);
    const Image img = Make(c.kind, c.width, c.height);
    PngOptions options;
    options.threads = 2;
    options.interlace = c.interlace;
    std::vector<uint8_t> file;
    ASSERT_TRUE(EncodePng(img, options, file));
    EXPECT_EQ(LibpngWrongPixel(file, img), -1);
    EXPECT_EQ(StbWrongPixel(file, img), -1);
    if (c.split) EXPECT_GE(SyncMarks(file), 1);
    else EXPECT_EQ(SyncMarks(file), 0) << "(a chance match is possible but unlikely here)";
  }
}

}  // namespace
}  // namespace imgctl
