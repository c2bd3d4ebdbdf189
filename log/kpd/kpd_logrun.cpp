#include "kpd_logrun.h"
#include "kpd_processor.h"

#include "vmf_values.h"

#include "ulvo_brindleitem.h"
#include "ulvo_exception.h"
#include "ulvo_narrowcast.h"
#include "ulvo_stringarg.h"
#include "ulvo_wordtranspose.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ryn
{
namespace
{

constexpr std::uint16_t kRunTidTrigger = 264;
constexpr std::uint16_t kRunTidRecordTable = 267;
constexpr std::uint16_t kRunTidGroup = 279;
constexpr std::uint16_t kRunTidRecord = 103;
constexpr std::uint16_t kRunTidDatastore = 275;
constexpr std::uint16_t kRunTidSources = 100;
constexpr std::uint16_t kRunTidLink = 244;
constexpr std::uint16_t kRunTidEvent = 137;
constexpr std::uint16_t kRunTidData = 135;
constexpr std::uint16_t kRunTidOffsets = 273;
constexpr std::uint16_t kRunTidTimeSource = 249;
constexpr std::uint16_t kRunTidTimeMap = 250;
constexpr std::uint16_t kRunVidTime = 13521;
constexpr std::uint16_t kRunVidDuration = 13524;
constexpr std::uint16_t kRunVidResolution = 13514;
constexpr std::uint16_t kRunVidName = 1002;
constexpr std::uint16_t kRunVidWidth = 6105;
constexpr std::uint16_t kRunVidRateKind = 8040;
constexpr std::uint16_t kRunVidTableTrigger = 8000;
constexpr std::uint16_t kRunVidCoreTrigger = 8057;
constexpr std::uint16_t kRunVidDatastore = 8058;
constexpr std::uint16_t kRunVidSize = 1044;
constexpr std::uint16_t kRunVidMask = 10035;
constexpr std::uint16_t kRunVidText = 1135;
constexpr int kRunMaxEvents = 5000;
// A clocked table may ask at most this many clock steps of its groups per cycle.
constexpr std::uint64_t kRunMaxStepsPerCycle = std::uint64_t{1} << 20;

bool runAttached(BL5_Item item)
{
    return item && !BL5_isItemDetached(item);
}

std::uint8_t runWidthOf(std::uint64_t value)
{
    std::uint8_t width = 1;
    while (width < 8 && (value >> (8 * width)) != 0)
        ++width;
    return width;
}

void runPut(std::vector<std::uint8_t>& out, std::uint64_t value, std::uint8_t width)
{
    for (std::uint8_t i = 0; i < width; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// The time-offset table of segments under `parent`.
void runWriteSegments(KPDProcessor& processor, BL5_Item parent, const std::vector<KPDSegment>& segments)
{
    std::uint64_t maxTime = 0, maxOffset = 0;
    for (const KPDSegment& s : segments)
    {
        maxTime = std::max(maxTime, s.start);
        maxOffset = std::max(maxOffset, s.firstSample);
    }
    const std::uint8_t timeWidth = runWidthOf(maxTime), offsetWidth = runWidthOf(maxOffset);
    const BL5_Item table = processor.appendItem(parent, kRunTidOffsets);
    const BL5_Item time = processor.appendItem(table, kRunTidRecord);
    BL5_setUtf8(time, kRunVidName, "time");
    vmf::writeValue<std::uint8_t>(time, kRunVidWidth, timeWidth);
    const BL5_Item offset = processor.appendItem(table, kRunTidRecord);
    BL5_setUtf8(offset, kRunVidName, "offset");
    vmf::writeValue<std::uint8_t>(offset, kRunVidWidth, offsetWidth);
    std::vector<std::uint8_t> rows;
    for (const KPDSegment& s : segments)
    {
        runPut(rows, s.start, timeWidth);
        runPut(rows, s.firstSample, offsetWidth);
    }
    BL5_Location location{};
    location.kind = BL5_LOCATION_MEMORY;
    location.size = rows.size();
    location.data = rows.data();
    if (BL5_insertData(table, &location, 0) != BL5_OK)
        throw ulvo::Exception(ulvo::translate("Brindle Error: %0")
                                  .arg(ulvo::fromUtf8(BL5_lastErrorString(BL5_getItemSession(table)))));
}

void runStartChannel(logger::ChannelRecord& channel, std::uint16_t size, std::uint32_t mask)
{
    channel.sampleLength = size;
    channel.byteMask = mask;
    channel.swap = false;
}

} // namespace

KPDRecord::KPDRecord(BL5_Item item, std::uint16_t datastore, std::uint16_t sampleSize, std::uint8_t byteMask,
                     const ulvo::String& name)
    : m_item(item), m_datastore(datastore), m_sampleSize(sampleSize), m_byteMask(byteMask),
      m_partial(sampleSize)
{
    m_channel.name = name;
}

void KPDRecord::startSegment(std::uint64_t time)
{
    if (m_segments.empty())
        runStartChannel(m_channel, m_sampleSize, m_byteMask);
    if (!m_segments.empty() && m_segments.back().firstSample == m_samples)
        m_segments.back().start = time;
    else
        m_segments.push_back({time, m_samples});
}

bool KPDRecord::take(logger::DataReader& reader, std::uint32_t& taken)
{
    if (m_segments.empty())
        throw ulvo::Exception(ulvo::translate("KPDRecord: data segment not started"));
    // A whole sample in the payload goes to the channel without being assembled.
    if (m_filled == 0 && reader.remaining() >= m_sampleSize)
    {
        m_channel.dispatchSample(reader.take(m_sampleSize), m_sampleSize);
        taken = m_sampleSize;
        ++m_samples;
        return true;
    }
    const std::size_t count = std::min<std::size_t>(reader.remaining(), m_sampleSize - m_filled);
    reader.readBytes(m_partial.data() + m_filled, count);
    m_filled += static_cast<std::uint32_t>(count);
    taken = static_cast<std::uint32_t>(count);
    if (m_filled < m_sampleSize)
        return false;
    m_channel.dispatchSample(m_partial.data(), m_sampleSize);
    m_filled = 0;
    ++m_samples;
    return true;
}

void KPDRecord::storeSamples(const std::vector<const std::uint8_t*>& groups, std::uint32_t offset,
                             std::size_t begin, std::size_t end)
{
    logger::SampleSpillStore& store = m_channel.store();
    const std::size_t size = m_sampleSize, count = end;
    for (std::size_t i = begin; i < count;)
    {
        const std::size_t room = std::min(store.wordRoom(size), count - i);
        if (room == 0)
        {
            m_channel.dispatchSample(groups[i] + offset, size);
            ++i;
            continue;
        }
        std::uint8_t* out = store.tail(0);
        const auto copy = [&](auto bytes)
        {
            for (std::size_t k = 0; k < room; ++k, out += bytes)
                std::memcpy(out, groups[i + k] + offset, bytes);
        };
        switch (size)
        {
        case 1:
            copy(std::integral_constant<std::size_t, 1>());
            break;
        case 2:
            copy(std::integral_constant<std::size_t, 2>());
            break;
        case 4:
            copy(std::integral_constant<std::size_t, 4>());
            break;
        case 8:
            copy(std::integral_constant<std::size_t, 8>());
            break;
        default:
            copy(size);
        }
        store.commit(room * size);
        i += room;
    }
    m_samples += end - begin;
}

#if defined(__SSE2__)
// With room for all of them in every store, the transpositions write straight on from each
// store's end, which is then kept once.
bool KPDRecord::storeWordColumnsAtOnce(const std::unique_ptr<KPDRecord>* records,
                                       const std::vector<const std::uint8_t*>& groups, std::uint32_t offset)
{
    const std::size_t count = groups.size();
    const std::size_t steps = (count + 7) / 8;
    std::uint8_t* out[8];
    for (int k = 0; k < 8; ++k)
    {
        logger::SampleSpillStore& store = records[k]->m_channel.store();
        if (store.wordRoom(2) < 8 * steps)
            return false;
        out[k] = store.tail(0);
    }
    const std::uint8_t* const* rowData = groups.data();
    for (std::size_t step = 0; step < steps; ++step)
    {
        const std::size_t first = 8 * step, rowCount = std::min<std::size_t>(8, count - first);
        __m128i rows[8];
        for (std::size_t j = 0; j < 8; ++j)
            rows[j] = j < rowCount
                          ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(rowData[first + j] + offset))
                          : _mm_setzero_si128();
        ulvo::transposeWords8x8(rows);
        for (int k = 0; k < 8; ++k)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out[k] + 16 * step), rows[k]);
    }
    for (int k = 0; k < 8; ++k)
    {
        records[k]->m_channel.store().commit(2 * count);
        records[k]->m_samples += count;
    }
    return true;
}
#endif

