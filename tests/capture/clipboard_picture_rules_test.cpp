// The picture offered with a saved file on the clipboard: when it is made, and the two bitmap
// layouts, read back by stb_image (which we did not write) as a paste would read them.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include "capture/ClipboardPictureRules.h"

namespace {

using namespace pelmo;

TEST(ClipboardPictureRules, OnlyTheFileThatWasCopiedIsDecoded) {
  const FileStamp copied{1234, 0x01DA000011112222, 77, 0xABCD};
  auto with = [&](auto change) {
    FileStamp s = copied;
    change(s);
    return std::optional<FileStamp>(s);
  };
  const struct {
    const char* name;
    std::optional<FileStamp> now;
    RenderPlan want;
  } cases[] = {
      {"untouched", copied, RenderPlan::kRender},
      {"deleted or unreadable", std::nullopt, RenderPlan::kFileGone},
      {"rewritten, same size", with([](FileStamp& s) { s.writeTime += 1; }), RenderPlan::kFileChanged},
      {"grown, time kept", with([](FileStamp& s) { s.size += 1; }), RenderPlan::kFileChanged},
      {"another file renamed over it", with([](FileStamp& s) { s.fileId = 78; }), RenderPlan::kFileChanged},
      {"same id on another volume", with([](FileStamp& s) { s.volume = 1; }), RenderPlan::kFileChanged},
  };
  for (const auto& c : cases) EXPECT_EQ(PlanRender(copied, c.now), c.want) << c.name;
}

// A picture whose every pixel differs from its neighbours in each channel, with alpha chosen per case.
std::vector<uint8_t> Pattern(int width, int height, bool transparent) {
  std::vector<uint8_t> px(static_cast<size_t>(width) * height * 4);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint8_t* p = &px[(static_cast<size_t>(y) * width + x) * 4];
      p[0] = static_cast<uint8_t>(x * 37 + y * 11);       // blue
      p[1] = static_cast<uint8_t>(x * 5 + y * 71 + 3);    // green
      p[2] = static_cast<uint8_t>(255 - x * 13 - y * 29);  // red
      p[3] = transparent ? static_cast<uint8_t>((x + y) % 3 == 0 ? 0 : 40 * (x % 6)) : 255;
    }
  return px;
}

// stb_image reads a file: a 14-byte file header in front of the packed DIB.
std::vector<uint8_t> AsBmpFile(const std::vector<uint8_t>& dib) {
  uint32_t header = 0;
  std::memcpy(&header, dib.data(), 4);
  std::vector<uint8_t> file(14 + dib.size());
  const uint32_t size = static_cast<uint32_t>(file.size()), offset = 14 + header;
  file[0] = 'B';
  file[1] = 'M';
  std::memcpy(&file[2], &size, 4);
  std::memcpy(&file[10], &offset, 4);
  std::memcpy(&file[14], dib.data(), dib.size());
  return file;
}

uint32_t Field(const std::vector<uint8_t>& dib, size_t at) {
  uint32_t v = 0;
  std::memcpy(&v, &dib[at], 4);
  return v;
}

TEST(ClipboardPictureRules, BothBitmapsHoldThePicturePixelForPixel) {
  // Widths 1 to 5 cover every row padding of 24-bit rows.
  for (int width : {1, 2, 3, 4, 5, 37}) {
    for (bool transparent : {false, true}) {
      const int height = 3 + width % 4;
      const std::vector<uint8_t> px = Pattern(width, height, transparent);
      const BgraView view{width, height, px.data()};
      EXPECT_EQ(HasTransparency(view), transparent);
      for (PictureFormat format : {PictureFormat::kDib, PictureFormat::kDibV5}) {
        const bool v5 = format == PictureFormat::kDibV5;
        SCOPED_TRACE(testing::Message() << "width " << width << (v5 ? " DIBV5" : " DIB")
                                        << (transparent ? " with alpha" : ""));
        const std::vector<uint8_t> dib = PackedDib(view, format);
        ASSERT_FALSE(dib.empty());
        const size_t header = v5 ? kDibV5HeaderBytes : kDibHeaderBytes;
        const size_t stride = v5 ? width * 4u : (width * 3u + 3) / 4 * 4;
        EXPECT_EQ(Field(dib, 0), header);
        EXPECT_EQ(static_cast<int32_t>(Field(dib, 8)), height) << "bottom-up rows";
        EXPECT_EQ(Field(dib, 20), stride * height) << "image size";
        ASSERT_EQ(dib.size(), header + stride * height);
        std::vector<uint8_t> other(dib.size() + 1);
        EXPECT_FALSE(WritePackedDib(view, format, other.data(), other.size())) << "a block of another size";
        if (v5) {
          EXPECT_EQ(Field(dib, 16), 3u) << "bit fields";
          EXPECT_EQ(Field(dib, 52), 0xFF000000u) << "alpha mask";
        }
        const std::vector<uint8_t> file = AsBmpFile(dib);
        int w = 0, h = 0, n = 0;
        stbi_uc* rgba = stbi_load_from_memory(file.data(), static_cast<int>(file.size()), &w, &h, &n, 4);
        ASSERT_NE(rgba, nullptr) << stbi_failure_reason();
        ASSERT_EQ(w, width);
        ASSERT_EQ(h, height);
        int wrong = 0;
        for (int i = 0; i < width * height; ++i) {
          const uint8_t* want = &px[4 * static_cast<size_t>(i)];
          const uint8_t* got = &rgba[4 * static_cast<size_t>(i)];
          const uint8_t alpha = v5 ? want[3] : 255;
          if (got[0] != want[2] || got[1] != want[1] || got[2] != want[0] || got[3] != alpha) ++wrong;
        }
        stbi_image_free(rgba);
        EXPECT_EQ(wrong, 0);
      }
    }
  }
}

TEST(ClipboardPictureRules, NothingIsMadeOfNoPictureOrOneTooLargeForTheHeader) {
  const std::vector<uint8_t> px(4, 255);
  const struct {
    const char* name;
    BgraView view;
    PictureFormat format;
  } cases[] = {
      {"no pixels", {1, 1, nullptr}, PictureFormat::kDib},
      {"zero width", {0, 1, px.data()}, PictureFormat::kDibV5},
      {"negative height", {1, -1, px.data()}, PictureFormat::kDib},
      {"PNG is the codec's", {1, 1, px.data()}, PictureFormat::kPng},
      // 65535 x 65535 at 32 bits is over 4 GiB: the header's image size cannot say it. The
      // pixels are never read, since the size is refused first.
      {"beyond 4 GiB", {65535, 65535, px.data()}, PictureFormat::kDibV5},
  };
  for (const auto& c : cases) EXPECT_TRUE(PackedDib(c.view, c.format).empty()) << c.name;
}

}  // namespace
