#pragma once
// The 16-bit samples of one channel of an older card or ECU logger: stored little-endian, kept in
// memory up to 1 MiB and then in a temporary file of its own.
#include "process_samplespillstore.h"

#include "brindle5/brindle5.h"
#include "ulvo_string.h"

#include <cstdint>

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

struct RK2Channel : LegacyChannel
{
    RK2Channel() : LegacyChannel(L"RK2Channel") {}
};

struct MZ90Channel : LegacyChannel
{
    MZ90Channel() : LegacyChannel(L"MZ90Channel") {}
};

} // namespace ryn::legacy