// Record by record, each sample is a load and a store of its own; eight groups at a time, eight
// records take eight samples each from one transposition.
void KPDRecord::storeWordColumns(const std::unique_ptr<KPDRecord>* records,
                                 const std::vector<const std::uint8_t*>& groups, std::uint32_t offset)
{
    std::size_t done = 0;
#if defined(__SSE2__)
    const std::size_t count = groups.size();
    if (storeWordColumnsAtOnce(records, groups, offset))
        return;
    for (; done < count; done += 8)
    {
        bool room = true;
        for (int k = 0; k < 8; ++k)
            room = room && records[k]->m_channel.store().wordRoom(2) >= 8;
        if (!room)
            break;
        // Fewer than eight groups at the end still store all 16 bytes; only theirs are kept.
        const std::size_t rowCount = std::min<std::size_t>(8, count - done);
        __m128i rows[8];
        for (std::size_t j = 0; j < 8; ++j)
            rows[j] = j < rowCount
                          ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(groups[done + j] + offset))
                          : _mm_setzero_si128();
        ulvo::transposeWords8x8(rows);
        for (int k = 0; k < 8; ++k)
        {
            logger::SampleSpillStore& store = records[k]->m_channel.store();
            _mm_storeu_si128(reinterpret_cast<__m128i*>(store.tail(0)), rows[k]);
            store.commit(2 * rowCount);
            records[k]->m_samples += rowCount;
        }
    }
    done = std::min(done, count);
