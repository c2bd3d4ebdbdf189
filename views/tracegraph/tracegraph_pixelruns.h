#pragma once
// An image kept as rows of pieces: pixels as in the row above, runs of one colour, and the rest as
// they are. A lane background is mostly fills and grid lines repeated row after row, so it keeps
// in a small part of its pixels' memory; a full copy would be faulted in page by page during a
// new view's first frame.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace ryn
{

class PixelRuns
{
public:
    // Runs a job for each of 0 to `count` - 1, side by side or not, and returns when all are done.
    using RunEach = std::function<void(std::size_t count, const std::function<void(std::size_t)>& job)>;

    // Keeps `height` rows of `width` pixels, row y starting `y * stride` bytes after `pixels`;
    // with `runEach`, blocks of rows are kept through it.
    void keep(const unsigned char* pixels, std::ptrdiff_t stride, int width, int height,
              const RunEach& runEach = {});
    // Puts row `y`'s `width()` pixels into `row`, which must hold row `y - 1` as put by the call
    // before: the rows are put in order from the first, into one buffer.
    void putRow(int y, std::uint32_t* row) const;
    // Frees the storage.
    void release();

    bool empty() const { return m_rowStart.empty(); }
    int width() const { return m_width; }
    int height() const { return static_cast<int>(m_rowStart.size()); }

private:
    int m_width = 0;
    // Per row, a piece's header word holds its length shifted left by two and its kind; a run's
    // colour follows it, or the pixels of one as they are.
    std::vector<std::uint32_t> m_words;
    std::vector<std::size_t> m_rowStart;
};

} // namespace ryn
