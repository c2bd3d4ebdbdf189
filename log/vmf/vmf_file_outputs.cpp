/*
 * Moves sources, outputs, sensors and math channels between the items under m_logger and the lists
 * in memory, and edits both sides together. A definition reaches its item through a bookmark; the
 * writers skip a channel whose bookmark leads nowhere. Sources and sensors must be loaded before
 * readOutputs, which reads each output, links it to the channel it reads and then sorts the list.
 * On saving, writeSources has to come before writeOutputs, since it creates the rate items the
 * outputs refer to. The methods that add, remove, move or swap entries drop the math info first.
 */
#include "vmf_file.h"

#include "vmf_ids.h"
#include "vmf_values.h"

#include "maths_lookuptable.h"
#include "os/systemtime.h"

#include "ulvo_stringarg.h"

#include <algorithm>
#include <bit>
#include <cwctype>
#include <deque>
#include <map>
#include <set>

#include <sys/stat.h>

namespace ryn::vmf
{

namespace
{

// The order matters beyond lookup: readSensors lists the sensors by it, and readingRank uses it to
// place a new sensor where a reload would put it.
constexpr std::uint16_t kSensorTypes[] = {101, 288, 102, 132, 126, 144, 166, 120, 125, 130};
constexpr std::int32_t kMathsSensorRawType = 72;
constexpr std::uint16_t kVidSensorRangeHigh = 1005;
constexpr std::uint16_t kVidSensorRangeLow = 1006;

// FILETIME ticks of the file's last write; 0 when it cannot be asked.
std::uint64_t lastWriteFileTime(const ulvo::String& path)
{
    struct stat status
    {
    };
    if (path.empty() || ::stat(path.utf8_str(), &status) != 0)
        return 0;
    // Moves the Unix time to the FILETIME epoch before scaling to ticks. A tick is 100 ns, so the
    // nanoseconds are divided by 100 and the rest is cut: 250 ns count as 2 ticks.
    return static_cast<std::uint64_t>(status.st_mtim.tv_sec + platform::kFileTimeUnixEpochSeconds) *
               platform::kFileTimeTicksPerSecond +
           static_cast<std::uint64_t>(status.st_mtim.tv_nsec) / 100u;
}

bool hasFlag(const LogChannelInfo& info, int bit)
{
    return (info.flags.word() >> bit) & 1;
}

// Marks a channel whose format was read from the newer values. writeOutputs then leaves all its
// sample format values in the file alone, so they are not replaced by the older form.
void setNewer(LogChannelInfo& info)
{
    info.flags = LogChannelFlags::fromWord(info.flags.word() | (1u << kFlagNewer));
}

// Sets floatBits for the two float codes and leaves it unchanged otherwise: code 2 means 16 bits
// for a bit length of 16 and 32 for any other length, code 3 means 64. An unknown code gives
// NotSet rather than an error.
ulvo::Arithmetic arithmeticOf(std::uint8_t code, std::uint8_t bitLength, std::uint8_t& floatBits)
{
    switch (code)
    {
    case 0:
        return ulvo::Arithmetic::Signed;
    case 1:
        return ulvo::Arithmetic::Unsigned;
    case 2:
        floatBits = bitLength == 16 ? 16 : 32;
        return ulvo::Arithmetic::Float;
    case 3:
        floatBits = 64;
        return ulvo::Arithmetic::Float;
    default:
        return ulvo::Arithmetic::NotSet;
    }
}

// Null stands for "no item" throughout this code: it is returned without a session and for a
// negative bookmark, the mark of a definition that has none.
BL5_Item bookmarked(BL5_Session session, std::int32_t bookmark)
{
    return session && bookmark >= 0 ? BL5_getBookmark(session, bookmark) : nullptr;
}

// Keeps one address form per item by deleting the other. Addresses are held in units of 8 for the
// 32-bit form and of 32 for the 16-bit form, so a plain address 256 is stored as 8192. The 16-bit
// form has room for the low 11 bits of the address.
void storeAddress(BL5_Item item, std::uint32_t address)
{
    if (address & kAddress32Bit)
    {
        BL5_deleteValue(item, kVidAddress16);
        writeValue<std::uint32_t>(item, kVidAddress32, (address & ~kAddress32Bit) * 8u);
    }
    else
    {
        BL5_deleteValue(item, kVidAddress32);
        writeValue<std::uint16_t>(item, kVidAddress16, static_cast<std::uint16_t>(address << 5));
    }
}

// Keyed by identifier where the target has one: the library resolves a name to the nearest item
// carrying it, which for an output named like its source is the output itself.
void referTo(BL5_Item item, std::uint16_t slot, BL5_Item target)
{
    BL5_createReference(item, slot, hasValue(target, kVidIdentifier) ? kVidIdentifier : kVidName, target);
}

// The identifier a reference is keyed by; nil for a reference keyed otherwise, or none.
ulvo::Uuid referenceIdentifier(BL5_Item item, std::uint16_t slot)
{
    const int count = BL5_getItemCount(item, Brindle5::TID_REFERENCE);
    // Reads the key from the reference item itself, without resolving the target. The first
    // reference of the slot decides, even when it turns out to be keyed by name.
    for (int r = 0; r < count; ++r)
    {
        BL5_Item reference = BL5_getItem(item, Brindle5::TID_REFERENCE, r);
        if (valueOr<std::uint16_t>(reference, Brindle5::VID_REFERENCE_SLOT, 0) == slot)
            return hasValue(reference, kVidIdentifier) ? readIdentifier(reference) : ulvo::Uuid();
    }
    return ulvo::Uuid();
}

// The address as the definition knows it: inside an address block, plain, or (for the loggers
// that need one) always.
void writeSourceAddress(BL5_Item item, const LogChannelInfo& info, std::uint16_t loggerType)
{
    // ccp is looked at first, so a source with both flags set is written to the first kind of
    // block. The station word goes into that kind alone.
    const bool first = info.flags.ccp;
    const bool second = info.flags.xcp;
    if (first || second)
    {
        const std::uint16_t type = first ? kTidBlockFirst : kTidBlockSecond;
        BL5_Item block = BL5_getItem(item, type, 0);
        if (!block)
            block = Brindle5::Item::appendItem(item, type);
        storeAddress(block, info.address);
        writeValue<std::uint32_t>(block, kVidBlock10043, info.xcpAddress);
        writeValue<std::uint32_t>(block, kVidBlock10053, info.xcpAddress2);
        writeValue<std::uint8_t>(block, kVidSize, info.xcpValueSize);
        if (first)
            writeValue<std::uint16_t>(block, kVidWord1029, info.xcpStation);
    }
    else if (info.flags.rootFlag9 || loggerType == 3 || loggerType == 10 || loggerType == 12 ||
             loggerType == 15 || loggerType == 16 || loggerType == 22)
        storeAddress(item, info.address);
    // These two bytes belong to the source item, not to the block, and are written for block
    // sources as well as for plain ones with rootFlag9.
    if (first || second || info.flags.rootFlag9)
    {
        writeValue<std::uint8_t>(item, kVidByte1090, info.sourceByte2);
        writeValue<std::uint8_t>(item, kVidMark6065, static_cast<std::uint8_t>(info.sourceInt));
    }
}

} // namespace

// Replaces the whole list from the file. All channels get the file's last write time as their
// cache time, or 0 if the file cannot be queried.
void File::readMathChannels()
{
    invalidateMathInfo();
    m_maths.clearChannels();
    const std::uint64_t fileTime = lastWriteFileTime(m_path);
    const int count = BL5_getItemCount(m_logger, kTidMaths);
    for (int i = 0; i < count; ++i)
    {
        BL5_Item item = BL5_getItem(m_logger, kTidMaths, i);
        // Items without a script are passed over but still counted: channelIndex is the place
        // among the items, not in the list. If item 0 has no script, the first channel listed has
        // index 1.
        if (!hasValue(item, kVidScript))
            continue;
        LogChannelInfo::Ptr info = LogChannelInfo::create();
        info->initMaths();
        info->script = readText(item, kVidScript);
        info->flags.maths = true;
        info->channelIndex = i;
        info->cacheTime = fileTime;
        info->name = readText(item, kVidName);
        info->setUnits(canonicalUnits(readText(item, kVidUnits)));
        info->guid = readIdentifier(item);
        info->storageBookmark = BL5_createBookmark(item);
        info->flags.autoRange = valueOr<std::uint8_t>(item, kVidAutoRange, 1) != 0;
        const double a = valueOr<double>(item, kVidRangeLow, 0.0);
        const double b = valueOr<double>(item, kVidRangeHigh, 0.0);
        // The two limits are sorted because the file may hold them in either order.
        info->setRange(std::min(a, b), std::max(a, b));
        m_maths.addChannel(info);
    }
}

void File::readSensors()
{
    m_sensors.clear();
    for (std::uint16_t type : kSensorTypes)
    {
        const int count = BL5_getItemCount(m_logger, type);
        for (int i = 0; i < count; ++i)
        {
            ulvo::RCPtr<LogSensorInfo> sensor(new LogSensorInfo());
            // A sensor that cannot be read is left out of the list, so a position in m_sensors
            // need not match the item's index. bindSensor therefore compares storageType and
            // storageSubType instead.
            if (sensor->readBrindle(BL5_getItem(m_logger, type, i)))
                m_sensors.push_back(sensor);
        }
    }
}

// Linking must wait until every output is read, because an output may read one that comes later in
// the file. Sorting must wait for the links, as it works from the bases alone.
void File::readOutputs()
{
    invalidateMathInfo();
    m_outputs.clear();
    loadEcuContext();
    const int count = BL5_getItemCount(m_logger, kTidOutput);
    for (int i = 0; i < count; ++i)
        readOutput(BL5_getItem(m_logger, kTidOutput, i), i);
    linkOutputs();
    orderOutputs();
}

// Fills one output from its item. The order of steps counts: the bit format comes before the raw
// type, which is derived from it, and the sensor before the name test, since binding can turn the
// output into a maths channel.
void File::readOutput(BL5_Item item, std::int32_t index)
{
    auto output = std::make_shared<Output>(LogChannelInfo::create());
    LogChannelInfo& info = *output->info;
    info.channelIndex = index;
    info.storageBookmark = BL5_createBookmark(item);
    info.name = readText(item, kVidName);
    info.sourceText.clear();
    info.setUnits(canonicalUnits(readText(item, kVidUnits)));
    info.formatText = readText(item, kVidFormat);
    info.updateFormatter();
    info.guid = readIdentifier(item);
    info.canSpec = readText(item, kVidCanSpec);
    info.comment = readText(item, kVidComment);
    info.interpolation = valueOr<std::uint8_t>(item, kVidInterpolation, 0);
    info.flags.listed = valueOr<std::uint8_t>(item, kVidVisible, 1) != 0;
    info.sourceWord2 = valueOr<std::uint16_t>(item, kVidWord8030, 0xFFFF);
    // The output's mode, written from the same field.
    info.sourceWord = static_cast<std::int16_t>(valueOr<std::uint16_t>(item, kVidWord1040, 1));
    info.logRate = readRate(item, m_timeBase);
    m_outputs.push_back(output);

    SampleFormat& format = info.sampleFormat;
    format.byteMask = static_cast<std::uint8_t>(valueOr<std::uint32_t>(item, kVidByteMask, 0));
    format.bitLength = valueOr<std::uint8_t>(item, kVidBitLength, 0);
    format.bitStart = valueOr<std::uint8_t>(item, kVidBitStart, 0);
    // The older value is read first and the newer one replaces it if present. A single newer value
    // is enough to mark the channel.
    if (const auto length = readValue<std::uint8_t>(item, kVidNewBitLength))
    {
        format.bitLength = *length;
        setNewer(info);
    }
    if (const auto start = readValue<std::uint8_t>(item, kVidNewBitStart))
    {
        format.bitStart = *start;
        setNewer(info);
    }
    format.bitMask = valueOr<std::uint64_t>(item, kVidBitMask, 0);
    format.bitShift = static_cast<std::int16_t>(valueOr<std::uint16_t>(item, kVidBitShift, 0));
    // -1 stands for no stored swizzle. It is then derived from the byte mask, or stays -1 if there
    // is no mask either.
    const std::int64_t swizzle = valueOr<std::int64_t>(item, kVidSwizzle, -1);
    format.swizzle = static_cast<std::uint64_t>(
        swizzle == -1 && format.byteMask ? swizzleFromMask(format.byteMask) : swizzle);
    std::uint8_t floatBits = 0;
    if (const auto code = readValue<std::uint8_t>(item, kVidNewArithmetic))
    {
        format.arithmetic = arithmeticOf(*code, format.bitLength, floatBits);
        setNewer(info);
    }
    else if (const auto old = readValue<std::uint8_t>(item, kVidArithmetic))
        format.arithmetic = arithmeticOf(*old, format.bitLength, floatBits);
    // The two forms differ in meaning: the newer value is the enum itself, the older one a yes or
    // no in which nonzero keeps the byte order and zero swaps it. With neither, the default stays.
    if (const auto endian = readValue<std::uint8_t>(item, kVidNewEndian))
    {
        format.endian = static_cast<ulvo::EndianSwap>(*endian);
        setNewer(info);
    }
    else if (const auto old = readValue<std::uint8_t>(item, kVidEndian))
        format.endian = *old ? ulvo::EndianSwap::Retain : ulvo::EndianSwap::Swap;
    // Encodes the size as 0x8000 plus a byte count. Byte mask 0x0F selects four bytes and gives
    // 0x8004. Without a byte mask the count comes from rawSize, and without any bit work the raw
    // type is left as it was.
    if (format.byteMask)
        info.setRawType(0x8000 + std::popcount(format.byteMask));
    else if (format.bitMask != 0 || format.bitShift != 0)
        info.setRawType(static_cast<std::int32_t>(0x8000 + info.rawSize()));
    bindSensor(*output, item);
    ulvo::String hex;
    // An output with this name prefix is hidden from the list whether or not it can be expanded.
    // It loses its sensor just when the expansion succeeds.
    if (!info.flags.maths && info.name.StartsWith(L"Param_0x", &hex))
    {
        info.flags.listed = false;
        if (expandParameter(*output, hex))
            info.replaceSensor(nullptr);
    }
    // A failure does not drop the output: it stays in the list and carries the message as its
    // source text.
    if (!info.buildBitOperations())
        info.sourceText = ulvo::translate("An error was encountered building channel bit operations.");
}

// Tries the exact item first, by type and index, and falls back to the name. An output whose
// reference leads to no known sensor gets none here.
void File::bindSensor(Output& output, BL5_Item item)
{
    BL5_Item target = BL5_getReference(item, kRefSensor);
    if (!target)
        return;
    std::int32_t index = -1;
    const std::uint16_t type = BL5_getTid(target, &index);
    if (type == kTidMaths)
    {
        bindMathsSensor(output, item, target);
        return;
    }
    for (const auto& sensor : m_sensors)
        if (sensor->storageType == type && static_cast<std::int32_t>(sensor->storageSubType) == index)
        {
            output.info->setSensor(sensor);
            return;
        }
    // A reference keyed by name finds the first item of that name, which may be an input named
    // like the sensor: the sensor of that name is meant.
    const ulvo::String name = readText(target, kVidName);
    // The test for an empty name keeps a nameless target from being matched with the first
    // nameless sensor.
    for (const auto& sensor : m_sensors)
        if (!name.empty() && sensor->name == name)
        {
            output.info->setSensor(sensor);
            return;
        }
}

// Turns the output into a maths channel by filling the sensor's script pattern with the names of
// the channels the output refers to. The slots count from 1 and the placeholders from 0: with slot
// 1 named Speed, the pattern $0*2 becomes 'Speed'*2.
void File::bindMathsSensor(Output& output, BL5_Item item, BL5_Item sensorItem)
{
    const ulvo::String pattern = readText(sensorItem, kVidSensorScript);
    // An item without a script pattern describes a lookup table instead, whose data lies on the
    // output item.
    if (pattern.empty())
    {
        bindLookupTable(output, item);
        return;
    }
    std::vector<ulvo::String> parameters(64);
    const int refs = BL5_getItemCount(item, Brindle5::TID_REFERENCE);
    for (int r = 0; r < refs; ++r)
    {
        BL5_Item ref = BL5_getItem(item, Brindle5::TID_REFERENCE, r);
        const std::uint16_t slot = valueOr<std::uint16_t>(ref, Brindle5::VID_REFERENCE_SLOT, 0);
        // A slot outside 1 to 64 would index past the 64 parameters.
        if (slot < 1 || slot > 64)
            continue;
        // A reference keyed by identifier carries no name: the channel it leads to has one.
        parameters[slot - 1] = readText(ref, kVidName);
        if (parameters[slot - 1].empty())
            if (BL5_Item target = BL5_getReference(item, slot))
                parameters[slot - 1] = readText(target, kVidName);
    }
    ulvo::String script;
    for (std::size_t i = 0; i < pattern.size(); ++i)
    {
        // A dollar sign without a digit after it is ordinary text and is copied as it stands.
        if (pattern[i] != '$' || i + 1 >= pattern.size() || !std::iswdigit(pattern[i + 1]))
        {
            script += pattern[i];
            continue;
        }
        std::size_t k = 0;
        // Stops taking digits once the number reaches 1000, so k cannot overflow. In $12345 the
        // number becomes 1234 and the 5 stays in the script as text.
        while (i + 1 < pattern.size() && std::iswdigit(pattern[i + 1]) && k < 1000)
            k = k * 10 + static_cast<std::size_t>(pattern[++i] - '0');
        script += L"'";
        // A number past the last parameter, like a slot nothing was stored for, leaves an empty
        // pair of quotes.
        if (k < parameters.size())
            script += parameters[k];
        script += L"'";
    }
    LogChannelInfo& info = *output.info;
    info.script = script;
    // The maths flag also makes linkOutputs skip this output: it finds its inputs by the names in
    // the script and has no base of its own.
    info.flags.maths = true;
    info.flags.decodeRaw = false;
    info.setRawType(kMathsSensorRawType);
    info.name = readText(item, kVidName);
    const double a = valueOr<double>(item, kVidSensorRangeHigh, 0.0);
    const double b = valueOr<double>(item, kVidSensorRangeLow, 0.0);
    info.setRange(std::min(a, b), std::max(a, b));
    // Automatic range needs a real range to start from. If both limits are missing, or equal, it
    // is turned off even when the file asks for it.
    info.flags.autoRange =
        valueOr<std::uint8_t>(item, kVidAutoRange, 1) != 0 && info.rangeMin < info.rangeMax;
    info.formatText = readText(sensorItem, kVidFormat);
    info.updateFormatter();
    // The next lines write through the sensor pointer, so the channel must have a sensor before
    // they run.
    info.ensureSensor();
    LogSensorInfo& sensor = *info.sensor();
    sensor.typeCode = kMathsSensorRawType;
    sensor.size = 8;
    sensor.min = info.rangeMin;
    sensor.max = info.rangeMax;
}

// Builds a sensor of its own from the table on the output item. Each point of the first axis
// becomes one entry of input and result, and values between points are interpolated. The sensor is
// not added to m_sensors, so it does not show up in the sensor list.
void File::bindLookupTable(Output& output, BL5_Item item)
{
    MathLookupTable table;
    MathLookupTable::readItem(item, table);
    std::vector<ulvocom::FunctionTable::Entry> entries;
    for (std::size_t i = 0; i < table.axisLength(0); ++i)
        entries.push_back(
            {ulvocom::Var::fromDouble(table.axisValue(0, i)), ulvocom::Var::fromDouble(table.cell(&i, 1))});
    ulvo::RCPtr<LogSensorInfo> sensor(new LogSensorInfo());
    sensor->flags |= LogSensorInfo::kKindTable;
    sensor->table.setEntries(std::move(entries));
    sensor->table.setInterpolate(true);
    sensor->min = table.minimum();
    sensor->max = table.maximum();
    sensor->name = output.info->name;
    output.info->setSensor(sensor);
    // The table is the whole channel: it reads no other one.
    output.standalone = true;
}

void File::linkOutputs()
{
    // Lookups built once: resolving every reference through the document searches it whole.
    std::map<ulvo::Uuid, std::shared_ptr<Channel>> byIdentifier;
    // Identifiers carried by more than one channel. They cannot tell which one is meant, so such a
    // reference is resolved through the document instead.
    std::set<ulvo::Uuid> shared;
    const auto note = [&](const std::shared_ptr<Channel>& channel)
    {
        const ulvo::Uuid& id = channel->info->guid;
        // emplace keeps the first channel and reports failure for a repeat, which is how
        // duplicates are found. Nil identifiers are left out, or all channels without one would
        // count as duplicates.
        if (!id.isNil() && !byIdentifier.emplace(id, channel).second)
            shared.insert(id);
    };
    std::map<std::int32_t, OutputPtr> byIndex;
    std::map<ItemPath, SourcePtr> byPath;
    for (const SourcePtr& source : m_sources)
    {
        note(source);
        byPath.emplace(source->path, source);
    }
    for (const OutputPtr& output : m_outputs)
    {
        note(output);
        byIndex.emplace(output->info->channelIndex, output);
    }
    for (const OutputPtr& output : m_outputs)
    {
        // Maths outputs and table outputs read no base, and an output that already has one keeps
        // it, so a second call does not link it again.
        if (output->base || output->info->flags.maths || output->standalone)
            continue;
        BL5_Item item = output->item(m_session.handle());
        std::shared_ptr<Channel> base;
        const ulvo::Uuid key = item ? referenceIdentifier(item, kRefBase) : ulvo::Uuid();
        if (!key.isNil() && !shared.count(key))
        {
            const auto found = byIdentifier.find(key);
            // A unique identifier that no loaded channel carries leaves the output without a base;
            // the slower way below is not tried.
            if (found == byIdentifier.end())
                continue;
            base = found->second;
        }
        else if (BL5_Item target = item ? BL5_getReference(item, kRefBase) : nullptr)
        {
            std::int32_t index = -1;
            if (BL5_getTid(target, &index) == kTidOutput)
            {
                if (const auto found = byIndex.find(index); found != byIndex.end())
                    base = found->second;
            }
            else if (const auto found = byPath.find(itemPath(target)); found != byPath.end())
                base = found->second;
        }
        // A base whose chain leads back here would be a cycle.
        for (Channel* node = base.get(); node;)
        {
            // If A reads B and B reads A, A is linked first. For B the walk then goes from A to
            // its base B, meets B itself and drops the link, so B ends up without a base. Later
            // walks over these chains can rely on reaching an end.
            if (node == output.get())
            {
                base.reset();
                break;
            }
            Output* step = node->asOutput();
            node = step ? step->base.get() : nullptr;
        }
        if (!base)
            continue;
        // The link is held in three places: the output's base, the definition's base and the
        // base's list of derived channels. They have to be set and cleared together.
        output->base = base;
        output->info->setBase(base->info);
        base->info->addDerived(output->info);
    }
    // Done after all links are set, because the chain of an output may run through outputs that
    // the loop above reached later.
    for (const OutputPtr& output : m_outputs)
        output->dataSource();
}

// Sorts so that an output comes after the output it reads. For C reading B, B reading A, and A
// alone, A is placed at once and C and B wait. The pass takes B from the back, places it, then
// finds B in place for C, giving A, B, C.
void File::orderOutputs()
{
    std::vector<OutputPtr> ordered;
    std::deque<OutputPtr> queue;
    for (const OutputPtr& output : m_outputs)
    {
        Output* baseOutput = output->base ? output->base->asOutput() : nullptr;
        if (!baseOutput)
            ordered.push_back(output);
        else
            queue.push_back(output);
    }
    // Each pass places at least one output or stops; leftovers keep their list order.
    for (std::size_t pass = 0, n = queue.size(); pass < n && !queue.empty(); ++pass)
    {
        bool placed = false;
        // k is fixed to the queue's size at the start of the pass. Outputs that must wait go back
        // in at the front while others are taken from the back, so each is tried once per pass.
        for (std::size_t k = queue.size(); k > 0; --k)
        {
            OutputPtr output = queue.back();
            queue.pop_back();
            const auto known = std::find_if(ordered.begin(), ordered.end(),
                                            [&output](const OutputPtr& o) { return o == output->base; });
            if (known != ordered.end())
            {
                ordered.push_back(output);
                placed = true;
            }
            else
                queue.push_front(output);
        }
        if (!placed)
            break;
    }
    // Walks the original list rather than the queue, since the passes have turned the queue's
    // order around.
    for (const OutputPtr& output : m_outputs)
        if (std::find(queue.begin(), queue.end(), output) != queue.end())
            ordered.push_back(output);
    m_outputs = std::move(ordered);
}

// The setup pages change what an output reads on its definition alone: its channel follows the
// definition before the setup is written.
void File::followOutputBases()
{
    bool changed = false;
    for (const OutputPtr& output : m_outputs)
    {
        const LogChannelInfo& info = *output->info;
        const LogChannelInfo::Ptr base = info.getBase();
        // Skips outputs that read no base and those whose link already agrees with the definition,
        // including the case where both have none.
        if (info.flags.maths || output->standalone || (output->base ? output->base->info == base : !base))
            continue;
        output->base = channelOf(base.get());
        changed = true;
        // An output that has lost its base must lose its references here. writeOutputs touches
        // them for outputs with a base alone, so the old ones would stay in the file and link it
        // again on the next read.
        if (BL5_Item item = output->base ? nullptr : output->item(m_session.handle()))
        {
            BL5_removeReference(item, kRefBase);
            BL5_removeReference(item, kRefRate);
        }
    }
    // An output read through another one reaches its data through the new chain.
    if (changed)
        for (const OutputPtr& output : m_outputs)
            output->forgetDataSource();
}

std::shared_ptr<Channel> File::channelOf(const LogChannelInfo* definition)
{
    if (!definition)
        return nullptr;
    // Several sources can share one definition; the one added first stands for it. Outputs are
    // searched after that, and null means that no channel has this definition.
    if (const std::vector<SourcePtr>* sources = sourcesOf(definition); sources && !sources->empty())
        return sources->front();
    const auto found =
        std::find_if(m_outputs.begin(), m_outputs.end(),
                     [definition](const OutputPtr& output) { return output->info.get() == definition; });
    return found == m_outputs.end() ? nullptr : *found;
}

// Names need not be unique: the first output in list order wins, so moving outputs can change the
// answer.
LogChannelInfo::Ptr File::outputByName(const ulvo::String& name) const
{
    for (const OutputPtr& output : m_outputs)
        if (output->info->name == name)
            return output->info;
    return nullptr;
}

// A setup logs a source as fast as the fastest output that reads it; an output logged Off counts,
// so a source read only by such outputs is Off, as a new setup holds it.
std::map<const LogChannelInfo*, LogRate> File::setupSourceRates() const
{
    std::map<const LogChannelInfo*, LogRate> rates;
    for (const OutputPtr& output : m_outputs)
    {
        const LogChannelInfo& info = *output->info;
        if (info.flags.maths)
            continue;
        if (const LogChannelInfo::Ptr base = info.getBase())
        {
            // Outputs that share a base share one entry, which starts as Undefined and is then
            // raised by each output in turn. The base may itself be an output; its entry does no
            // harm, since writeSources looks up sources alone.
            const auto [entry, added] = rates.try_emplace(base.get(), LogRate::Kind::Undefined);
            entry->second = LogRate::faster(entry->second, info.logRate);
        }
    }
    return rates;
}

void File::writeSources()
{
    BL5_Session session = m_session.handle();
    // With channel data in the file, a source keeps the rate it was logged at. Without it the file
    // is a setup, and the rate follows from the outputs.
    const std::map<const LogChannelInfo*, LogRate> setupRates =
        m_hasChannelData ? std::map<const LogChannelInfo*, LogRate>() : setupSourceRates();
    for (const SourcePtr& source : m_sources)
    {
        BL5_Item item = bookmarked(session, source->info->storageBookmark);
        if (!item)
            continue;
        const LogChannelInfo& info = *source->info;
        writeText(item, kVidName, info.name);
        writeIdentifier(item, info.guid);
        // Zero is stored as a missing value, as is a negative sourceWord below, so an old value
        // has to be deleted and not just left unwritten.
        if (info.comcode == 0)
            BL5_deleteValue(item, kVidComcode);
        else
            writeValue<std::uint16_t>(item, kVidComcode, info.comcode);
        if (info.sourceWord < 0)
            BL5_deleteValue(item, kVidWord1029);
        else
            writeValue<std::uint16_t>(item, kVidWord1029, static_cast<std::uint16_t>(info.sourceWord));
        writeValue<std::uint16_t>(item, kVidKind, static_cast<std::uint16_t>(info.sourceKind));
        // A source with the newer mark keeps the address values already in its item.
        if (!hasFlag(info, kFlagNewer))
            writeSourceAddress(item, info, m_loggerType);
        if (info.flags.sourceFlag12 || info.flags.sourceFlag13)
            writeValue<std::uint8_t>(item, kVidByte1083, info.sourceByte);
        LogRate rate = info.logRate;
        if (!m_hasChannelData)
        {
            const auto found = setupRates.find(&info);
            // A source that no output reads is not in the map and is written as Undefined,
            // whatever rate it holds in memory.
            rate = found == setupRates.end() ? LogRate(LogRate::Kind::Undefined) : found->second;
        }
        writeRateItem(*source, rate);
    }
}

// The rate item a source was read with is updated where it stands: its sample format code and
// 8-bit mark decide how the samples read, and nothing in memory could rebuild them.
void File::writeRateItem(Source& source, const LogRate& rate)
{
    BL5_Session session = m_session.handle();
    const LogChannelInfo& info = *source.info;
    BL5_Item rateItem = bookmarked(session, source.rateBookmark);
    // An item is removed for a rate of Off just when nothing would be lost with it: no 8-bit mark,
    // no format code, and no other source using the same item. In any other case it stays and is
    // written with the rate Off.
    if (rateItem && rate.kind() == LogRate::Kind::Off && source.eightBitMark == 0 &&
        !hasValue(rateItem, kVidFormatCode) && !sharesRateItem(source, rateItem))
    {
        BL5_deleteItem(rateItem);
        BL5_removeBookmark(session, source.rateBookmark);
        source.rateBookmark = -1;
        return;
    }
    if (!rateItem)
    {
        // Off needs no item, so none is made for it.
        if (rate.kind() == LogRate::Kind::Off)
            return;
        rateItem = Brindle5::Item::appendItem(m_logger, kTidRate);
        source.rateBookmark = BL5_createBookmark(rateItem);
        // Derived from the source's, so that saving again writes the same bytes.
        ulvo::Uuid rateIdentifier = info.guid;
        // Inverting the last byte, for example 0x0F to 0xF0, gives a value that always differs
        // from the source's own identifier, so references keyed by identifier can tell the two
        // items apart.
        rateIdentifier.data()[15] ^= 0xFF;
        writeIdentifier(rateItem, rateIdentifier);
    }
    writeText(rateItem, kVidName, info.name);
    writeValue<std::uint8_t>(rateItem, kVidEightBit, source.eightBitMark);
    writeRate(rateItem, rate, m_timeBase);
}

// Compares the items, not the bookmark numbers, since two bookmarks may lead to one item. The item
// passed in must not be null: a source without a rate item resolves to null as well and would
// count as sharing it.
bool File::sharesRateItem(const Source& source, BL5_Item rateItem) const
{
    BL5_Session session = m_session.handle();
    return std::any_of(m_sources.begin(), m_sources.end(),
                       [&](const SourcePtr& other) {
                           return other.get() != &source &&
                                  bookmarked(session, other->rateBookmark) == rateItem;
                       });
}

void File::writeOutputs()
{
    BL5_Session session = m_session.handle();
    for (const OutputPtr& output : m_outputs)
    {
        BL5_Item item = bookmarked(session, output->info->storageBookmark);
        if (!item)
            continue;
        const LogChannelInfo& info = *output->info;
        writeText(item, kVidName, info.name);
        writeValue<std::uint16_t>(item, kVidWord1040, static_cast<std::uint16_t>(info.sourceWord));
        writeText(item, kVidUnits, info.units.toString());
        writeIdentifier(item, info.guid);
        writeText(item, kVidFormat, info.formatText, true);
        // A negative interpolation means none is set and is stored as a missing value. Reading
        // turns a missing value into 0.
        if (info.interpolation < 0)
            BL5_deleteValue(item, kVidInterpolation);
        else
            writeValue<std::uint8_t>(item, kVidInterpolation, static_cast<std::uint8_t>(info.interpolation));
        writeRate(item, info.logRate, m_timeBase);
        writeText(item, kVidCanSpec, info.canSpec, true);
        writeText(item, kVidComment, info.comment, true);
        writeValue<std::uint16_t>(item, kVidWord8030, info.sourceWord2);
        // With the newer mark the format values in the file stay as read, so a change made to the
        // format in memory is not saved for such an output.
        if (!hasFlag(info, kFlagNewer))
        {
            const SampleFormat& format = info.sampleFormat;
            // Default values are stored by leaving them out. The delete matters when a value has
            // gone back to its default, or the file would keep the old one.
            const auto putOrDelete = [item](std::uint16_t vid, auto value, bool keep)
            {
                if (keep)
                    writeValue(item, vid, value);
                else
                    BL5_deleteValue(item, vid);
            };
            putOrDelete(kVidByteMask, static_cast<std::uint32_t>(format.byteMask), format.byteMask != 0);
            putOrDelete(kVidSwizzle, static_cast<std::int64_t>(format.swizzle),
                        format.swizzle != ulvo::noSwizzle);
            putOrDelete(kVidBitLength, format.bitLength, format.bitLength != 0);
            // The start goes with the length, not with its own value, because a start of 0 is a
            // real position once a length is given.
            putOrDelete(kVidBitStart, format.bitStart, format.bitLength != 0);
            putOrDelete(kVidBitMask, format.bitMask, format.bitMask != 0);
            putOrDelete(kVidBitShift, static_cast<std::uint16_t>(format.bitShift), format.bitShift != 0);
            putOrDelete(kVidEndian, static_cast<std::uint8_t>(format.endian == ulvo::EndianSwap::Retain),
                        format.endian != ulvo::EndianSwap::NotSet);
            // The reverse of arithmeticOf: signed 0, unsigned 1, and for floats 3 at 64 bits or 2
            // at any other length. NotSet also yields a number here, but the line below deletes
            // the value in that case.
            const std::uint8_t code = format.arithmetic == ulvo::Arithmetic::Unsigned ? 1
                                      : format.arithmetic == ulvo::Arithmetic::Signed ? 0
                                      : format.bitLength == 64                        ? 3
                                                                                      : 2;
            putOrDelete(kVidArithmetic, code, format.arithmetic != ulvo::Arithmetic::NotSet);
        }
        const auto sensor = info.sensor();
        // The sensor of a maths output is generated on reading and is not the one in the file, so
        // the output's reference to its script sensor is left as it is.
        BL5_Item sensorItem = sensor && !info.flags.maths
                                  ? bookmarked(session, static_cast<std::int32_t>(sensor->bookmark))
                                  : nullptr;
        if (sensorItem)
        {
            // Writing a reference again could change how it is keyed, so one that already leads to
            // the right item is kept.
            if (BL5_getReference(item, kRefSensor) != sensorItem)
                referTo(item, kRefSensor, sensorItem);
        }
        else if (!info.flags.maths && !output->standalone)
            BL5_removeReference(item, kRefSensor);
        if (output->base)
            if (BL5_Item baseItem = output->base->item(session))
            {
                if (BL5_getReference(item, kRefBase) != baseItem)
                    referTo(item, kRefBase, baseItem);
                // Rate items belong to sources. If the base is another output, source is null and
                // the rate reference is not touched.
                Source* source = output->base->asSource();
                if (BL5_Item rateItem = source ? bookmarked(session, source->rateBookmark) : nullptr)
                    if (BL5_getReference(item, kRefRate) != rateItem)
                        referTo(item, kRefRate, rateItem);
            }
    }
}

// Math channels are saved into the items they were read from or given by addMathChannel; the list
// order is not written, which is why moving a channel exchanges bookmarks.
void File::writeMathChannels()
{
    BL5_Session session = m_session.handle();
    for (const LogChannelInfo::Ptr& info : m_maths.channels())
    {
        BL5_Item item = bookmarked(session, info->storageBookmark);
        if (!item)
            continue;
        writeText(item, kVidName, info->name);
        writeText(item, kVidUnits, info->units.toString());
        writeText(item, kVidScript, info->script);
        writeIdentifier(item, info->guid);
        writeValue<std::uint8_t>(item, kVidAutoRange, info->flags.autoRange ? 1 : 0);
        writeValue<double>(item, kVidRangeLow, info->rangeMin);
        writeValue<double>(item, kVidRangeHigh, info->rangeMax);
    }
}

// Creates an item that has no values yet; writeSources fills it in later. The path is taken from
// the new item so that references to it can be matched with this source.
SourcePtr File::addSource(const LogChannelInfo::Ptr& definition)
{
    invalidateMathInfo();
    ensureSession();
    auto source = std::make_shared<Source>(definition);
    definition->flags.raw = true;
    BL5_Item item = Brindle5::Item::appendItem(m_logger, kTidSource);
    definition->storageBookmark = BL5_createBookmark(item);
    source->path = itemPath(item);
    m_sources.push_back(source);
    return source;
}

OutputPtr File::addOutput(const LogChannelInfo::Ptr& definition)
{
    invalidateMathInfo();
    ensureSession();
    auto output = std::make_shared<Output>(definition);
    BL5_Item item = Brindle5::Item::appendItem(m_logger, kTidOutput);
    definition->storageBookmark = BL5_createBookmark(item);
    // The new item is the last of its type, so its index is the count less one, the same number a
    // later read would give it.
    definition->channelIndex = BL5_getItemCount(m_logger, kTidOutput) - 1;
    m_outputs.push_back(output);
    // Links the output when its base is a source. If the base is another output, output->base
    // stays empty until followOutputBases sets it from the definition.
    if (const auto base = definition->getBase())
        if (const std::vector<SourcePtr>* sources = sourcesOf(base.get()))
            for (const SourcePtr& source : *sources)
            {
                output->base = source;
                // As reading links them: the source's rate item follows its outputs' rates.
                base->addDerived(definition);
            }
    return output;
}

// Looks up sources through an index that is brought up to date on demand: just the sources added
// since the last call are entered. It relies on new sources being appended at the end of the list.
const std::vector<SourcePtr>* File::sourcesOf(const LogChannelInfo* definition)
{
    // A list shorter than the indexed part shows that sources were removed. A removal followed by
    // an addition would go unseen, so code that erases a source must call forgetSourceIndex
    // itself.
    if (m_sources.size() < m_indexedSources)
        forgetSourceIndex();
    for (; m_indexedSources < m_sources.size(); ++m_indexedSources)
    {
        const SourcePtr& source = m_sources[m_indexedSources];
        m_sourcesByDefinition[source->info.get()].push_back(source);
    }
    const auto found = m_sourcesByDefinition.find(definition);
    return found == m_sourcesByDefinition.end() ? nullptr : &found->second;
}

// Map and counter are reset together. With the counter left high, old sources would be missing
// from the map; with the map left full, they would be entered twice.
void File::forgetSourceIndex()
{
    m_sourcesByDefinition.clear();
    m_indexedSources = 0;
}

void File::addMathChannel(const LogChannelInfo::Ptr& definition)
{
    invalidateMathInfo();
    ensureSession();
    m_maths.addChannel(definition);
    BL5_Item item = Brindle5::Item::appendItem(m_logger, kTidMaths);
    definition->storageBookmark = BL5_createBookmark(item);
}

// Outputs that read the source are kept and merely detached from it. A definition that is not in
// the list changes no channel and no item.
void File::removeSource(const LogChannelInfo::Ptr& definition)
{
    invalidateMathInfo();
    const auto found = std::find_if(m_sources.begin(), m_sources.end(),
                                    [&definition](const SourcePtr& s) { return s->info == definition; });
    if (found == m_sources.end())
        return;
    // Holds the source alive past the erase below, as the rest of the method still needs its
    // bookmarks.
    SourcePtr source = *found;
    for (const OutputPtr& output : m_outputs)
        if (output->base == source)
        {
            output->base.reset();
            output->info->detachFromBase();
            output->forgetDataSource();
        }
    m_sources.erase(found);
    forgetSourceIndex();
    BL5_Session session = m_session.handle();
    if (BL5_Item data = bookmarked(session, source->dataBookmark))
        BL5_deleteItem(data);
    // A rate item used by another source as well must outlive this one; this source's own bookmark
    // to it goes in either case.
    if (BL5_Item rate = bookmarked(session, source->rateBookmark))
        if (!sharesRateItem(*source, rate))
            BL5_deleteItem(rate);
    if (source->rateBookmark >= 0)
        BL5_removeBookmark(session, source->rateBookmark);
    source->rateBookmark = -1;
    if (BL5_Item item = bookmarked(session, definition->storageBookmark))
        BL5_deleteItem(item);
    // The bookmark is removed after its item, because the item is found through it. Setting it to
    // -1 then makes the writers pass over the definition if it is still held elsewhere.
    if (definition->storageBookmark >= 0)
        BL5_removeBookmark(session, definition->storageBookmark);
    definition->storageBookmark = -1;
    source->data = nullptr;
    source->handle = nullptr;
}

void File::removeOutput(const LogChannelInfo::Ptr& definition)
{
    invalidateMathInfo();
    const auto found = std::find_if(m_outputs.begin(), m_outputs.end(),
                                    [&definition](const OutputPtr& o) { return o->info == definition; });
    if (found == m_outputs.end())
        return;
    OutputPtr output = *found;
    if (output->base)
    {
        LogChannelInfo& base = *output->base->info;
        // Runs from the back because removing an entry moves the later ones down; going forward
        // would skip the one after each removal. Entries are compared by identifier and may be
        // null.
        for (std::size_t i = base.derived().size(); i > 0; --i)
            if (base.derived()[i - 1] && base.derived()[i - 1]->guid == definition->guid)
                base.removeDerived(i - 1);
    }
    m_outputs.erase(found);
    // Outputs that read the removed one stay in the list without a base and must forget the data
    // source they found through it.
    for (const OutputPtr& other : m_outputs)
        if (other->base == output)
        {
            other->base.reset();
            other->info->detachFromBase();
            other->forgetDataSource();
        }
    BL5_Session session = m_session.handle();
    if (BL5_Item item = bookmarked(session, definition->storageBookmark))
        BL5_deleteItem(item);
    if (definition->storageBookmark >= 0)
        BL5_removeBookmark(session, definition->storageBookmark);
    definition->storageBookmark = -1;
}

void File::removeMathChannel(const LogChannelInfo::Ptr& definition)
{
    invalidateMathInfo();
    const auto& channels = m_maths.channels();
    // Returns before the document is touched, so a channel that is not in this file cannot cost an
    // item.
    if (std::find(channels.begin(), channels.end(), definition) == channels.end())
        return;
    BL5_Session session = m_session.handle();
    if (BL5_Item item = bookmarked(session, definition->storageBookmark))
        BL5_deleteItem(item);
    if (definition->storageBookmark >= 0)
        BL5_removeBookmark(session, definition->storageBookmark);
    definition->storageBookmark = -1;
    m_maths.removeChannel(definition->guid);
}

void File::moveOutput(const LogChannelInfo::Ptr& definition, int direction)
{
    invalidateMathInfo();
    const auto found = std::find_if(m_outputs.begin(), m_outputs.end(),
                                    [&definition](const OutputPtr& o) { return o->info == definition; });
    if (found == m_outputs.end())
        return;
    const auto position = static_cast<std::size_t>(found - m_outputs.begin());
    // At either end of the list the move does nothing. A direction of 0 counts as a move down.
    if ((direction < 0 && position == 0) || (direction >= 0 && position + 1 >= m_outputs.size()))
        return;
    const std::size_t other = direction < 0 ? position - 1 : position + 1;
    LogChannelInfo& a = *m_outputs[position]->info;
    LogChannelInfo& b = *m_outputs[other]->info;
    // The items stay where they are and the two definitions trade them. Moving X with index 2
    // below Y with index 3 leaves Y with index 2 and X with 3; the next save writes each one's
    // values into the other's former item.
    std::swap(a.storageBookmark, b.storageBookmark);
    std::swap(a.channelIndex, b.channelIndex);
    std::swap(m_outputs[position], m_outputs[other]);
}

} // namespace ryn::vmf

