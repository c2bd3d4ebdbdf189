#include "log_internalchannel.h"

#include "log_channelinfo.h"
#include "log_datasource.h"
#include "log_fixedrate.h"
#include "log_internalformatters.h"
#include "log_sampleblock.h"

#include <algorithm>
#include <bit>
#include <string_view>

namespace ryn
{

namespace
{

constexpr std::int64_t kInternalNsPerSecond = 1000000000;

std::int64_t lapsGeneration(const LogDataLapInfo* laps)
{
    return laps ? laps->generation : -1;
}

PackedVar packedDouble(double value)
{
    return PackedVar(static_cast<std::uint8_t>(ulvocom::Var::kDouble), std::bit_cast<std::uint64_t>(value));
}

// A value of a time channel as the block holds it: packed, or straight as a double.
void putSeconds(PackedVar& to, double seconds)
{
    to = packedDouble(seconds);
}

void putSeconds(double& to, double seconds)
{
    to = seconds;
}

// Calls fill(lap, values) for each run of the values, one period apart from time `start` on, that
// lie in one lap as lapAt finds it: one search a read rather than one a sample.
template<class Item, class Fill>
void forEachLapRun(const LogDataLapInfo& laps, std::int64_t start, std::int64_t period,
                   std::span<Item> values, Fill&& fill)
{
    const int count = static_cast<int>(laps.laps.size());
    int lap = laps.lapAt(start);
    std::size_t from = 0;
    std::int64_t time = start;
    for (std::size_t i = 0; i < values.size(); ++i, time += period)
    {
        if (lap < 0 || lap + 1 >= count || laps.laps[lap + 1].start > time)
            continue;
        fill(lap, values.subspan(from, i - from));
        while (lap + 1 < count && laps.laps[lap + 1].start <= time)
            ++lap;
        from = i;
    }
    fill(lap, values.subspan(from));
}

LogChannelInfoPtr internalChannelDefinition(LogDataSource* source, const wchar_t* name, std::int64_t period)
{
    LogChannelInfoPtr info = LogChannelInfo::create();
    info->name = name;
    info->flags = LogChannelFlags::fromWord(0x10);
    info->setRawType(static_cast<std::int32_t>(ulvocom::Var::kDouble));
    info->setSensor(ulvo::RCPtr<LogSensorInfo>(new LogSensorInfo()));
    info->logRate = LogRate(LogRate::Kind::Fixed, ulvo::Rational(period, kInternalNsPerSecond));
    LogDataSourceInfo sourceInfo;
    if (source)
        source->getInfo(sourceInfo);
    info->setSampleCount(
        period > 0 && sourceInfo.duration > 0 ? static_cast<std::uint64_t>(sourceInfo.duration / period) : 0);
    info->formatText.clear();
    if (std::wstring_view(name) == L":Lap")
    {
        info->formatter = new LapFormatter();
        info->setCachedDecimalPlaces(0);
    }
    else
    {
        info->formatter = new TimeFormatter();
    }
    return info;
}

// The values one period apart from time `start` on, each run in one lap by the run's values.
template<class Item, class RunValues>
void fillLapRuns(std::int64_t start, std::int64_t period, std::span<Item> values, const LogDataLapInfo* laps,
                 RunValues&& runValues)
{
    std::int64_t time = start;
    const auto fill = [&](int lap, std::span<Item> run)
    {
        const auto about = runValues(lap);
        for (Item& value : run)
        {
            putSeconds(value, about.timed ? static_cast<double>(time - about.origin) / 1e9 : about.constant);
            time += period;
        }
    };
    if (!laps)
        fill(-1, values);
    else
        forEachLapRun(*laps, start, period, values, fill);
}

} // namespace

InternalChannel::InternalChannel(LogDataSource* source, LogChannelInfoPtr info)
    : LogChannel(std::move(info), source)
{
}

bool InternalChannel::hasData()
{
    return sampleCount() != 0;
}

bool InternalChannel::onChannelChanged(LogChannel*)
{
    return false;
}

std::int64_t InternalChannel::getEndTime()
{
    const LogDataSourcePtr source = getSource();
    const ulvo::RCPtr<LogDataLapInfo> laps = source ? source->getLapInfo() : nullptr;
    return laps ? laps->range(-1).second : 0;
}

bool InternalChannel::getStoredRange(std::uint64_t*, std::uint64_t*)
{
    return false;
}

InternalChannelFixedRate::InternalChannelFixedRate(LogDataSource* source, const wchar_t* name,
                                                   std::int64_t period)
    : InternalChannel(source, internalChannelDefinition(source, name, period)), m_period(period),
      m_sampleCount(sampleCount())
{
}

std::uint64_t InternalChannelFixedRate::readSamples(SampleBlock& block, std::uint64_t* nextIndex)
{
    if (nextIndex)
        *nextIndex = block.firstIndex;
    const std::uint64_t first = block.firstIndex;
    const std::uint64_t count = sampleCount();
    // Visited, not pinned: limits workers read many blocks and would share the source's count.
    // Channels that follow laps pin it instead: the host may answer the laps through a counted
    // reference of its own, whose drop must never release the source under this thread's visit.
    const bool pinned = followsLaps();
    const LogDataSourcePtr pin = pinned ? getSource() : nullptr;
    const SourceVisit visit(pinned ? SourceLink() : sourceLink());
    LogDataSource* source = pinned ? pin.get() : visit.source();
    const auto start = fixedrate::timeOfIndex(first, m_period);
    if (!source || first >= count || !start)
        return 0;
    std::uint64_t n = std::min({count - first, block.count, static_cast<std::uint64_t>(block.values.size())});
    // The last time must fit as well, so the loop below never overflows.
    if (!fixedrate::timeOfIndex(first + n, m_period))
        return 0;
    const ulvo::RCPtr<LogDataLapInfo> laps = lapsForRead(*source);
    const bool withTimes = !block.times.empty();
    if (withTimes)
        n = std::min<std::uint64_t>(n, block.times.size());
    if (withTimes)
    {
        std::int64_t time = *start;
        for (std::uint64_t i = 0; i < n; ++i, time += m_period)
            block.times[i] = time;
    }
    // Passes that want doubles get them without the packed copy, where the values are doubles.
    if (block.wantsReals() && n <= block.reals.size() &&
        fillReals(*start, std::span<double>(block.reals.data(), n), laps.get()))
        block.realsFilled = true;
    else
        fillValues(*start, std::span<PackedVar>(block.values.data(), n), laps.get());
    return n;
}

bool InternalChannelFixedRate::findSampleIndex(std::int64_t time, std::uint64_t* index)
{
    return fixedrate::indexOfTime(time, m_period, m_sampleCount, index);
}

std::int64_t InternalChannelFixedRate::getSampleTime(std::uint64_t index)
{
    return fixedrate::timeOfIndexSaturated(index, m_period);
}

std::int64_t InternalChannelFixedRate::getEndTime()
{
    return fixedrate::timeOfIndexSaturated(m_sampleCount, m_period);
}

bool InternalChannelFixedRate::isMaths()
{
    return false;
}

ulvo::RCPtr<LogDataLapInfo> InternalChannelFixedRate::lapsForRead(const LogDataSource& source)
{
    // Asking costs every read two locks that all the source's readers share.
    if (!followsLaps())
        return nullptr;
    if (m_lapsRead.load() == kNoLapsRead)
    {
        std::int64_t none = kNoLapsRead;
        m_lapsRead.compare_exchange_strong(none, lapsGeneration(source.getLapInfo().get()));
    }
    // Taken after the mark: laps handed out before it may have been announced while nothing
    // was marked, and are read here.
    return source.getLapInfo();
}

bool InternalChannelFixedRate::onLapsChanged()
{
    const LogDataSourcePtr source = getSource();
    const LogChannelInfoPtr info = getInfo();
    if (!followsLaps() || !source || !info)
        return false;
    const ulvo::RCPtr<LogDataLapInfo> laps = source->getLapInfo();
    const std::int64_t read = m_lapsRead.load();
    if (read == kNoLapsRead || read == lapsGeneration(laps.get()))
        return false;
    m_lapsChanges.fetch_add(1);
    m_lapsRead.store(kNoLapsRead);
    // A pass may have read some blocks before the host handed out the laps: what it found so
    // far stays on show, not final, until the queued pass replaces it.
    setLimits({info->dataLimitsMin, info->dataLimitsMax}, info->limitsExtra, info->resolution,
              info->decimalPlacesSetting, false);
    queueLimits();
    return true;
}

void InternalChannelFixedRate::fillValues(std::int64_t start, std::span<PackedVar> values,
                                          const LogDataLapInfo* laps) const
{
    fillLapRuns(start, m_period, values, laps, [&](int lap) { return lapRunValues(lap, laps); });
}

bool InternalChannelFixedRate::fillReals(std::int64_t start, std::span<double> reals,
                                         const LogDataLapInfo* laps) const
{
    fillLapRuns(start, m_period, reals, laps, [&](int lap) { return lapRunValues(lap, laps); });
    return true;
}

bool InternalChannelFixedRate::limitsCacheable(std::uint64_t basis) const
{
    return !followsLaps() || (basis == m_lapsChanges.load() && m_lapsRead.load() >= 0);
}

InternalChannelTime::InternalChannelTime(LogDataSource* source, std::int64_t period)
    : InternalChannelFixedRate(source, L":Time", period)
{
}

InternalChannelFixedRate::LapRunValues InternalChannelTime::lapRunValues(int, const LogDataLapInfo*) const
{
    return {};
}

InternalChannelLapTime::InternalChannelLapTime(LogDataSource* source, std::int64_t period)
    : InternalChannelFixedRate(source, L":LapTime", period)
{
}

// Seconds since the start of each value's lap; 0 in a log whose laps are known to be none,
// since the log's start while they are not known.
InternalChannelFixedRate::LapRunValues InternalChannelLapTime::lapRunValues(int lap,
                                                                            const LogDataLapInfo* laps) const
{
    if (!laps)
        return {};
    if (lap < 0)
        return {.timed = false};
    return {.origin = laps->laps[static_cast<std::size_t>(lap)].start};
}

InternalChannelLap::InternalChannelLap(LogDataSource* source, std::int64_t period)
    : InternalChannelFixedRate(source, L":Lap", period)
{
}

InternalChannelFixedRate::LapRunValues InternalChannelLap::lapRunValues(int lap, const LogDataLapInfo*) const
{
    return {.timed = false, .constant = static_cast<double>(lap)};
}

void InternalChannelLap::fillValues(std::int64_t start, std::span<PackedVar> values,
                                    const LogDataLapInfo* laps) const
{
    const auto fill = [](std::int64_t lap, std::span<PackedVar> run)
    { std::fill(run.begin(), run.end(), PackedVar(ulvocom::Var::fromSigned(lap, ulvocom::Var::kI32))); };
    if (!laps)
        fill(-1, values);
    else
        forEachLapRun(*laps, start, period(), values, fill);
}

} // namespace ryn
