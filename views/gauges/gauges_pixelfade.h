#pragma once
// Fading a rectangle of a 32-bit bitmap towards transparent black, as disabled art and the bar
// gauge's inactive parts are drawn.
#include <cstdint>

namespace ryn
{

// Every byte b of each pixel inside the rectangle becomes (b * factor + 1) >> 8; the rectangle is
// clipped to the bitmap first. `stride` is the distance between rows in bytes.
void fadePixels(std::uint8_t* pixels, int bitmapWidth, int bitmapHeight, int stride, int x, int y, int width,
                int height, std::uint8_t factor);

} // namespace ryn
