#include "process_sequencedecoder.h"

#include "process_partworkers.h"

#include "ulvo_exception.h"
#include "ulvo_stringarg.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <numeric>
#include <thread>
#include <unordered_map>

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

namespace
{

// Below this many bytes the helpers would cost more than they take over.
constexpr std::uint64_t kSharedStretch = 32 * 1024;
constexpr std::size_t kMostDecodeParts = 3;

} // namespace

ChannelSequenceDecoder::ChannelSequenceDecoder() = default;

ChannelSequenceDecoder::~ChannelSequenceDecoder()
{
    // The helpers' pieces read the channel lists.
    m_workers.reset();
}

void ChannelSequenceDecoder::reset()
{
    settle();
    m_cursor = 0;
    m_cycles = 0;
    buildPlainSlots();
}

void ChannelSequenceDecoder::buildPlainSlots()
{
    // The helpers take the parts as they are when made; a layout that is not plain has none.
    m_workers.reset();
    m_plainParts.clear();
    m_plain.clear();
    m_plainOfSlot.clear();
    m_slotEnds.clear();
    if (!std::all_of(m_slots.begin(), m_slots.end(), [](const Slot& slot) { return slot.record->isPlain(); }))
        return;
    std::unordered_map<const ChannelRecord*, std::uint32_t> indexOf;
    m_plainOfSlot.reserve(m_slots.size());
    m_slotEnds.reserve(m_slots.size());
    for (const Slot& slot : m_slots)
    {
        const auto [found, added] =
            indexOf.try_emplace(slot.record, static_cast<std::uint32_t>(m_plain.size()));
        if (added)
            m_plain.push_back({&slot.record->store(),
                               static_cast<std::uint32_t>(slot.record->sampleLength),
                               slot.record->swapsSamples(),
                               {}});
        PlainRecord& plain = m_plain[found->second];
        plain.offsets.push_back(static_cast<std::uint32_t>(slot.offset));
        m_plainOfSlot.push_back(found->second);
        m_slotEnds.push_back(static_cast<std::uint32_t>(slot.offset + plain.length));
    }
    syncPlainRanks();
    splitPlainChannels();
}

// Channels go to the part with the least work yet, the busiest first; a channel's work is its
// samples in a pass and their bytes.
void ChannelSequenceDecoder::splitPlainChannels()
{
    m_plainParts.clear();
    const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t parts = std::min({m_plain.size() / 4, kMostDecodeParts, cores / 2});
    if (parts < 2)
        return;
    const auto work = [this](std::uint32_t i)
    { return m_plain[i].offsets.size() * (std::uint64_t{m_plain[i].length} + 4); };
    std::vector<std::uint32_t> order(m_plain.size());
    std::iota(order.begin(), order.end(), 0u);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return work(a) > work(b); });
    m_plainParts.resize(parts);
    std::vector<std::uint64_t> load(parts, 0);
    for (const std::uint32_t i : order)
    {
        const auto least =
            static_cast<std::size_t>(std::min_element(load.begin(), load.end()) - load.begin());
        m_plainParts[least].push_back(i);
        load[least] += work(i);
    }
}

void ChannelSequenceDecoder::syncPlainRanks()
{
    if (m_plain.empty())
        return;
    for (PlainRecord& plain : m_plain)
        plain.next = 0;
    for (std::size_t slot = 0; slot < m_cursor; ++slot)
        ++m_plain[m_plainOfSlot[slot]].next;
}

void ChannelSequenceDecoder::advanceCursor()
{
    if (!m_plain.empty())
        ++m_plain[m_plainOfSlot[m_cursor]].next;
    if (++m_cursor < m_slots.size())
        return;
    m_cursor = 0;
    ++m_cycles;
    for (PlainRecord& plain : m_plain)
        plain.next = 0;
}

namespace
{

// The block's whole passes and slots, and one channel's slots in a pass.
struct PlainSampleRun
{
    const std::uint8_t* block;
    std::uint64_t available;
    std::uint64_t cursorOffset;
    std::uint64_t bytesPerCycle;
    // Whole passes up to the new cursor.
    std::uint64_t passes;
    const std::uint32_t* offsets;
    std::size_t count;
    std::uint32_t length;
};

// One channel's whole samples in the block, stored one after the other at `out`. `next` is the
// rank of the channel's next slot in the cursor's pass, its slot count when all of them lie
// before the cursor.
template<bool Swap>
std::uint8_t* storePlainRun(const PlainSampleRun& run, std::size_t& next, std::uint8_t* out)
{
    // Copied, as the stores through `out` could otherwise alias every field.
    const std::uint8_t* const block = run.block;
    const std::uint64_t available = run.available;
    const std::uint64_t cycle = run.bytesPerCycle;
    const std::uint32_t* const offsets = run.offsets;
    const std::size_t count = run.count;
    const std::uint32_t length = run.length;
    const unsigned shift = 8 * (8 - length);
    std::size_t pos = next;
    // Block position of the pass holding slot `pos`, modulo 2^64 as it starts before the block.
    std::uint64_t bias = 0 - run.cursorOffset;
    if (pos == count)
    {
        pos = 0;
        bias += cycle;
    }
    std::uint64_t at = offsets[pos] + bias;
    const auto step = [&]
    {
        if (++pos == count)
        {
            pos = 0;
            bias += cycle;
        }
        at = offsets[pos] + bias;
    };
    // Eight bytes are moved for every sample while eight are left, so that no branch depends on
    // the length; the store has room for the overhang and keeps only the sample.
    const auto moveWord = [&]
    {
        std::uint64_t word;
        std::memcpy(&word, block + at, 8);
        if constexpr (Swap)
            word = __builtin_bswap64(word) >> shift;
        std::memcpy(out, &word, 8);
        out += length;
    };
    if (count == 1)
    {
        // Once in every pass: a fixed stride.
        for (; at + 8 <= available; at += cycle)
            moveWord();
        bias = at - offsets[0];
    }
    else
        while (at + 8 <= available)
        {
            moveWord();
            step();
        }
    while (at + length <= available)
    {
        for (std::uint32_t i = 0; i < length; ++i)
            out[i] = block[at + (Swap ? length - 1 - i : i)];
        out += length;
        step();
    }
    // Stopped in the pass after the cursor's: every slot of this pass is behind the cursor.
    next = bias + run.cursorOffset > run.passes * cycle ? count : pos;
    return out;
}

} // namespace

