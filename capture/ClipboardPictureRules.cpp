#include "capture/ClipboardPictureRules.h"

#include <cstring>

namespace pelmo {
namespace {

void Put16(uint8_t* out, size_t at, uint32_t v) {
  out[at] = static_cast<uint8_t>(v);
  out[at + 1] = static_cast<uint8_t>(v >> 8);
}

void Put32(uint8_t* out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

constexpr uint32_t kBiRgb = 0;
constexpr uint32_t kBiBitfields = 3;
constexpr uint32_t kLcsSrgb = 0x73524742;  // 'sRGB'
constexpr uint32_t kLcsGmImages = 4;
constexpr uint32_t kPelsPerMeter = 3780;   // 96 dots per inch

}  // namespace

RenderPlan PlanRender(const FileStamp& copied, const std::optional<FileStamp>& now) {
  if (!now) return RenderPlan::kFileGone;
  return *now == copied ? RenderPlan::kRender : RenderPlan::kFileChanged;
}

const wchar_t* RenderPlanName(RenderPlan plan) {
  switch (plan) {
    case RenderPlan::kRender:
      return L"render";
    case RenderPlan::kFileGone:
      return L"file gone";
    case RenderPlan::kFileChanged:
      return L"file changed";
  }
  return L"?";
}

bool HasTransparency(const BgraView& picture) {
  if (picture.pixels == nullptr || picture.width <= 0 || picture.height <= 0) return false;
  const size_t count = static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height);
  for (size_t i = 0; i < count; ++i)
    if (picture.pixels[4 * i + 3] != 255) return true;
  return false;
}

namespace {

struct DibLayout {
  bool v5 = false;
  uint32_t bits = 0;
  size_t header = 0;
  uint64_t stride = 0;
  uint64_t image = 0;
};

std::optional<DibLayout> LayoutOf(const BgraView& picture, PictureFormat format) {
  if (format == PictureFormat::kPng || picture.pixels == nullptr || picture.width <= 0 || picture.height <= 0)
    return std::nullopt;
  DibLayout l;
  l.v5 = format == PictureFormat::kDibV5;
  l.bits = l.v5 ? 32 : 24;
  l.header = l.v5 ? kDibV5HeaderBytes : kDibHeaderBytes;
  // Rows are padded to whole 32-bit words.
  l.stride = (uint64_t(picture.width) * l.bits + 31) / 32 * 4;
  l.image = l.stride * uint64_t(picture.height);
  if (l.image + l.header > UINT32_MAX || l.image + l.header > SIZE_MAX) return std::nullopt;
  return l;
}

}  // namespace

size_t PackedDibBytes(const BgraView& picture, PictureFormat format) {
  const std::optional<DibLayout> l = LayoutOf(picture, format);
  return l ? static_cast<size_t>(l->image) + l->header : 0;
}

bool WritePackedDib(const BgraView& picture, PictureFormat format, uint8_t* out, size_t bytes) {
  const std::optional<DibLayout> l = LayoutOf(picture, format);
  if (!l || out == nullptr || bytes != static_cast<size_t>(l->image) + l->header) return false;
  std::memset(out, 0, l->header);
  Put32(out, 0, static_cast<uint32_t>(l->header));
  Put32(out, 4, static_cast<uint32_t>(picture.width));
  Put32(out, 8, static_cast<uint32_t>(picture.height));  // positive: bottom-up rows
  Put16(out, 12, 1);
  Put16(out, 14, l->bits);
  Put32(out, 16, l->v5 ? kBiBitfields : kBiRgb);
  Put32(out, 20, static_cast<uint32_t>(l->image));
  Put32(out, 24, kPelsPerMeter);
  Put32(out, 28, kPelsPerMeter);
  if (l->v5) {
    Put32(out, 40, 0x00FF0000);  // red
    Put32(out, 44, 0x0000FF00);  // green
    Put32(out, 48, 0x000000FF);  // blue
    Put32(out, 52, 0xFF000000);  // alpha
    Put32(out, 56, kLcsSrgb);
    Put32(out, 108, kLcsGmImages);
  }
  const size_t rowBytes = static_cast<size_t>(picture.width) * 4;
  const size_t stride = static_cast<size_t>(l->stride);
  for (int y = 0; y < picture.height; ++y) {
    const uint8_t* s = picture.pixels + rowBytes * static_cast<size_t>(y);
    uint8_t* d = out + l->header + stride * static_cast<size_t>(picture.height - 1 - y);
    if (l->v5) {
      std::memcpy(d, s, rowBytes);
      continue;
    }
    for (int x = 0; x < picture.width; ++x) {
      d[3 * x] = s[4 * x];
      d[3 * x + 1] = s[4 * x + 1];
      d[3 * x + 2] = s[4 * x + 2];
    }
    std::memset(d + 3 * static_cast<size_t>(picture.width), 0, stride - 3 * static_cast<size_t>(picture.width));
  }
  return true;
}

std::vector<uint8_t> PackedDib(const BgraView& picture, PictureFormat format) {
  std::vector<uint8_t> out(PackedDibBytes(picture, format));
  if (out.empty() || !WritePackedDib(picture, format, out.data(), out.size())) return {};
  return out;
}

}  // namespace pelmo