#endif
    for (int k = 0; k < 8; ++k)
        records[k]->storeSamples(groups, offset + 2 * static_cast<std::uint32_t>(k), done, groups.size());
}

void KPDRecord::write(KPDProcessor& processor)
{
    const BL5_Item data = processor.appendItem(m_item, kRunTidData);
    m_channel.insertData(data);
    if (m_segments.size() == 1)
        vmf::writeValue<std::uint64_t>(m_item, kRunVidTime, m_segments.front().start);
    else if (m_segments.size() > 1)
        runWriteSegments(processor, m_item, m_segments);
}

KPDEventTimes::KPDEventTimes(std::uint64_t tick, const ulvo::Rational& framePeriod)
    : m_tick(tick ? tick : 1), m_framePeriod(framePeriod)
{
    runStartChannel(m_offsets, 4, 0x0F);
}

void KPDEventTimes::append(std::uint64_t time)
{
    const std::uint64_t t = time / m_tick;
    if (!m_segments.empty() && t < m_segments.back().start)
        throw ulvo::Exception(ulvo::translate("Event timestamps must be increasing values"));
    if (m_segments.empty() || t - m_segments.back().start > 0xFFFFFFFFu)
        m_segments.push_back({t, m_count});
    const auto offset = static_cast<std::uint32_t>(t - m_segments.back().start);
    std::uint8_t bytes[4];
    std::memcpy(bytes, &offset, 4);
    m_offsets.dispatchSample(bytes, 4);
    ++m_count;
}

