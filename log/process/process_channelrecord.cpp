/*
 * Turns raw logger bytes into stored samples and splits multiplexed sources. A sample gathers in
 * current, possibly over several reader windows, is byte-reversed when the channel asks for it,
 * and goes to the multiplex groups and then to the record's own store. Each group finds the
 * sub-channel its selector names, yet appends one sample to every sub-channel, so they stay
 * aligned with the source. Groups are therefore set up with addMultiplex() before samples arrive,
 * and insertData() comes last.
 */
#include "process_channelrecord.h"

#include "vmf_ids.h"
#include "vmf_values.h"

#include "ulvo_exception.h"
#include "ulvo_stringarg.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace ryn::logger
{

namespace
{

// Finds where the selector's first bit lands in the word that MultiplexGroup::dispatch() builds.
// For big-endian sources byte 0 is the top byte there, so start bit 3 becomes 59 and start bit 8
// becomes 48.
int multiplexWorkingStartBit(std::uint8_t startBit, bool littleEndian)
{
    if (littleEndian)
        return startBit;
    const std::uint64_t swapped = __builtin_bswap64(std::uint64_t{1} << (startBit % 64));
    return 63 - std::countl_zero(swapped);
}

// Shifting a 64-bit value by 64 is undefined, so the full width is handled apart; 4 bits give
// 0x0F.
std::uint64_t selectorMaskOf(std::uint8_t bits)
{
    return bits >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << bits) - 1;
}

} // namespace

bool isSizedKind(std::uint8_t kind)
{
    return kind >= 0x10 && kind <= 0x3F;
}

bool isGpsKind(std::uint8_t kind)
{
    return kind >= 0x30 && kind <= 0x3F;
}

// The low three bits of a sized kind hold the length minus one: code 0x1300 has kind 0x13 and
// gives 4 bytes. Other kinds, such as that of the default code 0xFFFF, give 2.
std::int32_t sampleLengthOfCode(std::uint16_t code)
{
    const auto kind = static_cast<std::uint8_t>(code >> 8);
    return isSizedKind(kind) ? (kind & 7) + 1 : 2;
}

ChannelRecord::ChannelRecord(std::uint16_t recordCode)
    : code(recordCode), sampleLength(sampleLengthOfCode(recordCode)), sized(isSizedKind(kind())),
      m_store(L"Channel", kSpillThreshold)
{
}

std::uint64_t ChannelRecord::sampleCount() const
{
    return sampleLength > 0 ? m_store.size() / static_cast<std::uint64_t>(sampleLength) : 0;
}

// Takes what the window offers and resumes on the next call: for a 4-byte sample with 3 bytes
// left, filled becomes 3 and the result is false; the next window supplies the last byte.
bool ChannelRecord::readPartBytes(DataReader& reader)
{
    const std::size_t wanted = static_cast<std::size_t>(sampleLength) - filled;
    const std::size_t count = std::min(reader.remaining(), wanted);
    reader.readBytes(current.data() + filled, count);
    filled += static_cast<std::uint32_t>(count);
    if (filled < static_cast<std::uint32_t>(sampleLength))
        return false;
    swapSample();
    dispatchSample(current.data(), static_cast<std::size_t>(sampleLength));
    filled = 0;
    return true;
}

// A sub-channel repeating its last value passes its own current, which needs no copy. The non-zero
// byteMask from addMultiplex() keeps swapSample() from reversing that value on each repeat.
void ChannelRecord::appendSample(const std::uint8_t* bytes, std::size_t length)
{
    length = std::min(length, current.size());
    if (bytes != current.data())
        std::memmove(current.data(), bytes, length);
    swapSample();
    dispatchSample(current.data(), length);
}

void ChannelRecord::dispatchSample(const std::uint8_t* bytes, std::size_t length)
{
    for (MultiplexGroup& group : multiplexGroups)
        group.dispatch(bytes, length);
    m_store.append(bytes, length);
}

void ChannelRecord::swapSample()
{
    if (swap && byteMask == 0 && sampleLength > 1)
        std::reverse(current.begin(), current.begin() + sampleLength);
}

