#include "log_channellimits.h"

#include "log_channelcolumnreader.h"
#include "log_channelinfo.h"
#include "log_channelsamplereader.h"
#include "log_datachannel.h"
#include "log_datasource.h"
#include "log_fileaccessexception.h"
#include "log_limitscache.h"
#include "log_limitsscheduler.h"

#include "ulvo_fs_query.h"
#include "ulvo_logging.h"
#include "ulvo_stringarg.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <thread>
#include <utility>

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
          ulvo::translate("Calculate Limits: %0").arg(m_channel ? m_channel->getName() : ulvo::String()))
{
}

ChannelLimitsJob::~ChannelLimitsJob() = default;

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

// One channel's share of a limits pass: its reader, the statistics so far and what was published.
struct ChannelLimitsJob::Run
{
    static constexpr std::size_t kNoColumn = ~std::size_t(0);

    Run(LogChannelPtr runChannel, std::uint64_t runBlockSize, bool holdsClaim)
        : channel(std::move(runChannel)), reader(channel, runBlockSize), blockSize(runBlockSize),
          claimed(holdsClaim)
    {
    }
    ~Run()
    {
        if (claimed)
            channel->releaseLimits();
    }
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    LogChannelPtr channel;
    ChannelSampleReader reader;
    std::optional<LimitsPass> pass;
    std::uint64_t total = 0;
    std::uint64_t next = 0;
    bool autoRange = false;
    LimitsRange published{kLargestDouble, -kLargestDouble};
    bool firstPublication = true;
    bool finished = false;
    std::chrono::steady_clock::time_point lastPublish = std::chrono::steady_clock::now();
    std::uint64_t blockSize;
    // The run's column in the job's shared read; kNoColumn when its reader reads for it.
    std::size_t column = kNoColumn;
    // Samples before this one are in the statistics already, added with the shared read's other
    // blocks; what went wrong there is raised as the step's failure.
    std::uint64_t addedUpTo = 0;
    std::exception_ptr addFailure;
    bool claimed;
};

namespace
{

using LimitsRun = ChannelLimitsJob::Run;

// Blocks of every sharing channel read at once, as many as fit this many bytes of doubles (up to
// a bound): few rounds of helpers, each worth its start.
constexpr std::uint64_t kLimitsSharedBytes = 16 << 20;
constexpr std::uint64_t kLimitsMostSharedBlocks = 256;
constexpr std::uint64_t kLimitsHelpedSamples = 1 << 15;

std::size_t limitsHelperCount()
{
    return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 2, 8) - 1;
}

void publishLimitsFixedRange(const LogChannelInfo& info, LimitsRun& run)
{
    const double factor = run.reader.multiplier();
    const double offset = run.reader.offset();
    const LimitsRange range =
        widenDegenerateRange(orderedRange(info.rangeMin * factor + offset, info.rangeMax * factor + offset));
    run.channel->setLimits(range, 0.0, 0.0, 0, true);
}

void publishLimitsOfRun(LimitsRun& run, bool final)
{
    const LimitsResult result = run.pass->result(run.reader.multiplier(), run.reader.offset());
    run.channel->setLimits(result.range, result.mean, result.deviation, result.decimals, final);
    run.lastPublish = std::chrono::steady_clock::now();
}

void publishEnvelopeOfRun(LimitsRun& run)
{
    ChannelEnvelope envelope;
    envelope.bucketSize = run.pass->bucketSize();
    envelope.entries = std::move(run.pass->envelope());
    run.channel->setEnvelope(envelope);
}

// Reads the channel's first block and publishes what needs no pass; null when nothing is left
// to read.
std::unique_ptr<LimitsRun> startLimitsRun(const LogChannelPtr& channel, const LogChannelInfo& info,
                                          std::uint64_t blockSize, bool claimed)
{
    auto run = std::make_unique<LimitsRun>(channel, blockSize, claimed);
    run->reader.useRealBlocks();
    run->reader.readWithoutTimes();
    run->reader.rewind();
    run->total = run->reader.sampleCount();
    if (run->total == 0)
        return nullptr;
    run->autoRange = info.flags.autoRange;
    if (!run->autoRange)
        publishLimitsFixedRange(info, *run);
    const std::uint32_t bucketSize = envelopeBucketSize(run->total);
    if (bucketSize == 0 && !run->autoRange)
    {
        ChannelEnvelope empty;
        channel->setEnvelope(empty);
        return nullptr;
    }
    run->pass.emplace(run->autoRange, bucketSize, run->total);
    return run;
}

// The run furthest behind through its channel; -1 when none is left.
std::ptrdiff_t limitsRunBehind(const std::vector<std::unique_ptr<LimitsRun>>& runs)
{
    std::ptrdiff_t found = -1;
    double least = 2.0;
    for (std::size_t k = 0; k < runs.size(); ++k)
    {
        if (!runs[k])
            continue;
        const double done = static_cast<double>(runs[k]->next) / static_cast<double>(runs[k]->total);
        if (done < least)
        {
            least = done;
            found = static_cast<std::ptrdiff_t>(k);
        }
    }
    return found;
}

