#pragma once
// One run of raw logger memory: fixed-size pages, each optionally followed by error-correction
// bytes, read block by block; and the 12-byte index entries its blocks carry.
#include "ulvo_pagestream.h"
#include "ulvo_string.h"

#include <array>
#include <cstdint>
#include <vector>

namespace ulvo
{
class TStream;
}

namespace ryn::logger
{

// One data index entry: type, date and time bytes, then the time in milliseconds.
struct Beacon
{
    std::array<std::uint8_t, 8> bytes{};
    std::uint32_t time = 0;

    std::uint8_t type() const { return bytes[0]; }
    static Beacon fromBytes(const std::uint8_t* entry);
};

// Throws "Invalid logger geometry: page size %0, ECC size %1" for a page outside 32 bytes to
// 1 MiB (256 with ECC), or ECC bytes that are neither 0 nor 3 per 256 page bytes or more.
void checkLoggerGeometry(std::uint32_t pageSize, std::uint32_t eccSize);

// Its stream belongs to it while it lives: pages are read ahead on a thread of its own.
class LogRunReader
{
public:
    LogRunReader(ulvo::TStream& stream, std::uint32_t pageSize, std::uint32_t eccSize,
                 std::uint64_t runLength, ulvo::ECCStreamMessage* listener, ulvo::String name);

    std::uint32_t pageSize() const { return m_pageSize; }
    std::uint64_t remaining() const { return m_remaining; }
    const ulvo::String& name() const { return m_name; }
    // The next block (one page, or the shorter rest) into `block`; false when none is left.
    // Throws "Unrecoverable ECC error" when the pages cannot deliver it.
    bool readBlock(std::vector<std::uint8_t>& block);
    // The same block where it lies in the reader's page, valid until the next block is read;
    // copied into `spare` when it does not lie in one page.
    bool viewBlock(const std::uint8_t*& data, std::size_t& size, std::vector<std::uint8_t>& spare);

private:
    std::uint32_t m_pageSize;
    ulvo::EccPageStream m_pages;
    std::uint64_t m_remaining;
    ulvo::String m_name;
};

} // namespace ryn::logger