// A half-read sample has reached no store, so resetting filled drops it. Otherwise each
// sub-channel gives up one sample too, because dispatch() gave each of them one.
void ChannelRecord::unwindSample()
{
    if (filled > 0)
    {
        filled = 0;
        return;
    }
    for (MultiplexGroup& group : multiplexGroups)
        for (auto& [selector, sub] : group.subChannels)
            sub->unwindSample();
    m_store.unwind(static_cast<std::size_t>(sampleLength), current.data());
}

void ChannelRecord::flushToFile()
{
    for (MultiplexGroup& group : multiplexGroups)
        for (auto& [selector, sub] : group.subChannels)
            sub->flushToFile();
    m_store.flush();
}

void ChannelRecord::closeData()
{
    for (MultiplexGroup& group : multiplexGroups)
        for (auto& [selector, sub] : group.subChannels)
            sub->closeData();
    m_store.flush();
}

// Sub-channels are flushed here but not inserted; only this record's store and its attached time
// channel go into the item.
void ChannelRecord::insertData(BL5_Item dataItem)
{
    closeData();
    if (m_store.insertInto(dataItem) != BL5_OK)
        throw ulvo::Exception(
            ulvo::translate("Brindle Error: %0").arg(BL5_lastErrorString(BL5_getItemSession(dataItem))));
    if (!attachedTime)
        return;
    // A failed append leaves the later pointers null, so the one test of data covers all three.
    BL5_Item timeSource = Brindle5::Item::appendItem(dataItem, 249);
    BL5_Item map = timeSource ? Brindle5::Item::appendItem(timeSource, vmf::kTidTimeMap) : nullptr;
    BL5_Item data = map ? Brindle5::Item::appendItem(timeSource, vmf::kTidData) : nullptr;
    if (!data)
        throw ulvo::Exception(
            ulvo::translate("Brindle Error: %0").arg(BL5_lastErrorString(BL5_getItemSession(dataItem))));
    vmf::writeValue<std::uint8_t>(timeSource, vmf::kVidSize,
                                  static_cast<std::uint8_t>(attachedTime->record->sampleLength));
    const TimeMap& t = attachedTime->map;
    vmf::writeTimeMap(map, t.scaleNumerator, t.scaleDenominator, t.offsetNumerator, t.offsetDenominator);
    attachedTime->record->insertData(data);
}

// Definitions with the same selector layout share a group, and a repeated selector value
// overwrites that sub-channel's settings. The record's byteMask, code and rate are copied as they
// stand now, so they must be set first.
void ChannelRecord::addMultiplex(const MultiplexDefinition& definition)
{
    if (definition.selectorStartBit + definition.selectorBitCount > 64)
        throw ulvo::Exception(
            ulvo::translate("Invalid multiplex selector for TID_MULTIPLEX \"%0\"").arg(definition.name));
    if (definition.byteMask == 0 || definition.byteMask > 0xFF)
        throw ulvo::Exception(
            ulvo::translate("Invalid VID_BYTE_MASK for TID_MULTIPLEX \"%0\"").arg(definition.name));
    auto group = std::find_if(multiplexGroups.begin(), multiplexGroups.end(),
                              [&](const MultiplexGroup& g)
                              {
                                  return g.selectorStartBit == definition.selectorStartBit &&
                                         g.selectorBitCount == definition.selectorBitCount &&
                                         g.littleEndian == definition.littleEndian;
                              });
    if (group == multiplexGroups.end())
    {
        MultiplexGroup added;
        added.selectorStartBit = definition.selectorStartBit;
        added.selectorBitCount = definition.selectorBitCount;
        added.littleEndian = definition.littleEndian;
        added.sourceByteMask = static_cast<std::uint8_t>(byteMask & 0xFF);
        added.workingStartBit =
            multiplexWorkingStartBit(definition.selectorStartBit, definition.littleEndian);
        multiplexGroups.push_back(std::move(added));
        group = multiplexGroups.end() - 1;
    }
    // dispatch() casts the extracted selector the same way, so values above the signed range still
    // meet under one key.
    ChannelRecord& sub = group->subChannel(static_cast<std::int32_t>(definition.selectorValue));
    // One byte per mask bit: 0x0C gives 2-byte samples.
    sub.sampleLength = std::popcount(definition.byteMask);
    sub.name = definition.name;
    sub.byteMask = definition.byteMask;
    sub.code = code;
    sub.rate = rate;
}

