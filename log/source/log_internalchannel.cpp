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

template<class Item>
void fillSeconds(std::int64_t start, std::int64_t period, std::span<Item> values)
{
    std::int64_t time = start;
    for (Item& value : values)
    {
        putSeconds(value, static_cast<double>(time) / 1e9);
        time += period;
    }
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

// Seconds since the start of each value's lap; 0 before the first lap, since the log's start
// without laps.
template<class Item>
void fillLapSeconds(std::int64_t start, std::int64_t period, std::span<Item> values,
                    const LogDataLapInfo* laps)
{
    if (!laps)
    {
        fillSeconds(start, period, values);
        return;
    }
    std::int64_t time = start;
    forEachLapRun(*laps, start, period, values,
                  [&](int lap, std::span<Item> run)
                  {
                      if (lap < 0)
                      {
                          for (Item& value : run)
                              putSeconds(value, 0.0);
                          time += static_cast<std::int64_t>(run.size()) * period;
                          return;
                      }
                      const std::int64_t lapStart = laps->laps[lap].start;
                      for (Item& value : run)
                      {
                          putSeconds(value, static_cast<double>(time - lapStart) / 1e9);
                          time += period;
                      }
                  });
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

bool InternalChannelFixedRate::limitsCacheable(std::uint64_t basis) const
{
    return !followsLaps() || (basis == m_lapsChanges.load() && m_lapsRead.load() >= 0);
}

InternalChannelTime::InternalChannelTime(LogDataSource* source, std::int64_t period)
    : InternalChannelFixedRate(source, L":Time", period)
{
}

void InternalChannelTime::fillValues(std::int64_t start, std::span<PackedVar> values,
                                     const LogDataLapInfo*) const
{
    fillSeconds(start, period(), values);
}

bool InternalChannelTime::fillReals(std::int64_t start, std::span<double> reals, const LogDataLapInfo*) const
{
    fillSeconds(start, period(), reals);
    return true;
}

InternalChannelLapTime::InternalChannelLapTime(LogDataSource* source, std::int64_t period)
    : InternalChannelFixedRate(source, L":LapTime", period)
{
}

void InternalChannelLapTime::fillValues(std::int64_t start, std::span<PackedVar> values,
                                        const LogDataLapInfo* laps) const
{
    fillLapSeconds(start, period(), values, laps);
}

bool InternalChannelLapTime::fillReals(std::int64_t start, std::span<double> reals,
                                       const LogDataLapInfo* laps) const
{
    fillLapSeconds(start, period(), reals, laps);
    return true;
}

InternalChannelLap::InternalChannelLap(LogDataSource* source, std::int64_t period)
    : InternalChannelFixedRate(source, L":Lap", period)
{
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
