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
#include <atomic>
#include <bit>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <limits>
#include <mutex>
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

void publishFixedRangeLimits(LogChannel& channel, const LogChannelInfo& info, double factor, double offset,
                             bool final)
{
    const LimitsRange range =
        widenDegenerateRange(orderedRange(info.rangeMin * factor + offset, info.rangeMax * factor + offset));
    channel.setLimits(range, 0.0, 0.0, 0, final);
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
    return applyLimits(limits, mean, deviation, decimals, final, false);
}

bool LogChannel::setPassLimits(std::pair<double, double> limits, double mean, double deviation,
                               std::int32_t decimals, bool final)
{
    return applyLimits(limits, mean, deviation, decimals, final, true);
}

bool LogChannel::applyLimits(std::pair<double, double> limits, double mean, double deviation,
                             std::int32_t decimals, bool final, bool yieldToCache)
{
    {
        ChannelLock guard(*this);
        // A pass's limits so far must not hide the whole log's from the cache: the pass takes
        // those at its next step, which it could not once they were replaced.
        if (yieldToCache && !final && m_cachedLimits)
            return false;
        if (final)
        {
            m_cachedLimits.reset();
            m_cachedLimitsHeld.store(false, std::memory_order_release);
        }
        if (!storeLimitsLocked(limits, mean, deviation, decimals, final))
            return false;
    }
    notifyLimitsChanged();
    return true;
}

void LogChannel::holdCachedLimits(CachedLimits cached)
{
    {
        // Under one lock with the store, so that no pass publishes in between.
        ChannelLock guard(*this);
        const bool changed =
            storeLimitsLocked(cached.limits, cached.mean, cached.deviation, cached.decimals, false);
        m_cachedLimits = std::move(cached);
        m_cachedLimitsHeld.store(true, std::memory_order_release);
        if (!changed)
            return;
    }
    notifyLimitsChanged();
}

bool LogChannel::storeLimitsLocked(std::pair<double, double> limits, double mean, double deviation,
                                   std::int32_t decimals, bool final)
{
    const LimitsRange data = final ? limits : LimitsRange{0.0, 0.0};
    const LogChannelInfoPtr info = getInfo();
    if (!info)
        return false;
    const bool changed =
        limitsFieldDiffers(info->dataLimitsMin, limits.first) ||
        limitsFieldDiffers(info->dataLimitsMax, limits.second) ||
        limitsFieldDiffers(info->autoLimitsMin, data.first) ||
        limitsFieldDiffers(info->autoLimitsMax, data.second) || limitsFieldDiffers(info->limitsExtra, mean) ||
        limitsFieldDiffers(info->resolution, deviation) || info->decimalPlacesSetting != decimals;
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
    installInfo(std::move(next));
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
        record.envelope = m_envelope.cached.empty() ? m_envelope.entries : m_envelope.cached.toVector();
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
    const ulvo::String digest = info->settingsDigest();
    LimitsCacheRecord record;
    LimitsCacheEnvelope cached;
    {
        ChannelLock guard(*this);
        if (m_limitsCacheRead && m_limitsCacheRead->first == digest)
            return m_limitsCacheRead->second;
        const ulvo::String cachePath = LimitsCacheFile::pathFor(logPath, getName());
        const bool loaded =
            LimitsCacheFile::readMapped(cachePath, ulvo::fs::modifiedTime(logPath), ulvo::toUtf8(digest),
                                        record, cached) == LimitsCacheLoad::Loaded;
        m_limitsCacheRead.emplace(digest, loaded);
        if (!loaded)
            return false;
    }
    if (!record.envelope.empty() || !cached.empty())
    {
        ChannelEnvelope envelope;
        envelope.bucketSize = record.bucketSize;
        envelope.entries = std::move(record.envelope);
        envelope.cached = std::move(cached);
        setEnvelope(envelope);
    }
    holdCachedLimits({orderedRange(record.low, record.high), record.mean, record.deviation, record.decimals,
                      ulvo::fromUtf8(record.signature.c_str())});
    return true;
}

bool LogChannel::finishLimitsFromCache()
{
    if (!m_cachedLimitsHeld.load(std::memory_order_acquire))
        return false;
    CachedLimits cached;
    {
        ChannelLock guard(*this);
        if (!m_cachedLimits)
            return false;
        cached = std::move(*m_cachedLimits);
        m_cachedLimits.reset();
        m_cachedLimitsHeld.store(false, std::memory_order_release);
        // Edited settings or limits set since make the pass run after all.
        const LogChannelInfoPtr info = getInfo();
        if (!info || info->settingsDigest() != cached.signature ||
            info->dataLimitsMin != cached.limits.first || info->dataLimitsMax != cached.limits.second)
            return false;
    }
    setLimits(cached.limits, cached.mean, cached.deviation, cached.decimals, true);
    return true;
}

namespace
{

// Channels views began to draw so far, of every log.
std::atomic<std::uint64_t> channelsMarkedShown{0};

} // namespace

void LogChannel::markShown()
{
    if (m_shown.exchange(true, std::memory_order_acq_rel))
        return;
    channelsMarkedShown.fetch_add(1);
    const LogChannelInfoPtr info = getInfo();
    if (!info || hasDataLimits(*info))
        return;
    if (const LogDataSourcePtr source = getSource())
        source->prioritiseLimits(this);
}

namespace
{

// Wakes plots waiting for an envelope as soon as it is there or no pass is left.
struct LimitsProgress
{
    std::mutex mutex;
    std::condition_variable changed;
    std::uint64_t count = 0;
};

LimitsProgress& limitsProgressState()
{
    static LimitsProgress* state = new LimitsProgress;
    return *state;
}

} // namespace

