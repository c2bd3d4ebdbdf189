/*
 * Serves the log's pages as one stream of data bytes, with the ECC bytes checked and left out.
 * read copies from a one-page buffer and calls loadPage when that is used up. Once a stop position
 * is set, loadPage treats the file as a ring: it wraps from the end to the data start and finishes
 * at the stop.
 */
#include "legacy_pagereader.h"

#include "ulvo_pageecc.h"
#include "ulvo_stringarg.h"

#include <algorithm>
#include <cstring>

namespace ryn::legacy
{

MZ90PageReader::MZ90PageReader(ulvo::TStream& stream, std::uint32_t pageSize, std::uint32_t eccSize,
                               std::uint64_t dataStart, ulvo::ECCStreamMessage* listener)
    : m_stream(stream), m_pageSize(pageSize), m_eccSize(eccSize), m_dataStart(dataStart),
      m_fileLength(static_cast<std::uint64_t>(stream.size())), m_listener(listener),
      m_page(std::size_t{pageSize} + eccSize), m_position(pageSize)
{
}

std::uint64_t MZ90PageReader::dataSize() const
{
    if (m_fileLength < m_dataStart)
        return 0;
    const std::uint64_t bytes = m_fileLength - m_dataStart;
    // With ECC only whole pages count: 5000 bytes in pages of 2048 + 24 are two pages, so 4096.
    return m_eccSize ? bytes / (std::uint64_t{m_pageSize} + m_eccSize) * m_pageSize : bytes;
}

bool MZ90PageReader::nearEnd() const
{
    return m_fileLength - static_cast<std::uint64_t>(m_stream.position()) < m_pageSize;
}

bool MZ90PageReader::read(void* destination, std::size_t n)
{
    auto* out = static_cast<std::uint8_t*>(destination);
    while (n > 0)
    {
        // Loads only when more bytes are needed, so after reading exactly one page the page
        // position still names that page.
        if (m_position >= m_pageSize && !loadPage())
            return false;
        const std::size_t take = std::min<std::size_t>(n, m_pageSize - m_position);
        std::memcpy(out, m_page.data() + m_position, take);
        out += take;
        n -= take;
        m_position += take;
    }
    return true;
}

bool MZ90PageReader::seekAndLoad(std::int64_t position)
{
    m_stream.seek(position, 0);
    return loadPage();
}

bool MZ90PageReader::loadPage()
{
    std::int64_t p = m_stream.position();
    // After the wrap, the page at the stop position was already delivered at the start.
    if (m_wrapped && p >= m_stop)
        return false;
    // Too little is left for a page with its codes. Without a stop position there is no wrap.
    if (m_stop >= 0 && m_fileLength - static_cast<std::uint64_t>(p) < m_page.size())
    {
        m_stream.seek(static_cast<std::int64_t>(m_dataStart), 0);
        m_wrapped = true;
        p = static_cast<std::int64_t>(m_dataStart);
    }
    m_pagePosition = p;
    m_stream.read(m_page.data(), static_cast<std::int64_t>(m_page.size()));
    if (m_eccSize != 0)
    {
        // The same check as the straight reader: every 256-byte piece, also after a bad one.
        bool seen[ulvo::kEccUncorrectable + 1] = {};
        const std::uint8_t* codes = m_page.data() + m_pageSize;
        for (std::uint32_t piece = 0; piece < m_pageSize / ulvo::kEccBlockSize; ++piece)
            seen[ulvo::correctBlock(m_page.data() + piece * ulvo::kEccBlockSize,
                                    codes + piece * ulvo::kEccCodeSize)] = true;
        const auto report = [this](const ulvo::String& text)
        {
            if (m_listener)
                m_listener->message(text);
        };
        // Uncorrectable damage is fatal only in the first page loaded; later pages are passed on
        // with a message. The counter counts loads, not places in the file.
        if (seen[ulvo::kEccUncorrectable] && m_pageCounter == 0)
        {
            report(ulvo::translate("Page 0 corrupted."));
            return false;
        }
        if (seen[ulvo::kEccUncorrectable])
            report(ulvo::translate("Page %0: multiple bits corrupted, continuing.").arg(m_pageCounter));
        else if (seen[ulvo::kEccCorrected])
            report(ulvo::translate("Page %0: recovered single bit corruption.").arg(m_pageCounter));
    }
    m_position = 0;
    ++m_pageCounter;
    return true;
}

} // namespace ryn::legacy
