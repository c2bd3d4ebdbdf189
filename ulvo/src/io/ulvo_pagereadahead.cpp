#include "ulvo_pagereadahead.h"

#include "ulvo_pageecc.h"
#include "ulvo_stream.h"

#include <algorithm>
#include <utility>

namespace ulvo
{

std::uint8_t checkPageChunks(std::uint8_t* page, std::uint32_t dataSize, std::uint32_t eccSize)
{
    std::uint8_t found = 0;
    if (eccSize == 0)
        return found;
    const std::uint8_t* codes = page + dataSize;
    for (std::uint32_t chunk = 0; chunk < dataSize / kEccBlockSize; ++chunk)
        found |= static_cast<std::uint8_t>(
            1u << correctBlock(page + chunk * kEccBlockSize, codes + chunk * kEccCodeSize));
    return found;
}

PageReadAhead::PageReadAhead(TStream& source, std::uint32_t dataSize, std::uint32_t eccSize,
                             std::uint64_t pages)
    : m_source(source), m_dataSize(dataSize), m_eccSize(eccSize),
      m_pageBytes(std::size_t{dataSize} + eccSize),
      m_groupPages(std::max<std::size_t>(1, kGroupBytes / m_pageBytes)), m_pagesLeft(pages), m_groups(kGroups)
{
    for (Group& group : m_groups)
    {
        group.bytes.resize(m_groupPages * m_pageBytes);
        group.found.resize(m_groupPages);
    }
    m_done = pages == 0;
    if (!m_done)
        m_thread = std::thread([this] { load(); });
}

PageReadAhead::~PageReadAhead()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_changed.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

const std::uint8_t* PageReadAhead::next(std::uint8_t& found)
{
    for (;;)
    {
        if (m_holding)
        {
            Group& group = m_groups[m_released % kGroups];
            if (m_page < group.pages)
            {
                found = group.found[m_page];
                const std::uint8_t* page = group.bytes.data() + m_pageBytes * m_page++;
                // The loading thread's cache holds the pages: the next one is fetched over while
                // this one is read.
                if (m_page < group.pages)
                    for (std::size_t line = 0; line < m_dataSize; line += 64)
                        __builtin_prefetch(page + m_pageBytes + line);
                return page;
            }
            if (group.error)
            {
                // Thrown once; the loading ended there.
                std::exception_ptr error = std::exchange(group.error, nullptr);
                std::rethrow_exception(error);
            }
            {
                std::lock_guard lock(m_mutex);
                ++m_released;
                m_holding = false;
            }
            m_changed.notify_all();
        }
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_filled > m_released || m_done; });
        if (m_filled == m_released)
            return nullptr;
        m_holding = true;
        m_page = 0;
    }
}

void PageReadAhead::load()
{
    for (;;)
    {
        Group* group = nullptr;
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [this] { return m_stop || m_filled - m_released < kGroups; });
            if (m_stop)
                return;
            group = &m_groups[m_filled % kGroups];
        }
        const bool more = fill(*group);
        {
            std::lock_guard lock(m_mutex);
            ++m_filled;
            m_done = !more;
        }
        m_changed.notify_all();
        if (!more)
            return;
    }
}

// False once the pages or the source ended.
bool PageReadAhead::fill(Group& group)
{
    group.pages = 0;
    group.error = nullptr;
    const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(m_groupPages, m_pagesLeft));
    for (std::uint8_t* page = group.bytes.data(); group.pages < count; page += m_pageBytes, ++group.pages)
    {
        try
        {
            m_source.read(page, static_cast<std::int64_t>(m_pageBytes));
        }
        catch (...)
        {
            group.error = std::current_exception();
            m_pagesLeft = 0;
            return false;
        }
        group.found[group.pages] = checkPageChunks(page, m_dataSize, m_eccSize);
    }
    m_pagesLeft -= count;
    return m_pagesLeft > 0;
}

} // namespace ulvo