// A channel of the pass that cannot be read ends as its own job would: with the worker's warning.
void logCompanionLimitsFailure(const std::exception& error)
{
    ulvo::logging::Logger* log = ulvo::logging::logger();
    if (!log)
        return;
    if (dynamic_cast<const LogFileAccessException*>(&error))
        log->write(ulvo::logging::Level::Warning, "Limits calculation stopped: ", error.what());
    else
        log->write(ulvo::logging::Level::Warning, "Limits calculation failed: ", error.what());
}

// Channels whose pass was abandoned go back to the queue for jobs of their own.
void requeueLimitsRuns(std::vector<std::unique_ptr<LimitsRun>>& runs)
{
    for (std::size_t k = 1; k < runs.size(); ++k)
        if (runs[k])
        {
            const LogChannelPtr channel = runs[k]->channel;
            runs[k].reset();
            channel->queueLimits();
        }
}

} // namespace

bool ChannelLimitsJob::shouldAbandon(const LimitsJobControl& control) const
{
    return control.shouldStop() || m_channel->isDetached();
}

void ChannelLimitsJob::compute(const LimitsJobControl& control)
{
    if (!m_channel || (m_channel->isStale() && !m_channel->compile().ok))
        return;
    // Another job's pass over the source reads this channel already.
    if (!m_channel->claimLimits())
        return;
    const LogChannelInfoPtr info = m_channel->getInfo();
    if (!info)
    {
        m_channel->releaseLimits();
        return;
    }
    const bool peakData = info->flags.priority;
    std::vector<std::unique_ptr<Run>> runs;
    runs.push_back(startLimitsRun(m_channel, *info, peakData ? 1024 : 512, true));
    if (!runs.front())
        return;
    // A view waits for peak data: that channel goes alone.
    if (!peakData)
        addCompanions(runs);
    computeRuns(runs, control);
}

void ChannelLimitsJob::addCompanions(std::vector<std::unique_ptr<Run>>& runs)
{
    if (!dynamic_cast<LogDataChannel*>(m_channel.get()))
        return;
    const LogDataSourcePtr source = m_channel->getSource();
    if (!source)
        return;
    // With a queue the pass takes over the channels' queued jobs; without one (a caller running
    // jobs itself) every channel that wants its limits.
    LimitsScheduler* scheduler = limitsScheduler();
    std::vector<LogChannelPtr> channels;
    source->getChannels(channels);
    for (const LogChannelPtr& channel : channels)
    {
        if (channel == m_channel || !dynamic_cast<LogDataChannel*>(channel.get()) || channel->isDetached())
            continue;
        const LogChannelInfoPtr info = channel->getInfo();
        if (!info || hasDataLimits(*info) || info->flags.priority || channel->isStale())
            continue;
        if (scheduler && !scheduler->takeQueued(channel.get()))
            continue;
        if (!channel->claimLimits())
        {
            // A pass of an older job still reads it: the taken job waits its turn again.
            if (scheduler)
                channel->queueLimits();
            continue;
        }
        try
        {
            if (std::unique_ptr<Run> run = startLimitsRun(channel, *info, 512, true))
                runs.push_back(std::move(run));
        }
        catch (const std::exception& error)
        {
            logCompanionLimitsFailure(error);
        }
    }
}

void ChannelLimitsJob::shareColumns(std::vector<std::unique_ptr<Run>>& runs)
{
    m_columns.reset();
    m_sharedSize = 0;
    // Runs in step with the own one: the same blocks of the same number of samples.
    const Run& own = *runs.front();
    std::vector<Run*> alike;
    std::vector<LogChannelPtr> channels;
    for (const std::unique_ptr<Run>& run : runs)
        if (run->blockSize == own.blockSize && run->total == own.total)
        {
            alike.push_back(run.get());
            channels.push_back(run->channel);
        }
    ChannelColumnReader probe(channels, own.blockSize);
    std::vector<Run*> shared;
    channels.clear();
    for (std::size_t k = 0; k < alike.size(); ++k)
        if (probe.readsInOnePass(k))
        {
            shared.push_back(alike[k]);
            channels.push_back(alike[k]->channel);
        }
    // Also a run alone: its source's one pass may decode faster than its reader.
    if (shared.empty())
        return;
    // Blocks of the same size as each run's own, so that the statistics take the same steps.
    const std::uint64_t blocks = kLimitsSharedBytes / (shared.size() * own.blockSize * sizeof(double));
    m_sharedSize = own.blockSize * std::clamp<std::uint64_t>(blocks, 1, kLimitsMostSharedBlocks);
    m_columns = std::make_unique<ChannelColumnReader>(std::move(channels), m_sharedSize);
    for (std::size_t k = 0; k < shared.size(); ++k)
        shared[k]->column = k;
    // Helpers only for passes long enough to pay for their start.
    if (shared.size() > 1 && shared.size() * own.total >= kLimitsHelpedSamples && !m_helpers)
        m_helpers = std::make_unique<ulvo::HelperThreads>(limitsHelperCount());
}

