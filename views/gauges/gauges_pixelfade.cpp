/*
 * Turns the rectangle into clamped edges, then scales the bytes between them in place, row by row.
 */
#include "gauges_pixelfade.h"

#include <algorithm>
#include <cstddef>

namespace ryn
{

namespace
{

constexpr int kBytesPerPixel = 4;

// Wide enough that a position plus an extent cannot overflow.
int clampedEdge(long long edge, int limit)
{
    return static_cast<int>(std::clamp<long long>(edge, 0, limit));
}

} // namespace

void fadePixels(std::uint8_t* pixels, int bitmapWidth, int bitmapHeight, int stride, int x, int y, int width,
                int height, std::uint8_t factor)
{
    if (!pixels || bitmapWidth <= 0 || bitmapHeight <= 0)
        return;
    // With x -10, width 30 and a bitmap 16 wide the edges are 0 and 16; a zero or negative width
    // leaves no bytes to visit.
    const int left = clampedEdge(x, bitmapWidth);
    const int right = clampedEdge(static_cast<long long>(x) + width, bitmapWidth);
    const int top = clampedEdge(y, bitmapHeight);
    const int bottom = clampedEdge(static_cast<long long>(y) + height, bitmapHeight);
    for (int row = top; row < bottom; ++row)
    {
        std::uint8_t* first = pixels + static_cast<std::ptrdiff_t>(row) * stride + left * kBytesPerPixel;
        std::uint8_t* last = pixels + static_cast<std::ptrdiff_t>(row) * stride + right * kBytesPerPixel;
        // All four bytes of a pixel are scaled alike. Factor 128 takes 255 to 127, and factor 255
        // still lowers it to 254.
        for (std::uint8_t* byte = first; byte < last; ++byte)
            *byte = static_cast<std::uint8_t>((*byte * factor + 1) >> 8);
    }
}

} // namespace ryn
