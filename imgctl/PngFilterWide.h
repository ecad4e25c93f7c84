// The PNG row filters 32 bytes a step with AVX2, chosen at run time: the library's baseline is
// SSE2 (the 32-bit build included), and only processors with AVX2 take this path.
#pragma once

#include <cstddef>
#include <cstdint>

namespace imgctl {

// Writes the five filtered forms of raw[0, k) into f[0..4] and adds the sum of |residual| of
// each to cost[0..4], for the largest k <= n that is a multiple of 32; returns k. raw and up
// are readable from bpp bytes before their start.
using WideRowFilter = size_t (*)(const uint8_t* raw, const uint8_t* up, size_t n, size_t bpp, uint8_t* const f[5],
                                 uint64_t cost[5]);

// Null when the processor (or the build) has no AVX2.
WideRowFilter WidePngFilter();

}  // namespace imgctl