void KPDEventTimes::write(KPDProcessor& processor, BL5_Item groupItem)
{
    const BL5_Item source = processor.appendItem(groupItem, kRunTidTimeSource);
    if (!m_segments.empty())
        runWriteSegments(processor, source, m_segments);
    vmf::writeValue<std::uint8_t>(source, kRunVidWidth, 4);
    const BL5_Item map = processor.appendItem(source, kRunTidTimeMap);
    vmf::writeTimeMap(map, static_cast<std::int64_t>(m_tick) * m_framePeriod.numerator(),
                      m_framePeriod.denominator(), 0, 1);
    m_offsets.insertData(processor.appendItem(source, kRunTidData));
}

KPDLogRun::KPDLogRun(KPDProcessor& processor, BL5_Item runItem, BL5_Item loggerItem)
    : m_processor(processor), m_logger(loggerItem), m_item(runItem)
{
    indexDatastores();
}

void KPDLogRun::indexDatastores()
{
    const BL5_Item sources = BL5_getItem(m_logger, kRunTidSources, 0);
    if (runAttached(sources))
        indexSourceItems(sources);
}

void KPDLogRun::indexSourceItems(BL5_Item item)
{
    if (vmf::hasValue(item, kRunVidDatastore))
        m_datastoreItems[vmf::valueOr<std::uint16_t>(item, kRunVidDatastore, 0)] = item;
    const int types = BL5_getTypeList(item, nullptr, 0);
    for (int t = 0; t < types; ++t)
    {
        const std::uint16_t tid = BL5_getTypeListItem(item, t);
        const int count = BL5_getItemCount(item, tid);
        for (int i = 0; i < count; ++i)
            if (const BL5_Item child = BL5_getItem(item, tid, i); runAttached(child))
                indexSourceItems(child);
    }
}

void KPDLogRun::load()
{
    const int triggers = BL5_getItemCount(m_logger, kRunTidTrigger);
    for (int i = 0; i < triggers; ++i)
    {
        const BL5_Item item = BL5_getItem(m_logger, kRunTidTrigger, i);
        KPDTrigger trigger;
        trigger.type = vmf::valueOr<std::uint16_t>(item, 8040, 0);
        trigger.tick = vmf::valueOr<std::uint64_t>(item, kRunVidResolution, 1);
        m_triggers.push_back(trigger);
    }
    const int tables = BL5_getItemCount(m_logger, kRunTidRecordTable);
    for (int i = 0; i < tables; ++i)
    {
        const BL5_Item table = BL5_getItem(m_logger, kRunTidRecordTable, i);
        if (!runAttached(table))
            continue;
        const BL5_Item copy = BL5_copyItem(table, m_item);
        if (!copy)
            throw ulvo::Exception(ulvo::translate("Brindle Error: %0")
                                      .arg(ulvo::fromUtf8(BL5_lastErrorString(BL5_getItemSession(m_item)))));
        readRecordTable(copy, i);
    }
    createDecoders();
}

