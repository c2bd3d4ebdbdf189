/*
 * Loader threads read pages from the source into a ring of groups and repair them in place, while
 * a single reader takes them out in source order through next(). A group's index is its place in
 * the source, and index % kGroups is its slot. A slot passes to the reader when `ready` is set and
 * goes back when m_released moves on. m_sourceMutex covers reading the source and its end, m_mutex
 * the hand-over counts and sleep flags; a loader needing both takes m_sourceMutex first.
 */
#include "ulvo_pagereadahead.h"

#include "ulvo_pageecc.h"
#include "ulvo_stream.h"

#include <algorithm>
#include <utility>

namespace ulvo
{

std::uint8_t checkPageChunks(std::uint8_t* page, std::uint32_t dataSize, std::uint32_t eccSize)
{
    // Zero means that nothing was checked, since a clean chunk already sets bit 0; one clean and
    // one repaired chunk give 1 | 2 = 3.
    std::uint8_t found = 0;
    if (eccSize == 0)
        return found;
    const std::uint8_t* codes = page + dataSize;
    for (std::uint32_t chunk = 0; chunk < dataSize / kEccBlockSize; ++chunk)
        found |= static_cast<std::uint8_t>(
            1u << correctBlock(page + chunk * kEccBlockSize, codes + chunk * kEccCodeSize));
    return found;
}

// Pages of 2048 + 64 bytes make groups of 131072 / 2112 = 62; a page larger than kGroupBytes still
// gets a group of one.
PageReadAhead::PageReadAhead(TStream& source, std::uint32_t dataSize, std::uint32_t eccSize,
                             std::uint64_t pages)
    : m_source(source), m_dataSize(dataSize), m_eccSize(eccSize),
      m_pageBytes(std::size_t{dataSize} + eccSize),
      m_groupPages(std::max<std::size_t>(1, kGroupBytes / m_pageBytes)), m_groups(kGroups), m_pagesLeft(pages)
{
    for (Group& group : m_groups)
    {
        group.bytes = std::make_unique_for_overwrite<std::uint8_t[]>(m_groupPages * m_pageBytes);
        group.found.resize(m_groupPages);
    }
    if (pages == 0)
    {
        // No loader starts in this case, so the end must be set here or next() would sleep
        // forever.
        m_groupCount = 0;
        return;
    }
    // Checking the codes costs more than reading: without them one loader keeps up.
    const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    // With codes to check, 4 cores give one loader and 8 or more give two.
    const std::size_t loaders = eccSize == 0 ? 1 : std::clamp<std::size_t>(cores / 4, 1, kMostLoaders);
    for (std::size_t i = 0; i < loaders; ++i)
        m_threads.emplace_back([this] { load(); });
}

PageReadAhead::~PageReadAhead()
{
    {
        // Set under the mutex, so that a loader between testing its condition and falling asleep
        // cannot miss the wake-up.
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_room.notify_all();
    for (std::thread& thread : m_threads)
        thread.join();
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
                const std::uint8_t* page = group.bytes.get() + m_pageBytes * m_page++;
                // The loading thread's cache holds the pages: the next one is fetched over while
                // this one is read.
                if (m_page < group.pages)
                    for (std::size_t line = 0; line < m_dataSize; line += 64)
                        __builtin_prefetch(page + m_pageBytes + line);
                return page;
            }
            // The pages before the failure are served by now. The group stays held through the
            // throw; another call would release it and return null, as a failed group is the last.
            if (group.error)
            {
                // Thrown once; the loading ended there.
                std::exception_ptr error = std::exchange(group.error, nullptr);
                std::rethrow_exception(error);
            }
            bool wake = false;
            {
                std::lock_guard lock(m_mutex);
                // Cleared before the slot is given back: once m_released moves on, a loader may
                // refill the slot and set the flag anew.
                group.ready.store(false, std::memory_order_relaxed);
                ++m_released;
                m_holding = false;
                wake = m_loadersAsleep > 0;
            }
            if (wake)
                m_room.notify_all();
        }
        const Group& next = m_groups[m_released % kGroups];
        // This path takes the group without the mutex: the acquire load pairs with the release
        // store in load(), which makes the pages, results and error visible. m_released is read
        // unlocked because only the reader changes it.
        if (m_readerLooking.look([&] { return next.ready.load(std::memory_order_acquire); }))
        {
            m_holding = true;
            m_page = 0;
            continue;
        }
        std::unique_lock lock(m_mutex);
        m_readerAsleep = true;
        // m_groupCount can be set while the last group is still being checked. With 3 groups, a
        // reader at m_released 2 sleeps until group 2 is ready; at 3 it gets null.
        m_loaded.wait(lock,
                      [this]
                      {
                          return m_groups[m_released % kGroups].ready.load(std::memory_order_relaxed) ||
                                 m_released >= m_groupCount;
                      });
        m_readerAsleep = false;
        m_readerLooking.woke();
        if (!m_groups[m_released % kGroups].ready.load(std::memory_order_relaxed))
            return nullptr;
        m_holding = true;
        m_page = 0;
    }
}

