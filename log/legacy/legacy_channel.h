#pragma once
// The 16-bit samples of one channel of an older card or ECU logger: stored little-endian, kept in
// memory up to 1 MiB and then in a temporary file of its own.
#include "process_samplespillstore.h"

#include "brindle5/brindle5.h"
#include "ulvo_string.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace ryn::legacy
{

class LegacyChannel
{
public:
    // Spills once the memory holds more than 1,048,574 bytes.
    static constexpr std::size_t kSpillThreshold = 1048575;

    explicit LegacyChannel(const ulvo::String& prefix) : m_store(prefix, kSpillThreshold) {}

    // Takes the big-endian word at the cursor and moves past it.
    void append(const std::uint8_t*& cursor)
    {
        const std::uint8_t word[2] = {cursor[1], cursor[0]};
        if (!m_store.tryAppendWord(static_cast<std::uint64_t>(word[0] | word[1] << 8), 2))
            m_store.append(word, 2);
        cursor += 2;
    }
    void dropLast()
    {
        std::uint8_t last[2];
        m_store.unwind(2, last);
    }
    void finish() { m_store.flush(); }
    std::uint64_t byteCount() const { return m_store.size(); }
    std::uint64_t sampleCount() const { return m_store.size() / 2; }
    bool spilled() const { return m_store.hasFile(); }
    const ulvo::String& spillFileName() const { return m_store.filePath(); }
    void deleteSpillFile() { m_store.clear(); }
    // Gives the item the samples as its data; the library's result code.
    int insertInto(BL5_Item item) { return m_store.insertInto(item); }
    logger::SampleSpillStore& store() { return m_store; }
    // As before any setup named the channel.
    void forget()
    {
        seen = false;
        rate = 255;
        name.clear();
    }

    bool seen = false;
    std::uint8_t rate = 255;
    ulvo::String name;

private:
    logger::SampleSpillStore m_store;
};

// Deals big-endian samples round a record table's entries (a channel may hold several): each
// channel takes its samples of a page in one pass, straight into its store.
class LegacySampleDealer
{
public:
    void reset(const std::vector<LegacyChannel*>& distinct, const std::vector<LegacyChannel*>& entries)
    {
        m_channels = distinct;
        m_entries.assign(distinct.size(), {});
        for (std::size_t e = 0; e < entries.size(); ++e)
            m_entries[static_cast<std::size_t>(std::find(distinct.begin(), distinct.end(), entries[e]) -
                                               distinct.begin())]
                .push_back(e);
        m_entryCount = entries.size();
    }

    // Stores `count` samples from `bytes`, the first at entry `cursor`, which moves past them;
    // the number of times the cursor came back to entry 0.
    std::size_t deal(const std::uint8_t* bytes, std::size_t count, std::size_t& cursor)
    {
        if (count == 0 || m_entryCount == 0)
            return 0;
        const std::size_t end = cursor + count;
        for (std::size_t d = 0; d < m_channels.size(); ++d)
        {
            logger::SampleSpillStore& store = m_channels[d]->store();
            const std::vector<std::size_t>& own = m_entries[d];
            std::uint8_t* const first = store.tail(2 * own.size() * (count / m_entryCount + 1));
            store.commit(static_cast<std::size_t>(dealChannel(own, bytes, cursor, end, first) - first));
        }
        cursor = end % m_entryCount;
        return end / m_entryCount;
    }

private:
    // Positions `at` count entries from the start of the cycle the cursor stands in.
    std::uint8_t* dealChannel(const std::vector<std::size_t>& own, const std::uint8_t* bytes,
                              std::size_t cursor, std::size_t end, std::uint8_t* out) const
    {
        const std::size_t stride = m_entryCount;
        if (own.size() == 1)
        {
            for (std::size_t at = own[0] < cursor ? own[0] + stride : own[0]; at < end;
                 at += stride, out += 2)
                swapSample(bytes + 2 * (at - cursor), out);
            return out;
        }
        auto next = std::lower_bound(own.begin(), own.end(), cursor);
        for (std::size_t base = 0;; base += stride, next = own.begin())
            for (; next != own.end(); ++next, out += 2)
            {
                const std::size_t at = base + *next;
                if (at >= end)
                    return out;
                swapSample(bytes + 2 * (at - cursor), out);
            }
    }
    static void swapSample(const std::uint8_t* from, std::uint8_t* to)
    {
        std::uint16_t word;
        std::memcpy(&word, from, 2);
        word = static_cast<std::uint16_t>(word << 8 | word >> 8);
        std::memcpy(to, &word, 2);
    }

    std::vector<LegacyChannel*> m_channels;
    // Each channel's entries in table order.
    std::vector<std::vector<std::size_t>> m_entries;
    std::size_t m_entryCount = 0;
};

struct RK2Channel : LegacyChannel
{
    RK2Channel() : LegacyChannel(L"RK2Channel") {}
};

struct MZ90Channel : LegacyChannel
{
    MZ90Channel() : LegacyChannel(L"MZ90Channel") {}
};

} // namespace ryn::legacy
