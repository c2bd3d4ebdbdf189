// Spans blended four pixels at a time give the bytes of AGG's own blue, green, red pixel format,
// whatever their covers, colours, lengths and places, and leave the fourth byte alone.
#include "tracegraph_strokepixels.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace
{

// 37 is not a multiple of four, so a span across the full width is nine groups of four and one
// pixel left over.
constexpr int kSpanImageWidth = 37;
constexpr int kSpanImageHeight = 9;
// Rows padded past the width, as a strip's block within a wider image is.
constexpr int kSpanImageStride = (kSpanImageWidth + 3) * 4;

// Holds one image under a pixel format, so that two formats can start from the same bytes and be
// compared. The order of the members matters: format is built on buffer and base on format, so
// each must be declared after the one it refers to. A copy of this struct would still draw into
// the pixels of the one it was copied from.
template<class PixelFormat>
struct SpanImage
{
    explicit SpanImage(const std::vector<unsigned char>& start) : pixels(start)
    {
        // The members were built while the buffer was still empty, so the renderer's clip box is
        // empty too. Resetting it after attaching opens it to the whole image; without that every
        // span would be clipped away and the comparison would pass on untouched pixels.
        buffer.attach(pixels.data(), kSpanImageWidth, kSpanImageHeight, kSpanImageStride);
        base.reset_clipping(true);
    }

    // The image's own copy of the start bytes, padding included, so comparing two of these vectors
    // also shows writes past a row's width.
    std::vector<unsigned char> pixels;
    agg::rendering_buffer buffer;
    PixelFormat format{buffer};
    agg::renderer_base<PixelFormat> base{format};
};

TEST(StrokePixels, SpansBlendAsThePixelFormatDoes)
{
    // A fixed seed gives the same bytes and spans on each run with the same standard library, so a
    // failing span can be found again.
    std::mt19937 random(95);
    std::vector<unsigned char> start(static_cast<std::size_t>(kSpanImageStride) * kSpanImageHeight);
    for (unsigned char& byte : start)
        byte = static_cast<unsigned char>(random());
    const struct
    {
        const char* name;
        agg::int8u alpha;
    } colours[] = {{"opaque", 255}, {"translucent", 140}, {"faint", 1}, {"transparent", 0}};
    std::uniform_int_distribution<int> length(1, 20);
    // Spans may start left of the image or right of it. One of 20 pixels at -6 loses its first six
    // covers to clipping and blends the other 14 from column 0; one at 37 or beyond draws nothing.
    std::uniform_int_distribution<int> place(-6, kSpanImageWidth + 2);
    // Rows -1 and 9 lie just outside the image and must leave it alone.
    std::uniform_int_distribution<int> row(-1, kSpanImageHeight);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> coverKind(0, 3);
    for (const auto& colour : colours)
    {
        // Both images are kept through all 400 spans, so later spans blend over the results of
        // earlier ones.
        SpanImage<ryn::StrokePixels> ours(start);
        SpanImage<agg::pixfmt_bgrx32> theirs(start);
        for (int span = 0; span < 400; ++span)
        {
            // Covers of 0 and full covers as often as the ones between, as a line's are.
            std::vector<agg::int8u> covers(static_cast<std::size_t>(length(random)));
            for (agg::int8u& cover : covers)
            {
                const int kind = coverKind(random);
                cover = static_cast<agg::int8u>(kind == 0 ? 0 : kind == 1 ? 255 : byte(random));
            }
            const agg::rgba8 c(static_cast<agg::int8u>(byte(random)), static_cast<agg::int8u>(byte(random)),
                               static_cast<agg::int8u>(byte(random)), colour.alpha);
            const int x = place(random);
            const int y = row(random);
            const int len = static_cast<int>(covers.size());
            // Drawing goes through the renderer, which clips the span and moves the covers along
            // with it; the pixel format gets only what lies inside the image.
            ours.base.blend_solid_hspan(x, y, len, c, covers.data());
            theirs.base.blend_solid_hspan(x, y, len, c, covers.data());
            // Checked after each span, so the message names the first span that differs rather
            // than a later one drawn over it.
            ASSERT_EQ(ours.pixels, theirs.pixels)
                << colour.name << " span " << span << " at " << x << ", " << y << " of " << len;
        }
        // Two images that were never drawn on would be equal as well. This shows that something
        // was blended, except for alpha 0, which leaves the pixels as they were.
        if (colour.alpha != 0)
        {
            EXPECT_NE(ours.pixels, start) << colour.name;
        }
    }
}

// One span blended down several rows at once, as row by row, up to the block's right edge.
TEST(StrokePixels, ColumnSpansBlendAsTheirRowsDo)
{
    std::mt19937 random(78);
    std::vector<unsigned char> start(static_cast<std::size_t>(kSpanImageStride) * kSpanImageHeight);
    for (unsigned char& byte : start)
        byte = static_cast<unsigned char>(random());
    SpanImage<ryn::StrokePixels> ours(start);
    SpanImage<agg::pixfmt_bgrx32> theirs(start);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int span = 0; span < 300; ++span)
    {
        // Mostly short spans of up to 9 pixels, with every tenth drawn from the full range of
        // widths.
        const int len = std::uniform_int_distribution<int>(1, span % 10 == 0 ? kSpanImageWidth : 9)(random);
        // The format is called directly below, with no renderer to clip, so place and size must
        // fit the image. A span of 9 starts at column 28 at most and ends on column 36, the last.
        const int x = std::uniform_int_distribution<int>(0, kSpanImageWidth - len)(random);
        const int rows = std::uniform_int_distribution<int>(1, kSpanImageHeight)(random);
        const int y = std::uniform_int_distribution<int>(0, kSpanImageHeight - rows)(random);
        std::vector<agg::int8u> covers(static_cast<std::size_t>(len));
        // Every third span has full covers and every fourth a full alpha, so spans 0, 12, 24 and
        // so on have both and simply replace the colour.
        for (agg::int8u& cover : covers)
            cover = static_cast<agg::int8u>(span % 3 == 0 ? 255 : byte(random));
        const agg::rgba8 c(static_cast<agg::int8u>(byte(random)), static_cast<agg::int8u>(byte(random)),
                           static_cast<agg::int8u>(byte(random)), span % 4 == 0 ? 255 : byte(random));
        // The covers hold one value per column, and the same values serve each of the rows.
        ours.format.blendColumnSpan(x, y, rows, static_cast<unsigned>(len), c, covers.data());
        for (int row = y; row < y + rows; ++row)
            theirs.format.blend_solid_hspan(x, row, static_cast<unsigned>(len), c, covers.data());
        ASSERT_EQ(ours.pixels, theirs.pixels)
            << "span " << span << " at " << x << ", " << y << " of " << len << " down " << rows;
    }
}

