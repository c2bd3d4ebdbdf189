#include "log_channellimits.h"

#include "log_channelinfo.h"
#include "log_channelsamplereader.h"
#include "log_datasource.h"
#include "log_limitscache.h"

#include "ulvo_fs_query.h"
#include "ulvo_stringarg.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

namespace ryn
{

namespace
{

constexpr std::uint8_t kPackedDouble = 0x48;
constexpr std::uint8_t kPackedFloat = 0x44;
constexpr std::uint8_t kPackedSigned = 0x80;

double packedAsDouble(const PackedVar& item)
{
    const std::uint64_t payload = item.payload();
    switch (item.type)
    {
    case 0:
        return std::numeric_limits<double>::quiet_NaN();
    case kPackedDouble:
        return std::bit_cast<double>(payload);
    case kPackedFloat:
        return std::bit_cast<float>(static_cast<std::uint32_t>(payload));
    default:
        return (item.type & kPackedSigned) ? static_cast<double>(static_cast<std::int64_t>(payload))
                                           : static_cast<double>(payload);
    }
}

// Doubles differ when either is NaN.
bool limitsFieldDiffers(double a, double b)
{
    return !(a == b);
}

LimitsRange orderedRange(double a, double b)
{
    return a <= b ? LimitsRange{a, b} : LimitsRange{b, a};
}

} // namespace

bool hasDataLimits(const LogChannelInfo& info)
{
    return info.autoLimitsMin < info.autoLimitsMax;
}

void readBlockAsDoubles(const ChannelSampleReader& reader, std::vector<double>& out)
{
    const SampleBlock& block = reader.block();
    if (reader.hasRealBlocks())
    {
        out.assign(block.reals.begin(), block.reals.end());
        return;
    }
    const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(block.count, block.values.size()));
    out.resize(count);
    // Blocks of doubles, by far the most common, are copied without a look at each type.
    const PackedVar* items = block.values.data();
    double* doubles = out.data();
    std::uint8_t otherTypes = 0;
#pragma GCC unroll 4
    for (std::size_t i = 0; i < count; ++i)
    {
        otherTypes |= items[i].type ^ kPackedDouble;
        std::memcpy(doubles + i, items[i].bytes, sizeof(double));
    }
    if (otherTypes == 0)
        return;
    for (std::size_t i = 0; i < count; ++i)
        doubles[i] = packedAsDouble(items[i]);
}

bool LogChannel::setLimits(std::pair<double, double> limits, double mean, double deviation,
                           std::int32_t decimals, bool final)
{
    const LimitsRange data = final ? limits : LimitsRange{0.0, 0.0};
    {
        ChannelLock guard(*this);
        const LogChannelInfoPtr info = getInfo();
        if (!info)
            return false;
        const bool changed = limitsFieldDiffers(info->dataLimitsMin, limits.first) ||
                             limitsFieldDiffers(info->dataLimitsMax, limits.second) ||
                             limitsFieldDiffers(info->autoLimitsMin, data.first) ||
                             limitsFieldDiffers(info->autoLimitsMax, data.second) ||
                             limitsFieldDiffers(info->limitsExtra, mean) ||
                             limitsFieldDiffers(info->resolution, deviation) ||
                             info->decimalPlacesSetting != decimals;
        if (!changed)
            return false;
        LogChannelInfoPtr next = LogChannelInfo::clone(*info);
        next->dataLimitsMin = limits.first;
        next->dataLimitsMax = limits.second;
        next->autoLimitsMin = data.first;
        next->autoLimitsMax = data.second;
        next->limitsExtra = mean;
        next->resolution = deviation;
        next->decimalPlacesSetting = decimals;
        next->resetDecimalPlaces();
        setInfo(std::move(next));
    }
    notifyLimitsChanged();
    return true;
}

void LogChannel::saveLimitsCache()
{
    const LogDataSourcePtr source = getSource();
    if (!source)
        return;
    const ulvo::String logPath = source->path();
    LimitsCacheRecord record;
    ulvo::String cachePath;
    {
        ChannelLock guard(*this);
        const LogChannelInfoPtr info = getInfo();
        cachePath = LimitsCacheFile::pathFor(logPath, getName());
        if (cachePath.empty() || !info || info->flags.maths)
            return;
        record.stamp = ulvo::fs::modifiedTime(logPath);
        if (record.stamp == 0)
            return;
        record.signature = ulvo::toUtf8(info->settingsDigest());
        record.low = info->dataLimitsMin;
        record.high = info->dataLimitsMax;
        record.mean = info->limitsExtra;
        record.deviation = info->resolution;
        record.decimals = info->decimalPlacesSetting;
        record.bucketSize = static_cast<std::uint32_t>(m_envelope.bucketSize);
        record.envelope = m_envelope.entries;
    }
    // The file is written after the lock: readers of the envelope need not wait for the disk.
    LimitsCacheFile::write(cachePath, record);
}