ChannelRecord& MultiplexGroup::subChannel(std::int32_t selector)
{
    std::unique_ptr<ChannelRecord>& slot = subChannels[selector];
    if (!slot)
        slot = std::make_unique<ChannelRecord>();
    return *slot;
}

void MultiplexGroup::dispatch(const std::uint8_t* sample, std::size_t length)
{
    std::uint8_t gathered[8] = {};
    std::size_t next = 0;
    // The sample holds just the bytes its source mask selects, packed together. With mask 0x0C,
    // sample[0] goes back to position 2 and sample[1] to position 3, mirrored for big-endian
    // sources; bytes the sample lacks count as zero.
    for (int bit = 0; bit < 8; ++bit)
    {
        if (((sourceByteMask >> bit) & 1) == 0)
            continue;
        const std::uint8_t byte = next < length ? sample[next] : 0;
        ++next;
        gathered[littleEndian ? bit : 7 - bit] = byte;
    }
    std::uint64_t word = 0;
    for (int i = 7; i >= 0; --i)
        word = (word << 8) | gathered[i];
    ChannelRecord* target = nullptr;
    if (selectorBitCount == 0)
        target = &subChannel(0);
    else
    {
        // Little-endian bytes 0x10 0x25 under mask 0x03 make the word 0x2510; start bit 8 with 4
        // bits then selects 5. An undefined selector leaves target null, so no sub-channel takes a
        // new value.
        const auto selector =
            static_cast<std::int32_t>((word >> workingStartBit) & selectorMaskOf(selectorBitCount));
        auto found = subChannels.find(selector);
        target = found == subChannels.end() ? nullptr : found->second.get();
    }
    // Undoes the mirroring, so value is indexed by mask bit in both byte orders.
    std::uint8_t value[8];
    for (int i = 0; i < 8; ++i)
        value[i] = littleEndian ? gathered[i] : gathered[7 - i];
    for (auto& [key, sub] : subChannels)
    {
        // Holds the last value, or zeros before the first match, to keep the sample counts equal.
        if (sub.get() != target)
        {
            sub->appendSample(sub->current.data(), static_cast<std::size_t>(sub->sampleLength));
            continue;
        }
        if ((sub->byteMask & 0xFF) == sourceByteMask && sub->byteMask <= 0xFF)
        {
            sub->appendSample(sample, length);
            continue;
        }
        std::uint8_t bytes[ChannelRecord::kMaxSampleLength] = {};
        std::size_t out = 0;
        for (int bit = 0; bit < 8 && out < static_cast<std::size_t>(sub->sampleLength); ++bit)
            if ((sub->byteMask >> bit) & 1)
                bytes[out++] = value[bit];
        sub->appendSample(bytes, static_cast<std::size_t>(sub->sampleLength));
    }
}

MultiplexDefinition readMultiplexDefinition(BL5_Item item)
{
    MultiplexDefinition definition;
    definition.name = vmf::readText(item, vmf::kVidName);
    definition.byteMask = vmf::valueOr<std::uint32_t>(item, vmf::kVidByteMask, 0);
    definition.selectorStartBit = vmf::valueOr<std::uint8_t>(item, 6077, 0);
    definition.selectorBitCount = vmf::valueOr<std::uint8_t>(item, 6078, 0);
    definition.selectorValue = vmf::valueOr<std::uint32_t>(item, 10034, 0);
    // When present, this value takes precedence over the one just read.
    if (const auto replaced = vmf::readValue<std::uint32_t>(item, 10039))
        definition.selectorValue = *replaced;
    const auto endian = vmf::readValue<std::uint8_t>(item, vmf::kVidNewEndian);
    definition.littleEndian = endian.value_or(vmf::valueOr<std::uint8_t>(item, vmf::kVidEndian, 1)) != 0;
    return definition;
}

} // namespace ryn::logger