void LogChannel::notifyLimitsProgress()
{
    LimitsProgress& state = limitsProgressState();
    {
        std::lock_guard lock(state.mutex);
        ++state.count;
    }
    state.changed.notify_all();
}

bool LogChannel::claimLimitsForJob()
{
    if (claimLimits())
        return true;
    m_limitsWantedAgain.store(true);
    // Let go meanwhile, perhaps before the holder saw the wish: this job takes it then.
    if (m_limitsClaimed.exchange(true))
        return false;
    m_limitsWantedAgain.store(false);
    return true;
}

void LogChannel::releaseLimits()
{
    // Queued before the claim goes, so that the channel always has a pass or a job; looked at
    // again after, for a job that found the channel held meanwhile.
    queueLimitsIfWanted();
    m_limitsClaimed.store(false);
    queueLimitsIfWanted();
    notifyLimitsProgress();
}

void LogChannel::queueLimitsIfWanted()
{
    if (!m_limitsWantedAgain.exchange(false) || isDetached())
        return;
    const LogChannelInfoPtr info = getInfo();
    if (info && !hasDataLimits(*info))
        queueLimits();
}

std::uint64_t LogChannel::limitsProgress()
{
    LimitsProgress& state = limitsProgressState();
    std::lock_guard lock(state.mutex);
    return state.count;
}

void LogChannel::awaitLimitsProgress(std::uint64_t seen, std::chrono::milliseconds timeout)
{
    LimitsProgress& state = limitsProgressState();
    std::unique_lock lock(state.mutex);
    state.changed.wait_for(lock, timeout, [&] { return state.count != seen; });
}

bool LogChannel::limitsPending()
{
    // A pass claims a channel before its queued job leaves the queue: the claim is read again after
    // the look at the queue, so that a job taken over in between does not show as nothing pending.
    if (m_limitsClaimed.load(std::memory_order_acquire))
        return true;
    LimitsScheduler* scheduler = limitsScheduler();
    if (scheduler && scheduler->hasJobFor({this}))
        return true;
    return m_limitsClaimed.load(std::memory_order_acquire);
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
    static constexpr std::size_t kNoGroup = ~std::size_t(0);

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
    // The channel's limits basis when the run began.
    std::uint64_t basis = 0;
    LimitsRange published{kLargestDouble, -kLargestDouble};
    bool firstPublication = true;
    bool finished = false;
    std::chrono::steady_clock::time_point lastPublish = std::chrono::steady_clock::now();
    std::uint64_t blockSize;
    // The run's group of shared reads; kNoGroup when its reader reads for it.
    std::size_t group = kNoGroup;
    // Samples before this one are in the statistics, added from the shared reads; `ended` once a
    // read gave less than asked; what went wrong there is raised as the step's failure.
    std::uint64_t addedUpTo = 0;
    bool ended = false;
    std::exception_ptr addFailure;
    bool claimed;
};

// Runs of one block size and length whose channels are read in their sources' one pass. Each
// round reads a stretch in pieces side by side, each piece's blocks summarised on the thread that
// read it while they are in its cache, and folded into the passes in order afterwards.
struct ChannelLimitsJob::SharedGroup
{
    std::uint64_t blockSize = 0;
    std::uint64_t total = 0;
    // Samples of each read, a whole number of blocks.
    std::uint64_t size = 0;
    // The runs' places in the job's list; the run at members[j] takes column j.
    std::vector<std::size_t> members;
    // A piece of a round: where it starts, how many samples of each member it holds, and what
    // went wrong with its read.
    struct Piece
    {
        std::uint64_t start = ChannelColumnReader::kNoIndex;
        std::vector<std::uint64_t> counts;
        std::exception_ptr failure;
        // Member j's values, `size` of them, at values + j * size; null once the thread's next
        // piece took the slot.
        const double* values = nullptr;
    };
    // Pieces: a column reader for each thread, reading straight into the thread's own slots,
    // each made by that thread the first time it needs one and kept: the lines stay with the core
    // that fills them, and no read waits for a reader to be made. A piece whose summaries are
    // all the fold needs leaves its slot to the thread's next one, so that reads write to lines
    // still in the core's cache.
    struct PieceReader
    {
        std::unique_ptr<ChannelColumnReader> columns;
        std::vector<std::unique_ptr<double[]>> slots;
        // Slots held by pieces of the round whose values the fold needs.
        std::size_t kept = 0;
        std::vector<double*> outs;
    };
    std::vector<PieceReader> threadReaders;
    std::vector<Piece> pieces;
    std::vector<LogChannelPtr> channels;
    // The start of the next stretch to add.
    std::uint64_t nextAdd = 0;
    // Pieces: the runs that take this round (not ended nor failed before it), and the blocks
    // each one's pass has begun to take (0: added one by one).
    std::vector<char> taking;
    std::vector<std::size_t> begun;
    std::size_t roundPieces = 0;
    // The pieces the next round may read.
    std::size_t nextPieces = 0;
    // The piece whose slot went to another that the fold read again, and its values.
    std::size_t rereadPiece = kNoPiece;
    std::unique_ptr<double[]> rereadValues;

    static constexpr std::size_t kNoPiece = ~std::size_t(0);