bool LogChannel::onLogLoaded()
{
    const LogDataSourcePtr source = getSource();
    const LogChannelInfoPtr info = getInfo();
    if (!source || !info || info->flags.maths)
        return false;
    const ulvo::String logPath = source->path();
    LimitsCacheRecord record;
    {
        ChannelLock guard(*this);
        const ulvo::String cachePath = LimitsCacheFile::pathFor(logPath, getName());
        if (LimitsCacheFile::read(cachePath, ulvo::fs::modifiedTime(logPath),
                                  ulvo::toUtf8(info->settingsDigest()), record) != LimitsCacheLoad::Loaded)
            return false;
    }
    if (!record.envelope.empty())
    {
        ChannelEnvelope envelope;
        envelope.bucketSize = record.bucketSize;
        envelope.entries = std::move(record.envelope);
        setEnvelope(envelope);
    }
    const LimitsRange limits = orderedRange(record.low, record.high);
    setLimits(limits, record.mean, record.deviation, record.decimals, false);
    return true;
}

void LogChannel::computeLimits()
{
    cancelLimits();
    const LogChannelInfoPtr info = getInfo();
    if (!info || !info->flags.autoRange || hasDataLimits(*info))
        return;
    ChannelSampleReader reader(LogChannelPtr(this), 4096);
    reader.useRealBlocks();
    reader.rewind();
    LimitsPass pass(true, 0, reader.sampleCount());
    while (reader.isValid())
    {
        pass.add(reader.block().reals);
        if (!reader.channel() || isDetached())
            return;
        if (!reader.nextBlock())
            break;
    }
    const LimitsResult result = pass.result(reader.multiplier(), reader.offset());
    setLimits(result.range, result.mean, result.deviation, result.decimals, true);
}

ChannelLimitsJob::ChannelLimitsJob(LogChannelPtr channel)
    : m_channel(std::move(channel)),
      m_progress(
          ulvo::translate("Calculate Limits: %0").arg(m_channel ? m_channel->getName() : ulvo::String())),
      m_lastPublish(Clock::now())
{
}

bool ChannelLimitsJob::isFinished() const
{
    if (!m_channel || m_channel->isDetached())
        return true;
    const LogChannelInfoPtr info = m_channel->getInfo();
    return !info || hasDataLimits(*info);
}

bool ChannelLimitsJob::wantsPeakData() const
{
    const LogChannelInfoPtr info = m_channel ? m_channel->getInfo() : nullptr;
    return info && info->flags.priority;
}

bool ChannelLimitsJob::shouldAbandon(const LimitsJobControl& control) const
{
    return control.shouldStop() || m_channel->isDetached();
}

void ChannelLimitsJob::publishFixedRange(const LogChannelInfo& info, const ChannelSampleReader& reader)
{
    const double factor = reader.multiplier();
    const double offset = reader.offset();
    const LimitsRange range =
        widenDegenerateRange(orderedRange(info.rangeMin * factor + offset, info.rangeMax * factor + offset));
    m_channel->setLimits(range, 0.0, 0.0, 0, true);
}

void ChannelLimitsJob::publish(const LimitsPass& pass, const ChannelSampleReader& reader, bool final)
{
    const LimitsResult result = pass.result(reader.multiplier(), reader.offset());
    m_channel->setLimits(result.range, result.mean, result.deviation, result.decimals, final);
    m_lastPublish = Clock::now();
}

void ChannelLimitsJob::publishEnvelope(LimitsPass& pass)
{
    ChannelEnvelope envelope;
    envelope.bucketSize = pass.bucketSize();
    envelope.entries = std::move(pass.envelope());
    m_channel->setEnvelope(envelope);
}

void ChannelLimitsJob::compute(const LimitsJobControl& control)
{
    if (!m_channel || (m_channel->isStale() && !m_channel->compile().ok))
        return;
    m_lastPublish = Clock::now();
    const LogChannelInfoPtr info = m_channel->getInfo();
    if (!info)
        return;
    const bool peakData = info->flags.priority;
    ChannelSampleReader reader(m_channel, peakData ? 1024 : 512);
    reader.useRealBlocks();
    reader.rewind();
    const std::uint64_t total = reader.sampleCount();
    if (total == 0)
        return;
    const bool autoRange = info->flags.autoRange;
    if (!autoRange)
        publishFixedRange(*info, reader);
    const std::uint32_t bucketSize = envelopeBucketSize(total);
    if (bucketSize == 0 && !autoRange)
    {
        ChannelEnvelope empty;
        m_channel->setEnvelope(empty);
        return;
    }

    LimitsPass pass(autoRange, bucketSize, total);
    LimitsRange published{kLargestDouble, -kLargestDouble};
    bool firstPublication = true;
    while (reader.isValid())
    {
        if (shouldAbandon(control))
            return;
        pass.add(reader.block().reals);
        const std::uint64_t next = reader.block().firstIndex + reader.block().count;
        const bool more = reader.nextBlock();
        if (more)
            m_progress.report(next, total);
        if (autoRange && pass.rawRange() != published)
        {
            if (m_channel->isDetached() || m_channel->isStale())
                return;
            if (firstPublication || Clock::now() - m_lastPublish > kPublishInterval)
            {
                publish(pass, reader, false);
                published = pass.rawRange();
                firstPublication = false;
            }
        }
        if (!more)
            break;
    }
    pass.finish();
    if (!control.isCancelled())
    {
        if (autoRange)
            publish(pass, reader, true);
        if (!m_channel->isStale())
        {
            publishEnvelope(pass);
            m_channel->saveLimitsCache();
        }
    }
    m_progress.report(1, 1);
}

} // namespace ryn
