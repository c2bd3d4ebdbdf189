#pragma once
// What a background step drew over the block of pixels it may touch, kept across passes and views.
// The same step over the same pixels draws the same pixels wherever the block lies, so a step found
// here is copied in instead of going through cairo and pango again. Lanes share the time grid and
// often their value labels: their dashed zero lines and labels come out alike. GUI thread only.
#include "tracegraph_backdroppen.h"

#include "ulvo_string.h"

#include <wx/font.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace ulvo::gui::wx
{
class DCPixels;
}

namespace ryn
{

class BackdropStepCache
{
public:
    // A block of the image: left, top, width, height.
    using Block = std::array<int, 4>;

    // What a step draws, its coordinates taken from the top left of its block.
    struct Key
    {
        int kind = 0;
        std::uint32_t colour = 0;
        BackdropPen pen;
        std::array<int, 4> box{};
        double degrees = 0.0;
        int antialias = 0;
        int width = 0;
        int height = 0;
        ulvo::String text;
        wxFont font;

        friend bool operator==(const Key&, const Key&) = default;
    };

    // The one cache every backdrop shares.
    static BackdropStepCache& instance();

    // Copies the pixels `key` left in `block` into it when the block holds what it held before
    // that step; false otherwise, the pixels untouched.
    bool recall(const Key& key, const ulvo::gui::wx::DCPixels& pixels, const Block& block) const;
    // Keeps `before`, the block's pixels ahead of the step, and those the step left in it now.
    void remember(const Key& key, std::vector<std::uint32_t> before, const ulvo::gui::wx::DCPixels& pixels,
                  const Block& block);
    // The block's pixels, row after row.
    static std::vector<std::uint32_t> copyOut(const ulvo::gui::wx::DCPixels& pixels, const Block& block);

    void clear();
    std::size_t size() const { return m_entries.size(); }

private:
    struct Entry
    {
        Key key;
        std::vector<std::uint32_t> before;
        std::vector<std::uint32_t> after;
    };

    static std::size_t hashOf(const Key& key);

    std::unordered_multimap<std::size_t, Entry> m_entries;
    std::size_t m_bytes = 0;
};

} // namespace ryn