    // Member's values of the piece, read again with the calling thread's reader where its slot
    // went to a later piece (only once an earlier block raised the decimals' scale).
    std::span<const double> pieceColumn(std::size_t piece, std::size_t member)
    {
        if (!pieces[piece].values && rereadPiece != piece)
            reread(piece);
        const double* values = pieces[piece].values ? pieces[piece].values : rereadValues.get();
        return {values + member * size, pieces[piece].counts[member]};
    }

private:
    void reread(std::size_t piece)
    {
        if (!rereadValues)
            rereadValues = std::make_unique_for_overwrite<double[]>(members.size() * size);
        PieceReader& reader = threadReaders.front();
        // The helpers may have taken every piece of the round, so this reader may have read none.
        reader.outs.resize(members.size());
        for (std::size_t j = 0; j < reader.outs.size(); ++j)
            reader.outs[j] = rereadValues.get() + j * size;
        rereadPiece = kNoPiece;
        reader.columns->readInto(pieces[piece].start, reader.outs);
        for (std::size_t j = 0; j < members.size(); ++j)
            if (reader.columns->column(j).size() != pieces[piece].counts[j])
                throw LogFileAccessException();
        rereadPiece = piece;
    }
};

// After the groups' definition: the member list of groups needs the whole type here.
ChannelLimitsJob::ChannelLimitsJob(LogChannelPtr channel)
    : m_channel(std::move(channel)),
      m_progress(
          ulvo::translate("Calculate Limits: %0").arg(m_channel ? m_channel->getName() : ulvo::String()))
{
    if (dynamic_cast<LogDataChannel*>(m_channel.get()))
        m_loggedSource = m_channel->getSource().get();
}

bool ChannelLimitsJob::adopt(const LimitThreadTask& queued)
{
    const auto* other = dynamic_cast<const ChannelLimitsJob*>(&queued);
    if (!other || other == this || !m_loggedSource || other->m_loggedSource != m_loggedSource ||
        m_channel->isShown() != other->m_channel->isShown())
        return false;
    if (wantsPeakData() || other->wantsPeakData() || other->isFinished())
        return false;
    // Held from here on, so that the channel is never without a pass or a job while views wait.
    if (!other->m_channel->claimLimits())
        return false;
    m_adopted.push_back(other->m_channel);
    return true;
}

ChannelLimitsJob::~ChannelLimitsJob()
{
    requeueAdopted(false);
}

void ChannelLimitsJob::requeueAdopted(bool finishCached)
{
    if (m_adopted.empty())
        return;
    LimitsBatch batch;
    for (const LogChannelPtr& channel : std::exchange(m_adopted, {}))
    {
        const LogChannelInfoPtr info = channel->isDetached() ? nullptr : channel->getInfo();
        // A log opened before finishes every channel from its cache here, not in a job each.
        if (info && !hasDataLimits(*info) && !(finishCached && channel->finishLimitsFromCache()))
            channel->queueLimits();
        channel->releaseLimits();
    }
}

namespace
{

using LimitsRun = ChannelLimitsJob::Run;

// A piece of a group's reads holds as many blocks of its channels as fit this many bytes of
// doubles, what fits a thread's cache (up to a bound). The first round reads a few pieces for
// each thread, so that the first limits come soon and the decimals they find are not looked for
// again block by block in a long round. Each round after it is twice as long as the one before,
// up to a long slice of pieces for each thread: every round ends waiting for the threads that took
// its last pieces and folds alone, and on a busy machine a helper that lost its core holds up the
// whole round, so that a pass over one dense channel of a large log waits for few rounds, while
// the short rounds at the start let a pass whose channels a view begins to draw hand them on soon.
// A thread's pieces reuse one slot unless the fold needs their values; rounds whose pieces it
// needed take a few pieces a thread, so that what is held waiting for the fold stays small.
constexpr std::uint64_t kLimitsMostSharedBlocks = 256;
constexpr std::uint64_t kLimitsPieceBytes = 256 << 10;
constexpr std::size_t kLimitsFirstPiecesPerThread = 4;
constexpr std::size_t kLimitsPiecesPerThread = 64;
constexpr std::size_t kLimitsKeptPiecesPerThread = 8;
constexpr std::uint64_t kLimitsHelpedSamples = 1 << 15;

// Passes of channels that views draw, running now: other passes wait between blocks meanwhile,
// so that a view's traces are not slowed by channels nobody looks at.
std::atomic<int> shownPassesRunning{0};
// Passes that read a log's file, running now: channels worked out from others (time, lap) and
// that no view draws wait for them, so that a first open's traces have the processors.
std::atomic<int> loggedPassesRunning{0};
constexpr auto kShownPassWait = std::chrono::milliseconds(2);

std::size_t limitsHelperCount()
{
    return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 2, 8) - 1;
}

void publishLimitsFixedRange(const LogChannelInfo& info, LimitsRun& run, bool final)
{
    publishFixedRangeLimits(*run.channel, info, run.reader.multiplier(), run.reader.offset(), final);
}

void publishLimitsOfRun(LimitsRun& run, bool final)
{
    const LimitsResult result = run.pass->result(run.reader.multiplier(), run.reader.offset());
    run.channel->setPassLimits(result.range, result.mean, result.deviation, result.decimals, final);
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
    run->basis = channel->limitsBasis();
    run->reader.useRealBlocks();
    run->reader.readWithoutTimes();
    run->reader.rewind();
    run->total = run->reader.sampleCount();
    if (run->total == 0)
        return nullptr;
    run->autoRange = info.flags.autoRange;
    const std::uint32_t bucketSize = envelopeBucketSize(run->total);
    // Final only with the envelope: a pass cut short leaves the channel wanting another.
    if (!run->autoRange)
        publishLimitsFixedRange(info, *run, bucketSize == 0);
    if (bucketSize == 0 && !run->autoRange)
    {
        ChannelEnvelope empty;
        channel->setEnvelope(empty);
        return nullptr;
    }
    run->pass.emplace(run->autoRange, bucketSize, run->total);
    return run;
}

