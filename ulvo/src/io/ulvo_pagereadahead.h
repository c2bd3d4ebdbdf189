#pragma once
// Loading and checking the pages of an EccPageStream on threads of its own, a bounded ring of
// pages ahead of the one thread that reads them, so that reading the flash image overlaps with
// decoding it. Groups of pages are read from the source in turn and checked side by side.
#include "ulvo_lookbeforesleep.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace ulvo
{

class TStream;

// Repairs every 256-byte chunk of one page in place; one bit per check result met (1 << kEcc*).
std::uint8_t checkPageChunks(std::uint8_t* page, std::uint32_t dataSize, std::uint32_t eccSize);

class PageReadAhead
{
public:
    // Takes the source over for the next `pages` pages; until destroyed nothing else may use it.
    PageReadAhead(TStream& source, std::uint32_t dataSize, std::uint32_t eccSize, std::uint64_t pages);
    ~PageReadAhead();
    PageReadAhead(const PageReadAhead&) = delete;
    PageReadAhead& operator=(const PageReadAhead&) = delete;

    // The next checked page (data then codes) and its check results, valid until the next call;
    // null once all the pages were served. The source's failure is thrown at the page it met it.
    const std::uint8_t* next(std::uint8_t& found);

private:
    // Pages are handed over in groups of about this many bytes, so that the threads meet rarely.
    static constexpr std::size_t kGroupBytes = 128 * 1024;
    // Enough groups that the loaders go on through a stretch where the reader is held up.
    static constexpr std::size_t kGroups = 16;
    static constexpr std::size_t kMostLoaders = 2;

    struct Group
    {
        // Left uninitialised: only the pages read into it are served.
        std::unique_ptr<std::uint8_t[]> bytes;
        std::vector<std::uint8_t> found;
        std::size_t pages = 0;
        // Met loading page `pages`.
        std::exception_ptr error;
        std::atomic<bool> ready{false};
    };

    void load();
    bool readGroup(Group& group);

    TStream& m_source;
    std::uint32_t m_dataSize;
    std::uint32_t m_eccSize;
    std::size_t m_pageBytes;
    std::size_t m_groupPages;
    std::vector<Group> m_groups;
    // The source's turn: the next group to read, the pages left, whether reading ended.
    std::mutex m_sourceMutex;
    std::uint64_t m_nextGroup = 0;
    std::uint64_t m_pagesLeft;
    bool m_sourceEnded = false;
    std::mutex m_mutex;
    // The reader waits for a group to be loaded, the loaders for room in the ring; each side is
    // woken only while it sleeps.
    std::condition_variable m_loaded;
    std::condition_variable m_room;
    bool m_readerAsleep = false;
    LookBeforeSleep m_readerLooking;
    std::size_t m_loadersAsleep = 0;
    // Groups given back by the reader, and all the groups there are once reading ended.
    std::uint64_t m_released = 0;
    std::uint64_t m_groupCount = UINT64_MAX;
    bool m_stop = false;
    // The reader's place: its group (when it holds one) and the next page in it.
    bool m_holding = false;
    std::size_t m_page = 0;
    std::vector<std::thread> m_threads;
};

} // namespace ulvo
