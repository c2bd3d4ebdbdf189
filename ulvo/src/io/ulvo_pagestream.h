#pragma once
// Reading a logger's flash image: pages of data bytes each followed by error-correction bytes.
// Every page is checked and repaired before its data is served, so that decoders above see a
// clean, contiguous byte stream.
#include "ulvo_string.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace ulvo
{

class PageReadAhead;
class TStream;

// Receives what the page checks found, on the reading thread.
class ECCStreamMessage
{
public:
    virtual ~ECCStreamMessage() = default;
    virtual void message(const String& text) = 0;
};

class EccPageStream
{
public:
    // Pages of `dataSize` bytes followed by `eccSize` bytes: 3 per 256-byte chunk of data, so
    // with error correction the data size must be a whole number of chunks (else Exception).
    // `rawSize` 0 takes the size of the source. The source and the listener (may be null) must
    // outlive the stream.
    EccPageStream(TStream& source, std::uint32_t dataSize, std::uint32_t eccSize, std::uint64_t rawSize,
                  ECCStreamMessage* listener);
    ~EccPageStream();

    // From here on the pages are loaded and checked on a thread of the stream's own, ahead of
    // the reads, and the source is the stream's alone; the findings still reach the listener on
    // the reading thread, page by page as reads come to them. Before the first read.
    void readAhead();

    // The next `length` data bytes. False when the first page is beyond repair; the source's
    // read error passes through when it ends inside a page.
    bool read(void* dst, std::size_t length);
    // The next `length` data bytes where they lie in the loaded page, valid until the next read
    // or view; null, with nothing but the page load read would do, when they are not in one page
    // or the first page is beyond repair.
    const std::uint8_t* view(std::size_t length);
    // Data bytes of all whole pages.
    std::uint64_t dataSize() const;
    // "Page 0 corrupted." once the first page was refused, else empty.
    const String& lastError() const { return m_lastError; }

private:
    bool loadPage();
    const std::uint8_t* fetchPage(std::uint8_t& found);
    void report(const String& text) const;

    TStream& m_source;
    std::uint32_t m_dataSize;
    std::uint32_t m_eccSize;
    std::uint64_t m_rawSize;
    ECCStreamMessage* m_listener;
    std::vector<std::uint8_t> m_page;
    std::unique_ptr<PageReadAhead> m_ahead;
    // The loaded page's data: in m_page, or in the read-ahead's ring.
    const std::uint8_t* m_data = nullptr;
    // Read position inside the loaded page's data.
    std::size_t m_position = 0;
    bool m_loaded = false;
    bool m_refused = false;
    std::uint64_t m_pageNumber = 0;
    String m_lastError;
};

} // namespace ulvo
