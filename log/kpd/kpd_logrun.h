#pragma once
// One log run of a KPD download: the triggers, record tables, groups and records of the setup
// as this run uses them, and the decoders that cut each trigger's bytes into record samples.
#include "process_channelrecord.h"
#include "process_datareader.h"

#include "brindle5/brindle5.h"
#include "ulvo_rational.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace ryn
{

class KPDProcessor;
class KPDDecoder;
class KPDLogRun;

struct KPDSegment
{
    std::uint64_t start = 0;
    std::uint64_t firstSample = 0;
};

struct KPDTrigger
{
    std::uint16_t type = 0;
    std::uint64_t tick = 1;
    bool inUse = true;
    std::uint32_t firstGroup = 0;
    std::uint32_t groupCount = 0;
    std::uint64_t clocksPerCycle = 1;
    std::uint64_t granularity = 1;

    bool clocked() const { return type == 0 || type == 1; }
};

class KPDRecord
{
public:
    KPDRecord(BL5_Item item, std::uint16_t datastore, std::uint16_t sampleSize, std::uint8_t byteMask,
              const ulvo::String& name);

    void startSegment(std::uint64_t time);
    bool hasSegment() const { return !m_segments.empty(); }
    // Takes the bytes the current sample lacks; true when it became complete.
    bool take(logger::DataReader& reader, std::uint32_t& taken);
    // Whole samples can be stored as they come: a segment started, no part of one pending.
    bool takesWholeSamples() const { return m_filled == 0 && !m_segments.empty() && m_channel.isPlain(); }
    // Stores the sample at `offset` in each of `groups`, whole group data in order, when it
    // takesWholeSamples.
    void storeSamples(const std::vector<const std::uint8_t*>& groups, std::uint32_t offset)
    {
        storeSamples(groups, offset, 0, groups.size());
    }
    // The same for eight records of two-byte samples lying side by side from `offset` on.
    static void storeWordColumns(const std::unique_ptr<KPDRecord>* records,
                                 const std::vector<const std::uint8_t*>& groups, std::uint32_t offset);
    void unwindSample() { m_filled = 0; }
    std::uint64_t sampleCount() const { return m_samples; }
    std::uint16_t sampleSize() const { return m_sampleSize; }
    const std::vector<KPDSegment>& segments() const { return m_segments; }
    BL5_Item item() const { return m_item; }
    void write(KPDProcessor& processor);

private:
    void storeSamples(const std::vector<const std::uint8_t*>& groups, std::uint32_t offset, std::size_t begin,
                      std::size_t end);
    static bool storeWordColumnsAtOnce(const std::unique_ptr<KPDRecord>* records,
                                       const std::vector<const std::uint8_t*>& groups, std::uint32_t offset);

    BL5_Item m_item;
    std::uint16_t m_datastore;
    std::uint16_t m_sampleSize;
    std::uint8_t m_byteMask;
    std::vector<KPDSegment> m_segments;
    std::vector<std::uint8_t> m_partial;
    std::uint32_t m_filled = 0;
    std::uint64_t m_samples = 0;
    logger::ChannelRecord m_channel;
};

// The times of an event-driven group's samples, as 4-byte offsets from segment starts.
class KPDEventTimes
{
public:
    KPDEventTimes(std::uint64_t tick, const ulvo::Rational& framePeriod);

    void append(std::uint64_t time);
    void write(KPDProcessor& processor, BL5_Item groupItem);

private:
    std::uint64_t m_tick;
    ulvo::Rational m_framePeriod;
    std::vector<KPDSegment> m_segments;
    std::uint64_t m_count = 0;
    logger::ChannelRecord m_offsets;
};

struct KPDGroup
{
    std::uint32_t divisor = 0;
    std::uint32_t offset = 0;
    std::uint32_t firstRecord = 0;
    std::uint16_t recordCount = 0;
    std::uint16_t sizeMinusOne = 0;
    BL5_Item item = nullptr;
    std::unique_ptr<KPDEventTimes> eventTimes;
    KPDDecoder* decoder = nullptr;
    // Whole group data of trigger packets not stored yet, in block memory.
    std::vector<const std::uint8_t*> pending;
    // Every record takesWholeSamples; only a partly taken sample undoes that.
    bool wholeSamples = false;

    bool dueAt(std::uint64_t clock) const
    {
        if (offset != 0)
            return clock >= offset && (clock - offset) % divisor == 0;
        return divisor <= 1 || clock % divisor == 0;
    }
};

class KPDDecoder
{
public:
    KPDDecoder(KPDLogRun& run, std::uint32_t trigger);

    void restart(std::uint64_t time);
    void setDataIndex(std::uint32_t clock, std::uint32_t groupOffset, std::uint32_t byteOffset,
                      std::uint64_t time);
    void consumeStream(logger::DataReader& reader);
    // Whole groups from a group's start while their records take whole samples, the way
    // consumeStream would take them; true when the reader is used up, else consumeStream goes on.
    bool consumeWholeGroups(logger::DataReader& reader);
    // A trigger data payload of exactly the group due next, from its start, whose records take
    // whole samples; false, taking nothing, for any other.
    bool takeWholeGroupPacket(const std::uint8_t* data, std::size_t size);
    void decodeGroupSample(logger::DataReader& reader, std::uint32_t group);
    std::uint64_t time() const { return m_time; }
    std::uint32_t clock() const { return m_clock; }
    std::uint32_t group() const { return m_group; }
    std::uint32_t byteOffset() const { return m_byteOffset; }

private:
    KPDTrigger& trigger() const;
    KPDGroup& currentGroup() const;
    KPDRecord& currentRecord() const;
    void nextGroup();
    void nextRecord();
    void toDueGroup()
    {
        if (!currentGroup().dueAt(m_clock))
            findDueGroup();
    }
    void findDueGroup();
    void resetCycle();
    void consume(logger::DataReader& reader);
    // A whole group at once when the reader holds all of it from its start; false otherwise.
    bool consumeGroup(logger::DataReader& reader);
    // Clock steps until the group is next due, counting from the current position.
    std::uint64_t stepsUntilDue(const KPDGroup& group, bool includeNow) const;

    KPDLogRun& m_run;
    std::uint32_t m_trigger;
    std::uint32_t m_clock = 0;
    std::uint32_t m_group = 0;
    std::uint32_t m_byteOffset = 0;
    std::uint32_t m_recordIndex = 0;
    std::uint64_t m_cycles = 0;
    std::uint64_t m_time = 0;
    std::uint64_t m_skip = 0;
};

class KPDLogRun
{
public:
    KPDLogRun(KPDProcessor& processor, BL5_Item runItem, BL5_Item loggerItem);
    KPDLogRun(const KPDLogRun&) = delete;
    KPDLogRun& operator=(const KPDLogRun&) = delete;

    void load();
    void restart(std::uint64_t startTime);
    void finish();
    std::uint64_t sampleCount() const;
    // Adds an event item in time order; the limit marker after 5000 of them.
    void addEvent(const std::uint8_t (&fields)[8], std::uint64_t time, std::uint8_t type);
    // Whole group data is kept until the block it lies in ends or anything else is to read or
    // change the records, then stored record by record, which keeps each record's writing in
    // one place of memory.
    void addPending(std::uint32_t group, const std::uint8_t* data)
    {
        std::vector<const std::uint8_t*>& pending = m_groups[group].pending;
        if (pending.empty())
            m_pendingGroups.push_back(group);
        pending.push_back(data);
    }
    void storePending();

    BL5_Item item() const { return m_item; }
    std::vector<KPDTrigger>& triggers() { return m_triggers; }
    std::vector<KPDGroup>& groups() { return m_groups; }
    std::vector<std::unique_ptr<KPDRecord>>& records() { return m_records; }
    KPDDecoder* decoder(std::uint32_t trigger)
    {
        return trigger < m_decoders.size() ? m_decoders[trigger].get() : nullptr;
    }
    // The decoder of a trigger in use, by a trigger data packet's trigger byte; null for any other.
    KPDDecoder* bulkDecoder(std::uint8_t trigger) const { return m_bulkDecoders[trigger]; }
    void setDuration(std::uint64_t duration) { m_duration = duration; }
    KPDProcessor& processor() { return m_processor; }

private:
    void indexDatastores();
    void indexSourceItems(BL5_Item item);
    void readRecordTable(BL5_Item table, std::int32_t tableIndex);
    void readRecords(BL5_Item groupItem, KPDGroup& group);
    void createDecoders();
    ulvo::String recordName(BL5_Item record, std::uint16_t datastore) const;

    KPDProcessor& m_processor;
    BL5_Item m_logger;
    BL5_Item m_item;
    std::vector<KPDTrigger> m_triggers;
    std::vector<KPDGroup> m_groups;
    std::vector<std::unique_ptr<KPDRecord>> m_records;
    std::vector<std::unique_ptr<KPDDecoder>> m_decoders;
    std::array<KPDDecoder*, 256> m_bulkDecoders{};
    std::map<std::uint16_t, BL5_Item> m_datastoreItems;
    std::vector<std::uint32_t> m_pendingGroups;
    std::uint64_t m_startTime = 0;
    std::uint64_t m_duration = 0;
    std::uint64_t m_latestEventTime = 0;
    int m_eventCount = 0;
};

inline KPDTrigger& KPDDecoder::trigger() const
{
    return m_run.triggers()[m_trigger];
}

inline KPDGroup& KPDDecoder::currentGroup() const
{
    return m_run.groups()[m_group];
}

inline KPDRecord& KPDDecoder::currentRecord() const
{
    return *m_run.records()[currentGroup().firstRecord + m_recordIndex];
}

inline bool KPDDecoder::takeWholeGroupPacket(const std::uint8_t* data, std::size_t size)
{
    const KPDGroup& group = currentGroup();
    if (m_skip != 0 || m_recordIndex != 0 || m_byteOffset != 0 || !group.wholeSamples ||
        size != group.sizeMinusOne + 1u)
        return false;
    m_run.addPending(m_group, data);
    nextGroup();
    toDueGroup();
    return true;
}

inline void KPDDecoder::nextGroup()
{
    const KPDTrigger& t = trigger();
    ++m_group;
    m_byteOffset = 0;
    m_recordIndex = 0;
    if (m_group < t.firstGroup + t.groupCount)
        return;
    ++m_cycles;
    m_group = t.firstGroup;
    m_clock += static_cast<std::uint32_t>(t.granularity);
    m_time += t.tick * t.granularity;
    if (m_clock >= t.clocksPerCycle)
        m_clock = 0;
}

} // namespace ryn