void ChannelSequenceDecoder::decodePlain(DataReader& reader, bool ahead)
{
    // Where the block's whole samples end: after `passes` whole passes, before slot `cursor`.
    const auto cycle = static_cast<std::uint64_t>(m_bytesPerCycle);
    const std::uint64_t cursorOffset = m_slots[m_cursor].offset;
    const std::uint64_t reach = cursorOffset + reader.remaining();
    const std::uint64_t passes = reach / cycle;
    const auto cursor = static_cast<std::size_t>(
        std::upper_bound(m_slotEnds.begin(), m_slotEnds.end(), static_cast<std::uint32_t>(reach % cycle)) -
        m_slotEnds.begin());
    const std::uint64_t used = passes * cycle + (cursor > 0 ? m_slotEnds[cursor - 1] : 0) - cursorOffset;
    if (used == 0)
        return;
    // Channel by channel, so that each store is written in one stretch.
    const PlainSampleRun shared{
        reader.current(), reader.remaining(), cursorOffset, cycle, passes, nullptr, 0, 0};
    const auto store = [shared, used](PlainRecord& plain)
    {
        PlainSampleRun run = shared;
        run.offsets = plain.offsets.data();
        run.count = plain.offsets.size();
        run.length = plain.length;
        const std::uint64_t most = std::min<std::uint64_t>(used, (run.passes + 1) * run.count * run.length);
        std::uint8_t* first = plain.store->tail(static_cast<std::size_t>(most) + 8);
        std::uint8_t* last = plain.swap ? storePlainRun<true>(run, plain.next, first)
                                        : storePlainRun<false>(run, plain.next, first);
        plain.store->commit(static_cast<std::size_t>(last - first));
        // The next block's samples of this channel go to the line after: fetched for writing now,
        // it is there when the other channels are done.
        __builtin_prefetch(last + 64, 1);
    };
    if (ahead || (used >= kSharedStretch && !m_plainParts.empty()))
    {
        if (!m_workers)
            m_workers = std::make_unique<PartWorkers>(m_plainParts);
        m_workers->post([this, store](std::size_t i) { store(m_plain[i]); });
        if (!ahead)
            m_workers->settle();
    }
    else
        for (PlainRecord& plain : m_plain)
            store(plain);
    m_cursor = cursor;
    m_cycles += static_cast<std::int64_t>(passes);
    reader.skip(static_cast<std::size_t>(used));
}

void ChannelSequenceDecoder::decodeAhead(DataReader& reader)
{
    if (m_plainParts.empty() || reader.remaining() < kSharedStretch || m_slots[m_cursor].record->filled != 0)
    {
        decode(reader);
        return;
    }
    decodePlain(reader, true);
}

void ChannelSequenceDecoder::settle()
{
    if (m_workers)
        m_workers->settle();
}

std::uint64_t ChannelSequenceDecoder::stretchesHandedOver() const
{
    return m_workers ? m_workers->posted() : 0;
}

std::uint64_t ChannelSequenceDecoder::stretchesStored() const
{
    return m_workers ? m_workers->done() : 0;
}

void ChannelSequenceDecoder::discardPartialCycle()
{
    settle();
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
    syncPlainRanks();
}

void ChannelSequenceDecoder::decode(DataReader& reader)
{
    settle();
    // Without a byte to take no pass could ever end.
    if (m_slots.empty() || m_bytesPerCycle == 0)
        return;
    // Whole samples go the fast way; a sample split between blocks takes the slow one.
    const bool plain = !m_plain.empty();
    while (reader.remaining() > 0)
    {
        if (plain && m_slots[m_cursor].record->filled == 0)
        {
            decodePlain(reader, false);
            if (reader.remaining() == 0)
                break;
        }
        if (m_slots[m_cursor].record->readBytes(reader))
            advanceCursor();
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
    settle();
    m_bytesPerCycle = 0;
    for (Slot& slot : m_slots)
    {
        slot.offset = static_cast<std::uint64_t>(m_bytesPerCycle);
        m_bytesPerCycle += slot.record->sampleLength;
    }
    buildPlainSlots();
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
