#include "process_sequencedecoder.h"

#include "ulvo_exception.h"
#include "ulvo_stringarg.h"

#include <array>
#include <cstring>

namespace ryn::logger
{

namespace
{

constexpr std::size_t kMaxSlotsPerPass = std::size_t{1} << 24;
constexpr std::int64_t kMaxBytesPerCycle = std::int64_t{1} << 31;

bool isTableSlotCode(std::uint16_t code)
{
    return code <= 0x09FF || (code >= 0x1000 && code <= 0x3FFF);
}

} // namespace

ChannelRecord& ChannelRecordMap::get(std::uint16_t code)
{
    std::unique_ptr<ChannelRecord>& slot = m_records[code];
    if (!slot)
        slot = std::make_unique<ChannelRecord>(code);
    return *slot;
}

ChannelRecord* ChannelRecordMap::find(std::uint16_t code) const
{
    const auto found = m_records.find(code);
    return found == m_records.end() ? nullptr : found->second.get();
}

std::vector<ChannelRecord*> ChannelRecordMap::inCodeOrder() const
{
    std::vector<ChannelRecord*> list;
    list.reserve(m_records.size());
    for (const auto& [code, record] : m_records)
        list.push_back(record.get());
    return list;
}

std::uint32_t rateCodeDivisor(std::uint32_t rateCode)
{
    static constexpr std::array<std::uint32_t, 16> divisors = {1,  2,  4,   5,   8,   10,  20,  25,
                                                               40, 50, 100, 125, 200, 250, 500, 1000};
    return rateCode < divisors.size() ? divisors[rateCode] : 0;
}

void ChannelSequenceDecoder::reset()
{
    m_cursor = 0;
    m_cycles = 0;
    buildPlainSlots();
}

void ChannelSequenceDecoder::buildPlainSlots()
{
    m_plain.clear();
    for (const Slot& slot : m_slots)
        if (!slot.record->isPlain())
        {
            m_plain.clear();
            return;
        }
        else
            m_plain.push_back({&slot.record->store(), static_cast<std::uint32_t>(slot.record->sampleLength),
                               slot.record->swapsSamples()});
}

void ChannelSequenceDecoder::decodePlain(DataReader& reader)
{
    const std::uint8_t* from = reader.current();
    std::size_t left = reader.remaining();
    const std::size_t count = m_plain.size();
    std::size_t cursor = m_cursor;
    // Eight bytes are moved for every sample, whatever its length, so that no branch depends on
    // the length; the store keeps room for the overhang and counts only the sample.
    while (left >= 8)
    {
        const PlainSlot& slot = m_plain[cursor];
        std::uint64_t word;
        std::memcpy(&word, from, 8);
        if (slot.swap)
            word = __builtin_bswap64(word) >> (8 * (8 - slot.length));
        if (!slot.store->tryAppendWord(word, slot.length))
        {
            std::memcpy(slot.store->tail(8), &word, 8);
            slot.store->commit(slot.length);
        }
        from += slot.length;
        left -= slot.length;
        if (++cursor == count)
        {
            cursor = 0;
            ++m_cycles;
        }
    }
    m_cursor = cursor;
    reader.skip(reader.remaining() - left);
}

void ChannelSequenceDecoder::discardPartialCycle()
{
    if (m_slots.empty())
        return;
    ChannelRecord* atCursor = m_slots[m_cursor].record;
    if (atCursor->filled > 0)
        atCursor->filled = 0;
    while (m_cursor > 0)
    {
        --m_cursor;
        m_slots[m_cursor].record->unwindSample();
    }
}

void ChannelSequenceDecoder::decode(DataReader& reader)
{
    // Without a byte to take no pass could ever end.
    if (m_slots.empty() || m_bytesPerCycle == 0)
        return;
    // Whole samples go the fast way; a sample split between blocks takes the slow one.
    const bool plain = m_plain.size() == m_slots.size();
    while (reader.remaining() > 0)
    {
        if (plain && m_slots[m_cursor].record->filled == 0)
        {
            decodePlain(reader);
            if (reader.remaining() == 0)
                break;
        }
        if (!m_slots[m_cursor].record->readBytes(reader))
            continue;
        if (++m_cursor == m_slots.size())
        {
            m_cursor = 0;
            ++m_cycles;
        }
    }
}

std::uint32_t ChannelSequenceDecoder::currentFrame() const
{
    return m_slots.empty() ? 0 : m_slots[m_cursor].frame;
}

std::uint32_t ChannelSequenceDecoder::frameAtOffset(std::uint64_t offset) const
{
    for (std::size_t i = 0; i < m_slots.size(); ++i)
    {
        if (m_slots[i].offset == offset)
            return m_slots[i].frame;
        if (m_slots[i].offset > offset)
            return i > 0 ? m_slots[i - 1].frame : frameWhenNoSlot();
    }
    return frameWhenNoSlot();
}

void ChannelSequenceDecoder::refreshLayout()
{
    buildPlainSlots();
    m_bytesPerCycle = 0;
    for (Slot& slot : m_slots)
    {
        slot.offset = static_cast<std::uint64_t>(m_bytesPerCycle);
        m_bytesPerCycle += slot.record->sampleLength;
    }
}

void ChannelSequenceDecoder::addSlot(ChannelRecord* record, std::uint32_t frame)
{
    m_slots.push_back({record, frame, static_cast<std::uint64_t>(m_bytesPerCycle)});
    m_bytesPerCycle += record->sampleLength;
}

ChannelSequenceDecoderTable::ChannelSequenceDecoderTable(const std::vector<std::uint16_t>& codes,
                                                         ChannelRecordMap& records)
{
    std::uint16_t previous = 0;
    for (const std::uint16_t code : codes)
    {
        if (code == 0xFFFF)
        {
            if (previous != 0x00FF)
                ++m_framesPerCycle;
            break;
        }
        if (code == 0x00FF)
            ++m_framesPerCycle;
        else if (isTableSlotCode(code))
        {
            if (m_slots.size() >= kMaxSlotsPerPass || m_bytesPerCycle >= kMaxBytesPerCycle)
                throw ulvo::Exception(ulvo::translate("Record table is too large."));
            addSlot(&records.get(code), m_framesPerCycle);
        }
        else
            throw ulvo::Exception(
                ulvo::translate("Unknown record table entry: 0x%0").arg(static_cast<unsigned>(code), 0, 16));
        previous = code;
    }
}

ChannelSequenceDecoderCompact::ChannelSequenceDecoderCompact(const std::vector<CompactEntry>& channels,
                                                             ChannelRecordMap& records)
{
    if (channels.size() >= 65536)
        throw ulvo::InternalException(ulvo::translate("ChannelSequenceDecoderCompact: too many channels"));
    std::vector<std::pair<std::uint32_t, ChannelRecord*>> list;
    list.reserve(channels.size());
    for (const CompactEntry& entry : channels)
        list.emplace_back(rateCodeDivisor(entry.rateCode), &records.get(entry.code));
    m_framesPerCycle = kFrames;
    for (std::uint32_t frame = 0; frame < kFrames; ++frame)
        for (const auto& [divisor, record] : list)
        {
            if (divisor == 0 || frame % divisor != 0)
                continue;
            if (m_slots.size() >= kMaxSlotsPerPass || m_bytesPerCycle >= kMaxBytesPerCycle)
                throw ulvo::InternalException(
                    ulvo::translate("ChannelSequenceDecoderCompact: too many channels"));
            addSlot(record, frame);
        }
}

} // namespace ryn::logger