void KPDLogRun::readRecordTable(BL5_Item table, std::int32_t tableIndex)
{
    std::uint32_t index = static_cast<std::uint32_t>(tableIndex);
    if (vmf::hasValue(table, kRunVidTableTrigger))
        index = vmf::valueOr<std::uint16_t>(table, kRunVidTableTrigger, 0);
    else if (vmf::hasValue(table, kRunVidCoreTrigger))
        index = vmf::valueOr<std::uint16_t>(table, kRunVidCoreTrigger, 0);
    if (index >= m_triggers.size())
        throw ulvo::Exception(ulvo::translate("Invalid trigger index %0").arg(index));
    KPDTrigger& trigger = m_triggers[index];
    const bool clocked = trigger.clocked();
    if (!clocked && trigger.type != 2 && trigger.type != 4)
    {
        m_processor.reportInfo(ulvo::translate("Unsupported trigger type (%0) on record table %1")
                                   .arg(trigger.type)
                                   .arg(tableIndex));
        trigger.inUse = false;
    }
    trigger.clocksPerCycle = vmf::valueOr<std::uint64_t>(table, 13526, 1);
    trigger.granularity = vmf::valueOr<std::uint64_t>(table, 13527, 1);
    trigger.firstGroup = static_cast<std::uint32_t>(m_groups.size());
    // What the log reader needs to time the table's records: the trigger's kind and clock step.
    vmf::writeValue<std::uint16_t>(table, kRunVidRateKind, clocked ? trigger.type : 2);
    if (!vmf::hasValue(table, kRunVidResolution))
        vmf::writeValue<std::uint64_t>(table, kRunVidResolution, trigger.tick);
    std::uint64_t lcm = 1;
    std::optional<std::uint64_t> gcd;
    bool overflow = false;
    const int count = BL5_getItemCount(table, kRunTidGroup);
    for (int g = 0; g < count; ++g)
    {
        const BL5_Item item = BL5_getItem(table, kRunTidGroup, g);
        KPDGroup group;
        group.item = item;
        if (clocked && trigger.inUse)
        {
            group.divisor =
                static_cast<std::uint32_t>(vmf::valueOr<std::uint64_t>(item, kRunVidResolution, 1));
            group.offset = static_cast<std::uint32_t>(vmf::valueOr<std::uint64_t>(item, 13522, 0));
            if (group.offset >= group.divisor && !(group.offset == 0 && group.divisor == 0))
                throw ulvo::Exception(
                    ulvo::translate("Invalid record group clock offset %0, clock divisor is %1")
                        .arg(group.offset)
                        .arg(group.divisor));
            const std::uint64_t d = group.divisor ? group.divisor : 1;
            const std::uint64_t factor = d / std::gcd(lcm, d);
            overflow = overflow || __builtin_mul_overflow(lcm, factor, &lcm);
            gcd = gcd ? std::gcd(*gcd, d) : d;
            if (group.offset != 0)
                gcd = std::gcd(*gcd, static_cast<std::uint64_t>(group.offset));
        }
        else
            gcd = 1;
        readRecords(item, group);
        const std::uint32_t size = group.sizeMinusOne + 1u;
        if (!clocked || !trigger.inUse)
            group.eventTimes = std::make_unique<KPDEventTimes>(trigger.tick, m_processor.tickLength());
        (void)size;
        m_groups.push_back(std::move(group));
    }
    trigger.groupCount = static_cast<std::uint32_t>(m_groups.size()) - trigger.firstGroup;
    if (trigger.groupCount == 0)
        trigger.inUse = false;
    if (!clocked || !trigger.inUse)
        return;
    if (overflow)
        throw ulvo::Exception(
            ulvo::translate("Invalid clocks per cycle in record table.  Got %0, expected %1")
                .arg(trigger.clocksPerCycle)
                .arg(L"overflow"));
    if (lcm != trigger.clocksPerCycle)
        throw ulvo::Exception(
            ulvo::translate("Invalid clocks per cycle in record table.  Got %0, expected %1")
                .arg(trigger.clocksPerCycle)
                .arg(lcm));
    if (gcd && *gcd != trigger.granularity)
        throw ulvo::Exception(
            ulvo::translate("Invalid clock granularity in record table.  Got %0, expected %1")
                .arg(trigger.granularity)
                .arg(*gcd));
    // The decoders walk the groups once per clock step of a cycle.
    if (trigger.clocksPerCycle / trigger.granularity > kRunMaxStepsPerCycle)
        throw ulvo::Exception(
            ulvo::translate("Invalid clocks per cycle in record table.  Got %0, expected %1")
                .arg(trigger.clocksPerCycle)
                .arg(trigger.granularity * kRunMaxStepsPerCycle));
}

ulvo::String KPDLogRun::recordName(BL5_Item record, std::uint16_t datastore) const
{
    const BL5_Item link = BL5_getItem(record, kRunTidLink, 0);
    if (runAttached(link))
        if (const BL5_Item channel = BL5_getReference(link, 1); runAttached(channel))
            return vmf::readText(channel, kRunVidName);
    const auto found = m_datastoreItems.find(datastore);
    if (found != m_datastoreItems.end() && runAttached(found->second))
        return vmf::readText(found->second, kRunVidName);
    return {};
}

