/*
 * Hands out the page data of one run block by block and decodes the 12-byte index entries. The
 * constructor checks the geometry, sets up the page stream and starts its read-ahead. Both read
 * methods then draw on that stream and share one count of bytes left, so calls to them can be
 * mixed and continue where the last one stopped.
 */
#include "process_logrunreader.h"

#include "ulvo_exception.h"
#include "ulvo_stream.h"
#include "ulvo_stringarg.h"

#include <algorithm>
#include <cstring>

namespace ryn::logger
{

Beacon Beacon::fromBytes(const std::uint8_t* entry)
{
    Beacon beacon;
    std::memcpy(beacon.bytes.data(), entry, 8);
    // Little-endian whatever the host: 10 27 00 00 gives 0x2710, 10000 ms. The casts keep a high
    // top byte from being shifted into an int's sign bit.
    beacon.time = static_cast<std::uint32_t>(entry[8]) | (static_cast<std::uint32_t>(entry[9]) << 8) |
                  (static_cast<std::uint32_t>(entry[10]) << 16) |
                  (static_cast<std::uint32_t>(entry[11]) << 24);
    return beacon;
}

void checkLoggerGeometry(std::uint32_t pageSize, std::uint32_t eccSize)
{
    const bool pageFits = pageSize >= (eccSize ? 256u : 32u) && pageSize <= (1u << 20);
    // A 2048-byte page has 8 chunks of 256 and so needs at least 24 ECC bytes.
    const bool eccFits = eccSize == 0 || (pageSize % 256 == 0 && eccSize >= 3 * (pageSize / 256));
    if (!pageFits || !eccFits)
        throw ulvo::Exception(
            ulvo::translate("Invalid logger geometry: page size %0, ECC size %1").arg(pageSize).arg(eccSize));
}

namespace
{

// Runs while the first member is initialised, so a bad geometry throws before the stream is built
// and before the division by page plus ECC size, which could be zero.
std::uint32_t checkedPageSize(std::uint32_t pageSize, std::uint32_t eccSize)
{
    checkLoggerGeometry(pageSize, eccSize);
    return pageSize;
}

} // namespace

LogRunReader::LogRunReader(ulvo::TStream& stream, std::uint32_t pageSize, std::uint32_t eccSize,
                           std::uint64_t runLength, ulvo::ECCStreamMessage* listener, ulvo::String name)
    : m_pageSize(checkedPageSize(pageSize, eccSize)), m_pages(stream, pageSize, eccSize, runLength, listener),
      m_remaining(std::uint64_t{pageSize} * (runLength / (std::uint64_t{pageSize} + eccSize))),
      m_name(std::move(name))
{
    // The pages are read and repaired while the blocks before them are decoded.
    m_pages.readAhead();
}

bool LogRunReader::readBlock(std::vector<std::uint8_t>& block)
{
    if (m_remaining == 0)
        return false;
    const auto size = static_cast<std::size_t>(std::min<std::uint64_t>(m_pageSize, m_remaining));
    block.resize(size);
    bool delivered = false;
    try
    {
        delivered = m_pages.read(block.data(), size);
    }
    catch (const ulvo::EStreamError&)
    {
        delivered = false;
    }
    if (!delivered)
        throw ulvo::Exception(ulvo::translate("Unrecoverable ECC error"));
    // Reached only after a delivered block; a throw leaves the count as it was.
    m_remaining -= size;
    return true;
}

bool LogRunReader::viewBlock(const std::uint8_t*& data, std::size_t& size, std::vector<std::uint8_t>& spare)
{
    if (m_remaining == 0)
        return false;
    const auto length = static_cast<std::size_t>(std::min<std::uint64_t>(m_pageSize, m_remaining));
    const std::uint8_t* at = nullptr;
    try
    {
        at = m_pages.view(length);
    }
    catch (const ulvo::EStreamError&)
    {
        throw ulvo::Exception(ulvo::translate("Unrecoverable ECC error"));
    }
    if (!at)
    {
        // readBlock lowers the count itself, so this branch must not.
        readBlock(spare);
        data = spare.data();
        size = spare.size();
        return true;
    }
    m_remaining -= length;
    data = at;
    size = length;
    return true;
}

} // namespace ryn::logger
