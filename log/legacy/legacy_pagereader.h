#pragma once
// Data bytes of a downloaded log file of pages with error-correction bytes. RK2 logs are read
// straight through; MZ90 logs are a ring whose walk may wrap to the first page.
#include "ulvo_pagestream.h"
#include "ulvo_stream.h"

#include <cstdint>
#include <vector>

namespace ryn::legacy
{

using EccPageReader = ulvo::EccPageStream;

// Reads `n` bytes while `remaining` holds them; false when no whole chunk is left.
template<class Reader>
bool readChunk(Reader& reader, std::uint8_t* destination, std::size_t n, std::uint64_t& remaining,
               bool& failed)
{
    if (remaining < n)
        return false;
    failed = !reader.read(destination, n);
    remaining -= n;
    return true;
}

class MZ90PageReader
{
public:
    // The stream stands at the first page to read.
    MZ90PageReader(ulvo::TStream& stream, std::uint32_t pageSize, std::uint32_t eccSize,
                   std::uint64_t dataStart, ulvo::ECCStreamMessage* listener);

    std::uint64_t dataSize() const;
    bool read(void* destination, std::size_t n);
    bool nearEnd() const;
    std::int64_t currentPagePosition() const { return m_pagePosition; }
    bool seekAndLoad(std::int64_t position);
    void setStopPosition(std::int64_t position) { m_stop = position; }
    bool wrapped() const { return m_wrapped; }

private:
    bool loadPage();

    ulvo::TStream& m_stream;
    std::uint32_t m_pageSize;
    std::uint32_t m_eccSize;
    std::uint64_t m_dataStart;
    std::uint64_t m_fileLength;
    ulvo::ECCStreamMessage* m_listener;
    std::vector<std::uint8_t> m_page;
    std::size_t m_position;
    std::uint64_t m_pageCounter = 0;
    std::int64_t m_pagePosition = -1;
    std::int64_t m_stop = -1;
    bool m_wrapped = false;
};

} // namespace ryn::legacy