// Whether a shared read still has to come for the run.
bool limitsRunAwaitsReads(const LimitsRun& run)
{
    return !run.ended && !run.addFailure && run.addedUpTo < run.total;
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

// The tasks of a round in the order its threads take them: those taken at the same time lie a
// stretch apart, each thread's next one beside its last, so that readers side by side fault in
// pages of different parts of the file instead of queueing for the same page table.
std::vector<std::size_t> limitsTaskOrder(std::size_t count, std::size_t threads)
{
    const std::size_t stretch = (count + threads - 1) / threads;
    std::vector<std::size_t> order;
    order.reserve(count);
    for (std::size_t t = 0; t < stretch * threads; ++t)
        if (const std::size_t k = t % threads * stretch + t / threads; k < count)
            order.push_back(k);
    return order;
}

// A channel of the pass that cannot be read ends as its own job would: with the worker's warning.
// Spreads the calls over the pass's helpers, or makes them here when there are none or one call.
void runOnHelpers(LimitsHelpers* helpers, std::size_t count, const std::function<void(std::size_t)>& call)
{
    if (helpers && count > 1)
        helpers->run(count, call);
    else
        for (std::size_t k = 0; k < count; ++k)
            call(k);
}

// As runOnHelpers, each call also told its thread (0 here).
void runOnHelperThreads(LimitsHelpers* helpers, std::size_t count,
                        const std::function<void(std::size_t, std::size_t)>& call)
{
    if (helpers && count > 1)
        helpers->runOnThreads(count, call);
    else
        for (std::size_t k = 0; k < count; ++k)
            call(k, 0);
}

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

// A channel whose job a pass may take over.
bool companionWanted(LogChannel& channel, const LogChannelInfo& info, bool shown)
{
    return !info.flags.priority && !channel.isStale() && (!shown || channel.isShown());
}

// Channels whose pass was abandoned go back to the queue for jobs of their own.
void requeueLimitsRuns(std::vector<std::unique_ptr<LimitsRun>>& runs)
{
    LimitsBatch batch;
    for (std::size_t k = 1; k < runs.size(); ++k)
        if (runs[k])
        {
            // Queued before the claim goes, so that the channel always has a pass or a job.
            runs[k]->channel->queueLimits();
            runs[k].reset();
        }
}

} // namespace

ShownLimitsWork::ShownLimitsWork()
{
    shownPassesRunning.fetch_add(1);
}

ShownLimitsWork::~ShownLimitsWork()
{
    shownPassesRunning.fetch_sub(1);
}

bool ChannelLimitsJob::shouldAbandon(const LimitsJobControl& control) const
{
    return control.shouldStop() || m_channel->isDetached();
}

void ChannelLimitsJob::compute(const LimitsJobControl& control)
{
    // Taken over before the start: what the pass does not take goes back to the queue.
    struct AdoptedLeft
    {
        ChannelLimitsJob& job;
        ~AdoptedLeft() { job.requeueAdopted(true); }
    } adoptedLeft{*this};
    if (!m_channel || (m_channel->isStale() && !m_channel->compile().ok))
        return;
    // Another job's pass over the source reads this channel already.
    if (!m_channel->claimLimitsForJob())
        return;
    // A log opened before: its limits cache holds what the pass would find.
    if (m_channel->finishLimitsFromCache() || finishDerived(control))
    {
        m_channel->releaseLimits();
        return;
    }
    const LogChannelInfoPtr info = m_channel->getInfo();
    if (!info)
    {
        m_channel->releaseLimits();
        return;
    }
    const bool peakData = info->flags.priority;
    std::vector<RunStart> starts;
    starts.push_back({m_channel, info, nullptr});
    // A view waits for peak data: that channel goes alone.
    if (!peakData)
    {
        try
        {
            claimCompanions(starts);
        }
        catch (...)
        {
            // Not started yet: every claim taken goes, the others' after their jobs are queued again.
            LimitsBatch batch;
            for (std::size_t k = 0; k < starts.size(); ++k)
            {
                if (k > 0)
                    starts[k].channel->queueLimits();
                starts[k].channel->releaseLimits();
            }
            throw;
        }
    }
    struct LoggedPass
    {
        bool counted;
        explicit LoggedPass(bool logged) : counted(logged)
        {
            if (counted)
                loggedPassesRunning.fetch_add(1);
        }
        ~LoggedPass()
        {
            if (counted)
                loggedPassesRunning.fetch_sub(1);
        }
    } loggedPass{m_loggedSource != nullptr};
    std::vector<std::unique_ptr<Run>> runs = startRuns(starts, peakData ? 1024 : 512);
    if (runs.empty())
        return;
    struct ShownPassEnd
    {
        bool& counted;
        ~ShownPassEnd()
        {
            if (std::exchange(counted, false))
                shownPassesRunning.fetch_sub(1);
        }
    } shownEnd{m_countsAsShown};
    struct SaveFinished
    {
        ChannelLimitsJob& job;
        ~SaveFinished() { job.saveFinished(); }
    } saveFinished{*this};
    try
    {
        computeRuns(runs, control);
    }
    catch (...)
    {
        // The job fails as its own channel's alone would: the others wait for jobs of their own.
        requeueLimitsRuns(runs);
        throw;
    }
    m_groups.clear();
}

bool ChannelLimitsJob::finishDerived(const LimitsJobControl& control)
{
    if (!m_channel->derivesLimits())
        return false;
    // Cheap, but what a drawn trace waits for comes first.
    while (!m_channel->isShown() && waitsForShownPasses() && !shouldAbandon(control))
        std::this_thread::sleep_for(kShownPassWait);
    return shouldAbandon(control) || m_channel->finishDerivedLimits();
}

