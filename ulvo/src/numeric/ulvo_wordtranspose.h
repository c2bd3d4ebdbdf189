#pragma once
// Two-byte values of eight interleaved records turned into one register per field, for the
// decoders that deal records out to their channels eight at a time.
#if defined(__SSE2__)
#include <emmintrin.h>

namespace ulvo
{

// Rows of eight two-byte values become columns: rows[k] then holds value k of every row.
[[gnu::always_inline]] inline void transposeWords8x8(__m128i (&rows)[8])
{
    __m128i pairs[8], quads[8];
    for (int i = 0; i < 4; ++i)
    {
        pairs[2 * i] = _mm_unpacklo_epi16(rows[2 * i], rows[2 * i + 1]);
        pairs[2 * i + 1] = _mm_unpackhi_epi16(rows[2 * i], rows[2 * i + 1]);
    }
    for (int half = 0; half < 2; ++half)
        for (int i = 0; i < 2; ++i)
        {
            quads[4 * half + 2 * i] = _mm_unpacklo_epi32(pairs[4 * half + i], pairs[4 * half + i + 2]);
            quads[4 * half + 2 * i + 1] = _mm_unpackhi_epi32(pairs[4 * half + i], pairs[4 * half + i + 2]);
        }
    // quads[j] (j < 4) holds columns 2j and 2j + 1 of rows 0-3, quads[j + 4] those of rows 4-7.
    for (int j = 0; j < 4; ++j)
    {
        rows[2 * j] = _mm_unpacklo_epi64(quads[j], quads[j + 4]);
        rows[2 * j + 1] = _mm_unpackhi_epi64(quads[j], quads[j + 4]);
    }
}

} // namespace ulvo
#endif
