#include "tracegraph_strokepixels.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ryn
{

#if defined(__SSE2__)
namespace
{

// AGG's multiply, round(a * b / 255), in each 16-bit lane: both at most 255, so every step fits.
__m128i multiplyLanes(__m128i a, __m128i b)
{
    const __m128i t = _mm_add_epi16(_mm_mullo_epi16(a, b), _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}

// The alphas of four pixels in the 16-bit lanes of their colour bytes: the colour's alpha times
// each cover; the fourth byte's alpha is 0, which keeps it.
struct FourAlphas
{
    __m128i low;
    __m128i high;
};

FourAlphas alphasOf(std::uint32_t covers, __m128i alpha)
{
    const __m128i perPixel = multiplyLanes(
        _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(covers)), _mm_setzero_si128()), alpha);
    const __m128i doubled = _mm_unpacklo_epi16(perPixel, perPixel);
    const __m128i colourBytes = _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1);
    return {_mm_and_si128(_mm_unpacklo_epi32(doubled, doubled), colourBytes),
            _mm_and_si128(_mm_unpackhi_epi32(doubled, doubled), colourBytes)};
}

// Four pixels blended towards `colour`. AGG's lerp from p to q by a is p plus or minus
// multiply(|q - p|, a), and at a = 255 it gives q as the opaque copy does.
__m128i blendFour(__m128i pixels, __m128i colour, const FourAlphas& alphas)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i high = _mm_max_epu8(pixels, colour);
    const __m128i distance = _mm_sub_epi8(high, _mm_min_epu8(pixels, colour));
    const __m128i towards = _mm_packus_epi16(multiplyLanes(_mm_unpacklo_epi8(distance, zero), alphas.low),
                                             multiplyLanes(_mm_unpackhi_epi8(distance, zero), alphas.high));
    const __m128i up = _mm_cmpeq_epi8(high, colour);
    return _mm_or_si128(_mm_and_si128(up, _mm_add_epi8(pixels, towards)),
                        _mm_andnot_si128(up, _mm_sub_epi8(pixels, towards)));
}

__m128i colourOf(const agg::rgba8& c)
{
    return _mm_set1_epi32(static_cast<int>(c.b | c.g << 8 | c.r << 16));
}

__m128i alphaOf(const agg::rgba8& c)
{
    return _mm_set1_epi16(static_cast<short>(c.a));
}

// Up to four covers as one word, the missing ones 0; built in a register, since a word read
// back from bytes just stored waits for them.
std::uint32_t firstFour(const agg::int8u* covers, int count)
{
    std::uint32_t four = 0;
    if (count >= 4)
    {
        std::memcpy(&four, covers, 4);
        return four;
    }
    for (int k = 0; k < count; ++k)
        four |= std::uint32_t{covers[k]} << (8 * k);
    return four;
}

} // namespace

void StrokePixels::blend_solid_hspan(int x, int y, unsigned len, const color_type& c,
                                     const agg::int8u* covers)
{
    if (c.is_transparent())
        return;
    const __m128i colour = colourOf(c);
    const __m128i alpha = alphaOf(c);
    const int end = x + static_cast<int>(len);
    // Past the span, up to four pixels, cover 0 keeps the pixels: the block is the calling
    // thread's alone. Where four would pass its right edge, the pixel format blends the rest.
    for (; x < end && x + 4 <= static_cast<int>(width()); x += 4, covers += 4)
    {
        auto* p = reinterpret_cast<__m128i*>(row_ptr(y) + static_cast<std::ptrdiff_t>(x) * 4);
        _mm_storeu_si128(p,
                         blendFour(_mm_loadu_si128(p), colour, alphasOf(firstFour(covers, end - x), alpha)));
    }
    if (x < end)
        agg::pixfmt_bgrx32::blend_solid_hspan(x, y, static_cast<unsigned>(end - x), c, covers);
}

void StrokePixels::blendColumnSpan(int x, int y, int rows, unsigned len, const color_type& c,
                                   const agg::int8u* covers)
{
    if (c.is_transparent())
        return;
    constexpr int kMaxFours = 40;
    FourAlphas fours[kMaxFours];
    const __m128i colour = colourOf(c);
    const __m128i alpha = alphaOf(c);
    const int end = x + static_cast<int>(len);
    // The alphas once for every row; the pixels past the vector part as blend_solid_hspan has them.
    int count = 0;
    int rest = x;
    for (; rest < end && rest + 4 <= static_cast<int>(width()) && count < kMaxFours; rest += 4)
        fours[count++] = alphasOf(firstFour(covers + (rest - x), end - rest), alpha);
    for (const int last = y + rows; y < last; ++y)
    {
        auto* p = reinterpret_cast<__m128i*>(row_ptr(y) + static_cast<std::ptrdiff_t>(x) * 4);
        for (int k = 0; k < count; ++k)
            _mm_storeu_si128(p + k, blendFour(_mm_loadu_si128(p + k), colour, fours[k]));
        if (rest < end)
            agg::pixfmt_bgrx32::blend_solid_hspan(rest, y, static_cast<unsigned>(end - rest), c,
                                                  covers + (rest - x));
    }
}

#else

void StrokePixels::blend_solid_hspan(int x, int y, unsigned len, const color_type& c,
                                     const agg::int8u* covers)
{
    agg::pixfmt_bgrx32::blend_solid_hspan(x, y, len, c, covers);
}

void StrokePixels::blendColumnSpan(int x, int y, int rows, unsigned len, const color_type& c,
                                   const agg::int8u* covers)
{
    for (const int last = y + rows; y < last; ++y)
        agg::pixfmt_bgrx32::blend_solid_hspan(x, y, len, c, covers);
}

#endif

} // namespace ryn