void ChannelLimitsJob::yieldToShownPasses(const LimitsJobControl& control)
{
    if (!m_countsAsShown && m_channel->isShown())
    {
        m_countsAsShown = true;
        shownPassesRunning.fetch_add(1);
    }
    while (waitsForShownPasses() && !shouldAbandon(control))
        std::this_thread::sleep_for(kShownPassWait);
}

bool ChannelLimitsJob::waitsForShownPasses() const
{
    return !m_countsAsShown && (shownPassesRunning.load() > 0 ||
                                (!m_loggedSource && !m_channel->isShown() && loggedPassesRunning.load() > 0));
}

void ChannelLimitsJob::claimCompanions(std::vector<RunStart>& starts)
{
    if (!dynamic_cast<LogDataChannel*>(m_channel.get()))
        return;
    const LogDataSourcePtr source = m_channel->getSource();
    if (!source)
        return;
    // With a queue the pass takes over the channels' queued jobs; without one (a caller running
    // jobs itself) every channel that wants its limits.
    LimitsScheduler* scheduler = limitsScheduler();
    const bool shown = m_channel->isShown();
    {
        // Their jobs are gone: what this pass leaves waits its turn again.
        LimitsBatch batch;
        for (const LogChannelPtr& channel : std::exchange(m_adopted, {}))
        {
            LogChannelInfoPtr info = channel->getInfo();
            const bool wanted = info && !hasDataLimits(*info) && !channel->isDetached();
            if (wanted && companionWanted(*channel, *info, shown) && !channel->finishLimitsFromCache())
            {
                starts.push_back({channel, std::move(info), nullptr});
                continue;
            }
            if (wanted && !companionWanted(*channel, *info, shown))
                channel->queueLimits();
            channel->releaseLimits();
        }
    }
    std::vector<LogChannelPtr> channels;
    source->getChannels(channels);
    for (const LogChannelPtr& channel : channels)
    {
        if (channel == m_channel || !dynamic_cast<LogDataChannel*>(channel.get()) || channel->isDetached())
            continue;
        LogChannelInfoPtr info = channel->getInfo();
        if (!info || hasDataLimits(*info) || !companionWanted(*channel, *info, shown) ||
            channel->finishLimitsFromCache())
            continue;
        // A pass of an older job that still reads it leaves its job queued.
        if (scheduler ? !scheduler->takeQueued(channel.get()) : !channel->claimLimits())
            continue;
        starts.push_back({channel, std::move(info), nullptr});
    }
}

std::vector<std::unique_ptr<ChannelLimitsJob::Run>> ChannelLimitsJob::startRuns(std::vector<RunStart>& starts,
                                                                                std::uint64_t blockSize)
{
    // A start reads the channel's first block, which on some formats first checks a long stretch
    // of the file: the starts of a long pass go side by side.
    std::uint64_t samples = 0;
    for (const RunStart& start : starts)
        samples += start.channel->sampleCount();
    if (starts.size() > 1 && samples >= kLimitsHelpedSamples && !m_helpers)
        m_helpers = std::make_unique<LimitsHelpers>(limitsHelperCount());
    std::vector<std::exception_ptr> failures(starts.size());
    const auto begin = [&](std::size_t k)
    {
        RunStart& start = starts[k];
        try
        {
            start.run = startLimitsRun(start.channel, *start.info, blockSize, true);
        }
        catch (const std::exception& error)
        {
            // The own channel's failure ends the job, as the worker reports it.
            if (k == 0)
                failures[k] = std::current_exception();
            else
                logCompanionLimitsFailure(error);
        }
        catch (...)
        {
            failures[k] = std::current_exception();
        }
    };
    runOnHelpers(m_helpers.get(), starts.size(), begin);
    std::vector<std::unique_ptr<Run>> runs;
    for (RunStart& start : starts)
        if (start.run || runs.empty())
            runs.push_back(std::move(start.run));
    const auto failed =
        std::find_if(failures.begin(), failures.end(), [](const auto& f) { return f != nullptr; });
    if (runs.front() && failed == failures.end())
        return runs;
    // Without the own channel there is no pass: the others wait for jobs of their own.
    requeueLimitsRuns(runs);
    if (failed != failures.end())
        std::rethrow_exception(*failed);
    return {};
}

