/*
 * Turns pages of data and error-correction bytes into a continuous run of data bytes. read() and
 * view() hand out bytes of the current page and call loadPage() once it is used up; that gets a
 * checked page from fetchPage(), reports the findings and resets the position. An uncorrectable
 * first page refuses the stream for good, while later ones are reported and still delivered.
 */
#include "ulvo_pagestream.h"

#include "ulvo_exception.h"
#include "ulvo_pageecc.h"
#include "ulvo_pagereadahead.h"
#include "ulvo_stream.h"

#include <algorithm>
#include <cstring>

namespace ulvo
{
namespace
{

// A 2048-byte page has 8 chunks and needs at least 24 code bytes, so 64 will do. Without codes,
// any data size but 0 passes; 0 would end in a division by zero later.
void checkGeometry(std::uint32_t dataSize, std::uint32_t eccSize)
{
    const bool wholeChunks = dataSize % kEccBlockSize == 0;
    const bool roomForCodes = eccSize / kEccCodeSize >= dataSize / kEccBlockSize;
    if (dataSize == 0 || (eccSize != 0 && !(wholeChunks && roomForCodes)))
        throw Exception(
            translate("Invalid page geometry: %0 data bytes and %1 error-correction bytes per page")
                .arg(dataSize)
                .arg(eccSize));
}

} // namespace

EccPageStream::EccPageStream(TStream& source, std::uint32_t dataSize, std::uint32_t eccSize,
                             std::uint64_t rawSize, ECCStreamMessage* listener)
    : m_source(source), m_dataSize(dataSize), m_eccSize(eccSize), m_rawSize(rawSize), m_listener(listener)
{
    checkGeometry(dataSize, eccSize);
    m_page.resize(std::size_t(dataSize) + eccSize);
}

// Defined here because destroying m_ahead needs the complete PageReadAhead, which the header only
// declares.
EccPageStream::~EccPageStream() = default;

void EccPageStream::readAhead()
{
    if (m_ahead || m_loaded || m_refused)
        return;
    // The source is the read-ahead thread's from here on: its size is taken while it is still ours.
    if (m_rawSize == 0)
        m_rawSize = static_cast<std::uint64_t>(m_source.size());
    m_ahead = std::make_unique<PageReadAhead>(m_source, m_dataSize, m_eccSize, dataSize() / m_dataSize);
}

bool EccPageStream::read(void* dst, std::size_t length)
{
    // Even a read of length 0 loads the first page, and so finds out whether it is refused.
    if (m_refused || (!m_loaded && !loadPage()))
        return false;
    auto* out = static_cast<std::uint8_t*>(dst);
    while (length > 0)
    {
        // The next page is loaded only when more bytes are wanted. At position 2000 of 2048, a
        // read of 100 copies 48 bytes, loads a page and copies 52.
        if (m_position == m_dataSize && !loadPage())
            return false;
        const std::size_t n = std::min(length, m_dataSize - m_position);
        std::memcpy(out, m_data + m_position, n);
        out += n;
        m_position += n;
        length -= n;
    }
    return true;
}

const std::uint8_t* EccPageStream::view(std::size_t length)
{
    if (m_refused || (!m_loaded && !loadPage()))
        return nullptr;
    if (m_position == m_dataSize && !loadPage())
        return nullptr;
    // The position has not moved, so read() can still fetch the same bytes across the page
    // boundary.
    if (length > m_dataSize - m_position)
        return nullptr;
    const std::uint8_t* data = m_data + m_position;
    m_position += length;
    return data;
}

std::uint64_t EccPageStream::dataSize() const
{
    // A trailing partial page does not count: 10000 raw bytes in pages of 2112 hold 4 pages, so
    // 8192 data bytes.
    const std::uint64_t raw = m_rawSize ? m_rawSize : static_cast<std::uint64_t>(m_source.size());
    return m_dataSize * (raw / m_page.size());
}

// Every chunk is checked and repaired, also after a bad one, so that a page delivered despite
// damage carries every repair that was possible.
bool EccPageStream::loadPage()
{
    std::uint8_t found = 0;
    const std::uint8_t* page = fetchPage(found);
    // `found` has one bit per result: 6 (repaired and code damaged) gives two messages, 10
    // (repaired and uncorrectable) only the one about multiple bits.
    const auto seen = [found](std::uint8_t result) { return (found >> result & 1) != 0; };
    if (seen(kEccUncorrectable) && m_pageNumber == 0)
    {
        m_refused = true;
        m_lastError = translate("Page 0 corrupted.");
        report(m_lastError);
        return false;
    }
    if (seen(kEccUncorrectable))
        report(translate("Page %0: multiple bits corrupted, continuing.").arg(m_pageNumber));
    else if (seen(kEccCorrected))
        report(translate("Page %0: recovered single bit corruption.").arg(m_pageNumber));
    if (seen(kEccCodeDamaged) && !seen(kEccUncorrectable))
        report(translate("Page %0: error-correction bytes damaged, data intact.").arg(m_pageNumber));
    // Changed only once the fetch has succeeded; after a throw the old page still counts as used
    // up, and the next read tries to load again.
    m_data = page;
    m_position = 0;
    m_loaded = true;
    ++m_pageNumber;
    return true;
}

// The next page, checked; from the read-ahead while it has pages, then from the source here.
const std::uint8_t* EccPageStream::fetchPage(std::uint8_t& found)
{
    if (m_ahead)
    {
        const std::uint8_t* page = nullptr;
        try
        {
            page = m_ahead->next(found);
        }
        catch (...)
        {
            // Joins the loaders, which gives the source back to this thread. It also frees the
            // ring that m_data may point into, which is harmless because loadPage() runs only when
            // no bytes of the old page are left to serve.
            m_ahead.reset();
            throw;
        }
        if (page)
            return page;
        m_ahead.reset();
    }
    m_source.read(m_page.data(), static_cast<std::int64_t>(m_page.size()));
    found = checkPageChunks(m_page.data(), m_dataSize, m_eccSize);
    return m_page.data();
}

void EccPageStream::report(const String& text) const
{
    if (m_listener)
        m_listener->message(text);
}

} // namespace ulvo
