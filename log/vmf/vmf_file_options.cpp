/*
 * Translates the options of a logger between the Brindle5 items under m_logger and the
 * LoggerOptions held in m_options. The logger type picks the layout: family A stores most options
 * as one value each, family B packs them into bit fields and into the addresses of certain
 * sources, and any other type gets just the trigger. Conditions point at channels, so the outputs,
 * the sources and the beacon channel must be loaded before readOptions runs. writeOptions mirrors
 * readOptions and must be changed together with it. It also alters source addresses in memory for
 * family B.
 */
#include "vmf_file.h"

#include "vmf_ids.h"
#include "vmf_values.h"

#include "ulvo_exception.h"
#include "ulvo_stringarg.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>

namespace ryn::vmf
{

namespace
{

constexpr std::uint16_t kTidOptionBlock = 142;
constexpr std::uint16_t kTidCondition = 110;
constexpr std::uint16_t kTidTrigger = 248;
constexpr std::uint16_t kVidComparison = 1057;
constexpr std::uint16_t kVidThreshold = 1056;
constexpr std::uint16_t kVidRawThreshold = 1089;
constexpr std::uint16_t kVidChannelNumber = 1062;
constexpr std::uint16_t kVidMode = 1058;
constexpr std::uint16_t kVidOptionBits = 1050;
constexpr std::uint16_t kVidFlags10025 = 10025;
constexpr std::uint8_t kBeaconNumber = 255;
// Marks an address in memory that came from the 32-bit value. That value is divided by 8 when
// read, which leaves 29 bits at most, so bit 29 is free for the mark.
constexpr std::uint32_t kOptionAddress32 = 1u << 29;

// The six RK99 flags of value 10025, in field order, are its bits 2, 3, 4, 5, 0 and 1.
constexpr int kFlags10025Bits[6] = {2, 3, 4, 5, 0, 1};

// Returns pointers rather than copies, so that one list serves reading, where the options are
// mutable, and writing, where they are const. The order must stay that of kFlags10025Bits, and the
// members must share one type for std::array to be deduced.
template<class Options>
auto flags10025(Options& o)
{
    return std::array{&o.can1TransmitAnalogues,
                      &o.can2TransmitAnalogues,
                      &o.transmitCan2OnCan1,
                      &o.transmitCan1OnCan2,
                      &o.alwaysLog,
                      &o.recordSwitchOnly};
}

// The family A flags stored one value each, in the order of their value ids.
template<class Options>
auto flagFields(Options& o)
{
    return std::array{&o.can1SwapBytes, &o.can2SwapBytes, &o.outputInternalChannels, &o.useAimBeacon,
                      &o.useGpsCanBeacon};
}
// Paired by index with flagFields: a flag added to one must be added at the same place in the
// other.
constexpr std::uint16_t kFlagVids[5] = {6045, 6066, 6067, 6069, 6114};

// A missing channel and a channel without a sensor both answer false, so callers need not test for
// either.
bool hasSensorKind(const LogChannelInfo::Ptr& channel, int bit)
{
    const auto sensor = channel ? channel->sensor() : nullptr;
    return sensor && ((sensor->flags >> bit) & 1);
}

// The 32-bit value wins when both are stored, and 0 is returned when neither is. The two scales
// differ: 8192 in value 1144 becomes 1024 with bit 29 set, while 8192 in value 1124 becomes 256.
std::uint32_t optionAddressOf(BL5_Item item)
{
    if (const auto wide = readValue<std::uint32_t>(item, 1144))
        return (*wide / 8u) | kOptionAddress32;
    if (const auto narrow = readValue<std::uint16_t>(item, 1124))
        return *narrow / 32u;
    return 0;
}

} // namespace

bool isOptionFamilyA(std::uint16_t loggerType)
{
    return loggerType == 25 || loggerType == 28 || loggerType == 30 || loggerType == 31;
}

bool isOptionFamilyB(std::uint16_t loggerType)
{
    return loggerType == 3 || loggerType == 12 || loggerType == 15 || loggerType == 16;
}

// Finds the channel in three steps: the beacon number, then the reference, then the name. The
// condition is reset first, so nothing of an earlier read survives, and its channel stays null
// when no step finds one.
void File::readCondition(BL5_Item item, ChannelCondition& condition)
{
    condition = ChannelCondition();
    condition.comparator = valueOr<std::uint8_t>(item, kVidComparison, 0);
    condition.value = valueOr<double>(item, kVidThreshold, 0.0);
    condition.mask = valueOr<std::uint64_t>(item, kVidBitMask, 0);
    // Tested before the reference because this number alone identifies the beacon channel. Any
    // other channel number is ignored here; it is computed anew by channelNumber when the
    // condition is written.
    if (valueOr<std::uint8_t>(item, kVidChannelNumber, 0) == kBeaconNumber)
    {
        condition.channel = m_beaconChannel;
        return;
    }
    if (BL5_Item target = BL5_getReference(item, kRefBase))
    {
        std::int32_t index = -1;
        // Outputs are matched by their index among the output items, while other targets are
        // compared by path with the sources. The loops run to the end, so a later match would
        // replace an earlier one.
        if (BL5_getTid(target, &index) == kTidOutput)
        {
            for (const OutputPtr& output : m_outputs)
                if (output->info->channelIndex == index)
                    condition.channel = output->info;
        }
        else
        {
            const ItemPath path = itemPath(target);
            for (const SourcePtr& source : m_sources)
                if (source->path == path)
                    condition.channel = source->info;
        }
        // A reference that leads to an item no loaded channel stands for does not end the search;
        // the stored name still gets its chance.
        if (condition.channel)
            return;
    }
    // Names are looked up among the outputs alone, so a condition on a source is found through its
    // reference or not at all.
    if (hasValue(item, kVidName))
        condition.channel = outputByName(readText(item, kVidName));
}

// A block counts as used because its item exists, even when it holds no condition. The logic that
// joins the two conditions is stored on the first condition item, not on the block, so without
// that item it keeps its default.
void File::readBlock(BL5_Item item, OptionBlock& block)
{
    block = OptionBlock();
    block.used = true;
    if (BL5_Item first = BL5_getItem(item, kTidCondition, 0))
    {
        block.logic = valueOr<std::uint8_t>(first, kVidMode, 0);
        readCondition(first, block.first);
    }
    if (BL5_Item second = BL5_getItem(item, kTidCondition, 1))
        readCondition(second, block.second);
}

// Starts from default options, so a reload carries nothing over. The loaded defaults also serve as
// fallbacks for many family A values that the file lacks.
void File::readOptions()
{
    m_options = LoggerOptions();
    if (BL5_Item trigger = BL5_getItem(m_logger, kTidTrigger, 0))
    {
        readCondition(trigger, m_options.trigger.condition);
        // The trigger keeps its own copy of mask and threshold. writeOptions takes these copies,
        // so a change made to the condition's mask or value alone does not reach the file.
        m_options.trigger.word = m_options.trigger.condition.mask;
        m_options.trigger.value = m_options.trigger.condition.value;
    }
    LoggerOptions& o = m_options;
    if (isOptionFamilyA(m_loggerType))
    {
        o.loopLog = valueOr<std::uint8_t>(m_logger, 6013, o.loopLog) != 0;
        o.statusOutputId = optionAddressOf(m_logger);
        o.serialProtocol = valueOr<std::uint8_t>(m_logger, 6003, o.serialProtocol);
        o.serialBaud = valueOr<std::uint32_t>(m_logger, 10011, o.serialBaud);
        o.streamLength = valueOr<std::uint8_t>(m_logger, 6026, o.streamLength);
        o.can1Timing.first = valueOr<std::uint8_t>(m_logger, 6008, o.can1Timing.first);
        o.can1Timing.second = valueOr<std::uint8_t>(m_logger, 6009, o.can1Timing.second);
        o.can2Timing.first = valueOr<std::uint8_t>(m_logger, 6063, o.can2Timing.first);
        o.can2Timing.second = valueOr<std::uint8_t>(m_logger, 6064, o.can2Timing.second);
        const auto fields = flagFields(o);
        for (std::size_t i = 0; i < fields.size(); ++i)
            *fields[i] = valueOr<std::uint8_t>(m_logger, kFlagVids[i], 0) != 0;
        o.beaconMaskTime = valueOr<std::uint16_t>(m_logger, 8033, 5000);
        o.canListenOnlyMask = valueOr<std::uint8_t>(m_logger, 6123, 0);
        // Two modes share one value, CAN 1 in the low byte and CAN 2 in the next: 0x0201 gives 1
        // and 2. The upper 16 bits are not kept and are written back as zero.
        const std::uint32_t word = valueOr<std::uint32_t>(m_logger, 10054, 0);
        o.can1BridgeMode = word & 0xFF;
        o.can2BridgeMode = (word >> 8) & 0xFF;
        if (BL5_Item first = BL5_getItem(m_logger, kTidOptionBlock, 0))
            readBlock(first, o.startConditions);
        if (BL5_Item second = BL5_getItem(m_logger, kTidOptionBlock, 1))
            readBlock(second, o.stopConditions);
    }
    else if (isOptionFamilyB(m_loggerType))
    {
        // Bit 7 is stored inverted: set means legacyMode 0. For example 0x85 gives first timing 1
        // for CAN 1 and 0 for CAN 2, loopLog on, fastLog off and legacyMode 0. A missing value
        // reads as 0 and therefore gives legacyMode 1.
        const std::uint8_t bits = valueOr<std::uint8_t>(m_logger, kVidOptionBits, 0);
        o.can1Timing.first = bits & 1;
        o.can2Timing.first = (bits >> 1) & 1;
        o.loopLog = (bits >> 2) & 1;
        o.fastLog = (bits >> 3) & 1;
        o.legacyMode = ((bits >> 7) & 1) ? 0 : 1;
        o.can1Timing.second = 0;
        o.can2Timing.second = 0;
        // With flags 0x21, bits 0 and 5 are set; by the table these belong to fields 4 and 3, so
        // alwaysLog and transmitCan1OnCan2 come out true.
        const std::uint32_t flags = valueOr<std::uint32_t>(m_logger, kVidFlags10025, 0);
        for (int i = 0; i < 6; ++i)
            *flags10025(o)[i] = (flags >> kFlags10025Bits[i]) & 1;
        // These values take 32 bits in the file but 16 in memory, so anything above 65535 loses
        // its upper half here.
        o.can1Timing.word = static_cast<std::uint16_t>(valueOr<std::uint32_t>(m_logger, 10017, 0));
        o.can2Timing.word = static_cast<std::uint16_t>(valueOr<std::uint32_t>(m_logger, 10018, 0));
        o.can1BaseId = static_cast<std::uint16_t>(valueOr<std::uint32_t>(m_logger, 10026, 1408));
        o.can2BaseId = static_cast<std::uint16_t>(valueOr<std::uint32_t>(m_logger, 10027, 1408));
        // Family B has no fixed start and stop blocks: the file may hold any number of blocks, and
        // each becomes one light, in item order.
        const int count = BL5_getItemCount(m_logger, kTidOptionBlock);
        for (int i = 0; i < count; ++i)
        {
            OptionBlock block;
            readBlock(BL5_getItem(m_logger, kTidOptionBlock, i), block);
            o.lights.push_back(block);
        }
    }
    // Runs last because it replaces options that the branches above may have set, such as the
    // stream length.
    readSourceCodes(o);
}

// Family B keeps the codes in the addresses of its sources: bits 11 to 15 hold the protocol and
// bits 4 to 10 the length or code. Address 0x1230 gives 2 and 35. The first source of kind 4 and
// the first of kind 5 decide; later ones are ignored.
void File::readSourceCodes(LoggerOptions& o) const
{
    if (m_loggerType == 29)
    {
        o.streamLength = 0;
        o.canCode1 = 0;
    }
    if (!isOptionFamilyB(m_loggerType))
        return;
    // Cleared first so that a logger without such sources ends with 0 here. serialProtocol and
    // canByte1 are not cleared and keep what they had.
    o.streamLength = 0;
    o.canCode1 = 0;
    bool seen4 = false;
    bool seen5 = false;
    for (const SourcePtr& source : m_sources)
    {
        const std::uint32_t address = source->info->address;
        if (source->info->sourceKind == 4 && !seen4)
        {
            seen4 = true;
            o.serialProtocol = static_cast<std::uint8_t>((address >> 11) & 0x1F);
            o.streamLength = static_cast<std::uint8_t>((address >> 4) & 0x7F);
        }
        else if (source->info->sourceKind == 5 && !seen5)
        {
            seen5 = true;
            o.canByte1 = static_cast<std::uint8_t>((address >> 11) & 0x1F);
            o.canCode1 = static_cast<std::uint8_t>((address >> 4) & 0x7F);
        }
    }
}

// Repeats just the source-derived part of readOptions on the current options, leaving the others
// alone. It changes nothing for types other than 29 and family B.
void File::takeOptionCodesFromSources()
{
    readSourceCodes(m_options);
}

// Covers the start and stop conditions. The trigger is left out because writeOptions takes its
// mask from trigger.word.
void File::refreshConditionMasks()
{
    for (LoggerConditionPair* pair : {&m_options.startConditions, &m_options.stopConditions})
    {
        pair->first.updateMask();
        pair->second.updateMask();
    }
}

void File::setLoggerOptions(const LoggerOptions& options)
{
    m_options = options;
    refreshConditionMasks();
}

void File::setCanChannelIndex(int index, std::uint8_t value)
{
    if (index == 0)
        m_options.can1Timing.first = value;
    else if (index == 1)
        m_options.can2Timing.first = value;
    else
        throw ulvo::Exception(ulvo::translate("Invalid can channel index"));
}

// Packs the three timing parts into one number: first in bits 0 to 7, second in 8 to 15, word in
// 16 to 31. First 1, second 2 and word 3 give 0x00030201. setCanBusSetting splits it the same way.
std::uint32_t File::canBusSetting(int port) const
{
    const LoggerOptions& o = m_options;
    if (port == 0)
        return o.can1Timing.first | (o.can1Timing.second << 8) |
               (static_cast<std::uint32_t>(o.can1Timing.word) << 16);
    if (port == 1)
        return o.can2Timing.first | (o.can2Timing.second << 8) |
               (static_cast<std::uint32_t>(o.can2Timing.word) << 16);
    throw ulvo::Exception(ulvo::translate("Invalid can channel index"));
}

void File::setCanBusSetting(int port, std::uint32_t setting)
{
    // Checked before anything is assigned, so a bad port leaves the options as they were, and the
    // choices below may take any port other than 0 to be 1.
    if (port != 0 && port != 1)
        throw ulvo::Exception(ulvo::translate("Invalid can channel index"));
    LoggerOptions& o = m_options;
    (port == 0 ? o.can1Timing.first : o.can2Timing.first) = static_cast<std::uint8_t>(setting);
    (port == 0 ? o.can1Timing.second : o.can2Timing.second) = static_cast<std::uint8_t>(setting >> 8);
    (port == 0 ? o.can1Timing.word : o.can2Timing.word) = static_cast<std::uint16_t>(setting >> 16);
}

// Numbers a channel by the source it is read from, using that source's place among the earlier
// sources. The result thus depends on the order of m_sources. A null channel, or one whose root is
// not in the list, gets 0.
std::uint8_t File::channelNumber(const LogChannelInfo::Ptr& channel) const
{
    if (channel && channel == m_beaconChannel)
        return kBeaconNumber;
    const LogChannelInfo::Ptr chain = channel ? channel->baseChain() : nullptr;
    const LogChannelInfo* root = chain ? chain.get() : channel.get();
    const bool model283031 = m_loggerType == 28 || m_loggerType == 30 || m_loggerType == 31;
    int byKind[256] = {};
    int withAddress = 0;
    for (const SourcePtr& source : m_sources)
    {
        const LogChannelInfo& info = *source->info;
        // The kind indexes byKind, so it is forced into the array's range; a negative kind counts
        // as kind 0.
        const int kind = std::clamp(info.sourceKind, 0, 255);
        // Raised before the match is tested, so withAddress includes the source itself and counts
        // from 1. byKind is raised after the test and counts just the sources before it.
        if (info.flags.rootFlag9)
            ++withAddress;
        if (&info == root)
        {
            // The subtraction wraps in the 8-bit result on purpose of the numbering: the first
            // source of kind 3 gets 0 - 11, which is 245, and the next 246.
            if (model283031 && kind == 3)
                return static_cast<std::uint8_t>(byKind[3] - 11);
            // Type 25 numbers these from 128 upwards. The others wrap again: 0 - 39 gives 217 for
            // the first.
            if (kind == 1)
                return static_cast<std::uint8_t>(m_loggerType == 25 ? byKind[1] + 128 : byKind[1] - 39);
            if (model283031)
            {
                if (kind == 0)
                    return static_cast<std::uint8_t>(byKind[0] + 1);
                // Kind 2 continues where kind 0 ends. All kind 0 sources must be counted,
                // including those later in the list, hence the second walk: with four of them, the
                // first source of kind 2 gets 5.
                if (kind == 2)
                {
                    int kind0 = 0;
                    for (const SourcePtr& other : m_sources)
                        kind0 += other->info->sourceKind == 0 ? 1 : 0;
                    return static_cast<std::uint8_t>(kind0 + byKind[2] + 1);
                }
                return 0;
            }
            return static_cast<std::uint8_t>(m_loggerType == 25 ? withAddress : 0);
        }
        ++byKind[kind];
    }
    return 0;
}

// Writes the exact threshold as a double and, when there is a channel, a raw 16-bit form beside
// it. readCondition uses the double, so limiting the raw form does not change what is read back.
void File::writeCondition(BL5_Item item, const ChannelCondition& condition)
{
    writeValue<std::uint8_t>(item, kVidComparison, condition.comparator);
    writeValue<double>(item, kVidThreshold, condition.value);
    writeValue<std::uint64_t>(item, kVidBitMask, condition.mask);
    // Without a channel, whatever could identify one is removed; a leftover name or reference
    // would bring the old channel back on the next read.
    if (!condition.channel)
    {
        BL5_deleteValue(item, kVidName);
        BL5_deleteValue(item, kVidChannelNumber);
        BL5_deleteValue(item, kVidRawThreshold);
        BL5_removeReference(item, kRefBase);
        return;
    }
    // The raw threshold is 16 bits: out-of-range values are clamped, never wrapped.
    const double raw =
        std::trunc(condition.channel->valueToRaw(ulvocom::Var::fromDouble(condition.value)).toDouble());
    // The fraction is cut before the comparison, so 12.9 is stored as 12 without a warning, while
    // 70000 becomes 65535 with one. NaN becomes 0 and also warns, since it equals nothing. The
    // cast below needs this, because converting NaN or an out-of-range double is undefined.
    const double clamped = std::isnan(raw) ? 0.0 : std::clamp(raw, 0.0, 65535.0);
    if (clamped != raw)
        warn(ulvo::translate("The threshold of '%0' does not fit 16 bits and was limited to %1")
                 .arg(condition.channel->name)
                 .arg(static_cast<long long>(clamped)));
    writeValue<std::uint16_t>(item, kVidRawThreshold, static_cast<std::uint16_t>(clamped));
    writeText(item, kVidName, condition.channel->name);
    BL5_Session session = m_session.handle();
    BL5_Item target = condition.channel->storageBookmark >= 0
                          ? BL5_getBookmark(session, condition.channel->storageBookmark)
                          : nullptr;
    // A reference that already leads to the target is left untouched.
    if (target && BL5_getReference(item, kRefBase) != target)
        BL5_createReference(item, kRefBase, hasValue(target, kVidIdentifier) ? kVidIdentifier : kVidName,
                            target);
    if (isOptionFamilyA(m_loggerType))
        writeValue<std::uint8_t>(item, kVidChannelNumber, channelNumber(condition.channel));
}

void File::writeBlock(BL5_Item item, const OptionBlock& block)
{
    // Both condition items are made even if one has no channel, because the loop below writes to
    // items 0 and 1 without testing them.
    while (BL5_getItemCount(item, kTidCondition) < 2)
        BL5_appendItems(item, kTidCondition, 1);
    BL5_Item first = BL5_getItem(item, kTidCondition, 0);
    writeValue<std::uint8_t>(first, kVidMode, block.logic);
    // Sums one byte from separate weights: 4 for logic 2; 1, 8 and 16 for the first condition; 2,
    // 32 and 64 for the second. Logic 2, a first condition with comparator 2 and sensor bit 1, and
    // a second with sensor bit 9 give 4 + 1 + 8 + 64 = 77. The full sum is 127, so it fits.
    std::uint8_t running = block.logic == 2 ? 4 : 0;
    for (int i = 0; i < 2; ++i)
    {
        const LoggerCondition& condition = i == 0 ? block.first : block.second;
        writeCondition(BL5_getItem(item, kTidCondition, i), condition);
        if (!condition.channel)
            continue;
        if (condition.comparator == 2)
            running = static_cast<std::uint8_t>(running + i + 1);
        if (hasSensorKind(condition.channel, 1))
            running = static_cast<std::uint8_t>(running + 24 * i + 8);
        if (hasSensorKind(condition.channel, 9))
            running = static_cast<std::uint8_t>(running + 48 * i + 16);
    }
    // Stored on the block itself, unlike the logic, and not read back by readBlock.
    if (m_loggerType == 28 || m_loggerType == 30 || m_loggerType == 31)
        writeValue<std::uint8_t>(item, kVidMode, running);
}

void File::writeOptions()
{
    refreshConditionMasks();
    const LoggerOptions& o = m_options;
    const TriggerCondition& trigger = o.trigger;
    // All three are needed for a trigger to be written; otherwise this step leaves the trigger
    // items alone.
    if (trigger.condition.channel && trigger.word != 0 && !std::isnan(trigger.value))
    {
        BL5_Item item = BL5_getItem(m_logger, kTidTrigger, 0);
        if (!item)
            item = Brindle5::Item::appendItem(m_logger, kTidTrigger);
        ChannelCondition stored = trigger.condition;
        stored.mask = trigger.word;
        stored.value = trigger.value;
        writeCondition(item, stored);
    }
    if (isOptionFamilyA(m_loggerType))
    {
        // One form is deleted whenever the other is written. optionAddressOf prefers value 1144,
        // so an old one left behind would hide a new 1124.
        if (o.statusOutputId & kOptionAddress32)
        {
            BL5_deleteValue(m_logger, 1124);
            writeValue<std::uint32_t>(m_logger, 1144, (o.statusOutputId & ~kOptionAddress32) * 8u);
        }
        else
        {
            BL5_deleteValue(m_logger, 1144);
            writeValue<std::uint16_t>(m_logger, 1124, static_cast<std::uint16_t>(o.statusOutputId << 5));
        }
        writeValue<std::uint8_t>(m_logger, 6013, o.loopLog ? 1 : 0);
        writeValue<std::uint8_t>(m_logger, 6003, o.serialProtocol);
        writeValue<std::uint32_t>(m_logger, 10011, o.serialBaud);
        writeValue<std::uint8_t>(m_logger, 6026, o.streamLength);
        writeValue<std::uint8_t>(m_logger, 6008, o.can1Timing.first);
        writeValue<std::uint8_t>(m_logger, 6009, o.can1Timing.second);
        writeValue<std::uint8_t>(m_logger, 6063, o.can2Timing.first);
        writeValue<std::uint8_t>(m_logger, 6064, o.can2Timing.second);
        const auto fields = flagFields(o);
        for (std::size_t i = 0; i < fields.size(); ++i)
            writeValue<std::uint8_t>(m_logger, kFlagVids[i], *fields[i] ? 1 : 0);
        writeValue<std::uint16_t>(m_logger, 8033, o.beaconMaskTime);
        writeValue<std::uint8_t>(m_logger, 6123, o.canListenOnlyMask);
        writeValue<std::uint32_t>(m_logger, 10054,
                                  ((o.can2BridgeMode & 0xFF) << 8) | (o.can1BridgeMode & 0xFF));
        std::vector<const OptionBlock*> present;
        for (const OptionBlock* block : {&o.startConditions, &o.stopConditions})
            if (block->used)
                present.push_back(block);
        while (BL5_getItemCount(m_logger, kTidOptionBlock) < static_cast<int>(present.size()))
            BL5_appendItems(m_logger, kTidOptionBlock, 1);
        // Surplus blocks are taken off the end, so the remaining items keep their places and are
        // updated where they stand.
        while (BL5_getItemCount(m_logger, kTidOptionBlock) > static_cast<int>(present.size()))
            BL5_deleteItem(
                BL5_getItem(m_logger, kTidOptionBlock, BL5_getItemCount(m_logger, kTidOptionBlock) - 1));
        for (std::size_t i = 0; i < present.size(); ++i)
            writeBlock(BL5_getItem(m_logger, kTidOptionBlock, static_cast<int>(i)), *present[i]);
    }
    else if (isOptionFamilyB(m_loggerType))
    {
        // Timing values other than 1 are stored as 0, and bits 4 to 6 are written as zero.
        const std::uint8_t bits = static_cast<std::uint8_t>(
            (o.can1Timing.first == 1 ? 1 : 0) | (o.can2Timing.first == 1 ? 2 : 0) | (o.loopLog ? 4 : 0) |
            (o.fastLog ? 8 : 0) | (o.legacyMode == 0 ? 0x80 : 0));
        writeValue<std::uint8_t>(m_logger, kVidOptionBits, bits);
        std::uint32_t flags = 0;
        for (int i = 0; i < 6; ++i)
            flags |= (*flags10025(o)[i] ? 1u : 0u) << kFlags10025Bits[i];
        writeValue<std::uint32_t>(m_logger, kVidFlags10025, flags);
        writeValue<std::uint32_t>(m_logger, 10017, o.can1Timing.word);
        writeValue<std::uint32_t>(m_logger, 10018, o.can2Timing.word);
        writeValue<std::uint32_t>(m_logger, 10026, o.can1BaseId);
        writeValue<std::uint32_t>(m_logger, 10027, o.can2BaseId);
        BL5_Session session = m_session.handle();
        for (const SourcePtr& source : m_sources)
        {
            LogChannelInfo& info = *source->info;
            if (info.sourceKind != 4 && info.sourceKind != 5)
                continue;
            // The reverse of readSourceCodes: 2 and 35 give 0x123, placed at bits 4 to 15 of the
            // address. The lower part must stay below 128, or it would run into the bits of the
            // upper part. Every source of the kind gets the same code, although reading takes it
            // from the first.
            const std::uint32_t code = info.sourceKind == 4
                                           ? ((o.serialProtocol << 7) | o.streamLength) & 0xFFF
                                           : ((o.canByte1 << 7) | o.canCode1) & 0xFFF;
            info.address = (info.address & ~(0xFFFu << 4)) | (code << 4);
            if (BL5_Item item =
                    info.storageBookmark >= 0 ? BL5_getBookmark(session, info.storageBookmark) : nullptr)
            {
                if (info.address & kOptionAddress32)
                    writeValue<std::uint32_t>(item, kVidAddress32, (info.address & ~kOptionAddress32) * 8u);
                else
                    writeValue<std::uint16_t>(item, kVidAddress16,
                                              static_cast<std::uint16_t>(info.address << 5));
            }
        }
        // The lights are rebuilt from nothing, so their item order is the order of o.lights and
        // removed lights leave no item behind.
        BL5_deleteItems(m_logger, kTidOptionBlock);
        for (const OptionBlock& block : o.lights)
            writeBlock(Brindle5::Item::appendItem(m_logger, kTidOptionBlock), block);
    }
}

} // namespace ryn::vmf