void ChannelLimitsJob::shareColumns(std::vector<std::unique_ptr<Run>>& runs)
{
    m_groups.clear();
    std::vector<LogChannelPtr> channels;
    for (const std::unique_ptr<Run>& run : runs)
        channels.push_back(run->channel);
    const ChannelColumnReader probe(std::move(channels), 1);
    std::uint64_t sharedSamples = 0;
    for (std::size_t k = 0; k < runs.size(); ++k)
    {
        // Also a run alone: its source's one pass may decode faster than its reader.
        if (!probe.readsInOnePass(k))
            continue;
        Run& run = *runs[k];
        auto group = std::find_if(m_groups.begin(), m_groups.end(),
                                  [&](const SharedGroup& g)
                                  { return g.blockSize == run.blockSize && g.total == run.total; });
        if (group == m_groups.end())
        {
            group = m_groups.emplace(m_groups.end());
            group->blockSize = run.blockSize;
            group->total = run.total;
        }
        run.group = static_cast<std::size_t>(group - m_groups.begin());
        group->members.push_back(k);
        sharedSamples += run.total;
    }
    // Helpers only for passes long enough to pay for their start.
    if (sharedSamples >= kLimitsHelpedSamples && !m_helpers)
        m_helpers = std::make_unique<LimitsHelpers>(limitsHelperCount());
    const std::size_t threads = m_helpers ? m_helpers->helpers() + 1 : 1;
    std::vector<std::pair<SharedGroup*, std::unique_ptr<ChannelColumnReader>*>> readers;
    for (SharedGroup& group : m_groups)
    {
        // Blocks of the same size as each run's own, so that the statistics take the same steps.
        const std::uint64_t bytes = group.blockSize * group.members.size() * sizeof(double);
        group.size = group.blockSize *
                     std::clamp<std::uint64_t>(kLimitsPieceBytes / bytes, 1, kLimitsMostSharedBlocks);
        for (const std::size_t k : group.members)
            group.channels.push_back(runs[k]->channel);
        group.threadReaders.resize(threads);
        for (SharedGroup::PieceReader& reader : group.threadReaders)
            readers.emplace_back(&group, &reader.columns);
        group.pieces.resize(threads * kLimitsPiecesPerThread);
        group.nextPieces = threads * kLimitsFirstPiecesPerThread;
        for (SharedGroup::Piece& piece : group.pieces)
            piece.counts.assign(group.members.size(), 0);
        group.taking.assign(group.members.size(), 0);
        group.begun.assign(group.members.size(), 0);
    }
    // Each column reader looks up its sources: made side by side.
    std::vector<std::exception_ptr> failures(readers.size());
    const auto make = [&](std::size_t s)
    {
        const SharedGroup& group = *readers[s].first;
        try
        {
            *readers[s].second = std::make_unique<ChannelColumnReader>(group.channels, group.size);
        }
        catch (...)
        {
            failures[s] = std::current_exception();
        }
    };
    runOnHelpers(m_helpers.get(), readers.size(), make);
    for (const std::exception_ptr& failure : failures)
        if (failure)
            std::rethrow_exception(failure);
}

void ChannelLimitsJob::advanceSharedReads()
{
    // A task reads a piece and summarises its blocks.
    struct PieceTask
    {
        SharedGroup* group;
        std::size_t piece;
        std::uint64_t start;
    };
    std::vector<PieceTask> tasks;
    std::vector<SharedGroup*> folded;
    for (SharedGroup& group : m_groups)
    {
        const bool awaited =
            std::any_of(group.members.begin(), group.members.end(),
                        [&](std::size_t k) { return m_runs[k] && limitsRunAwaitsReads(*m_runs[k]); });
        if (!awaited)
            continue;
        planPieces(group);
        group.rereadPiece = SharedGroup::kNoPiece;
        for (SharedGroup::PieceReader& reader : group.threadReaders)
            reader.kept = 0;
        for (std::size_t p = 0; p < group.roundPieces; ++p)
            tasks.push_back({&group, p, group.nextAdd + p * group.size});
        folded.push_back(&group);
    }
    const std::vector<std::size_t> order =
        limitsTaskOrder(tasks.size(), m_helpers ? m_helpers->helpers() + 1 : 1);
    // A long round's pieces look at the control each: a log closed meanwhile is read no further.
    std::atomic<bool> abandoned{false};
    const auto perform = [&](std::size_t t, std::size_t thread)
    {
        // A long round of a pass no view draws leaves the processors to drawn ones piece by
        // piece, unless its own channel has been drawn since the round began.
        while (waitsForShownPasses() && !m_channel->isShown() && !abandoned.load(std::memory_order_relaxed) &&
               !(m_control && shouldAbandon(*m_control)))
            std::this_thread::sleep_for(kShownPassWait);
        if (abandoned.load(std::memory_order_relaxed) || (m_control && shouldAbandon(*m_control)))
        {
            abandoned.store(true, std::memory_order_relaxed);
            return;
        }
        const PieceTask& task = tasks[order[t]];
        readPiece(*task.group, task.piece, thread, task.start);
        summarisePiece(*task.group, task.piece);
        keepOrReuseSlot(*task.group, task.piece, thread);
    };
    runOnHelperThreads(m_helpers.get(), tasks.size(), perform);
    ++m_reads;
    if (abandoned.load())
    {
        m_readsAbandoned = true;
        return;
    }
    for (SharedGroup* group : folded)
    {
        for (std::size_t j = 0; j < group->members.size(); ++j)
            if (group->taking[j])
                foldPieces(*group, j);
        group->nextAdd = std::min(group->total, group->nextAdd + group->roundPieces * group->size);
        planNextRound(*group);
    }
}

void ChannelLimitsJob::planNextRound(SharedGroup& group)
{
    std::size_t kept = 0;
    for (SharedGroup::PieceReader& reader : group.threadReaders)
    {
        kept += reader.kept;
        // What a long round kept beyond a short round's share goes.
        if (reader.slots.size() > kLimitsKeptPiecesPerThread)
            reader.slots.resize(kLimitsKeptPiecesPerThread);
    }
    // Pieces whose values the fold needed (invalid or infinite values, or more decimals) each
    // hold a slot to the round's end: rounds that keep many stay short.
    const std::size_t threads = group.threadReaders.size();
    group.nextPieces = std::min(group.pieces.size(), kept > threads ? threads * kLimitsKeptPiecesPerThread
                                                                    : 2 * group.roundPieces);
}

void ChannelLimitsJob::readPiece(SharedGroup& group, std::size_t piece, std::size_t thread,
                                 std::uint64_t start)
{
    SharedGroup::Piece& into = group.pieces[piece];
    SharedGroup::PieceReader& reader = group.threadReaders[thread];
    into.start = start;
    into.failure = nullptr;
    std::fill(into.counts.begin(), into.counts.end(), 0);
    // Left unset: a thread's reads fill only what it takes, each page first by that thread.
    if (reader.kept == reader.slots.size())
        reader.slots.push_back(std::make_unique_for_overwrite<double[]>(group.members.size() * group.size));
    double* values = reader.slots[reader.kept].get();
    into.values = values;
    try
    {
        reader.outs.resize(group.members.size());
        for (std::size_t j = 0; j < reader.outs.size(); ++j)
            reader.outs[j] = values + j * group.size;
        reader.columns->readInto(start, reader.outs);
        for (std::size_t j = 0; j < into.counts.size(); ++j)
            into.counts[j] = reader.columns->column(j).size();
    }
    catch (...)
    {
        into.failure = std::current_exception();
    }
}