std::span<const double> ChannelLimitsJob::blockOf(Run& run)
{
    if (run.column == Run::kNoColumn)
        return run.reader.block().reals;
    const std::uint64_t start = run.next - run.next % m_sharedSize;
    if (m_columns->first() != start)
    {
        m_columns->read(start);
        addSharedBlocks(m_runs);
    }
    const std::span<const double> column = m_columns->column(run.column);
    const std::uint64_t at = run.next - start;
    if (at >= column.size())
        return {};
    return column.subspan(at, std::min<std::uint64_t>(run.blockSize, column.size() - at));
}

void ChannelLimitsJob::addSharedBlocks(std::span<const std::unique_ptr<Run>> runs)
{
    const std::uint64_t start = m_columns->first();
    std::vector<Run*> sharing;
    for (const std::unique_ptr<Run>& run : runs)
        if (run && run->column != Run::kNoColumn && run->next >= start && run->next - start < m_sharedSize)
            sharing.push_back(run.get());
    const auto addBlocks = [&](std::size_t k)
    {
        Run& run = *sharing[k];
        const std::span<const double> column = m_columns->column(run.column);
        try
        {
            for (std::uint64_t at = run.next - start; at < column.size(); at += run.blockSize)
            {
                run.pass->add(column.subspan(at, std::min<std::uint64_t>(run.blockSize, column.size() - at)));
                run.addedUpTo = start + std::min<std::uint64_t>(at + run.blockSize, column.size());
            }
        }
        catch (...)
        {
            run.addFailure = std::current_exception();
        }
    };
    if (m_helpers && sharing.size() > 1)
        m_helpers->run(sharing.size(), addBlocks);
    else
        for (std::size_t k = 0; k < sharing.size(); ++k)
            addBlocks(k);
}

void ChannelLimitsJob::computeRuns(std::vector<std::unique_ptr<Run>>& runs, const LimitsJobControl& control)
{
    m_runs = runs;
    shareColumns(runs);
    for (std::ptrdiff_t k = limitsRunBehind(runs); k >= 0; k = limitsRunBehind(runs))
    {
        if (shouldAbandon(control))
        {
            requeueLimitsRuns(runs);
            return;
        }
        Run& run = *runs[static_cast<std::size_t>(k)];
        const bool own = k == 0;
        if (own)
        {
            if (step(run, control))
                continue;
            if (!run.finished)
            {
                // Gone or changed under the pass: as the job of this channel alone would.
                requeueLimitsRuns(runs);
                return;
            }
            runs.front().reset();
            continue;
        }
        bool kept = false;
        try
        {
            kept = step(run, control);
        }
        catch (const std::exception& error)
        {
            logCompanionLimitsFailure(error);
            runs[static_cast<std::size_t>(k)].reset();
            continue;
        }
        if (!kept)
            runs[static_cast<std::size_t>(k)].reset();
    }
    m_progress.report(1, 1);
}

bool ChannelLimitsJob::step(Run& run, const LimitsJobControl& control)
{
    const std::span<const double> values = blockOf(run);
    const bool shared = run.column != Run::kNoColumn;
    if (run.addFailure)
        std::rethrow_exception(std::exchange(run.addFailure, nullptr));
    if (!shared || run.next >= run.addedUpTo)
        run.pass->add(values);
    const std::uint64_t next =
        shared ? run.next + values.size() : run.reader.block().firstIndex + run.reader.block().count;
    const bool more = shared ? !values.empty() && next < run.total : run.reader.nextBlock();
    if (more && run.channel == m_channel)
        m_progress.report(next, run.total);
    if (run.autoRange && run.pass->rawRange() != run.published)
    {
        if (run.channel->isDetached() || run.channel->isStale())
            return false;
        if (run.firstPublication || Clock::now() - run.lastPublish > kPublishInterval)
        {
            publishLimitsOfRun(run, false);
            run.published = run.pass->rawRange();
            run.firstPublication = false;
        }
    }
    if (more && (shared || run.reader.isValid()))
    {
        run.next = next;
        return true;
    }
    finish(run, control);
    return false;
}

void ChannelLimitsJob::finish(Run& run, const LimitsJobControl& control)
{
    run.finished = true;
    run.pass->finish();
    if (control.isCancelled())
        return;
    if (run.autoRange)
        publishLimitsOfRun(run, true);
    if (!run.channel->isStale())
    {
        publishEnvelopeOfRun(run);
        run.channel->saveLimitsCache();
    }
}

} // namespace ryn