void KPDLogRun::readRecords(BL5_Item groupItem, KPDGroup& group)
{
    group.firstRecord = static_cast<std::uint32_t>(m_records.size());
    std::uint32_t size = 0;
    const int count = BL5_getItemCount(groupItem, kRunTidRecord);
    for (int r = 0; r < count; ++r)
    {
        const BL5_Item item = BL5_getItem(groupItem, kRunTidRecord, r);
        const auto mask = ulvo::narrow_cast<std::uint8_t>(vmf::valueOr<std::uint32_t>(item, kRunVidMask, 0));
        if (!vmf::hasValue(item, kRunVidDatastore))
            throw ulvo::Exception(ulvo::translate("KPD Record: datastore index not specified"));
        const auto datastore = vmf::valueOr<std::uint16_t>(item, kRunVidDatastore, 0);
        const BL5_Item store = BL5_getItem(m_logger, kRunTidDatastore, datastore);
        if (!runAttached(store))
            throw ulvo::Exception(
                ulvo::translate("Invalid configuration: Datastore %0 does not exist.").arg(datastore));
        const auto sampleSize = vmf::valueOr<std::uint16_t>(item, kRunVidSize, 2);
        m_records.push_back(
            std::make_unique<KPDRecord>(item, datastore, sampleSize, mask, recordName(item, datastore)));
        size += sampleSize;
    }
    if (size == 0 || size > 65536)
        throw ulvo::Exception(ulvo::translate("Invalid record group size %0").arg(size));
    group.recordCount = ulvo::narrow_cast<std::uint16_t>(m_records.size() - group.firstRecord);
    group.sizeMinusOne = static_cast<std::uint16_t>(size - 1);
}

void KPDLogRun::createDecoders()
{
    for (std::uint32_t t = 0; t < m_triggers.size(); ++t)
    {
        m_decoders.push_back(std::make_unique<KPDDecoder>(*this, t));
        const KPDTrigger& trigger = m_triggers[t];
        for (std::uint32_t g = 0; g < trigger.groupCount; ++g)
            m_groups[trigger.firstGroup + g].decoder = m_decoders.back().get();
        if (t < m_bulkDecoders.size() && trigger.inUse)
            m_bulkDecoders[t] = m_decoders.back().get();
    }
}

void KPDLogRun::restart(std::uint64_t startTime)
{
    m_startTime = startTime;
    for (std::uint32_t t = 0; t < m_triggers.size(); ++t)
        if (m_triggers[t].groupCount > 0)
            m_decoders[t]->restart(startTime);
}

std::uint64_t KPDLogRun::sampleCount() const
{
    std::uint64_t total = 0;
    for (const auto& record : m_records)
        total += record->sampleCount();
    return total;
}

void KPDLogRun::storePending()
{
    for (const std::uint32_t index : m_pendingGroups)
    {
        KPDGroup& group = m_groups[index];
        std::uint32_t offset = 0;
        const std::unique_ptr<KPDRecord>* records = m_records.data() + group.firstRecord;
        for (std::uint16_t r = 0; r < group.recordCount;)
        {
            if (group.recordCount - r >= 8 &&
                std::all_of(records + r, records + r + 8,
                            [](const auto& record) { return record->sampleSize() == 2; }))
            {
                KPDRecord::storeWordColumns(records + r, group.pending, offset);
                offset += 16;
                r += 8;
                continue;
            }
            records[r]->storeSamples(group.pending, offset);
            offset += records[r]->sampleSize();
            ++r;
        }
        group.pending.clear();
    }
    m_pendingGroups.clear();
}