void ChannelLimitsJob::planPieces(SharedGroup& group)
{
    const std::uint64_t left = group.total - group.nextAdd;
    group.roundPieces = static_cast<std::size_t>(
        std::min<std::uint64_t>(group.nextPieces, (left + group.size - 1) / group.size));
    const std::uint64_t stretch = std::min<std::uint64_t>(left, group.roundPieces * group.size);
    for (std::size_t j = 0; j < group.members.size(); ++j)
    {
        group.begun[j] = 0;
        group.taking[j] = m_runs[group.members[j]] && limitsRunAwaitsReads(*m_runs[group.members[j]]);
        if (!group.taking[j])
            continue;
        Run& run = *m_runs[group.members[j]];
        try
        {
            const std::size_t blocks = static_cast<std::size_t>(stretch / group.blockSize);
            if (run.pass->beginBlocks(blocks, group.blockSize))
                group.begun[j] = blocks;
        }
        catch (...)
        {
            run.addFailure = std::current_exception();
        }
    }
}

void ChannelLimitsJob::summarisePiece(SharedGroup& group, std::size_t piece)
{
    if (group.pieces[piece].failure)
        return;
    const std::size_t perPiece = static_cast<std::size_t>(group.size / group.blockSize);
    const std::size_t first = piece * perPiece;
    for (std::size_t j = 0; j < group.members.size(); ++j)
    {
        if (!group.taking[j] || group.begun[j] <= first || m_runs[group.members[j]]->addFailure)
            continue;
        LimitsPass& pass = *m_runs[group.members[j]]->pass;
        const std::span<const double> column = group.pieceColumn(piece, j);
        const std::size_t blocks = std::min(column.size() / group.blockSize, group.begun[j] - first);
        pass.summariseBlocks(first, column.first(blocks * group.blockSize));
    }
}

void ChannelLimitsJob::keepOrReuseSlot(SharedGroup& group, std::size_t piece, std::size_t thread)
{
    SharedGroup::Piece& read = group.pieces[piece];
    if (read.failure)
    {
        read.values = nullptr;
        return;
    }
    const std::size_t perPiece = static_cast<std::size_t>(group.size / group.blockSize);
    const std::size_t first = piece * perPiece;
    const auto summarisedWhole = [&](std::size_t j)
    {
        const Run& run = *m_runs[group.members[j]];
        if (!group.taking[j] || run.addFailure)
            return true;
        const std::uint64_t count = read.counts[j];
        const std::size_t blocks = static_cast<std::size_t>(count / group.blockSize);
        return count % group.blockSize == 0 && group.begun[j] >= first + blocks &&
               (blocks == 0 || !run.pass->blocksNeedValues(first, blocks));
    };
    bool wanted = false;
    for (std::size_t j = 0; j < group.members.size() && !wanted; ++j)
        wanted = !summarisedWhole(j);
    if (wanted)
        ++group.threadReaders[thread].kept;
    else
        read.values = nullptr;
}

void ChannelLimitsJob::foldPieces(SharedGroup& group, std::size_t member)
{
    Run& run = *m_runs[group.members[member]];
    const std::size_t begun = group.begun[member];
    const std::size_t perPiece = static_cast<std::size_t>(group.size / group.blockSize);
    // The pieces up to the first that failed or came short, whose blocks were summarised.
    std::size_t pieces = 0;
    std::size_t summarised = 0;
    for (; pieces < group.roundPieces && !run.addFailure; ++pieces)
    {
        const SharedGroup::Piece& piece = group.pieces[pieces];
        if (piece.failure)
        {
            run.addFailure = piece.failure;
            break;
        }
        const std::uint64_t size = piece.counts[member];
        summarised = std::min(begun, pieces * perPiece + static_cast<std::size_t>(size / group.blockSize));
        if (size < std::min(group.size, run.total - piece.start))
        {
            run.ended = true;
            ++pieces;
            break;
        }
    }
    try
    {
        if (begun != 0)
            run.pass->endBlocks(run.addFailure ? 0 : summarised,
                                [&](std::size_t b) {
                                    return group.pieceColumn(b / perPiece, member)
                                        .subspan(b % perPiece * group.blockSize, group.blockSize);
                                });
        if (run.addFailure)
            return;
        // What the summaries left of the last piece, or all pieces of a pass taking blocks one by one.
        for (std::size_t p = begun != 0 && pieces != 0 ? pieces - 1 : 0; p < pieces; ++p)
        {
            const std::uint64_t count = group.pieces[p].counts[member];
            const std::uint64_t from =
                std::max<std::uint64_t>(p * group.size, summarised * group.blockSize) - p * group.size;
            if (from < count)
            {
                const std::span<const double> column = group.pieceColumn(p, member);
                for (std::uint64_t at = from; at < count; at += run.blockSize)
                    run.pass->add(column.subspan(at, std::min<std::uint64_t>(run.blockSize, count - at)));
            }
            run.addedUpTo = group.pieces[p].start + count;
        }
    }
    catch (...)
    {
        run.addFailure = std::current_exception();
    }
}

