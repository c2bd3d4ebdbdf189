// The walk of a trigger's clock over its record groups, cutting its bytes into record samples.
#include "kpd_logrun.h"

#include "ulvo_exception.h"
#include "ulvo_stringarg.h"

namespace ryn
{

KPDDecoder::KPDDecoder(KPDLogRun& run, std::uint32_t trigger) : m_run(run), m_trigger(trigger)
{
    m_group = m_run.triggers()[trigger].firstGroup;
}

void KPDDecoder::findDueGroup()
{
    // Every group is due within one cycle, so a cycle's steps bound the search.
    const KPDTrigger& t = trigger();
    const std::uint64_t steps =
        (t.clocksPerCycle / (t.granularity ? t.granularity : 1) + 1) * (t.groupCount + 1);
    for (std::uint64_t i = 0; i < steps && !currentGroup().dueAt(m_clock); ++i)
        nextGroup();
}

void KPDDecoder::nextRecord()
{
    if (++m_recordIndex < currentGroup().recordCount)
        return;
    nextGroup();
    toDueGroup();
}

void KPDDecoder::resetCycle()
{
    m_clock = 0;
    m_byteOffset = 0;
    m_recordIndex = 0;
    m_cycles = 0;
    m_group = trigger().firstGroup;
    toDueGroup();
}

std::uint64_t KPDDecoder::stepsUntilDue(const KPDGroup& group, bool includeNow) const
{
    if (includeNow && group.dueAt(m_clock))
        return 0;
    const std::uint64_t d = group.divisor ? group.divisor : 1;
    const std::uint64_t c = m_clock;
    if (c < group.offset)
        return group.offset - c;
    const std::uint64_t into = (c - group.offset) % d;
    return d - into;
}

void KPDDecoder::restart(std::uint64_t time)
{
    m_time = time;
    m_clock = 0;
    const KPDTrigger& t = trigger();
    for (std::uint32_t g = 0; g < t.groupCount; ++g)
    {
        const KPDGroup& group = m_run.groups()[t.firstGroup + g];
        // A group with a clock offset has its first sample that many steps after the start.
        const std::uint64_t start = t.clocked() ? time + stepsUntilDue(group, true) * t.tick : time;
        for (std::uint32_t r = 0; r < group.recordCount; ++r)
            m_run.records()[group.firstRecord + r]->startSegment(start);
    }
    m_skip = 0;
    resetCycle();
}

void KPDDecoder::setDataIndex(std::uint32_t clock, std::uint32_t groupOffset, std::uint32_t byteOffset,
                              std::uint64_t time)
{
    const KPDTrigger& t = trigger();
    if (clock == m_clock && t.firstGroup + groupOffset == m_group && byteOffset == m_byteOffset &&
        time == m_time)
        return;
    if (time < m_time)
        throw ulvo::Exception(ulvo::translate("KPDDecoder::setDataIndex timestamp error"));
    if (groupOffset >= t.groupCount)
        throw ulvo::Exception(
            ulvo::translate("Invalid group index (%0 of %1)").arg(groupOffset).arg(t.groupCount));
    if (m_group < m_run.groups().size() && currentGroup().recordCount > m_recordIndex)
        currentRecord().unwindSample();
    m_clock = t.clocksPerCycle ? static_cast<std::uint32_t>(clock % t.clocksPerCycle) : clock;
    m_group = t.firstGroup + groupOffset;
    m_byteOffset = 0;
    m_recordIndex = 0;
    m_time = time;
    m_skip = 0;
    if (byteOffset != 0)
    {
        // The start of this group's data is missing: its rest is skipped.
        const std::uint32_t size = currentGroup().sizeMinusOne + 1u;
        if (byteOffset < size)
            m_skip = size - byteOffset;
        nextGroup();
    }
    toDueGroup();
    for (std::uint32_t g = 0; g < t.groupCount; ++g)
    {
        const KPDGroup& group = m_run.groups()[t.firstGroup + g];
        const bool now = t.firstGroup + g >= m_group;
        const std::uint64_t start = m_time + stepsUntilDue(group, now) * t.tick;
        for (std::uint32_t r = 0; r < group.recordCount; ++r)
            m_run.records()[group.firstRecord + r]->startSegment(start);
    }
}

void KPDDecoder::consume(logger::DataReader& reader)
{
    std::uint32_t taken = 0;
    const bool complete = currentRecord().take(reader, taken);
    m_byteOffset += taken;
    if (complete)
        nextRecord();
    else
        currentGroup().wholeSamples = false;
}

void KPDDecoder::consumeStream(logger::DataReader& reader)
{
    if (m_skip > 0)
    {
        const std::uint64_t count = std::min<std::uint64_t>(m_skip, reader.remaining());
        reader.skip(static_cast<std::size_t>(count));
        m_skip -= count;
    }
    while (reader.remaining() > 0)
        if (!consumeGroup(reader))
        {
            m_run.storePending();
            consume(reader);
        }
}

bool KPDDecoder::consumeGroup(logger::DataReader& reader)
{
    KPDGroup& group = currentGroup();
    if (m_recordIndex != 0 || m_byteOffset != 0 || reader.remaining() <= group.sizeMinusOne)
        return false;
    const std::unique_ptr<KPDRecord>* records = m_run.records().data() + group.firstRecord;
    for (std::uint16_t i = 0; i < group.recordCount && !group.wholeSamples; ++i)
        if (!records[i]->takesWholeSamples())
            return false;
    group.wholeSamples = true;
    m_run.addPending(m_group, reader.takeUnchecked(group.sizeMinusOne + 1u));
    nextGroup();
    toDueGroup();
    return true;
}

bool KPDDecoder::consumeWholeGroups(logger::DataReader& reader)
{
    if (m_skip > 0)
        return false;
    while (reader.remaining() > 0)
        if (!consumeGroup(reader))
            return false;
    return true;
}

void KPDDecoder::decodeGroupSample(logger::DataReader& reader, std::uint32_t group)
{
    const auto& groups = m_run.groups();
    if (group >= groups.size())
        throw ulvo::Exception(
            ulvo::translate("Invalid group index (%0 of %1)").arg(group).arg(groups.size()));
    m_clock = 0;
    m_group = group;
    m_byteOffset = 0;
    m_recordIndex = 0;
    const KPDGroup& entry = groups[group];
    if (!m_run.records()[entry.firstRecord]->hasSegment())
        throw ulvo::Exception(ulvo::translate("KPDRecord: data segment not started"));
    while (reader.remaining() > 0)
    {
        if (m_recordIndex >= entry.recordCount)
        {
            // Left past the group's last record, the trigger's next data would be taken into
            // a record that is not there.
            m_recordIndex = 0;
            m_byteOffset = 0;
            throw ulvo::Exception(
                ulvo::translate(
                    "Event packet with group index (%0) has more data than is recorded by the group")
                    .arg(group));
        }
        std::uint32_t taken = 0;
        if (currentRecord().take(reader, taken))
            ++m_recordIndex;
        else
            m_run.groups()[group].wholeSamples = false;
        m_byteOffset += taken;
    }
    m_recordIndex = 0;
}

} // namespace ryn
