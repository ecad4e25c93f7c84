// Compiled for AVX2 (see CMakeLists.txt); nothing in it runs before WidePngFilter has checked
// the processor.
#include "PngFilterWide.h"

#if defined(__AVX2__)
#include <immintrin.h>

namespace imgctl {

namespace {

inline __m256i Abs16(__m256i v) { return _mm256_abs_epi16(v); }

// Paeth's predictor for sixteen bytes in 16-bit lanes.
inline __m256i Paeth16(__m256i a, __m256i b, __m256i c) {
  __m256i pa = _mm256_sub_epi16(b, c), pb = _mm256_sub_epi16(a, c);
  __m256i pc = Abs16(_mm256_add_epi16(pa, pb));
  pa = Abs16(pa);
  pb = Abs16(pb);
  __m256i notA = _mm256_or_si256(_mm256_cmpgt_epi16(pa, pb), _mm256_cmpgt_epi16(pa, pc));
  __m256i notB = _mm256_cmpgt_epi16(pb, pc);
  __m256i bc = _mm256_blendv_epi8(b, c, notB);
  return _mm256_blendv_epi8(a, bc, notA);
}

inline __m256i Widen(const uint8_t* p) {
  return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
}

// |residual| as a signed byte, summed into four 64-bit lanes.
inline __m256i CostSum(__m256i acc, __m256i f) {
  __m256i m = _mm256_min_epu8(f, _mm256_sub_epi8(_mm256_setzero_si256(), f));
  return _mm256_add_epi64(acc, _mm256_sad_epu8(m, _mm256_setzero_si256()));
}

size_t FilterAvx2(const uint8_t* raw, const uint8_t* up, size_t n, size_t bpp, uint8_t* const f[5], uint64_t cost[5]) {
  const __m256i zero = _mm256_setzero_si256(), one = _mm256_set1_epi8(1);
  __m256i acc[5] = {zero, zero, zero, zero, zero};
  size_t i = 0;
  for (; i + 32 <= n; i += 32) {
    const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(raw + i));
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(raw + i - bpp));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(up + i));
    const __m256i avg = _mm256_sub_epi8(_mm256_avg_epu8(a, b), _mm256_and_si256(_mm256_xor_si256(a, b), one));
    const __m256i lo = Paeth16(Widen(raw + i - bpp), Widen(up + i), Widen(up + i - bpp));
    const __m256i hi = Paeth16(Widen(raw + i + 16 - bpp), Widen(up + i + 16), Widen(up + i + 16 - bpp));
    // packus works within 128-bit halves: put the 64-bit quarters back in order.
    const __m256i pred = _mm256_permute4x64_epi64(_mm256_packus_epi16(lo, hi), 0xD8);
    const __m256i r[5] = {x, _mm256_sub_epi8(x, a), _mm256_sub_epi8(x, b), _mm256_sub_epi8(x, avg),
                          _mm256_sub_epi8(x, pred)};
    for (int k = 0; k < 5; ++k) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(f[k] + i), r[k]);
      acc[k] = CostSum(acc[k], r[k]);
    }
  }
  for (int k = 0; k < 5; ++k) {
    alignas(32) uint64_t lanes[4];
    _mm256_store_si256(reinterpret_cast<__m256i*>(lanes), acc[k]);
    cost[k] += lanes[0] + lanes[1] + lanes[2] + lanes[3];
  }
  return i;
}

}  // namespace

WideRowFilter WidePngFilter() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") ? &FilterAvx2 : nullptr;
}

}  // namespace imgctl

#else

namespace imgctl {
WideRowFilter WidePngFilter() { return nullptr; }
}  // namespace imgctl

#endif
