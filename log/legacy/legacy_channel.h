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
// channel takes its samples of a page in one pass, straight into its store. Channels of one
// entry take eight cycles at a time from one transposition of eight entries.
class LegacySampleDealer
{
public:
    void reset(const std::vector<LegacyChannel*>& distinct, const std::vector<LegacyChannel*>& entries);

    // Stores `count` samples from `bytes`, the first at entry `cursor`, which moves past them;
    // the number of times the cursor came back to entry 0.
    std::size_t deal(const std::uint8_t* bytes, std::size_t count, std::size_t& cursor);

private:
    // The channel's samples among positions `from` to `end` (counted from the start of the
    // cycle the first sample stands in, which is at `from0`) written on from `out`.
    std::uint8_t* dealChannel(std::size_t channel, const std::uint8_t* bytes, std::size_t from0,
                              std::size_t from, std::size_t end, std::uint8_t* out) const;
    // Every channel's samples among positions `from` to `end`, one sample after another.
    void dealInTurn(const std::uint8_t* bytes, std::size_t from0, std::size_t from, std::size_t end);
    // Whole groups of eight cycles from `from` to `end` for the channels of one entry.
    void dealBlocks(const std::uint8_t* bytes, std::size_t from0, std::size_t from, std::size_t end,
                    std::vector<std::uint8_t*>& out) const;

    std::vector<LegacyChannel*> m_channels;
    // Each channel's entries in table order.
    std::vector<std::vector<std::size_t>> m_entries;
    // The channel of each entry, and whether it is that channel's only one.
    std::vector<std::size_t> m_channelOf;
    std::vector<std::uint8_t> m_onlyEntry;
    std::size_t m_entryCount = 0;
    // Where each channel's samples of a piece start, and where the next goes.
    std::vector<std::uint8_t*> m_first;
    std::vector<std::uint8_t*> m_out;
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
