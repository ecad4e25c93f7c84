// PNG files. The writer picks the smallest lossless form: a palette (at 1, 2, 4 or 8 bits) when
// the image has 256 or fewer colours, otherwise RGB, or RGBA when the image has real alpha.
#pragma once

#include <vector>

#include "Image.h"

namespace imgctl {

struct PngOptions {
  bool interlace = false;  // Adam7
  int threads = 0;         // 0: one per processor; 1: this thread only
  int bandRows = 0;        // rows per band coded on its own thread (0: from the image's size)
};

// Appends a complete file to `out`.
bool EncodePng(const Image& img, const PngOptions& options, std::vector<uint8_t>& out);
inline bool EncodePng(const Image& img, bool interlace, std::vector<uint8_t>& out) {
  PngOptions options;
  options.interlace = interlace;
  return EncodePng(img, options, out);
}

}  // namespace imgctl
