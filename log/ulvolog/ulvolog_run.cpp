/*
 * Turns a run item into channel entries that can be looked up by name. The constructor settles the
 * equipment and tick length, builds the group data, then goes from each stream to its channel
 * items, by direct links or else by a search from its sources. A channel found gets a definition
 * and an entry, and channel items that refer to it follow as derived channels over the same
 * stream. m_names keeps names unique and points into m_entries, whose entries point to streams
 * owned by m_groupData, so these must live and change together.
 */
#include "ulvolog_run.h"

#include "setup_item.h"

#include "log_sensorinfo.h"

#include "ulvo_brindleitem.h"
#include "ulvo_exception.h"
#include "ulvo_stringarg.h"

#include <deque>

namespace ryn
{

namespace
{

constexpr std::uint16_t kTidEquipment = 33;
constexpr std::uint16_t kTidGroupData = 267;
constexpr std::uint16_t kTidChannelLink = 244;
constexpr std::uint16_t kTidSource = 100;
constexpr std::uint16_t kTidChannel = 107;
constexpr std::uint16_t kVidName = 1002;
constexpr std::uint16_t kVidShown = 6083;
constexpr std::uint16_t kVidSensorKind = 8064;
constexpr std::uint16_t kVidFormatWord = 8058;
constexpr std::uint16_t kVidReferenceSlot = 1052;
constexpr std::uint16_t kVidRunDuration = 13524;
constexpr std::uint16_t kVidLapBeacon = 1117;
constexpr std::uint16_t kSensorSlot = 65;
constexpr std::uint16_t kLinkSlot = 1;
// Channel items that are their own sensor read as a scalar sensor.
constexpr std::uint16_t kScalarSensorKind = 101;
constexpr std::uint8_t kDefaultLapBeacon = 32;

std::uint16_t runTidOf(BL5_Item item)
{
    std::int32_t index = 0;
    return BL5_getTid(item, &index);
}

SampleFormat sampleFormatOf(const kps::ItemBitField& field)
{
    SampleFormat format;
    format.swizzle = field.swizzle;
    format.bitMask = field.bitMask;
    format.bitShift = field.bitShift;
    format.byteOffset = field.byteOffset;
    format.bitStart = field.bitStart;
    format.bitLength = field.bitLength;
    format.byteCount = field.byteCount;
    format.endian = field.endian;
    format.arithmetic = field.arithmetic;
    return format;
}

BL5_Item runAttachedOrNull(BL5_Item item)
{
    return kps::Item::isAttached(item) ? item : nullptr;
}

ulvo::String runItemName(BL5_Item item)
{
    ulvo::String name;
    Brindle5::Item::readUtf16(item, kVidName, name);
    return name;
}

// Every member of every group of the item.
std::vector<BL5_Item> runGroupMembers(BL5_Item item)
{
    std::vector<BL5_Item> members;
    const int types = BL5_getTypeList(item, nullptr, 0);
    for (int t = 0; t < types; ++t)
    {
        const std::uint16_t tid = BL5_getTypeListItem(item, t);
        const int count = BL5_getItemCount(item, tid);
        for (int i = 0; i < count; ++i)
            members.push_back(BL5_getItem(item, tid, i));
    }
    return members;
}

} // namespace

// The name is copied before info is moved from, which rests on m_name being declared ahead of
// m_info. It is a snapshot: renaming the definition later does not change it.
UlvoLogChannelEntry::UlvoLogChannelEntry(const UlvoLogStream& stream, LogChannelInfo::Ptr info,
                                         BL5_Item channelItem)
    : m_name(info->name), m_stream(&stream), m_info(std::move(info)), m_channelItem(channelItem)
{
}

UlvoLogRun::UlvoLogRun(BL5_Item runItem, BL5_Item globalEquipment) : m_item(runItem)
{
    m_equipment = runAttachedOrNull(BL5_getItem(runItem, kTidEquipment, 0));
    if (!m_equipment)
        m_equipment = runAttachedOrNull(globalEquipment);
    if (!m_equipment)
    {
        std::int32_t index = 0;
        const int tid = runItem ? BL5_getTid(runItem, &index) : -1;
        throw ulvo::Exception(
            ulvo::translate("No EQUIP_KPD_LOGGER defined globally or for log run %0").arg(tid));
    }
    m_resolution = checkedTickLength(kps::Logger::timestampResolution(m_equipment));
    const int count = BL5_getItemCount(runItem, kTidGroupData);
    for (int i = 0; i < count; ++i)
    {
        const BL5_Item groupData = BL5_getItem(runItem, kTidGroupData, i);
        // Group data whose position names no log group is left out, and its streams then yield no
        // channels.
        if (const BL5_Item logGroup = kps::GroupData::logGroup(groupData, m_equipment))
            m_groupData.push_back(std::make_unique<UlvoLogGroupData>(groupData, logGroup, m_resolution));
    }
    buildChannels();
}

const UlvoLogChannelEntry* UlvoLogRun::findEntry(const ulvo::String& name) const
{
    const auto found = m_names.find(name);
    return found == m_names.end() ? nullptr : found->second;
}

std::int64_t UlvoLogRun::durationNs() const
{
    // A run without a stored duration counts as 0 ns; 5000 ticks of 1/1000 s give 5,000,000,000
    // ns.
    return ulvoTicksToNs(kps::Item::valueOr<std::uint64_t>(m_item, kVidRunDuration, 0), m_resolution);
}

std::uint8_t UlvoLogRun::lapBeacon() const
{
    return kps::Item::valueOr<std::uint8_t>(m_item, kVidLapBeacon, kDefaultLapBeacon);
}

void UlvoLogRun::buildChannels()
{
    // The order of this walk sets the channel indexes and decides which of several channels of one
    // name keeps it without a suffix.
    for (const auto& groupData : m_groupData)
        for (const auto& record : groupData->records())
            for (const UlvoLogStream& stream : record->streams())
                collectStreamChannels(stream);
}

void UlvoLogRun::collectStreamChannels(const UlvoLogStream& stream)
{
    const int links = BL5_getItemCount(stream.item(), kTidChannelLink);
    // Links, once there are any, replace the search, even if none of them leads to an attached
    // item.
    if (links <= 0)
    {
        searchStreamSources(stream);
        return;
    }
    for (int i = 0; i < links; ++i)
    {
        const BL5_Item target = BL5_getReference(BL5_getItem(stream.item(), kTidChannelLink, i), kLinkSlot);
        if (kps::Item::isAttached(target))
            addStreamChannel(target, stream);
    }
}

void UlvoLogRun::searchStreamSources(const UlvoLogStream& stream)
{
    // Breadth-first walk from the sources. An item goes into seen when it is queued, so one
    // reached on several paths is handled once and reference cycles end.
    std::deque<BL5_Item> queue;
    std::set<BL5_Item> seen;
    const auto enqueue = [&queue, &seen](BL5_Item item)
    {
        if (kps::Item::isAttached(item) && seen.insert(item).second)
            queue.push_back(item);
    };
    const int sources = BL5_getItemCount(stream.item(), kTidSource);
    for (int i = 0; i < sources; ++i)
        enqueue(BL5_getReference(BL5_getItem(stream.item(), kTidSource, i), kLinkSlot));
    while (!queue.empty())
    {
        const BL5_Item item = queue.front();
        queue.pop_front();
        const bool channelLike = kps::Item::isChannelLike(item);
        if (channelLike)
            addStreamChannel(item, stream);
        // A group is opened down to its members in any case; climbing to the referring parents is
        // left to channel-like items and those with a format word.
        if (kps::Item::isGroupLike(item))
            for (const BL5_Item member : runGroupMembers(item))
                enqueue(member);
        if (!channelLike && !kps::Item::hasValue(item, kVidFormatWord))
            continue;
        // Channel items that refer to a channel-like item are left out here because
        // addStreamChannel already deals with them through addDerivedChannels.
        for (const BL5_Item parent : referringParents(item))
            if (runTidOf(parent) != kTidChannel)
                enqueue(parent);
    }
}

std::vector<BL5_Item> UlvoLogRun::referringParents(BL5_Item target) const
{
    BL5_Item* list = nullptr;
    int count = 0;
    std::vector<BL5_Item> parents;
    if (BL5_findAllReferences(target, &list, &count, m_equipment) != BL5_OK || !list)
        return parents;
    // The list is the session's until its next call: take what is needed first.
    const std::vector<BL5_Item> references(list, list + count);
    for (const BL5_Item reference : references)
    {
        // A reference without a slot reads as 0 and is dropped, as is one in the sensor slot, 65.
        // A parent with two matching references is listed twice; the callers' sets filter that.
        const auto slot = kps::Item::valueOr<std::uint16_t>(reference, kVidReferenceSlot, 0);
        if (slot >= 1 && slot <= 64)
            if (const BL5_Item parent = runAttachedOrNull(BL5_getParent(reference)))
                parents.push_back(parent);
    }
    return parents;
}

void UlvoLogRun::addStreamChannel(BL5_Item channel, const UlvoLogStream& stream)
{
    LogChannelInfo::Ptr definition = makeDefinition(channel);
    const kps::ItemSampleFormat format =
        kps::Item::sampleFormat(channel, stream.data().elementSize(), stream.byteOrder());
    definition->setRawType(format.rawType);
    definition->setRawSize(format.rawSize);
    definition->sampleFormat = sampleFormatOf(format.format);
    definition->flags.raw = 1;
    definition->flags.decodeRaw = 1;
    definition->setSampleCount(stream.sampleCount());
    definition->logRate = stream.rate();
    UlvoLogChannelEntry& first = appendEntry(stream, definition, channel);
    const ulvo::RCPtr<LogSensorInfo> sensor = definition->sensor();
    if (sensor && (sensor->flags & LogSensorInfo::kKindMaths))
    {
        // The raw samples get an unlisted entry and the computed channel takes the plain name. For
        // a channel Boost the raw definition becomes a tilde, a UUID and Boost, and findEntry
        // knows it only by that.
        definition->name = L"~" + ulvo::uuidToString(ulvo::Uuid(true)) + definition->name;
        definition->flags.listed = 0;
        // Boost is not in m_names yet, so makeDefinition gives it to the maths definition;
        // registering the raw entry under it first would turn this one into a suffixed name.
        LogChannelInfo::Ptr maths = makeDefinition(channel);
        maths->setBase(definition);
        maths->setSampleCount(definition->sampleCount());
        maths->logRate = stream.rate();
        maths->flags.maths = 1;
        maths->script = sensor->mathFunction;
        UlvoLogChannelEntry& mathsEntry = appendEntry(stream, maths, channel);
        m_names[maths->name] = &mathsEntry;
        m_extraDefinitions.push_back(maths);
        m_names[definition->name] = &first;
        // Channels derived below then build on the computed channel, not on the raw samples.
        definition = maths;
    }
    else
    {
        m_names[definition->name] = &first;
    }
    std::set<BL5_Item> visited{channel};
    addDerivedChannels(channel, definition, stream, visited);
}

UlvoLogChannelEntry& UlvoLogRun::appendEntry(const UlvoLogStream& stream, const LogChannelInfo::Ptr& info,
                                             BL5_Item channel)
{
    // The index is the entry's place in m_entries. Entries live behind unique_ptr, so the
    // reference returned and the pointers in m_names stay valid while the vector grows.
    info->channelIndex = static_cast<std::int32_t>(m_entries.size());
    m_entries.push_back(std::make_unique<UlvoLogChannelEntry>(stream, info, channel));
    return *m_entries.back();
}

ulvo::String UlvoLogRun::uniqueName(const ulvo::String& name) const
{
    if (!m_names.contains(name))
        return name;
    // A second Boost becomes Boost.2, a third Boost.3. A candidate that is the name of a channel
    // item in the equipment is passed over as well, which leaves it to that item.
    for (int k = 2;; ++k)
    {
        const ulvo::String candidate = name + L"." + ulvo::String::number(k);
        if (!m_names.contains(candidate) &&
            !BL5_findShallowUtf16(m_equipment, kTidChannel, kVidName, Brindle5::toUtf16(candidate).c_str()))
            return candidate;
    }
}

// Does not register the name: callers do so after appendEntry, and until then a second call for
// the same channel gives the same name.
LogChannelInfo::Ptr UlvoLogRun::makeDefinition(BL5_Item channel)
{
    LogChannelInfo::Ptr definition = LogChannelInfo::create();
    definition->name = uniqueName(runItemName(channel));
    definition->flags.listed = kps::Item::valueOr<std::uint8_t>(channel, kVidShown, 0) == 0;
    definition->units = kps::Item::units(channel);
    ulvo::RCPtr<LogSensorInfo> sensor(new LogSensorInfo());
    const BL5_Item sensorItem = runAttachedOrNull(BL5_getReference(channel, kSensorSlot));
    if (sensorItem)
        sensor->readBrindle(sensorItem);
    else
        // Reading changes nothing in the document: a missing sensor kind is taken as scalar here.
        sensor->readBrindleWrapped(
            channel, kps::Item::valueOr<std::uint16_t>(channel, kVidSensorKind, kScalarSensorKind));
    definition->setSensor(sensor);
    if (runTidOf(channel) == kTidChannel && (sensor->flags & LogSensorInfo::kKindMaths))
    {
        definition->flags.maths = 1;
        definition->script = sensor->mathFunction;
    }
    return definition;
}

// Follows channel items that refer to one another, depth first. If B refers to A and C to B,
// neither with a maths sensor, C gets B as its base and both read A's stream.
void UlvoLogRun::addDerivedChannels(BL5_Item channel, const LogChannelInfo::Ptr& definition,
                                    const UlvoLogStream& stream, std::set<BL5_Item>& visited)
{
    std::vector<BL5_Item> derived;
    for (const BL5_Item parent : referringParents(channel))
        if (runTidOf(parent) == kTidChannel)
            derived.push_back(parent);
    for (const BL5_Item item : derived)
    {
        // A reference cycle among channel items would otherwise derive without end.
        if (!visited.insert(item).second)
            continue;
        // A maths channel is added only while its name is free; another channel whose name is
        // taken gets a suffix instead.
        const bool maths = kps::Item::hasMathsSensor(item);
        if (maths && m_names.contains(runItemName(item)))
            continue;
        LogChannelInfo::Ptr next = makeDefinition(item);
        next->setSampleCount(definition->sampleCount());
        // A maths channel is given no base here and ends the chain: channels that refer to it are
        // not followed from it.
        if (!maths)
            next->setBase(definition);
        UlvoLogChannelEntry& entry = appendEntry(stream, next, item);
        m_names[next->name] = &entry;
        m_extraDefinitions.push_back(next);
        if (!maths)
            addDerivedChannels(item, next, stream, visited);
    }
}

} // namespace ryn
