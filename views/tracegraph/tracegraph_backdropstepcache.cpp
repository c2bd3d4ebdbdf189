/*
 * Keeps blocks of pixels from before and after a drawing step, and puts the later ones back when
 * the same step meets the same earlier ones. A caller tries recall() first; on a miss it saves the
 * block with copyOut(), draws, and passes that copy to remember(), which reads the result from the
 * image. The hash only narrows the search, while the full key and the pixels decide. Size is
 * bounded by dropping everything at once.
 */
#include "tracegraph_backdropstepcache.h"

#include "ulvo_gui_wx_dcpixels.h"

#include <cstring>
#include <functional>
#include <string_view>

namespace ryn
{

namespace
{

// Labels and zero lines of a few dozen views; past it the cache starts again.
constexpr std::size_t kMaxCachedBytes = std::size_t{8} << 20;

// The product is widened first, so that a large row number times the stride does not overflow an
// int.
std::uint32_t* pixelRow(const ulvo::gui::wx::DCPixels& pixels, int y)
{
    return reinterpret_cast<std::uint32_t*>(pixels.data() + static_cast<std::ptrdiff_t>(y) * pixels.stride());
}

std::size_t mixed(std::size_t seed, std::size_t value)
{
    return seed ^ (value + 0x9E3779B97F4A7C15ull + (seed << 6) + (seed >> 2));
}

} // namespace

BackdropStepCache& BackdropStepCache::instance()
{
    static BackdropStepCache cache;
    return cache;
}

// Font and angle are among the fields left out, which costs no more than extra comparisons, as
// recall() tests the whole key. A field added here must also count in the key's equality, or equal
// keys could hash apart.
std::size_t BackdropStepCache::hashOf(const Key& key)
{
    std::size_t h = std::hash<std::wstring_view>{}(std::wstring_view(key.text.wc_str(), key.text.length()));
    for (const std::size_t value :
         {std::size_t(key.kind), std::size_t(key.colour), std::size_t(key.pen.rgba), std::size_t(key.width),
          std::size_t(key.height), std::size_t(key.box[0]), std::size_t(key.box[1]), std::size_t(key.box[2]),
          std::size_t(key.box[3])})
        h = mixed(h, value);
    return h;
}

std::vector<std::uint32_t> BackdropStepCache::copyOut(const ulvo::gui::wx::DCPixels& pixels,
                                                      const Block& block)
{
    const auto [left, top, width, height] = block;
    std::vector<std::uint32_t> out(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y)
        std::memcpy(out.data() + static_cast<std::size_t>(y) * width, pixelRow(pixels, top + y) + left,
                    static_cast<std::size_t>(width) * 4);
    return out;
}

bool BackdropStepCache::recall(const Key& key, const ulvo::gui::wx::DCPixels& pixels,
                               const Block& block) const
{
    const auto [left, top, width, height] = block;
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    const auto [first, last] = m_entries.equal_range(hashOf(key));
    for (auto it = first; it != last; ++it)
    {
        const Entry& entry = it->second;
        if (!(entry.key == key))
            continue;
        bool same = true;
        for (int y = 0; y < height && same; ++y)
            same = std::memcmp(entry.before.data() + static_cast<std::size_t>(y) * width,
                               pixelRow(pixels, top + y) + left, rowBytes) == 0;
        // One key can have several entries, one for each background it was drawn over, so a
        // mismatch moves on to the next.
        if (!same)
            continue;
        for (int y = 0; y < height; ++y)
            std::memcpy(pixelRow(pixels, top + y) + left,
                        entry.after.data() + static_cast<std::size_t>(y) * width, rowBytes);
        return true;
    }
    return false;
}

void BackdropStepCache::remember(const Key& key, std::vector<std::uint32_t> before,
                                 const ulvo::gui::wx::DCPixels& pixels, const Block& block)
{
    // Both copies count: a block of 100 by 20 takes 2 * 2000 * 4 = 16000 bytes.
    const std::size_t bytes = 2 * before.size() * sizeof(std::uint32_t);
    // Refused before the clear below, which would otherwise empty the cache for a block that could
    // not fit anyway.
    if (bytes > kMaxCachedBytes)
        return;
    if (m_bytes + bytes > kMaxCachedBytes)
        clear();
    m_bytes += bytes;
    m_entries.emplace(hashOf(key), Entry{key, std::move(before), copyOut(pixels, block)});
}

void BackdropStepCache::clear()
{
    m_entries.clear();
    m_bytes = 0;
}

} // namespace ryn
