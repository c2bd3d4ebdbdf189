#pragma once
// Values remembered per sample index of a channel, so that costly work is done once per sample:
// sorted runs of cached indices over pages in memory or, past the memory limit, one temporary
// file. The owner serialises all calls on one cache; only the file transfers lock.
#include "maths_samplecachefile.h"
#include "maths_typedsample.h"

#include "ulvo_exception.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace ryn
{

template<class T>
class SampleCache
{
public:
    struct Range
    {
        std::uint64_t start = 0;
        std::uint64_t length = 0;
        std::uint64_t end() const { return start + length; }
        bool operator==(const Range&) const = default;
    };

    static constexpr std::size_t kLargePage = 1048576 / sizeof(T);

    // New pages are filled with `fill`.
    explicit SampleCache(std::size_t perPage = 4096 / sizeof(T), const T& fill = T())
        : m_perPage(std::max<std::size_t>(perPage, 1)), m_fill(fill)
    {
    }
    SampleCache(const SampleCache&) = delete;
    SampleCache& operator=(const SampleCache&) = delete;

    // Prepares storage for n elements: pages in memory while they fit the memory limit, else a
    // new temporary file. Storage that is replaced takes its cached runs with it. A failure
    // leaves the cache without storage: writes raise that failure until the next resize or clear.
    void resize(std::uint64_t n)
    {
        m_failure.reset();
        const std::uint64_t limit = sampleCacheLimits().memoryBytes;
        if (n <= limit / sizeof(T))
        {
            if (m_file)
            {
                m_ranges.clear();
                m_file.reset();
            }
            growPageTable(n);
            return;
        }
        replacePageTable();
        m_ranges.clear();
        try
        {
            m_file.reset();
            // A count whose bytes do not fit asks for more than any volume has.
            const std::uint64_t bytes =
                n > kLastIndex ? std::numeric_limits<std::uint64_t>::max() : n * sizeof(T);
            m_file = std::make_unique<SampleCacheFile>(bytes);
        }
        catch (const ulvo::Exception& failure)
        {
            m_failure = failure.message();
            throw;
        }
    }

    // Empty and in memory, with 1 MiB pages; the file goes.
    void clear()
    {
        m_ranges.clear();
        m_file.reset();
        m_failure.reset();
        replacePageTable();
    }

    // Forgets every cached run; storage stays as it is.
    void dropRanges() { m_ranges.clear(); }

    void write(std::uint64_t index, const T* elements, std::uint64_t count)
    {
        if (m_failure)
            throw ulvo::Exception(*m_failure);
        if (count == 0)
            return;
        if (index > kLastIndex || count > kLastIndex - index + 1)
            throw ulvo::Exception(ulvo::translate("Failed to seek sample cache file"));
        if (m_file)
            m_file->write(index * sizeof(T), elements, count * sizeof(T));
        else
            writePages(index, elements, count);
        addRange(index, count);
    }
    void write(std::uint64_t index, const T& element) { write(index, &element, 1); }

    // Copies at most `count` elements from `index`, never past the end of its run: the number
    // copied, 0 when `index` is not cached.
    std::uint64_t read(std::uint64_t index, T* out, std::uint64_t count) const
    {
        count = std::min(count, available(index));
        if (count == 0)
            return 0;
        if (m_file)
            m_file->read(index * sizeof(T), out, count * sizeof(T));
        else
            readPages(index, out, count);
        return count;
    }

    // The element at `index` copied into `out`; null when it is not cached.
    const T* readOne(std::uint64_t index, T& out) const { return read(index, &out, 1) == 1 ? &out : nullptr; }

    // Cached elements from `index` to the end of its run; 0 when `index` is not cached.
    std::uint64_t available(std::uint64_t index) const
    {
        const Range* range = rangeHolding(index);
        return range ? range->end() - index : 0;
    }

    // The highest cached index below `index`, or -1.
    std::int64_t lastCachedBefore(std::uint64_t index) const
    {
        auto after = firstStartingAtOrAfter(index);
        if (after == m_ranges.begin())
            return -1;
        --after;
        return static_cast<std::int64_t>(std::min(index - 1, after->end() - 1));
    }

    bool isFileBacked() const { return m_file != nullptr; }
    // False after a resize that failed.
    bool isUsable() const { return !m_failure; }
    const std::vector<Range>& ranges() const { return m_ranges; }
    std::size_t elementsPerPage() const { return m_perPage; }
    // The temporary file's path; empty while in memory.
    ulvo::String filePath() const { return m_file ? m_file->path() : ulvo::String(); }

private:
    // Every index a cache holds stays below 2^64 / sizeof(T), so byte offsets never wrap.
    static constexpr std::uint64_t kLastIndex = std::numeric_limits<std::uint64_t>::max() / sizeof(T) - 1;

    typename std::vector<Range>::const_iterator firstStartingAtOrAfter(std::uint64_t index) const
    {
        return std::lower_bound(m_ranges.begin(), m_ranges.end(), index,
                                [](const Range& range, std::uint64_t at) { return range.start < at; });
    }

    const Range* rangeHolding(std::uint64_t index) const
    {
        auto after = std::upper_bound(m_ranges.begin(), m_ranges.end(), index,
                                      [](std::uint64_t at, const Range& range) { return at < range.start; });
        if (after == m_ranges.begin())
            return nullptr;
        --after;
        return index < after->end() ? &*after : nullptr;
    }

    // Joins [index, index + count) into the runs, merging every run it overlaps or touches.
    void addRange(std::uint64_t index, std::uint64_t count)
    {
        const std::uint64_t end = index + count;
        auto first = std::lower_bound(m_ranges.begin(), m_ranges.end(), index,
                                      [](const Range& range, std::uint64_t at) { return range.end() < at; });
        auto last = first;
        Range merged{index, count};
        while (last != m_ranges.end() && last->start <= end)
        {
            const std::uint64_t mergedEnd = std::max(merged.end(), last->end());
            merged.start = std::min(merged.start, last->start);
            merged.length = mergedEnd - merged.start;
            ++last;
        }
        if (first == last)
        {
            m_ranges.insert(first, merged);
            return;
        }
        *first = merged;
        m_ranges.erase(first + 1, last);
    }

    void replacePageTable()
    {
        m_pages.clear();
        m_pages.shrink_to_fit();
        m_perPage = kLargePage;
    }

    void growPageTable(std::uint64_t n)
    {
        const std::uint64_t pages = n / m_perPage + (n % m_perPage != 0);
        if (pages > m_pages.size())
            m_pages.resize(pages);
    }

    T* page(std::uint64_t number)
    {
        if (number >= m_pages.size())
            m_pages.resize(std::max<std::uint64_t>(number + 1, m_pages.size() * 2));
        std::unique_ptr<T[]>& slot = m_pages[number];
        if (!slot)
        {
            slot.reset(new T[m_perPage]);
            std::fill_n(slot.get(), m_perPage, m_fill);
        }
        return slot.get();
    }

    void writePages(std::uint64_t index, const T* elements, std::uint64_t count)
    {
        while (count > 0)
        {
            const std::uint64_t offset = index % m_perPage;
            const std::uint64_t n = std::min<std::uint64_t>(count, m_perPage - offset);
            std::memcpy(page(index / m_perPage) + offset, elements, n * sizeof(T));
            index += n;
            elements += n;
            count -= n;
        }
    }

    void readPages(std::uint64_t index, T* out, std::uint64_t count) const
    {
        while (count > 0)
        {
            const std::uint64_t offset = index % m_perPage;
            const std::uint64_t n = std::min<std::uint64_t>(count, m_perPage - offset);
            std::memcpy(out, m_pages[index / m_perPage].get() + offset, n * sizeof(T));
            index += n;
            out += n;
            count -= n;
        }
    }

    std::vector<Range> m_ranges;
    std::vector<std::unique_ptr<T[]>> m_pages;
    std::size_t m_perPage;
    T m_fill;
    std::unique_ptr<SampleCacheFile> m_file;
    std::optional<ulvo::String> m_failure;
};

// Keeps only every 128th sample position of a channel, for checkpoints of running values.
template<class T>
class SparseSampleCache
{
public:
    static constexpr std::uint64_t kStep = 128;
    static constexpr std::uint64_t kMask = 127;
    static constexpr unsigned kShift = 7;

    explicit SparseSampleCache(std::size_t perPage = 4096 / sizeof(T), const T& fill = T())
        : m_cache(perPage, fill)
    {
    }

    // The element at position p; null unless p is a multiple of 128 and cached.
    const T* get(std::uint64_t p, T& out) const
    {
        return (p & kMask) == 0 ? m_cache.readOne(p >> kShift, out) : nullptr;
    }
    // Stores only at multiples of 128.
    void set(std::uint64_t p, const T& value)
    {
        if ((p & kMask) == 0)
            m_cache.write(p >> kShift, value);
    }

    // The highest stored checkpoint position below p, or -1.
    std::int64_t lastCheckpointBefore(std::uint64_t p) const
    {
        const std::uint64_t c = p >> kShift;
        const std::int64_t below = m_cache.lastCachedBefore((p & kMask) == 0 ? c : c + 1);
        return below < 0 ? -1 : below * static_cast<std::int64_t>(kStep);
    }

    // Room for the checkpoints of n sample positions.
    void resize(std::uint64_t n) { m_cache.resize((n + kMask) >> kShift); }
    void clear() { m_cache.clear(); }
    const SampleCache<T>& inner() const { return m_cache; }

private:
    SampleCache<T> m_cache;
};

} // namespace ryn
