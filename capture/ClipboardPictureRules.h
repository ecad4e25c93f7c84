// What the clipboard copy of a saved file offers besides the file itself, and how the picture is
// laid out: portable, so the decisions are tested without a window system.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace pelmo {

// The picture formats announced with the file list; each is made only when a program asks.
// kDib: 24 bits, bottom-up (every program that pastes reads it; no alpha to misread).
// kDibV5: 32 bits with an alpha mask, so a transparent GIF colour or an RGBA PNG keeps it.
// kPng: the registered "PNG" format, lossless with alpha.
enum class PictureFormat { kDib, kDibV5, kPng };
inline constexpr std::array<PictureFormat, 3> kPictureFormats{PictureFormat::kDib, PictureFormat::kDibV5,
                                                             PictureFormat::kPng};

// Who a file is, as far as a paste is concerned: a rewrite changes the time or the size, a
// replacement (a new file renamed over it) also changes the file id.
struct FileStamp {
  uint64_t size = 0;
  uint64_t writeTime = 0;
  uint64_t fileId = 0;
  uint32_t volume = 0;
  friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

enum class RenderPlan {
  kRender,       // the file is the one copied: decode it
  kFileGone,     // deleted, renamed away or unreadable: offer nothing
  kFileChanged,  // another picture under the same name: offer nothing rather than the wrong one
};
// `now` is empty when the file cannot be opened.
RenderPlan PlanRender(const FileStamp& copied, const std::optional<FileStamp>& now);
const wchar_t* RenderPlanName(RenderPlan plan);

// A picture as 32-bit B,G,R,A rows, top-down, width * 4 bytes each.
struct BgraView {
  int width = 0;
  int height = 0;
  const uint8_t* pixels = nullptr;
};

// True when any pixel is not fully opaque.
bool HasTransparency(const BgraView& picture);

// The size of the packed DIB (header followed by the bottom-up rows) for kDib or kDibV5; 0 for
// kPng, for an empty picture or when its size does not fit in 32 bits.
size_t PackedDibBytes(const BgraView& picture, PictureFormat format);
// Writes that DIB into `out` of exactly PackedDibBytes bytes (a clipboard block, no copy between).
bool WritePackedDib(const BgraView& picture, PictureFormat format, uint8_t* out, size_t bytes);
// The same in a vector; empty when PackedDibBytes is 0.
std::vector<uint8_t> PackedDib(const BgraView& picture, PictureFormat format);

// Header sizes and fields of the two layouts (BITMAPINFOHEADER and BITMAPV5HEADER).
inline constexpr size_t kDibHeaderBytes = 40;
inline constexpr size_t kDibV5HeaderBytes = 124;

}  // namespace pelmo
