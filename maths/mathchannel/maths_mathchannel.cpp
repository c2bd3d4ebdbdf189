/*
 * Compiles a maths channel's script on demand and answers sample, time and status queries from the
 * result. A change that calls for a compile raises m_requestedGeneration through invalidate, and
 * the channel is stale while m_compiledGeneration differs from it. compile repeats compileOnce,
 * which takes its inputs under the channel lock, parses and links with that lock released, and
 * hands the program to the evaluator; applyCompileResult decides whether the result still counts.
 * Hosts and listeners are told of changes only after the methods here have let their lock go.
 */
#include "maths_mathchannel.h"

#include "maths_channellink.h"
#include "maths_linker.h"
#include "maths_mathparser.h"

#include "log_channelinfo.h"
#include "log_datasource.h"
#include "log_mathchannelmaker.h"

#include "ulvo_stringarg.h"

#include <cmath>

namespace ryn
{

namespace
{

// The outermost compile on a thread runs at depth 1, which is how compileOnce knows that a
// too-deep failure can go no further up.
thread_local int t_mathCompileDepth = 0;

// Compiles on one thread nest as scripts read maths channels that read maths channels.
class MathCompileDepth
{
public:
    MathCompileDepth() { ++t_mathCompileDepth; }
    ~MathCompileDepth() { --t_mathCompileDepth; }
    MathCompileDepth(const MathCompileDepth&) = delete;
    MathCompileDepth& operator=(const MathCompileDepth&) = delete;
};

// Raised where compiles nest too deeply and passed up to the outermost compile, which alone
// fails: the channels in between keep waiting for a compile of their own.
class MathCompileTooDeep : public MathVMException
{
public:
    using MathVMException::MathVMException;
};

LogChannelInfoPtr mathChannelDefinition(const LogChannelInfoPtr& definition)
{
    LogChannelInfoPtr copy = definition ? LogChannelInfo::clone(*definition) : LogChannelInfo::create();
    applyMathsDefaults(*copy);
    if (copy->flags.adjustment)
        copy->script = copy->buildAdjustmentScript();
    return copy;
}

MathStatus toMathStatus(const MathCompileStatus& status)
{
    return MathStatus{status.ok, status.position, status.length, status.message};
}

bool sameCompileStatus(const MathCompileStatus& a, const MathCompileStatus& b)
{
    return a.ok == b.ok && a.position == b.position && a.length == b.length && a.message == b.message;
}

bool sameLayerRecord(const MathLayerRecord& a, const MathLayerRecord& b)
{
    // A NaN offset never equals itself, so a record carrying one always counts as changed.
    return a.source == b.source && a.timeOrigin == b.timeOrigin && a.timeOffset == b.timeOffset &&
           a.distanceOffset == b.distanceOffset;
}

// Covers the same nine settings as takeAdjustment, and the two must grow together. A setting
// compared here but not copied there would differ on each update and make the channel stale every
// time; one copied but not compared would go unnoticed when it alone changes.
bool sameAdjustment(const LogChannelInfo& a, const LogChannelInfo& b)
{
    return a.adjustmentBase == b.adjustmentBase && a.filterKind == b.filterKind &&
           a.declickKind == b.declickKind && a.offset == b.offset && a.filterHz1 == b.filterHz1 &&
           a.filterHz2 == b.filterHz2 && a.filterTaps == b.filterTaps &&
           a.declickThreshold == b.declickThreshold && a.declickMaxWidth == b.declickMaxWidth;
}

void takeAdjustment(LogChannelInfo& to, const LogChannelInfo& from)
{
    to.adjustmentBase = from.adjustmentBase;
    to.filterKind = from.filterKind;
    to.declickKind = from.declickKind;
    to.offset = from.offset;
    to.filterHz1 = from.filterHz1;
    to.filterHz2 = from.filterHz2;
    to.filterTaps = from.filterTaps;
    to.declickThreshold = from.declickThreshold;
    to.declickMaxWidth = from.declickMaxWidth;
}

LogChannelPtr makeMathChannelOfSource(const LogChannelInfoPtr& definition, LogDataSource* source)
{
    return LogChannelPtr(new MathChannel(definition, source));
}

} // namespace

void applyMathsDefaults(LogChannelInfo& definition)
{
    definition.flags.maths = 1;
    definition.setRawType(static_cast<std::int32_t>(ulvocom::Var::kDouble));
    if (!definition.sensor())
        definition.setSensor(ulvo::RCPtr<LogSensorInfo>(new LogSensorInfo()));
    // With no fixed rate yet, time queries go to the evaluator until a successful compile puts in
    // the rate of its result.
    definition.logRate = LogRate(LogRate::Kind::Undefined, ulvo::Rational(1, 1));
}

void installMathChannels()
{
    installMathChannelMaker(&makeMathChannelOfSource);
}

// Carries what must outlast a retry, while a CompileAttempt is made anew for each try. first stays
// true when there was nothing to compile; remembered is the status from before the first try.
struct MathChannel::CompileRound
{
    bool first = true;
    MathCompileStatus remembered;
    MathCompileStatus status;
    bool applied = false;
};

// The status starts as ok, yet the channel is stale from the beginning, since generation 1 is
// requested and 0 compiled.
MathChannel::MathChannel(const LogChannelInfoPtr& definition, LogDataSource* source)
    : LogChannel(mathChannelDefinition(definition), source), m_status{true, 0, 1, ulvo::String()}
{
    // Made in the body because m_evaluator is the first member declared: in the initialiser list
    // it would be handed a channel whose other members do not exist yet.
    m_evaluator = std::make_unique<MathChannelEvaluator>(*this);
}

MathChannel::~MathChannel() = default;

bool MathChannel::isFixedRate(std::int64_t& period) const
{
    const LogChannelInfoPtr info = getInfo();
    const LogRate rate = info ? info->getDataType() : LogRate();
    period = rate.periodNs();
    return rate.kind() == LogRate::Kind::Fixed && period > 0;
}

std::uint64_t MathChannel::readSamples(SampleBlock& block, std::uint64_t* nextIndex)
{
    return m_evaluator->read(block, nextIndex);
}

bool MathChannel::findSampleIndex(std::int64_t time, std::uint64_t* index)
{
    std::int64_t period = 0;
    if (!isFixedRate(period))
        return m_evaluator->findIndex(time, index);
    // Division rounds towards zero, so a time just before the start would otherwise land on sample
    // 0.
    if (time < 0)
        return false;
    // With a period of 10,000,000 ns, time 25,000,000 gives index 2, the last sample at or before
    // it. An index past the end is still written, with false as the answer.
    const auto found = static_cast<std::uint64_t>(time / period);
    if (index)
        *index = found;
    return found < sampleCount();
}

std::int64_t MathChannel::getSampleTime(std::uint64_t index)
{
    std::int64_t period = 0;
    if (!isFixedRate(period))
        return m_evaluator->sampleTime(index);
    return static_cast<std::int64_t>(index) * period;
}

std::int64_t MathChannel::getEndTime()
{
    std::int64_t period = 0;
    if (!isFixedRate(period))
        return m_evaluator->endTime();
    return static_cast<std::int64_t>(sampleCount()) * period;
}

bool MathChannel::isStale()
{
    ChannelLock guard(*this);
    return needsCompileLocked();
}

bool MathChannel::hasData()
{
    ChannelLock guard(*this);
    // A stale channel answers false even if its last compile gave samples, since that count
    // belongs to an earlier generation.
    return !needsCompileLocked() && sampleCount() != 0;
}

bool MathChannel::getStoredRange(std::uint64_t*, std::uint64_t*)
{
    return false;
}

void MathChannel::getStatus(ulvo::String& text, ulvo::String& detail, MathStatus& status)
{
    ChannelLock guard(*this);
    text = m_errorText;
    detail = m_errorDetail;
    status = toMathStatus(m_status);
}

std::uint32_t MathChannel::compiledRevision()
{
    ChannelLock guard(*this);
    return static_cast<std::uint32_t>(m_compiledGeneration);
}

void MathChannel::collectDependencies(std::vector<LogChannelPtr>& channels)
{
    const std::size_t first = channels.size();
    {
        ChannelLock guard(*this);
        channels.insert(channels.end(), m_dependencies.begin(), m_dependencies.end());
    }
    // Theirs with this channel's lock let go; the list holds each one while it grows.
    const std::size_t last = channels.size();
    // last is fixed before the walk, because each call appends further channels that this loop
    // must not visit. Duplicates stay: a channel reached by two paths is listed twice.
    for (std::size_t i = first; i < last; ++i)
    {
        // The plain pointer is taken first, since the call may grow the vector and move its
        // elements.
        LogChannel* dependency = channels[i].get();
        dependency->collectDependencies(channels);
    }
}

MathStatus MathChannel::compile()
{
    CompileRound round;
    {
        // The depth count ends with this block, so a compile that a listener starts from the
        // notifications below does not count as nested in this one.
        const MathCompileDepth depth;
        while (!compileOnce(round))
        {
        }
    }
    // Success is announced by the compile whose result was applied. Otherwise listeners hear only
    // of a status that differs from the remembered one, so compiling again to the same error stays
    // silent.
    if (round.status.ok && round.applied)
    {
        queueLimits();
        notifyUpdated();
    }
    else if (!round.first && !sameCompileStatus(round.status, round.remembered))
        notifyUpdated();
    return toMathStatus(round.status);
}

// Returns false only when the result was refused. If the script changes during the parse, a
// snapshot of 4 meets a requested generation of 5, the commit is refused and the next try compiles
// 5. Failures return true and are not retried here.
bool MathChannel::compileOnce(CompileRound& round)
{
    CompileAttempt attempt{std::this_thread::get_id()};
    try
    {
        if (!beginCompile(round, attempt))
            return true;
        cancelLimits();
        attempt.program = std::make_unique<MathProgram>(attempt.context);
        MathCompileStatus status =
            parseMathText(attempt.script, *attempt.program, nullptr, attempt.context.get());
        attempt.parseLength = status.length;
        bool ready = true;
        if (status.ok)
        {
            // A script that uses no layers reads its own source at mode 0, whatever layers are
            // stored. Only the attempt's copy is replaced; m_layers stays as set.
            if (const LogDataSourcePtr source = getSource(); source && !attempt.program->usesLayers())
            {
                attempt.layers.assign(1, makeLayerRecord(source));
                attempt.mode = 0;
            }
            // False when a channel the script reads did not compile: the loader comes back.
            ready = linkMathProgram(*attempt.program, attempt.layers, this, attempt.mode) &&
                    mathChannelLink(*attempt.program)->sourcesReady();
            // A program that parsed but has no link is a failed compile, and its message is
            // borrowed from a channel it reads.
            if (!mathChannelLink(*attempt.program))
            {
                status.ok = false;
                status.message = failedSourceMessage(*attempt.program);
            }
        }
        round.status = status;
        round.applied = m_evaluator->commit(std::move(attempt.program), attempt.snapshot, status);
        // A read that spans the change of program sees its sources' version move.
        if (round.applied)
            m_dataVersion.fetch_add(1, std::memory_order_acq_rel);
        endCompile(attempt);
        if (!ready)
            requestService();
        return round.applied;
    }
    catch (const MathCompileTooDeep& failure)
    {
        // This handler must stand ahead of the general ones, or the innermost channel would settle
        // for a failure of its own. The thread's record is erased before the failure is passed up,
        // so that a later compile here is not taken for recursion.
        endCompile(attempt);
        if (t_mathCompileDepth > 1)
            throw;
        failCompile(round, attempt, failure.message());
    }
    catch (const ulvo::Exception& failure)
    {
        failCompile(round, attempt, failure.message());
    }
    catch (const std::exception& failure)
    {
        failCompile(round, attempt, ulvo::fromUtf8(failure.what()));
    }
    catch (...)
    {
        failCompile(round, attempt, ulvo::translate("Unknown error"));
    }
    return true;
}

ulvo::String MathChannel::failedSourceMessage(const MathProgram& program) const
{
    const LogDataSourcePtr source = getSource();
    if (!source)
        return ulvo::String();
    for (const ulvo::String& name : program.names())
    {
        const LogChannelPtr channel = source->findChannel(name);
        if (!channel || channel.get() == this)
            continue;
        ulvo::String text;
        ulvo::String detail;
        MathStatus status;
        channel->getStatus(text, detail, status);
        if (!status.ok)
            return status.message;
    }
    return ulvo::String();
}

bool MathChannel::beginCompile(CompileRound& round, CompileAttempt& attempt)
{
    ChannelLock guard(*this);
    if (!needsCompileLocked())
    {
        // Another thread, or a nested compile of this same channel, may have settled the
        // generation since the last try; its status is then the answer of this compile too.
        round.status = m_status;
        return false;
    }
    if (round.first)
    {
        round.remembered = m_status;
        round.first = false;
    }
    // Set before the refusals below, because failCompile commits against it. Left at 0 it would
    // not match the requested generation, and the channel would stay stale.
    attempt.snapshot = m_requestedGeneration;
    // Depth 256 still compiles; the refusal at 257 comes before the thread is recorded.
    if (t_mathCompileDepth > kMaxCompileDepth)
        throw MathCompileTooDeep(ulvo::translate("Maths channels nested too deeply [%0]").arg(getName()));
    const auto found = m_compilingThreads.find(attempt.thread);
    // The same thread at the same generation means that the script reads itself, directly or
    // through others. The refusal leaves recorded false, so the outer compile's entry survives.
    // Once this failure settles the generation, the outer result is refused and the outer
    // compile's next try picks up the recursion status.
    if (found != m_compilingThreads.end() && found->second == m_requestedGeneration)
        throw MathVMException(ulvo::translate("Recursive channel reference [%0]").arg(getName()));
    m_compilingThreads[attempt.thread] = attempt.snapshot;
    attempt.recorded = true;
    attempt.layers = m_layers;
    attempt.mode = m_layerMode;
    const LogChannelInfoPtr info = getInfo();
    attempt.script = info->script;
    if (!info->flags.mathsPermitted)
        throw ulvo::Exception(ulvo::translate("Maths is not allowed on this file"));
    if (!m_context)
        throw MathVMWaitingForContextException();
    attempt.context = m_context;
    return true;
}

// May run twice for one attempt: the second call finds recorded false and does nothing. The entry
// is erased only if it still holds this attempt's generation, as a nested compile at a newer one
// may have replaced it.
void MathChannel::endCompile(CompileAttempt& attempt)
{
    if (!attempt.recorded)
        return;
    attempt.recorded = false;
    ChannelLock guard(*this);
    const auto found = m_compilingThreads.find(attempt.thread);
    if (found != m_compilingThreads.end() && found->second == attempt.snapshot)
        m_compilingThreads.erase(found);
}

// Commits the failure like any other result, so that the generation is settled and not compiled
// again until something invalidates the channel. The program is null when the refusal came before
// the parse.
void MathChannel::failCompile(CompileRound& round, CompileAttempt& attempt, const ulvo::String& message)
{
    try
    {
        endCompile(attempt);
        const MathCompileStatus status{false, -1, attempt.parseLength, message};
        round.status = status;
        // The names read so far let a change of one of those channels bring the compile back.
        round.applied = m_evaluator->commit(std::move(attempt.program), attempt.snapshot, status);
    }
    catch (...)
    {
        m_evaluator->setDirty();
    }
}

bool MathChannel::applyCompileResult(const MathProgram* program, std::int32_t generation,
                                     const MathCompileStatus& status)
{
    ChannelLock guard(*this);
    // The first result for the requested generation wins. With 5 requested and 4 compiled, a
    // result for 4 is refused as outdated, one for 5 is taken, and a second one for 5 is refused
    // as already settled.
    if (generation != m_requestedGeneration || generation == m_compiledGeneration)
        return false;
    m_compiledGeneration = generation;
    m_errorText.clear();
    m_errorDetail.clear();
    const LogChannelInfoPtr info = getInfo();
    if (status.ok && program)
    {
        const MathResultShape shape = mathResultShape(*program);
        LogChannelInfoPtr copy = LogChannelInfo::clone(*info);
        copy->logRate = shape.rate;
        copy->setSampleCount(shape.sampleCount);
        setInfo(std::move(copy));
        m_dependencies.clear();
        if (const MathChannelLink* link = mathChannelLink(*program))
            link->boundChannels(m_dependencies);
    }
    else if (info->sampleCount() != 0)
    {
        // A failure drops the sample count to 0 but leaves the rate and m_dependencies of the last
        // good compile.
        LogChannelInfoPtr copy = LogChannelInfo::clone(*info);
        copy->setSampleCount(0);
        setInfo(std::move(copy));
    }
    m_status = status;
    return true;
}

// Only marks the channel; callers cancel limits, notify or request service once the lock is
// released. Raising the requested generation also makes the result of a compile under way come too
// late to be applied.
void MathChannel::invalidate()
{
    // Dirty before the new version: a reader that sees the new version also sees that the old
    // program may still run, and waits for the compile.
    m_evaluator->setDirty();
    m_dataVersion.fetch_add(1, std::memory_order_acq_rel);
    ++m_requestedGeneration;
    clearEnvelope();
}

void MathChannel::invalidateAndNotify()
{
    {
        ChannelLock guard(*this);
        invalidate();
    }
    cancelLimits();
    notifySamplesChanged();
}

void MathChannel::notifySamplesChanged()
{
    if (const LogDataSourcePtr source = getSource())
        if (const LogDataSource::HostUse host = source->host())
            host->channelChanged(this);
}

void MathChannel::requestService()
{
    if (const LogDataSourcePtr source = getSource())
        if (const LogDataSource::HostUse host = source->host())
            host->requestService();
}

bool MathChannel::onChannelChanged(LogChannel* changed)
{
    if (!changed || changed == this)
        return false;
    bool answer = false;
    {
        ChannelLock guard(*this);
        // While stale, the channel has no current program to say what it reads, so any change may
        // concern it. The new generation makes a compile under way start over.
        if (needsCompileLocked())
        {
            invalidate();
            answer = true;
        }
    }
    if (m_evaluator->readsChannelName(changed->getName()))
    {
        invalidateAndNotify();
        requestService();
        return true;
    }
    if (answer)
    {
        cancelLimits();
        requestService();
        return true;
    }
    if (!m_evaluator->readsChannel(changed))
        return false;
    invalidateAndNotify();
    notifyUpdated();
    requestService();
    return true;
}

bool MathChannel::onLookupTableChanged(const ulvo::String& name)
{
    bool unsettled = false;
    {
        ChannelLock guard(*this);
        // A failed compile counts whatever the table's name, since the table that changed may be
        // what it lacked.
        unsettled = needsCompileLocked() || !m_status.ok;
        if (unsettled)
        {
            awaitNewerContext();
            invalidate();
        }
    }
    if (unsettled)
    {
        cancelLimits();
        requestService();
        return true;
    }
    if (!m_evaluator->readsLookupTable(name))
        return false;
    {
        ChannelLock guard(*this);
        awaitNewerContext();
    }
    invalidateAndNotify();
    notifyUpdated();
    requestService();
    return true;
}

bool MathChannel::refresh()
{
    if (!m_evaluator->usesLaps())
        return isStale();
    // Lap results change whenever the laps are computed again.
    invalidateAndNotify();
    return true;
}

void MathChannel::setMathContext(const ulvo::RCPtrConst<MathInfo>& context)
{
    bool changed = false;
    {
        ChannelLock guard(*this);
        // A context taken before the current one was made but handed over after it.
        if (context && m_context && context->serial() < m_context->serial())
            return;
        m_context = context;
        // The context is stored in any case but brings a compile only when a change waits for it.
        // If the last serial was 7 when a table changed, context 7 keeps the channel waiting and
        // context 8 invalidates it; a null context also ends the wait.
        changed = m_updatePending && (!context || context->serial() > m_updateAfter);
        if (changed)
        {
            m_updatePending = false;
            invalidate();
        }
    }
    if (!changed)
        return;
    cancelLimits();
    requestService();
}

void MathChannel::awaitNewerContext()
{
    m_updatePending = true;
    m_updateAfter = MathInfo::lastSerial();
}

void MathChannel::releaseProgram()
{
    m_evaluator->reset();
    {
        ChannelLock guard(*this);
        m_layers.clear();
        // The program is gone: the next compile must make it again.
        invalidate();
    }
    cancelLimits();
}

void MathChannel::resetProgram()
{
    m_evaluator->dropCaches();
}

void MathChannel::setLayerRecords(const std::vector<MathLayerRecord>& layers, std::int32_t mode)
{
    {
        ChannelLock guard(*this);
        // The sizes are compared first because this form of std::equal reads as many elements from
        // m_layers as layers has.
        if (mode == m_layerMode && layers.size() == m_layers.size() &&
            std::equal(layers.begin(), layers.end(), m_layers.begin(), sameLayerRecord))
            return;
        m_layers = layers;
        m_layerMode = mode;
        invalidate();
    }
    cancelLimits();
}

void MathChannel::setLayers(const LayerList& layers, std::int32_t mode)
{
    std::vector<MathLayerRecord> records;
    records.reserve(layers.size());
    for (const std::shared_ptr<LayerOffsetRecord>& layer : layers)
    {
        // A missing entry keeps its place: its layer number names no source.
        MathLayerRecord& record =
            records.emplace_back(layer ? makeLayerRecord(layer->source) : MathLayerRecord{});
        if (!layer)
            continue;
        record.timeOrigin = layer->start;
        // The two shifts add up: an alignment of 200 and an own offset of 50 give 250. The lap
        // start stays apart as timeOrigin.
        record.timeOffset = layer->alignment + layer->timeOffset;
        record.distanceOffset = layer->distanceOffset;
    }
    setLayerRecords(records, mode);
}

void MathChannel::setEvaluationError(const ulvo::String& text, const ulvo::String& detail)
{
    ChannelLock guard(*this);
    m_errorText = text;
    m_errorDetail = detail;
    // The generations stay as they are, so this starts no compile, and the error stands until the
    // next applied result replaces it.
    m_status = MathCompileStatus{false, 0, 0, ulvo::String()};
}

void MathChannel::setScript(const ulvo::String& text)
{
    {
        ChannelLock guard(*this);
        const LogChannelInfoPtr info = getInfo();
        if (info->script == text)
            return;
        LogChannelInfoPtr copy = LogChannelInfo::clone(*info);
        copy->script = text;
        setInfo(std::move(copy));
        invalidate();
    }
    cancelLimits();
}

ulvo::String MathChannel::getScript()
{
    ChannelLock guard(*this);
    return getInfo()->script;
}

bool MathChannel::updateDefinition(const LogChannelInfoPtr& definition)
{
    if (!definition)
        return false;
    const LogChannelInfo& next = *definition;
    bool changed = false;
    bool stale = false;
    bool limits = false;
    {
        ChannelLock guard(*this);
        LogChannelInfoPtr copy = LogChannelInfo::clone(*getInfo());
        // Copies one field if it differs and notes what follows: changed replaces the definition
        // and notifies, stale also asks for a compile.
        const auto take = [&](auto& field, const auto& value, bool invalidates)
        {
            if (field == value)
                return false;
            field = value;
            changed = true;
            stale = stale || invalidates;
            return true;
        };
        // An adjustment's script is made from its settings, below.
        if (!next.flags.adjustment)
            take(copy->script, next.script, true);
        if (copy->flags.enabled != next.flags.enabled)
        {
            copy->flags.enabled = next.flags.enabled;
            changed = true;
        }
        take(copy->name, next.name, true);
        // The single | runs every take; with || the first difference would end the chain and leave
        // the later fields uncopied.
        const bool unitsChanged = take(copy->units, next.units, false) |
                                  take(copy->overrideUnits, next.overrideUnits, false) |
                                  take(copy->displayUnits, next.displayUnits, false) |
                                  take(copy->displayGain, next.displayGain, false) |
                                  take(copy->displayOffset, next.displayOffset, false);
        limits = unitsChanged;
        if (copy->flags.autoRange != next.flags.autoRange)
        {
            copy->flags.autoRange = next.flags.autoRange;
            changed = true;
            limits = limits || next.flags.autoRange;
        }
        const bool rangeChanged =
            take(copy->rangeMin, next.rangeMin, false) | take(copy->rangeMax, next.rangeMax, false);
        // Given limits matter only while automatic ranging is off. Moving rangeMax alone from 100
        // to 120 with autoRange on is stored and notified, but limits stays false.
        limits = limits || (rangeChanged && !next.flags.autoRange);
        if (take(copy->formatText, next.formatText, false))
            copy->updateFormatter();
        if (copy->flags.resample != next.flags.resample)
        {
            copy->flags.resample = next.flags.resample;
            copy->setSampleCount(next.sampleCount());
            changed = stale = true;
        }
        if (take(copy->resampleMs, next.resampleMs, true))
            copy->setSampleCount(next.sampleCount());
        take(copy->cacheTime, next.cacheTime, true);
        if (next.flags.adjustment && !sameAdjustment(*copy, next))
        {
            takeAdjustment(*copy, next);
            copy->script = copy->buildAdjustmentScript();
            changed = stale = true;
        }
        if (changed)
            setInfo(std::move(copy));
        if (stale)
            invalidate();
    }
    if (stale)
        cancelLimits();
    if (changed)
    {
        notifyUpdated();
        queueLimits();
    }
    if (limits)
    {
        if (getInfo()->flags.autoRange)
            queueLimits();
        else
            notifyLimitsChanged();
    }
    return changed;
}

} // namespace ryn
