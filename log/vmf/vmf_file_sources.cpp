#include "vmf_file.h"

#include "vmf_ids.h"
#include "vmf_values.h"

#include "ulvocom_var.h"

#include "ulvo_stringarg.h"

#include <bit>

namespace ryn::vmf
{

namespace
{

void setFlag(LogChannelInfo& info, int bit, bool on)
{
    std::uint32_t word = info.flags.word();
    word = on ? word | (1u << bit) : word & ~(1u << bit);
    info.flags = LogChannelFlags::fromWord(word);
}

std::uint32_t address16(std::uint16_t stored)
{
    return stored / 32u;
}

std::uint32_t address32(std::uint32_t stored)
{
    return (stored / 8u) | kAddress32Bit;
}

bool isTypes3_10_22(std::uint16_t type)
{
    return type == 3 || type == 10 || type == 22;
}

} // namespace

// Mask bit 7 down to 0 give the swizzle's bytes from the most significant down.
std::int64_t swizzleFromMask(std::uint8_t mask)
{
    int remaining = std::popcount(mask);
    std::uint64_t swizzle = 0;
    for (int bit = 7; bit >= 0; --bit)
    {
        const std::uint64_t byte = (mask >> bit) & 1 ? static_cast<std::uint64_t>(--remaining) : 0xFF;
        swizzle |= byte << (8 * bit);
    }
    return static_cast<std::int64_t>(swizzle);
}

void writeTimeMap(BL5_Item item, std::int64_t scaleNumerator, std::int64_t scaleDenominator,
                  std::int64_t offsetNumerator, std::int64_t offsetDenominator)
{
    writeValue<std::int64_t>(item, 13508, scaleNumerator);
    writeValue<std::int64_t>(item, 13509, scaleDenominator);
    writeValue<std::int64_t>(item, 13510, offsetNumerator);
    writeValue<std::int64_t>(item, 13511, offsetDenominator);
}

void File::readSources()
{
    m_outputs.clear();
    m_sensors.clear();
    m_sources.clear();
    forgetSourceIndex();
    m_timeSources.clear();
    m_runTimeMs = valueOr<std::uint32_t>(m_logger, kVidRunTime, 0);
    using Pair = std::pair<std::uint16_t, std::uint16_t>;
    const bool display = m_loggerType == 23 || m_loggerType == 26;
    const std::vector<Pair> table = display ? std::vector<Pair>{{100, kTidDevice},
                                                                {161, m_loggerType},
                                                                {205, m_loggerType},
                                                                {235, m_loggerType},
                                                                {239, m_loggerType}}
                                            : std::vector<Pair>{{100, m_loggerType}, {251, m_loggerType}};
    // The first rate item of each name, found once rather than searched per source.
    m_rateItems.clear();
    const int rates = BL5_getItemCount(m_logger, kTidRate);
    for (int r = 0; r < rates; ++r)
    {
        BL5_Item rate = BL5_getItem(m_logger, kTidRate, r);
        if (hasValue(rate, kVidName))
            m_rateItems.emplace(readText(rate, kVidName), rate);
    }
    BL5_Item root = m_session.root();
    for (const auto& [sourceType, parentType] : table)
    {
        const int parents = BL5_getItemCount(root, parentType);
        for (int p = 0; p < parents; ++p)
        {
            BL5_Item parent = BL5_getItem(root, parentType, p);
            const int count = BL5_getItemCount(parent, sourceType);
            for (int i = 0; i < count; ++i)
                readSource(BL5_getItem(parent, sourceType, i), {{parentType, p}, {sourceType, i}}, i, false);
        }
    }
    m_rateItems.clear();
    readSensors();
    readOutputs();
}

void File::readSource(BL5_Item item, ItemPath path, std::int32_t index, bool subSource)
{
    if (!hasValue(item, kVidName))
        return;
    auto source = std::make_shared<Source>(LogChannelInfo::create());
    LogChannelInfo& info = *source->info;
    setFlag(info, kFlagSource, true);
    setFlag(info, kFlagByteOrder, true);
    info.guid = readIdentifier(item);
    source->path = path;
    source->itemType = BL5_getTid(item, nullptr);
    info.storageBookmark = BL5_createBookmark(item);
    info.sourceIndex = index;
    info.name = readText(item, kVidName);
    info.comcode = valueOr<std::uint16_t>(item, kVidComcode, 0);
    if (const auto word = readValue<std::uint16_t>(item, kVidWord1029))
        info.sourceWord = static_cast<std::int16_t>(*word);
    else
        info.sourceWord = -1;
    readSourceAddress(*source, item, index);
    if (const auto byte = readValue<std::uint8_t>(item, kVidByte1083))
    {
        info.sourceByte = *byte;
        if (!isTypes3_10_22(m_loggerType))
            setFlag(info, kFlag12, true);
    }
    if (const auto byte = readValue<std::uint8_t>(item, kVidByte1090))
        info.sourceByte2 = *byte;
    const std::uint32_t byteMask = valueOr<std::uint32_t>(item, kVidByteMask, 0) & 0xFF;
    std::int64_t swizzle = valueOr<std::int64_t>(item, kVidSwizzle, -1);
    if (byteMask != 0 && swizzle == -1)
        swizzle = swizzleFromMask(static_cast<std::uint8_t>(byteMask));
    info.sampleFormat = SampleFormat();
    info.sampleFormat.byteMask = static_cast<std::uint8_t>(byteMask);
    info.sampleFormat.swizzle = static_cast<std::uint64_t>(swizzle);
    const auto rateFound = m_rateItems.find(info.name);
    BL5_Item rate = rateFound != m_rateItems.end() ? rateFound->second : nullptr;
    std::uint8_t formatCode = 255;
    if (rate)
    {
        source->rateBookmark = BL5_createBookmark(rate);
        source->eightBitMark = valueOr<std::uint8_t>(rate, kVidEightBit, 0);
        formatCode = valueOr<std::uint8_t>(rate, kVidFormatCode, 255);
        info.logRate = readRate(rate, m_timeBase);
    }
    else if (source->itemType == 251)
        info.logRate = LogRate(LogRate::Kind::Variable, ulvo::Rational(1, 1));
    formatCode = valueOr<std::uint8_t>(item, kVidFormatCode, formatCode);
    std::uint32_t sampleType = source->eightBitMark ? ulvocom::Var::kU8 : ulvocom::Var::kU16;
    if (formatCode != 255)
    {
        bool byteOrder = false;
        sampleType = ulvocom::typeCodeOfKind(formatCode, &byteOrder);
        setFlag(info, kFlagByteOrder, byteOrder);
    }
    std::uint32_t size = sampleType & 0xF;
    if (hasValue(item, kVidSize))
        size = valueOr<std::uint8_t>(item, kVidSize, 1);
    if (const auto arithmetic = readValue<std::uint8_t>(item, kVidArithmetic))
    {
        switch (*arithmetic)
        {
        case 0:
            sampleType = 0x80 + size;
            break;
        case 1:
            sampleType = size;
            break;
        case 2:
            sampleType = size == 4 ? 0x44 : 0;
            break;
        case 3:
            sampleType = size == 8 ? 0x48 : 0;
            break;
        default:
            sampleType = 0;
        }
    }
    if (byteMask != 0)
    {
        setFlag(info, kFlagByteOrder, false);
        size = static_cast<std::uint32_t>(std::popcount(byteMask));
        info.setRawType(static_cast<std::int32_t>(0x8000 + size));
    }
    else if (swizzle != -1)
        info.setRawType(static_cast<std::int32_t>(0x8000 + size));
    else
        info.setRawType(static_cast<std::int32_t>(sampleType));
    info.flags.isSigned = (sampleType & 0x80) != 0;
    info.size = info.rawSize();
    // Where a logged source sits in its datastore record; the item keeps it, nothing writes it.
    info.sourceWord2 = valueOr<std::uint16_t>(item, kVidDataOffset, 0);
    m_sources.push_back(source);
    if (subSource)
        return;
    const int subs = BL5_getItemCount(item, kTidSubSource);
    for (int s = 0; s < subs; ++s)
    {
        ItemPath subPath = path;
        subPath.emplace_back(kTidSubSource, s);
        readSource(BL5_getItem(item, kTidSubSource, s), subPath, s, true);
    }
}

void File::readSourceAddress(Source& source, BL5_Item item, std::int32_t index)
{
    LogChannelInfo& info = *source.info;
    const auto setAddress = [&info](std::uint32_t address, bool newer)
    {
        info.address = address;
        setFlag(info, kFlagAddressKnown, true);
        if (newer)
            setFlag(info, kFlagNewer, true);
    };
    const std::uint16_t type = source.itemType;
    if (m_loggerType == 23 || m_loggerType == 26)
    {
        if (type == 100)
        {
            info.sourceKind = 5;
            const std::pair<std::uint16_t, bool> forms16[] = {{kVidDisplayAddress16, false},
                                                              {kVidNewAddress16, true}};
            const std::pair<std::uint16_t, bool> forms32[] = {{kVidDisplayAddress32, false},
                                                              {kVidNewAddress32, true}};
            for (const auto& [vid, newer] : forms16)
                if (const auto value = readValue<std::uint16_t>(item, vid))
                {
                    setAddress(address16(*value), newer);
                    info.sourceKind = 3;
                }
            for (const auto& [vid, newer] : forms32)
                if (const auto value = readValue<std::uint32_t>(item, vid))
                {
                    setAddress(address32(*value), newer);
                    info.sourceKind = 3;
                }
        }
        else if (type == 161)
            info.sourceKind = 1;
        else if (type == 205)
            info.sourceKind = 2;
        else if (type == 235)
        {
            const auto kind = readValue<std::uint8_t>(item, kVidKind235);
            info.sourceKind = kind == 0 ? 6 : kind == 1 ? 7 : 0;
        }
        else if (type == 239)
            info.sourceKind = 8;
    }
    else
    {
        info.sourceKind = valueOr<std::uint16_t>(item, kVidKind, 0);
        if (const auto value = readValue<std::uint16_t>(item, kVidAddress16))
            setAddress(address16(*value), false);
        if (const auto value = readValue<std::uint16_t>(item, kVidNewAddress16))
            setAddress(address16(*value), true);
        const bool known = info.flags.rootFlag9;
        if (m_loggerType == 25)
            info.sourceKind = known ? 0 : 1;
        else if (m_loggerType == 28 || m_loggerType == 30 || m_loggerType == 31)
        {
            if (info.sourceKind == 2)
                info.sourceInt = 1;
            else if (info.sourceKind == 3)
            {
                setFlag(info, kFlagAddressKnown, false);
                if (m_loggerType != 28)
                    setFlag(info, kFlag12, true);
            }
        }
        if (const auto value = readValue<std::uint32_t>(item, kVidAddress32))
            setAddress(address32(*value), false);
        if (const auto value = readValue<std::uint32_t>(item, kVidNewAddress32))
            setAddress(address32(*value), true);
    }
    if (const auto mark = readValue<std::uint8_t>(item, kVidMark6065))
        info.sourceInt = *mark;
    BL5_Item block = BL5_getItem(item, kTidBlockFirst, 0);
    const bool first = block != nullptr;
    if (!block)
        block = BL5_getItem(item, kTidBlockSecond, 0);
    if (block)
    {
        setFlag(info, kFlagAddressKnown, false);
        setFlag(info, first ? kFlagBlockFirst : kFlagBlockSecond, true);
        if (const auto value = readValue<std::uint16_t>(block, kVidAddress16))
            info.address = address16(*value);
        if (const auto value = readValue<std::uint32_t>(block, kVidAddress32))
            info.address = address32(*value);
        info.xcpAddress = valueOr<std::uint32_t>(block, kVidBlock10043, 0);
        info.xcpAddress2 = valueOr<std::uint32_t>(block, kVidBlock10053, 0);
        info.xcpValueSize = valueOr<std::uint8_t>(block, kVidSize, 0);
        if (first)
        {
            info.xcpStation = valueOr<std::uint16_t>(block, kVidWord1029, 0);
            if (info.sourceKind == 5)
                info.sourceInt = 1;
        }
    }
    if (isTypes3_10_22(m_loggerType))
    {
        const bool known = (index >= 39 && index <= 78) || (index >= 99 && index <= 138);
        setFlag(info, kFlagAddressKnown, known);
        if (index >= 8 && index <= 15)
            setFlag(info, kFlag12, true);
        if (index >= 16 && index <= 23)
            setFlag(info, kFlag13, true);
    }
    else if (m_loggerType == 12)
        // Every input stores its address; only the first 104 are CAN inputs.
        setFlag(info, kFlagAddressKnown, index < 104);
}

bool File::bindChannelData()
{
    m_runTimeMs = valueOr<std::uint32_t>(m_logger, kVidRunTime, 0);
    if (m_runTimeMs == 0)
        return fail(ulvo::translate("Zero run time"));
    const int count = BL5_getItemCount(m_logger, kTidData);
    m_hasChannelData = count > 0;
    for (int i = 0; i < count; ++i)
    {
        BL5_Item dataItem = BL5_getItem(m_logger, kTidData, i);
        if (!hasValue(dataItem, kVidName))
            continue;
        const ulvo::String name = readText(dataItem, kVidName);
        for (const SourcePtr& source : m_sources)
        {
            if (source->dataBookmark >= 0 || source->info->name != name)
                continue;
            if (bindData(*source, dataItem))
            {
                clampToRunTime(*source);
                attachTimeSource(*source);
            }
            break;
        }
    }
    return true;
}

bool File::bindData(Source& source, BL5_Item dataItem)
{
    LogChannelInfo& info = *source.info;
    source.dataBookmark = BL5_createBookmark(dataItem);
    // Samples wider than 64 bits or of no width cannot be read: the channel shows no data.
    if (source.sampleSize() < 1 || source.sampleSize() > 8)
    {
        info.sourceText = ulvo::translate("Invalid sample size");
        return false;
    }
    const auto stored = readValue<std::uint32_t>(dataItem, kVidDataLength);
    if (!stored)
    {
        info.sourceText = ulvo::translate("Data is missing in file");
        return false;
    }
    const std::int64_t start = valueOr<std::int64_t>(dataItem, kVidStart, 0);
    source.startTime = ulvo::Rational::multiply(ulvo::Rational(start, 1), m_timeBase);
    source.session = m_session.handle();
    // The length is what both the stated length and the stored bytes allow.
    const std::uint32_t actual = BL5_getValueSize(dataItem, Brindle5::VID_DATA);
    if (actual != *stored)
        warn(ulvo::translate("Data length mismatch in channel '%0'").arg(info.name));
    source.length = std::min(*stored, actual);
    const std::uint32_t size = source.sampleSize();
    info.setSampleCount(size ? source.length / size : 0);
    // Data still on disk (a streamed document, or one copied from it) is read by its handle.
    source.data = static_cast<const std::uint8_t*>(BL5_getValuePtr(dataItem, Brindle5::VID_DATA));
    source.handle = source.data ? nullptr : BL5_valueHandle(dataItem, Brindle5::VID_DATA);
    if (!source.data && !source.handle)
    {
        info.sourceText = ulvo::translate("Data is missing in file");
        source.length = 0;
        return false;
    }
    return true;
}

void File::clampToRunTime(Source& source)
{
    const LogRate& rate = source.info->logRate;
    const std::int64_t period = rate.kind() == LogRate::Kind::Fixed ? rate.periodNs() : 0;
    if (period <= 0)
        return;
    const std::uint64_t allowed = static_cast<std::uint64_t>(runTime() / period) * source.sampleSize();
    if (source.length > allowed)
    {
        source.length = allowed;
        source.info->setSampleCount(source.sampleCount());
    }
}

void File::attachTimeSource(Source& source)
{
    BL5_Item item = source.item(m_session.handle());
    BL5_Item target = item ? BL5_getReference(item, kRefTimeSource) : nullptr;
    if (!target)
        return;
    const ItemPath path = itemPath(target);
    for (const TimeSourcePtr& time : m_timeSources)
        if (time->path == path)
        {
            source.timeSource = time;
            return;
        }
    TimeSourcePtr time = readTimeSource(target);
    m_timeSources.push_back(time);
    source.timeSource = time;
}

TimeSourcePtr File::readTimeSource(BL5_Item item)
{
    auto time = std::make_shared<TimeSource>(LogChannelInfo::create());
    time->path = itemPath(item);
    if (BL5_Item map = BL5_getItem(item, kTidTimeMap, 0))
    {
        time->scale =
            ulvo::Rational(valueOr<std::int64_t>(map, 13508, 1), valueOr<std::int64_t>(map, 13509, 1));
        time->offset =
            ulvo::Rational(valueOr<std::int64_t>(map, 13510, 0), valueOr<std::int64_t>(map, 13511, 1));
    }
    time->scaleNs = ulvo::Rational::multiply(time->scale, ulvo::Rational(1000000000, 1));
    time->offsetNs = ulvo::Rational::multiply(time->offset, ulvo::Rational(1000000000, 1));
    auto raw = std::make_shared<Source>(LogChannelInfo::create());
    raw->path = time->path;
    raw->info->sourceKind = 255;
    raw->info->name = readText(item, kVidName);
    raw->info->guid = readIdentifier(item);
    time->info = raw->info;
    time->raw = raw;
    time->rawSize = valueOr<std::uint8_t>(item, kVidSize, 0);
    LogChannelInfo& info = *raw->info;
    info.flags.isSigned = false;
    info.flags.bigEndianSource = false;
    info.setRawType(static_cast<std::int32_t>(0x8000 + time->rawSize));
    time->indexType = valueOr<std::uint32_t>(item, kVidIndexType, 0);
    if (time->indexType != 0)
    {
        info.sourceText = ulvo::translate("Unsupported time index type");
        return time;
    }
    // Stamps wider than 64 bits or of no width cannot be turned into times.
    if (time->rawSize < 1 || time->rawSize > 8)
    {
        info.sourceText =
            ulvo::translate(time->rawSize > 8 ? "Raw sample size cannot exceed 64bits for time channels"
                                              : "Invalid sample size");
        return time;
    }
    if (BL5_Item data = BL5_getItem(item, kTidData, 0))
        bindData(*raw, data);
    return time;
}

} // namespace ryn::vmf
