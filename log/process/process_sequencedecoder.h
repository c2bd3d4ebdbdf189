#pragma once
// The order in which the samples of the channels follow each other in logger memory: an explicit
// frame-by-frame record table, or a list of channels each with a rate code.
#include "process_channelrecord.h"
#include "process_datareader.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace ryn::logger
{

class PartWorkers;

// Channel records by record code; a code asked for the first time gets a new record.
class ChannelRecordMap
{
public:
    ChannelRecord& get(std::uint16_t code);
    ChannelRecord* find(std::uint16_t code) const;
    std::vector<ChannelRecord*> inCodeOrder() const;
    bool empty() const { return m_records.empty(); }

private:
    std::map<std::uint16_t, std::unique_ptr<ChannelRecord>> m_records;
};

// Divisor of the loop rate for rate codes 0 to 15; 0 for any other code.
std::uint32_t rateCodeDivisor(std::uint32_t rateCode);

class ChannelSequenceDecoder
{
public:
    virtual ~ChannelSequenceDecoder();
    ChannelSequenceDecoder();
    ChannelSequenceDecoder(const ChannelSequenceDecoder&) = delete;
    ChannelSequenceDecoder& operator=(const ChannelSequenceDecoder&) = delete;

    virtual void reset();
    virtual void discardPartialCycle();
    virtual void decode(DataReader& reader);
    // As decode, but a long stretch of whole samples is stored on helper threads while the
    // caller goes on; the reader's bytes must stay as they are until settle. The bytes of a
    // sample the stretch ends inside are left in the reader, fewer than kMaxSampleLength.
    void decodeAhead(DataReader& reader);
    // Returns once what was decoded ahead is stored; throws what storing it met.
    void settle();
    // Stretches handed to the helper threads so far, and those of them stored: the bytes of a
    // stretch decodeAhead handed over may change once the count stored reaches the count handed
    // over just after it.
    std::uint64_t stretchesHandedOver() const;
    std::uint64_t stretchesStored() const;
    virtual std::uint32_t currentFrame() const;
    virtual std::uint32_t frameAtOffset(std::uint64_t offset) const;
    // Recomputes the byte layout after source resolution changed sample lengths.
    void refreshLayout();

    std::int64_t cycleCount() const { return m_cycles; }
    std::int64_t bytesPerCycle() const { return m_bytesPerCycle; }
    std::uint32_t framesPerCycle() const { return m_framesPerCycle; }
    std::size_t slotCount() const { return m_slots.size(); }
    ChannelRecord* slotRecord(std::size_t slot) const { return m_slots[slot].record; }
    std::uint32_t slotFrame(std::size_t slot) const { return m_slots[slot].frame; }
    std::uint64_t slotOffset(std::size_t slot) const { return m_slots[slot].offset; }

protected:
    struct Slot
    {
        ChannelRecord* record;
        std::uint32_t frame;
        std::uint64_t offset;
    };
    // A channel whose whole samples the fast path stores directly: its slots' offsets within a
    // pass, and the rank among them of its next slot from the cursor on.
    struct PlainRecord
    {
        SampleSpillStore* store;
        std::uint32_t length;
        bool swap;
        std::vector<std::uint32_t> offsets;
        std::size_t next = 0;
    };
    // Answered by frameAtOffset when no slot qualifies.
    virtual std::uint32_t frameWhenNoSlot() const = 0;
    void addSlot(ChannelRecord* record, std::uint32_t frame);
    void buildPlainSlots();
    void syncPlainRanks();
    void advanceCursor();
    void decodePlain(DataReader& reader, bool ahead);
    void splitPlainChannels();

    std::vector<Slot> m_slots;
    // Empty unless every slot's channel is plain; then by channel, with each slot's entry.
    std::vector<PlainRecord> m_plain;
    std::vector<std::uint32_t> m_plainOfSlot;
    std::vector<std::uint32_t> m_slotEnds;
    // Long stretches of samples are stored by helper threads, each with its own channels.
    std::unique_ptr<PartWorkers> m_workers;
    std::vector<std::vector<std::uint32_t>> m_plainParts;
    std::size_t m_cursor = 0;
    std::int64_t m_cycles = 0;
    std::int64_t m_bytesPerCycle = 0;
    std::uint32_t m_framesPerCycle = 0;
};

class ChannelSequenceDecoderTable : public ChannelSequenceDecoder
{
public:
    // Throws "Unknown record table entry: 0x%0" and "Record table is too large.".
    ChannelSequenceDecoderTable(const std::vector<std::uint16_t>& codes, ChannelRecordMap& records);

protected:
    std::uint32_t frameWhenNoSlot() const override { return 0; }
};

struct CompactEntry
{
    std::uint8_t rateCode;
    std::uint16_t code;
};

class ChannelSequenceDecoderCompact : public ChannelSequenceDecoder
{
public:
    static constexpr std::uint32_t kFrames = 1000;
    // Throws "ChannelSequenceDecoderCompact: too many channels".
    ChannelSequenceDecoderCompact(const std::vector<CompactEntry>& channels, ChannelRecordMap& records);

protected:
    std::uint32_t frameWhenNoSlot() const override { return kFrames; }
};

} // namespace ryn::logger