void KPDLogRun::finish()
{
    storePending();
    vmf::writeValue<std::uint64_t>(m_item, kRunVidTime, m_startTime);
    vmf::writeValue<std::uint64_t>(m_item, kRunVidDuration, m_duration);
    vmf::writeValue<std::uint64_t>(m_item, kRunVidResolution,
                                   static_cast<std::uint64_t>(m_processor.tickLength().denominator()));
    for (KPDGroup& group : m_groups)
        if (group.eventTimes && runAttached(group.item))
            group.eventTimes->write(m_processor, group.item);
    for (const auto& record : m_records)
        if (runAttached(record->item()))
            record->write(m_processor);
}

void KPDLogRun::addEvent(const std::uint8_t (&fields)[8], std::uint64_t time, std::uint8_t type)
{
    std::uint32_t packed = 0;
    std::memcpy(&packed, fields + 3, 4);
    const std::uint32_t ms = packed & ((1u << 27) - 1);
    logger::LoggerDateTime when;
    when.year = 2000 + fields[1];
    when.month = fields[2] == 0 ? 1 : std::min<int>(fields[2], 12);
    when.day = std::min<int>(static_cast<int>(packed >> 27) + 1, 31);
    when.hour = static_cast<int>(ms / 3600000 % 24);
    when.minute = static_cast<int>(ms / 60000 % 60);
    when.second = static_cast<int>(ms / 1000 % 60);
    when.millisecond = static_cast<int>(ms % 1000);
    if (type == 4 && fields[1] == 0 && fields[2] == 0 && packed == 0)
        when = logger::LoggerDateTime();
    if (const logger::TimeZoneConverter* zone = m_processor.timeZoneConverter())
        when = zone->convert(when);
    if (m_eventCount > kRunMaxEvents)
        return;
    ulvo::String limitText;
    std::uint8_t storedType = type;
    if (m_eventCount == kRunMaxEvents)
    {
        limitText = ulvo::translate("Reached beacon count limit of %0").arg(kRunMaxEvents);
        m_processor.reportInfo(limitText);
        storedType = 5;
    }
    int insertAt = -1;
    if (m_eventCount < kRunMaxEvents && time < m_latestEventTime)
    {
        int lo = 0, hi = BL5_getItemCount(m_item, kRunTidEvent);
        while (lo < hi)
        {
            const int mid = (lo + hi) / 2;
            const BL5_Item item = BL5_getItem(m_item, kRunTidEvent, mid);
            if (vmf::valueOr<std::uint64_t>(item, kRunVidTime, 0) < time)
                lo = mid + 1;
            else
                hi = mid;
        }
        insertAt = lo;
    }
    else if (m_eventCount < kRunMaxEvents)
        m_latestEventTime = time;
    const BL5_Item event = m_processor.appendItem(m_item, kRunTidEvent);
    ++m_eventCount;
    vmf::writeValue<std::uint64_t>(event, kRunVidTime, time);
    vmf::writeValue<std::uint16_t>(event, 1067, static_cast<std::uint16_t>(when.millisecond));
    vmf::writeValue<std::uint8_t>(event, 1068, static_cast<std::uint8_t>(when.second));
    vmf::writeValue<std::uint8_t>(event, 1069, static_cast<std::uint8_t>(when.minute));
    vmf::writeValue<std::uint8_t>(event, 1070, static_cast<std::uint8_t>(when.hour));
    vmf::writeValue<std::uint8_t>(event, 1071, static_cast<std::uint8_t>(when.day));
    vmf::writeValue<std::uint8_t>(event, 1072, static_cast<std::uint8_t>(when.month));
    vmf::writeValue<std::uint16_t>(event, 1073, static_cast<std::uint16_t>(when.year));
    vmf::writeValue<std::uint8_t>(event, 1074, storedType);
    vmf::writeValue<std::uint8_t>(event, 6047, storedType >= 32 ? std::uint8_t{255} : storedType);
    if (!limitText.empty())
        vmf::writeText(event, kRunVidText, limitText);
    if (insertAt >= 0)
        if (const BL5_Item before = BL5_getItem(m_item, kRunTidEvent, insertAt); runAttached(before))
            BL5_moveItem(event, insertAt);
}

} // namespace ryn
