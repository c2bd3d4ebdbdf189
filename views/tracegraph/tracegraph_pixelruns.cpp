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
// Rows a helper keeps at a time: a lane image's height makes a few blocks for every thread.
constexpr int kBlockRows = 32;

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

void add(std::vector<std::uint32_t>& words, std::uint32_t kind, int length)
{
    words.push_back(static_cast<std::uint32_t>(length) << 2 | kind);
}

void keepRow(std::vector<std::uint32_t>& words, int width, const std::uint32_t* row,
             const std::uint32_t* above)
{
    int x = 0;
    while (x < width)
    {
        if (const int same = aboveFrom(row, above, x, width); same >= kMinPiece)
        {
            add(words, kAbove, same);
            x += same;
            continue;
        }
        if (const int run = runFrom(row, x, width); run >= kMinPiece)
        {
            add(words, kRun, run);
            words.push_back(row[x]);
            x += run;
            continue;
        }
        // Pixels as they are, up to where a piece long enough starts.
        const int first = x++;
        while (x < width)
        {
            const int ahead = std::min(width, x + kMinPiece);
            if (aboveFrom(row, above, x, ahead) >= kMinPiece || runFrom(row, x, ahead) >= kMinPiece)
                break;
            ++x;
        }
        add(words, kAsIs, x - first);
        words.insert(words.end(), row + first, row + x);
    }
}

} // namespace

void PixelRuns::keep(const unsigned char* pixels, std::ptrdiff_t stride, int width, int height,
                     const RunEach& runEach)
{
    m_width = std::max(width, 0);
    m_words.clear();
    m_rowStart.clear();
    const auto rowAt = [&](int y) { return reinterpret_cast<const std::uint32_t*>(pixels + y * stride); };
    const auto aboveOf = [&](int y) { return y > 0 ? rowAt(y - 1) : nullptr; };
    const int blocks = (std::max(height, 0) + kBlockRows - 1) / kBlockRows;
    if (!runEach || blocks < 2)
    {
        for (int y = 0; y < height; ++y)
        {
            m_rowStart.push_back(m_words.size());
            keepRow(m_words, m_width, rowAt(y), aboveOf(y));
        }
        return;
    }
    // A row's pieces depend on it and the row above alone, so blocks of rows are kept side by side
    // and joined in order: the same words as one after another.
    std::vector<std::vector<std::uint32_t>> blockWords(static_cast<std::size_t>(blocks));
    m_rowStart.resize(static_cast<std::size_t>(height));
    runEach(blockWords.size(),
            [&](std::size_t b)
            {
                const int first = static_cast<int>(b) * kBlockRows;
                for (int y = first; y < std::min(height, first + kBlockRows); ++y)
                {
                    m_rowStart[static_cast<std::size_t>(y)] = blockWords[b].size();
                    keepRow(blockWords[b], m_width, rowAt(y), aboveOf(y));
                }
            });
    std::size_t total = 0;
    for (const std::vector<std::uint32_t>& words : blockWords)
        total += words.size();
    m_words.reserve(total);
    for (std::size_t b = 0; b < blockWords.size(); ++b)
    {
        const std::size_t first = b * kBlockRows;
        for (std::size_t y = first; y < std::min(m_rowStart.size(), first + kBlockRows); ++y)
            m_rowStart[y] += m_words.size();
        m_words.insert(m_words.end(), blockWords[b].begin(), blockWords[b].end());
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