// Spans ending at the right edge of a block's last row, with an unreadable page right after it: a
// blend reading or writing past the block stops the test.
TEST(StrokePixels, SpansAtTheBlockEndTouchNothingPastIt)
{
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    void* memory = mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(memory, MAP_FAILED);
    // Any access to the second page now faults, so even a read that changes nothing is caught.
    ASSERT_EQ(mprotect(static_cast<unsigned char*>(memory) + page, page, PROT_NONE), 0);
    constexpr int kBlockWidth = 16;
    constexpr int kRows = 4;
    // The block is 16 * 4 * 4 = 256 bytes and ends exactly where the first page does. With pages
    // of 4096 bytes it starts at offset 3840.
    auto* block = static_cast<unsigned char*>(memory) + page - kBlockWidth * kRows * 4;
    std::fill(block, block + kBlockWidth * kRows * 4, 200);
    agg::rendering_buffer buffer(block, kBlockWidth, kRows, kBlockWidth * 4);
    ryn::StrokePixels format(buffer);
    const agg::int8u covers[7] = {255, 120, 60, 255, 30, 200, 255};
    // Lengths 1 to 7 give less than a group of four, exactly one group, and a group with one to
    // three pixels over, each ending on the block's last pixel.
    for (int len = 1; len <= 7; ++len)
        format.blend_solid_hspan(kBlockWidth - len, kRows - 1, static_cast<unsigned>(len),
                                 agg::rgba8(10, 20, 30, 200), covers);
    // The blue byte of the last pixel, at offset 252, must have moved from 200 towards the
    // colour's 30, which shows that the spans did reach the end.
    EXPECT_NE(block[kBlockWidth * kRows * 4 - 4], 200);
    munmap(memory, 2 * page);
}

// Every pixel byte against every colour byte at every cover, a full colour's cover being its alpha.
TEST(StrokePixels, EveryByteBlendsAsThePixelFormatDoes)
{
    // Pixel i has the value i in all four of its bytes, so one row of 256 pixels holds every value
    // a byte can have.
    std::vector<unsigned char> ramp(256 * 4);
    for (std::size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = static_cast<unsigned char>(i / 4);
    for (int q = 0; q < 256; ++q)
    {
        const auto v = static_cast<agg::int8u>(q);
        // Green runs against blue and red, so mixing it up with either would show, while each
        // channel still takes all 256 values over the outer loop.
        const agg::rgba8 c(v, static_cast<agg::int8u>(255 - q), v, 255);
        for (int cover = 0; cover < 256; ++cover)
        {
            // Fresh copies for each cover, since blending over an earlier result would no longer
            // start from every byte value.
            std::vector<unsigned char> ours = ramp;
            std::vector<unsigned char> theirs = ramp;
            const std::vector<agg::int8u> covers(256, static_cast<agg::int8u>(cover));
            agg::rendering_buffer ourRow(ours.data(), 256, 1, 256 * 4);
            agg::rendering_buffer theirRow(theirs.data(), 256, 1, 256 * 4);
            ryn::StrokePixels(ourRow).blend_solid_hspan(0, 0, 256, c, covers.data());
            agg::pixfmt_bgrx32(theirRow).blend_solid_hspan(0, 0, 256, c, covers.data());
            ASSERT_EQ(ours, theirs) << "colour byte " << q << " cover " << cover;
        }
    }
}

} // namespace
