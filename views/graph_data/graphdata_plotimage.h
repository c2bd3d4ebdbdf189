#pragma once
// A picture a plot worker painted: rows of straight RGBA bytes, top row first, no padding. The GUI
// thread turns each published one into a bitmap.
#include <cstdint>
#include <vector>

namespace ryn
{

struct PlotImage
{
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    bool valid() const { return width > 0 && height > 0 && rgba.size() == std::size_t(width) * height * 4; }
    void reset(int w, int h)
    {
        width = w > 0 && h > 0 ? w : 0;
        height = width > 0 ? h : 0;
        rgba.assign(std::size_t(width) * height * 4, 0);
    }
    std::uint8_t* row(int y) { return rgba.data() + std::size_t(y) * width * 4; }
    const std::uint8_t* pixel(int x, int y) const { return rgba.data() + (std::size_t(y) * width + x) * 4; }
};

// Colours handed to the workers: red in the lowest byte, then green, blue and alpha.
constexpr std::uint32_t packRgba(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255)
{
    return std::uint32_t(r) | std::uint32_t(g) << 8 | std::uint32_t(b) << 16 | std::uint32_t(a) << 24;
}

} // namespace ryn
