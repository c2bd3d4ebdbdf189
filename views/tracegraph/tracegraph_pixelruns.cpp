#include "tracegraph_pixelruns.h"

#include <algorithm>
#include <cstring>

namespace ryn
{

namespace
{

constexpr std::uint32_t kAsIs = 0;
constexpr std::uint32_t kRun = 1;
constexpr std::uint32_t kAbove = 2;
// Shorter pieces cost more as pieces than as pixels copied.
constexpr int kMinPiece = 8;

int runFrom(const std::uint32_t* row, int from, int end)
{
    int x = from + 1;
    while (x < end && row[x] == row[from])
        ++x;
    return x - from;
}

int aboveFrom(const std::uint32_t* row, const std::uint32_t* above, int from, int end)
{
    if (!above)
        return 0;
    // Most rows repeat the one above over most of their width: compared in blocks first.
    constexpr int kBlock = 64;
    int x = from;
    while (x + kBlock <= end && std::memcmp(row + x, above + x, kBlock * sizeof(std::uint32_t)) == 0)
        x += kBlock;
    while (x < end && row[x] == above[x])
        ++x;
    return x - from;
}

} // namespace

void PixelRuns::keep(const unsigned char* pixels, std::ptrdiff_t stride, int width, int height)
{
    m_width = std::max(width, 0);
    m_words.clear();
    m_rowStart.clear();
    const std::uint32_t* above = nullptr;
    for (int y = 0; y < height; ++y)
    {
        const auto* row = reinterpret_cast<const std::uint32_t*>(pixels + y * stride);
        m_rowStart.push_back(m_words.size());
        keepRow(row, above);
        above = row;
    }
}

void PixelRuns::add(std::uint32_t kind, int length)
{
    m_words.push_back(static_cast<std::uint32_t>(length) << 2 | kind);
}

void PixelRuns::keepRow(const std::uint32_t* row, const std::uint32_t* above)
{
    int x = 0;
    while (x < m_width)
    {
        if (const int same = aboveFrom(row, above, x, m_width); same >= kMinPiece)
        {
            add(kAbove, same);
            x += same;
            continue;
        }
        if (const int run = runFrom(row, x, m_width); run >= kMinPiece)
        {
            add(kRun, run);
            m_words.push_back(row[x]);
            x += run;
            continue;
        }
        // Pixels as they are, up to where a piece long enough starts.
        const int first = x++;
        while (x < m_width)
        {
            const int ahead = std::min(m_width, x + kMinPiece);
            if (aboveFrom(row, above, x, ahead) >= kMinPiece || runFrom(row, x, ahead) >= kMinPiece)
                break;
            ++x;
        }
        add(kAsIs, x - first);
        m_words.insert(m_words.end(), row + first, row + x);
    }
}

void PixelRuns::putRow(int y, std::uint32_t* row) const
{
    const std::uint32_t* word = m_words.data() + m_rowStart[static_cast<std::size_t>(y)];
    for (int x = 0; x < m_width;)
    {
        const std::uint32_t header = *word++;
        const int length = static_cast<int>(header >> 2);
        switch (header & 3u)
        {
        case kRun:
            std::fill(row + x, row + x + length, *word++);
            break;
        case kAsIs:
            std::memcpy(row + x, word, static_cast<std::size_t>(length) * sizeof(std::uint32_t));
            word += length;
            break;
        default:
            break;
        }
        x += length;
    }
}

void PixelRuns::release()
{
    m_width = 0;
    std::vector<std::uint32_t>().swap(m_words);
    std::vector<std::size_t>().swap(m_rowStart);
}

} // namespace ryn