void ChannelLimitsJob::computeRuns(std::vector<std::unique_ptr<Run>>& runs, const LimitsJobControl& control)
{
    m_runs = runs;
    m_control = &control;
    shareColumns(runs);
    for (std::ptrdiff_t k = limitsRunBehind(runs); k >= 0; k = limitsRunBehind(runs))
    {
        if (m_readsAbandoned || shouldAbandon(control))
        {
            requeueLimitsRuns(runs);
            return;
        }
        if (separateShownRuns(runs))
        {
            k = limitsRunBehind(runs);
            if (k < 0)
                break;
        }
        yieldToShownPasses(control);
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

bool ChannelLimitsJob::separateShownRuns(std::vector<std::unique_ptr<Run>>& runs)
{
    if (!runs.front() || runs.front()->next >= runs.front()->total / 2)
        return false;
    const bool ownShown = runs.front()->channel->isShown();
    // Those no view draws leave a pass whose own channel is drawn; else the drawn ones leave,
    // going first in jobs of their own. Decided once: views mark channels drawn meanwhile, and a
    // run restarted must not leave too. The own channel never leaves its pass.
    std::vector<char> leaves(runs.size(), 0);
    for (std::size_t k = 1; k < runs.size(); ++k)
        leaves[k] = runs[k] && runs[k]->channel->isShown() != ownShown;
    if (std::find(leaves.begin(), leaves.end(), 1) == leaves.end())
        return false;
    // A view marks its traces one after another: the pass waits for a read without a new mark, so
    // that those marked together leave together rather than each in a pass over the file of its own.
    const std::uint64_t marks = channelsMarkedShown.load();
    if (marks != m_marksSeen)
    {
        m_marksSeen = marks;
        m_readsAtMarks = m_reads;
        return false;
    }
    if (m_reads == m_readsAtMarks)
        return false;
    std::vector<std::unique_ptr<Run>> kept;
    if (ownShown)
    {
        // The drawn channels start again without the others: as a pass of their own would.
        for (std::size_t k = 0; k < runs.size(); ++k)
        {
            std::unique_ptr<Run>& run = runs[k];
            const LogChannelInfoPtr info = run && !leaves[k] ? run->channel->getInfo() : nullptr;
            std::unique_ptr<Run> fresh =
                info ? startLimitsRun(run->channel, *info, run->blockSize, false) : nullptr;
            if (!fresh)
            {
                if (kept.empty())
                    return false;
                continue;
            }
            fresh->claimed = std::exchange(run->claimed, false);
            fresh->published = run->published;
            fresh->firstPublication = run->firstPublication;
            fresh->lastPublish = run->lastPublish;
            kept.push_back(std::move(fresh));
        }
    }
    {
        // Queued together, so that they go on in one pass.
        LimitsBatch batch;
        for (std::size_t k = 1; k < runs.size(); ++k)
            if (leaves[k])
            {
                runs[k]->channel->queueLimits();
                runs[k].reset();
            }
    }
    if (!ownShown)
        return true;
    runs = std::move(kept);
    m_runs = runs;
    shareColumns(runs);
    return true;
}

bool ChannelLimitsJob::step(Run& run, const LimitsJobControl& control)
{
    // The cache was loaded after the pass began: the rest of the channel is not read.
    if (run.channel->finishLimitsFromCache())
    {
        run.finished = true;
        return false;
    }
    const bool shared = run.group != Run::kNoGroup;
    std::uint64_t next = 0;
    bool more = false;
    if (shared)
    {
        // A shared run steps over all that its reads have added so far.
        while (run.next >= run.addedUpTo && limitsRunAwaitsReads(run) && !m_readsAbandoned)
            advanceSharedReads();
        // The pass ends before its next step.
        if (m_readsAbandoned)
            return true;
        if (run.addFailure)
            std::rethrow_exception(std::exchange(run.addFailure, nullptr));
        next = std::max(run.next, run.addedUpTo);
        more = next > run.next && next < run.total;
    }
    else
    {
        run.pass->add(run.reader.block().reals);
        next = run.reader.block().firstIndex + run.reader.block().count;
        more = run.reader.nextBlock();
        ++m_reads;
    }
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
    {
        // The own channel has a new job or wants none; another channel of the pass would have
        // neither once let go.
        if (run.channel != m_channel)
            run.channel->queueLimits();
        return;
    }
    // What the values follow changed under the pass: the job queued since works it out again.
    if (run.channel->limitsBasis() != run.basis)
        return;
    const LogChannelInfoPtr info = run.channel->getInfo();
    if (run.autoRange)
        publishLimitsOfRun(run, true);
    else if (info)
        publishLimitsFixedRange(*info, run, true);
    if (!run.channel->isStale())
    {
        publishEnvelopeOfRun(run);
        // Written once the pass is over: each write waits for the disk, and the pass's other
        // channels are waited for first.
        if (info)
            m_unsaved.push_back({run.channel, info->settingsDigest(), run.basis});
    }
}

void ChannelLimitsJob::saveFinished()
{
    const std::vector<Unsaved> unsaved = std::exchange(m_unsaved, {});
    const auto save = [&unsaved](std::size_t k)
    {
        const LogChannelPtr& channel = unsaved[k].channel;
        const LogChannelInfoPtr info = channel->getInfo();
        // Not once settings or limits changed after the pass.
        if (!info || !hasDataLimits(*info) || channel->isStale() || channel->isDetached() ||
            info->settingsDigest() != unsaved[k].digest || !channel->limitsCacheable(unsaved[k].basis))
            return;
        try
        {
            channel->saveLimitsCache();
        }
        catch (...)
        {
            // A cache that cannot be written is computed again next time.
        }
    };
    runOnHelpers(m_helpers.get(), unsaved.size(), save);
}

} // namespace ryn
