/*
 * Computes a maths channel's samples on demand and guards the program that does it. read takes a
 * stamp of the maths channels it depends on, enters the shared lock and sends the request to one
 * of four ways: a constant, a fixed-rate cache, a cache with times, or a program copy per thread
 * when nothing is cached. Shared program, readers and caches change only after an upgrade to
 * writing, with m_generation telling whether a compile came in between. commit installs a new
 * program and reset removes it. A failed read marks the evaluator dirty, and reads then answer 0
 * until the next successful commit.
 */
#include "maths_channelevaluator.h"

#include "maths_channellink.h"
#include "maths_linker.h"
#include "maths_mathchannel.h"

#include "log_channelinfo.h"

#include "ulvo_stringarg.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace ryn
{

namespace
{

constexpr std::uint8_t kMathSampleReal = 72;
constexpr std::uint8_t kMathSampleInt = 136;
constexpr std::uint8_t kMathSampleUInt = 8;

std::int64_t mathLanesPerRun(const MathProgram& program)
{
    // A named variable carries its value from one sample to the next.
    return program.variableNames().empty() ? kMathLanes : 1;
}

// Sets period even when it returns false, where the value may be 0 or less.
bool ownerRateIsFixed(const MathChannel& owner, std::int64_t& period)
{
    const LogChannelInfoPtr info = owner.getInfo();
    const LogRate rate = info ? info->getDataType() : LogRate();
    period = rate.periodNs();
    return rate.kind() == LogRate::Kind::Fixed && period > 0;
}

std::uint64_t ownerSampleCount(const MathChannel& owner)
{
    const LogChannelInfoPtr info = owner.getInfo();
    return info ? info->sampleCount() : 0;
}

} // namespace

// Each tag yields a sample, so a lane that holds no number still fills its place in the block.
// Stop reads as plus infinity.
TypedSample mathLaneSample(const MathValue& lane)
{
    switch (lane.tag)
    {
    case MathOp::Real:
        return TypedSample(kMathSampleReal, lane.payload);
    case MathOp::Int:
        return TypedSample(kMathSampleInt, lane.payload);
    case MathOp::UInt:
        return TypedSample(kMathSampleUInt, lane.payload);
    case MathOp::Stop:
        return TypedSample(kMathSampleReal,
                           std::bit_cast<std::uint64_t>(std::numeric_limits<double>::infinity()));
    default:
        return TypedSample(kMathSampleReal, 0x7FF8000000000000ull);
    }
}

namespace
{

// Lanes into samples; a result of reals alone, the common case, skips the switch per lane.
void writeMathLanes(const MathRegister& result, std::uint64_t count, TypedSample* out)
{
    const MathLanes& lanes = result.lanes;
    if (!lanes.allTagged(static_cast<std::int64_t>(count), MathOp::Real))
    {
        for (std::uint64_t k = 0; k < count; ++k)
            out[k] = mathLaneSample(lanes[k]);
        return;
    }
    for (std::uint64_t k = 0; k < count; ++k)
    {
        out[k].type = kMathSampleReal;
        // The payload already holds the double's bits, so they are copied without conversion.
        std::memcpy(out[k].bytes, &lanes.payloads[k], sizeof lanes.payloads[k]);
    }
}

} // namespace

// Gives the default shape to a program without a usable time base, such as one that yields a
// constant. A negative sample count becomes 0 before the unsigned cast.
MathResultShape mathResultShape(const MathProgram& program)
{
    MathResultShape shape;
    const MathChannelLink* link = mathChannelLink(program);
    if (!link || !link->hasTimeBase() || !link->timeBaseChannel())
        return shape;
    shape.rate = link->timeBaseChannel()->getDataType();
    shape.sampleCount = static_cast<std::uint64_t>(std::max<std::int64_t>(0, program.timeBaseSampleCount()));
    return shape;
}

MathChannelEvaluator::MathChannelEvaluator(MathChannel& owner)
    : m_owner(owner), m_lock(owner), m_program(std::make_unique<MathProgram>()),
      m_machine(std::make_unique<MathVM>())
{
    const LogChannelInfoPtr info = owner.getInfo();
    m_cacheFlag = info && info->flags.calculatedDistance;
}

MathChannelEvaluator::~MathChannelEvaluator()
{
    // Thread copies are registered under this address, so they have to go before it can be used
    // again.
    MathChannelTlsRegistry::instance().dropEvaluator(this);
}

bool MathChannelEvaluator::stopped() const
{
    return isDirty() || m_owner.isDetached();
}

// Two independent reasons to cache: the owner's calculatedDistance flag, or the flag set in
// linking.
bool MathChannelEvaluator::cached() const
{
    const MathChannelLink* link = mathChannelLink(*m_program);
    return m_cacheFlag || (link && link->flags().cacheResults);
}

// A program without a time base also gives false here, which is why readLocked handles constants
// first.
bool MathChannelEvaluator::timeBaseUsable() const
{
    const MathChannelLink* link = mathChannelLink(*m_program);
    if (!link || !link->hasTimeBase())
        return false;
    const LogChannelPtr& channel = link->timeBaseChannel();
    return channel && !channel->isDetached();
}

void MathChannelEvaluator::resetReaders()
{
    if (MathChannelLink* link = mathChannelLink(*m_program))
        link->resetReaders();
}

// Notes the data version of each maths channel the owner depends on. Holding the channels as well
// keeps them alive for settled; other channels are not tracked.
MathSourceStamp::MathSourceStamp(MathChannel& owner)
{
    // Every read takes a stamp: the thread's list is reused, and left holding nothing.
    thread_local std::vector<LogChannelPtr> dependencies;
    dependencies.clear();
    owner.collectDependencies(dependencies);
    for (LogChannelPtr& dependency : dependencies)
        if (const auto* maths = dynamic_cast<const MathChannel*>(dependency.get()))
        {
            // Both lists grow together, so the same position in each belongs to the same channel.
            m_versions.push_back(maths->dataVersion());
            m_sources.push_back(std::move(dependency));
        }
    dependencies.clear();
}

// False as soon as one source is dirty or has moved to another version. Whatever was computed
// since the stamp may then mix old and new samples.
bool MathSourceStamp::settled() const
{
    for (std::size_t i = 0; i < m_sources.size(); ++i)
    {
        // The constructor kept only channels that passed the dynamic_cast, so this static_cast
        // holds.
        auto& source = static_cast<MathChannel&>(*m_sources[i]);
        if (source.evaluator().isDirty() || source.dataVersion() != m_versions[i])
            return false;
    }
    return true;
}

// Returns how many samples were written, with 0 for nothing available, a stopped evaluator,
// changed sources or a failure. No exception from the evaluation leaves it; the message goes to
// the owner instead.
std::uint64_t MathChannelEvaluator::read(SampleBlock& block, std::uint64_t* nextIndex)
{
    const std::uint64_t start = block.firstIndex;
    // Set first, so that each path that returns 0 reports no progress.
    if (nextIndex)
        *nextIndex = start;
    const MathSourceStamp stamp(m_owner);
    MathEvaluatorScope scope(m_lock);
    if (stopped() || !stamp.settled())
        return 0;
    const std::uint64_t capacity = std::min<std::uint64_t>(block.count, block.values.size());
    try
    {
        const std::uint64_t written = readLocked(scope, block, capacity, stamp);
        // Tested again after the work, since a source may have changed meanwhile; the samples in
        // the block then do not count.
        if (written == 0 || stopped() || !stamp.settled())
            return 0;
        if (nextIndex)
            *nextIndex = start + written;
        return written;
    }
    catch (const ulvo::Exception& failure)
    {
        recordFailure(scope, failure.message(), failure.detail());
    }
    catch (const std::exception& failure)
    {
        recordFailure(scope, ulvo::fromUtf8(failure.what()), ulvo::String());
    }
    catch (...)
    {
        recordFailure(scope, ulvo::translate("Unknown error"), ulvo::String());
    }
    return 0;
}

// Chooses the way to read. The caller holds the lock through scope, which the cached ways may
// upgrade.
std::uint64_t MathChannelEvaluator::readLocked(MathEvaluatorScope& scope, SampleBlock& block,
                                               std::uint64_t capacity, const MathSourceStamp& stamp)
{
    const MathChannelLink* link = mathChannelLink(*m_program);
    if (!link || !link->hasTimeBase())
        return capacity == 0 ? 0 : readConstant(scope, block, stamp);
    if (!timeBaseUsable())
        return 0;
    const std::uint64_t total = ownerSampleCount(m_owner);
    const std::uint64_t start = block.firstIndex;
    // With 1000 samples, a start of 990 and room for 64, count is 10. The comparison with total
    // comes first because the unsigned subtraction would wrap for a start past the end.
    const std::uint64_t count = start < total ? std::min(total - start, capacity) : 0;
    if (count == 0)
        return 0;
    if (!cached())
        return readPerThread(block, count, stamp);
    std::int64_t period = 0;
    return ownerRateIsFixed(m_owner, period) ? readFixedCached(scope, block, count, stamp)
                                             : readVariableCached(scope, block, count, stamp);
}

// Gets write access. If upgrade returns true, the generation is compared with the one the caller
// noted, because another program may have been installed; false tells the caller to give up.
bool MathChannelEvaluator::upgradeFor(MathEvaluatorScope& scope, std::int32_t generation)
{
    if (scope.upgrade() && m_generation != generation)
        return false;
    return !stopped();
}

// Brings caches and readers in line with the stamped source versions. When the versions match,
// shared access is enough; otherwise everything cached came from other data and is dropped under
// write access.
bool MathChannelEvaluator::followSources(MathEvaluatorScope& scope, const MathSourceStamp& stamp,
                                         std::int32_t generation)
{
    if (m_sourceVersions == stamp.versions())
        return true;
    if (!upgradeFor(scope, generation))
        return false;
    m_fixedCache.dropRanges();
    m_variableCache.dropRanges();
    resetReaders();
    m_sourceVersions = stamp.versions();
    return true;
}

// Serves samples from the cache and computes the gaps. If 100 samples are asked for and 60 are
// cached from the start, the first round copies 60 and later rounds compute from the 61st on,
// under write access.
std::uint64_t MathChannelEvaluator::readFixedCached(MathEvaluatorScope& scope, SampleBlock& block,
                                                    std::uint64_t count, const MathSourceStamp& stamp)
{
    const std::int32_t generation = m_generation;
    if (!followSources(scope, stamp, generation))
        return 0;
    std::int64_t period = 0;
    ownerRateIsFixed(m_owner, period);
    const std::uint64_t start = block.firstIndex;
    const bool withTimes = !block.times.empty();
    std::uint64_t written = 0;
    bool computed = false;
    MathRegister result;
    while (written < count)
    {
        const std::uint64_t index = start + written;
        std::uint64_t n = m_fixedCache.read(index, block.values.data() + written, count - written);
        if (n == 0)
        {
            if (!upgradeFor(scope, generation))
                return 0;
            if (!m_program->seekTimeBase(static_cast<std::int64_t>(index)))
                break;
            // The count for the interpreter, used if the block program does not run: up to
            // kMathLanes samples, or one at a time with named variables.
            n = static_cast<std::uint64_t>(std::min<std::int64_t>(static_cast<std::int64_t>(count - written),
                                                                  mathLanesPerRun(*m_program)));
            // A block may not run past the request, the block size or the end of the time base;
            // the smallest of the three holds.
            const std::int64_t whole = std::min<std::int64_t>(
                {static_cast<std::int64_t>(count - written), MathBlockProgram::kBlockSamples,
                 m_program->timeBaseSampleCount() - static_cast<std::int64_t>(index)});
            // The block program writes straight into the caller's values. When there is none, or
            // it declines, the machine computes a shorter run.
            if (m_blocks && whole > 0 &&
                m_blocks->run(static_cast<std::int64_t>(index), whole, block.values.data() + written))
                n = static_cast<std::uint64_t>(whole);
            else
            {
                m_machine->execute(result, *m_program, static_cast<std::int64_t>(n));
                writeMathLanes(result, n, block.values.data() + written);
            }
            computed = true;
        }
        if (withTimes)
            for (std::uint64_t k = 0; k < n && written + k < block.times.size(); ++k)
                block.times[written + k] = static_cast<std::int64_t>(index + k) * period;
        written += n;
    }
    // Only what one version of the sources computed is kept.
    if (computed && written > 0 && stamp.settled())
        m_fixedCache.write(start, block.values.data(), written);
    // Once the cache covers the whole channel, later reads need no readers, so they are reset.
    if (scope.writing() && m_fixedCache.available(0) >= ownerSampleCount(m_owner))
        resetReaders();
    return written;
}

// Differs from the fixed-rate way in keeping the time with each sample, as an index alone does not
// give it. Samples pass through the thread's own entries buffer before they reach the block.
std::uint64_t MathChannelEvaluator::readVariableCached(MathEvaluatorScope& scope, SampleBlock& block,
                                                       std::uint64_t count, const MathSourceStamp& stamp)
{
    const std::int32_t generation = m_generation;
    if (!followSources(scope, stamp, generation))
        return 0;
    const std::uint64_t start = block.firstIndex;
    const bool withTimes = !block.times.empty();
    const ulvo::RCPtr<MathChannelTlsData> data = MathChannelTlsRegistry::instance().get(this);
    std::vector<TimedSample>& entries = data->entries;
    // Grows to at least double the capacity: from 256 entries, a request for 300 makes 512.
    if (entries.size() < count)
        entries.resize(std::max<std::size_t>(count, entries.capacity() * 2));
    std::uint64_t written = 0;
    MathRegister result;
    while (written < count)
    {
        const std::uint64_t index = start + written;
        // Each round fills entries from position 0 again, while written tracks the place in the
        // block.
        std::uint64_t n = m_variableCache.read(index, entries.data(), count - written);
        if (n == 0)
        {
            if (!upgradeFor(scope, generation))
                return 0;
            if (!m_program->seekTimeBase(static_cast<std::int64_t>(index)))
                break;
            n = static_cast<std::uint64_t>(std::min<std::int64_t>(static_cast<std::int64_t>(count - written),
                                                                  mathLanesPerRun(*m_program)));
            m_machine->execute(result, *m_program, static_cast<std::int64_t>(n));
            for (std::uint64_t k = 0; k < n; ++k)
            {
                entries[k].sample = mathLaneSample(result.lanes[k]);
                entries[k].time = m_program->timeAtIndex(static_cast<std::int64_t>(index + k));
            }
            // Each run is stored at once, so the sources are tested before each write and not only
            // at the end.
            if (!stamp.settled())
                return 0;
            m_variableCache.write(index, entries.data(), n);
        }
        for (std::uint64_t k = 0; k < n; ++k)
        {
            block.values[written + k] = entries[k].sample;
            if (withTimes && written + k < block.times.size())
                block.times[written + k] = entries[k].time;
        }
        written += n;
    }
    if (scope.writing() && m_variableCache.available(0) >= ownerSampleCount(m_owner))
        resetReaders();
    return written;
}

// Gives the calling thread's copy of the program, cloned when there is none or when the generation
// has moved. The caller must hold m_lock, since m_program and m_generation are read here.
MathProgram& MathChannelEvaluator::threadProgram(MathChannelTlsData& data)
{
    if (data.program && data.generation != m_generation)
        data.reset();
    if (!data.program)
    {
        data.program = m_program->clone();
        // Planned from the clone, so that running the blocks does not touch the shared program.
        data.blocks = MathBlockProgram::plan(*data.program);
        data.generation = m_generation;
    }
    return *data.program;
}

// Computes without the shared caches or write access, so several threads can read the channel at
// once, each with its own program, machine and block plan.
std::uint64_t MathChannelEvaluator::readPerThread(SampleBlock& block, std::uint64_t count,
                                                  const MathSourceStamp& stamp)
{
    const ulvo::RCPtr<MathChannelTlsData> data = MathChannelTlsRegistry::instance().get(this);
    // The copy's readers may hold samples of older source versions, so it is discarded with them.
    if (data->program && data->sourceVersions != stamp.versions())
        data->reset();
    MathProgram& program = threadProgram(*data);
    data->sourceVersions = stamp.versions();
    const std::int64_t lanesPerRun = mathLanesPerRun(program);
    const std::uint64_t start = block.firstIndex;
    const bool withTimes = !block.times.empty();
    std::uint64_t written = 0;
    MathRegister result;
    while (written < count)
    {
        // Asked in each round, so a long read ends soon after the owner is detached or the
        // evaluator turns dirty.
        if (stopped())
            return 0;
        const std::uint64_t index = start + written;
        if (!program.seekTimeBase(static_cast<std::int64_t>(index)))
            break;
        std::int64_t n = std::min<std::int64_t>(static_cast<std::int64_t>(count - written), lanesPerRun);
        const std::int64_t whole = std::min<std::int64_t>(
            {static_cast<std::int64_t>(count - written), MathBlockProgram::kBlockSamples,
             program.timeBaseSampleCount() - static_cast<std::int64_t>(index)});
        if (data->blocks && whole > 0 &&
            data->blocks->run(static_cast<std::int64_t>(index), whole, block.values.data() + written))
            n = whole;
        else
        {
            data->machine->execute(result, program, n);
            writeMathLanes(result, static_cast<std::uint64_t>(n), block.values.data() + written);
        }
        // Times come from the thread's program, which holds for variable rates too.
        if (withTimes)
            for (std::int64_t k = 0; k < n && written + k < block.times.size(); ++k)
                block.times[written + k] = program.timeAtIndex(static_cast<std::int64_t>(index) + k);
        written += static_cast<std::uint64_t>(n);
    }
    return written;
}

// Computes the single value once and keeps it in the first place of the fixed cache. readLocked
// has already turned away an empty block, so values[0] exists.
std::uint64_t MathChannelEvaluator::readConstant(MathEvaluatorScope& scope, SampleBlock& block,
                                                 const MathSourceStamp& stamp)
{
    const std::int32_t generation = m_generation;
    // A constant has just the sample at index 0.
    if (block.firstIndex != 0)
        return 0;
    if (m_fixedCache.isFileBacked())
        throw ulvo::Exception(
            ulvo::translate("Internal error: Streamed buffers should not be used for constant channels"));
    if (!followSources(scope, stamp, generation))
        return 0;
    if (!block.times.empty())
        block.times[0] = 0;
    if (m_fixedCache.readOne(0, block.values[0]))
        return 1;
    if (!upgradeFor(scope, generation))
        return 0;
    MathRegister result;
    m_machine->execute(result, *m_program, 1);
    block.values[0] = mathLaneSample(result.lanes[0]);
    // A value computed while a source changed is neither stored nor reported; a later read
    // computes it again.
    if (!stamp.settled())
        return 0;
    m_fixedCache.write(0, block.values[0]);
    resetReaders();
    return 1;
}

// Leaves the message with the owner, then empties readers and caches. Being dirty keeps later
// reads from running the failing program over and over.
void MathChannelEvaluator::recordFailure(MathEvaluatorScope& scope, const ulvo::String& message,
                                         const ulvo::String& detail)
{
    m_owner.setEvaluationError(message, detail);
    scope.upgrade();
    resetReaders();
    m_fixedCache.clear();
    m_variableCache.clear();
    setDirty();
}

// Gives 0 for a constant as well as for a dirty evaluator.
std::int64_t MathChannelEvaluator::endTime()
{
    MathEvaluatorReadLock guard(m_lock);
    if (isDirty() || !timeBaseUsable())
        return 0;
    return mathChannelLink(*m_program)->timeBaseChannel()->getEndTime();
}

std::int64_t MathChannelEvaluator::sampleTime(std::uint64_t index)
{
    MathEvaluatorReadLock guard(m_lock);
    if (isDirty() || !timeBaseUsable())
        return 0;
    // The shared program's readers move when asked; each thread asks its own copy.
    const ulvo::RCPtr<MathChannelTlsData> data = MathChannelTlsRegistry::instance().get(this);
    return threadProgram(*data).timeAtIndex(static_cast<std::int64_t>(index));
}

// With 1000 samples, a found position of 1000 is stored in index but gives false, as it lies past
// the end. A negative position leaves index untouched.
bool MathChannelEvaluator::findIndex(std::int64_t time, std::uint64_t* index)
{
    MathEvaluatorReadLock guard(m_lock);
    if (isDirty() || !timeBaseUsable())
        return false;
    const ulvo::RCPtr<MathChannelTlsData> data = MathChannelTlsRegistry::instance().get(this);
    MathProgram& program = threadProgram(*data);
    const std::int64_t found = program.indexAtTime(time);
    if (found < 0)
        return false;
    if (index)
        *index = static_cast<std::uint64_t>(found);
    return found < program.timeBaseSampleCount();
}

// Installs a compile result if the owner accepts it, and returns whether it did. A failed compile
// that is accepted installs an empty program in place of the old one.
bool MathChannelEvaluator::commit(std::unique_ptr<MathProgram> program, std::int32_t generation,
                                  const MathCompileStatus& status)
{
    // Declared before the guard, so it is destroyed after it: the old program is torn down with
    // the lock already released.
    std::unique_ptr<MathProgram> previous;
    MathEvaluatorWriteLock guard(m_lock);
    const bool ok = status.ok && program;
    if (ok)
        prepareCaches(*program);
    const bool applied = m_owner.applyCompileResult(ok ? program.get() : nullptr, generation, status);
    // Has to come before the program is moved from below. It runs for a refused result too.
    takeNamesLocked(program.get());
    // A compile that lost to another changes nothing a reader holds: moving the generation would
    // make a reader waiting to compute answer nothing, and its callers take that for no data.
    if (!applied)
        return false;
    // Makes waiting readers give up in upgradeFor and threads replace their copies in
    // threadProgram.
    ++m_generation;
    const LogChannelInfoPtr info = m_owner.getInfo();
    m_cacheFlag = info && info->flags.calculatedDistance;
    m_fixedCache.dropRanges();
    m_variableCache.dropRanges();
    m_sourceVersions.clear();
    previous = std::move(m_program);
    m_program = ok ? std::move(program) : std::make_unique<MathProgram>();
    // Planned from m_program once it is in place, because the plan belongs to that program.
    m_blocks = MathBlockProgram::plan(*m_program);
    m_machine = std::make_unique<MathVM>();
    // A failed compile leaves nothing to run: reads answer nothing until the next compile.
    m_dirty.store(ok ? 0 : 1, std::memory_order_release);
    return true;
}

// Sizes the cache that the new program will use. It tests the program passed in and not cached(),
// because m_program is still the old one at this point. A constant needs one place, a fixed rate
// of 1000 samples needs 1000.
void MathChannelEvaluator::prepareCaches(const MathProgram& program)
{
    const LogChannelInfoPtr info = m_owner.getInfo();
    const MathChannelLink* link = mathChannelLink(program);
    const bool wanted = (info && info->flags.calculatedDistance) || (link && link->flags().cacheResults);
    if (!wanted)
        return;
    const MathResultShape shape = mathResultShape(program);
    if (shape.rate.kind() == LogRate::Kind::Fixed && shape.rate.periodNs() > 0)
        m_fixedCache.resize(shape.sampleCount);
    else if (shape.rate.kind() == LogRate::Kind::Constant)
        m_fixedCache.resize(1);
    else
        m_variableCache.resize(shape.sampleCount);
}

// The caller holds the write lock. A linked program gives the names its link collected, an
// unlinked one all the names in its script, and null clears the set.
void MathChannelEvaluator::takeNamesLocked(const MathProgram* program)
{
    MathChannelLink* link = program ? mathChannelLink(*program) : nullptr;
    if (link)
        m_channelNames = link->channelNames();
    else if (program)
        m_channelNames = std::set<ulvo::String>(program->names().begin(), program->names().end());
    else
        m_channelNames.clear();
}

void MathChannelEvaluator::takeNames(const MathProgram* program)
{
    MathEvaluatorWriteLock guard(m_lock);
    takeNamesLocked(program);
}

// Removes the program altogether and leaves the evaluator dirty, so reads answer 0 until a commit
// succeeds.
void MathChannelEvaluator::reset()
{
    // Outlives the guard, as in commit, so the old program is destroyed outside the lock.
    std::unique_ptr<MathProgram> previous;
    MathEvaluatorWriteLock guard(m_lock);
    ++m_generation;
    previous = std::move(m_program);
    m_program = std::make_unique<MathProgram>();
    m_blocks.reset();
    m_machine = std::make_unique<MathVM>();
    m_fixedCache.clear();
    m_variableCache.clear();
    MathChannelTlsRegistry::instance().dropEvaluator(this);
    setDirty();
}

// Frees what can be computed again but keeps the program and its generation, so the next read
// simply starts afresh.
void MathChannelEvaluator::dropCaches()
{
    MathEvaluatorWriteLock guard(m_lock);
    resetReaders();
    m_machine = std::make_unique<MathVM>();
    m_fixedCache.clear();
    m_variableCache.clear();
    MathChannelTlsRegistry::instance().dropEvaluator(this);
}

bool MathChannelEvaluator::readsChannelName(const ulvo::String& name)
{
    MathEvaluatorReadLock guard(m_lock);
    return m_channelNames.count(name) != 0;
}

// Matches the bound channel itself or its name. The name also finds channels when the program is
// not linked, for instance after a failed compile. The channel must not be null.
bool MathChannelEvaluator::readsChannel(const LogChannel* channel)
{
    MathEvaluatorReadLock guard(m_lock);
    const MathChannelLink* link = mathChannelLink(*m_program);
    return (link && link->readsChannel(channel)) || m_channelNames.count(channel->getName()) != 0;
}

// Lookup tables are found as functions that the program calls by name.
bool MathChannelEvaluator::readsLookupTable(const ulvo::String& name)
{
    MathEvaluatorReadLock guard(m_lock);
    return m_program->callsFunction(name);
}

bool MathChannelEvaluator::usesLaps()
{
    MathEvaluatorReadLock guard(m_lock);
    const MathChannelLink* link = mathChannelLink(*m_program);
    return link && link->flags().usesLaps;
}

bool MathChannelEvaluator::cacheIsFileBacked()
{
    MathEvaluatorReadLock guard(m_lock);
    return m_fixedCache.isFileBacked() || m_variableCache.isFileBacked();
}

} // namespace ryn