namespace ryn::vmf
{

namespace
{

// The item type of a sensor kind: the first kind bit in this order decides.
std::uint16_t sensorItemTypeOf(std::uint32_t flags)
{
    // The order is not that of the bits: bit 3 comes after bits 4 to 6. A sensor with bits 3 and 5
    // set therefore gets type 102 and not 144. With none of these bits the result is 0, and
    // addSensor makes no item.
    constexpr std::pair<int, std::uint16_t> kinds[] = {{1, 101}, {2, 288}, {4, 126}, {5, 102}, {6, 132},
                                                       {3, 144}, {7, 125}, {8, 120}, {9, 130}};
    for (const auto& [bit, type] : kinds)
        if ((flags >> bit) & 1)
            return type;
    return 0;
}

} // namespace

void File::moveMathChannel(const LogChannelInfo::Ptr& definition, int direction)
{
    invalidateMathInfo();
    // Must be a copy: the list is cleared and filled again below, and the new order exists just
    // here in between.
    std::vector<LogChannelInfo::Ptr> channels = m_maths.channels();
    const auto found = std::find(channels.begin(), channels.end(), definition);
    if (found == channels.end())
        return;
    const auto position = static_cast<std::size_t>(found - channels.begin());
    if ((direction < 0 && position == 0) || (direction >= 0 && position + 1 >= channels.size()))
        return;
    const std::size_t other = direction < 0 ? position - 1 : position + 1;
    std::swap(channels[position]->storageBookmark, channels[other]->storageBookmark);
    std::swap(channels[position]->channelIndex, channels[other]->channelIndex);
    std::swap(channels[position], channels[other]);
    m_maths.clearChannels();
    for (const LogChannelInfo::Ptr& channel : channels)
        m_maths.addChannel(channel);
}

std::size_t File::addSensor(const ulvo::RCPtr<LogSensorInfo>& sensor)
{
    invalidateMathInfo();
    ensureSession();
    const std::uint16_t type = sensorItemTypeOf(sensor->flags);
    if (type != 0)
    {
        BL5_Item item = Brindle5::Item::appendItem(m_logger, type);
        std::int32_t index = -1;
        BL5_getTid(item, &index);
        // Type and index are what bindSensor compares, so they are taken from the new item for
        // later lookups to find this sensor.
        sensor->storageType = type;
        sensor->storageSubType = static_cast<std::uint32_t>(index);
        sensor->bookmark = static_cast<std::uint32_t>(BL5_createBookmark(item));
    }
    // In the list where reading the file puts it, so that a reopened file lists them alike.
    const std::size_t rank = readingRank(*sensor);
    // The new sensor goes before the first one of a higher rank and so behind those of its own,
    // just as its item is the last of its type. With sensors of types 101, 101 and 102, a new one
    // of type 288 is put at position 2, which is also the value returned.
    const auto place =
        std::find_if(m_sensors.begin(), m_sensors.end(),
                     [&](const ulvo::RCPtr<LogSensorInfo>& other) { return readingRank(*other) > rank; });
    const auto inserted = m_sensors.insert(place, sensor);
    return static_cast<std::size_t>(inserted - m_sensors.begin());
}

// Takes the type from the item the bookmark leads to, so addSensor must set the bookmark before
// asking. A sensor without an item gets the rank after all known types and is listed last.
std::size_t File::readingRank(const LogSensorInfo& sensor) const
{
    BL5_Item item = bookmarked(m_session.handle(), static_cast<std::int32_t>(sensor.bookmark));
    const std::uint16_t type = item ? BL5_getTid(item, nullptr) : 0;
    return static_cast<std::size_t>(std::find(std::begin(kSensorTypes), std::end(kSensorTypes), type) -
                                    std::begin(kSensorTypes));
}

void File::removeSensor(const ulvo::RCPtr<LogSensorInfo>& sensor)
{
    invalidateMathInfo();
    // Every channel lets go of the sensor before it leaves the list, so that none goes on using a
    // sensor the file no longer holds.
    for (const SourcePtr& source : m_sources)
        source->info->dropSensor(sensor.get());
    for (const OutputPtr& output : m_outputs)
        output->info->dropSensor(sensor.get());
    const auto found = std::find(m_sensors.begin(), m_sensors.end(), sensor);
    if (found != m_sensors.end())
        m_sensors.erase(found);
    if (BL5_Item item = bookmarked(m_session.handle(), static_cast<std::int32_t>(sensor->bookmark)))
        BL5_deleteItem(item);
    sensor->bookmark = LogSensorInfo::kNoBookmark;
}

void File::swapSensors(const ulvo::RCPtr<LogSensorInfo>& a, const ulvo::RCPtr<LogSensorInfo>& b)
{
    invalidateMathInfo();
    const auto first = std::find(m_sensors.begin(), m_sensors.end(), a);
    const auto second = std::find(m_sensors.begin(), m_sensors.end(), b);
    if (first == m_sensors.end() || second == m_sensors.end())
        return;
    std::iter_swap(first, second);
    // As with outputs, the items stay in place and the sensors trade them. storageType is not
    // exchanged, so both sensors must be of the same item type for bindSensor to keep finding
    // them.
    std::swap(a->bookmark, b->bookmark);
    std::swap(a->storageSubType, b->storageSubType);
}

} // namespace ryn::vmf