// Loaders take the source in turn for a group each, then check their group's pages side by side.
void PageReadAhead::load()
{
    for (;;)
    {
        // Held through the wait for room and the read, so that groups are read in index order.
        std::unique_lock source(m_sourceMutex);
        if (m_sourceEnded)
            return;
        const std::uint64_t index = m_nextGroup++;
        {
            std::unique_lock lock(m_mutex);
            ++m_loadersAsleep;
            // With nothing released, groups 0 to 15 go ahead and group 16 waits, because it would
            // overwrite slot 0.
            m_room.wait(lock, [&] { return m_stop || index < m_released + kGroups; });
            --m_loadersAsleep;
            if (m_stop)
                return;
        }
        Group& group = m_groups[index % kGroups];
        if (!readGroup(group))
        {
            m_sourceEnded = true;
            std::lock_guard lock(m_mutex);
            m_groupCount = index + 1;
        }
        // Given up before the checks, so that another loader can read meanwhile; the slot stays
        // this thread's until `ready` is set.
        source.unlock();
        std::uint8_t* page = group.bytes.get();
        for (std::size_t i = 0; i < group.pages; ++i, page += m_pageBytes)
            group.found[i] = checkPageChunks(page, m_dataSize, m_eccSize);
        bool wake = false;
        {
            std::lock_guard lock(m_mutex);
            // Stored under the mutex, so that the reader cannot fall asleep between its test and
            // this store.
            group.ready.store(true, std::memory_order_release);
            wake = m_readerAsleep;
        }
        if (wake)
            m_loaded.notify_one();
    }
}

// The group's pages in one read; when that fails, again page by page from the group's start, so
// that the failure is met at the page where reading them one by one meets it. False once the
// pages or the source ended.
bool PageReadAhead::readGroup(Group& group)
{
    const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(m_groupPages, m_pagesLeft));
    group.pages = 0;
    group.error = nullptr;
    const std::int64_t start = m_source.position();
    try
    {
        m_source.read(group.bytes.get(), static_cast<std::int64_t>(count * m_pageBytes));
        group.pages = count;
    }
    catch (...)
    {
        // Without a way back to the start, the group carries the large read's error and no pages.
        if (!m_source.seek(start, 0))
        {
            group.error = std::current_exception();
            m_pagesLeft = 0;
            return false;
        }
    }
    // Does nothing after a successful large read, as `pages` already equals `count`. Otherwise
    // `pages` counts the good pages, which next() serves before it throws the error.
    for (std::uint8_t* page = group.bytes.get(); group.pages < count; page += m_pageBytes, ++group.pages)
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
    }
    m_pagesLeft -= count;
    return m_pagesLeft > 0;
}

} // namespace ulvo
