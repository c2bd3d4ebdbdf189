/*
 * Turns a built program into one that reads real channels, changing its instructions in place.
 * linkMathProgram hands the program a new MathChannelLink and runs the linker's steps over the
 * two; they share the link's flags, readers and time base. Binding comes first, since it creates
 * the readers and sets the flags that the later steps test. Alignment, resampling and the fallback
 * time base follow, then units and constants, and program.link last. Until the final commit, a
 * rollback object restores the program on an early return or an exception.
 */
#include "maths_linker_internal.h"

#include "log_channelinfo.h"
#include "ulvo_stringarg.h"

#include <bit>
#include <cmath>

namespace ryn
{

namespace
{

constexpr std::int64_t kMathSecondNs = 1000000000;

// A period that is not above 0 has no fixed rate, whatever the rate's kind says.
bool isLinkFixedRate(const ChannelSampleReader& reader)
{
    return reader.rate().kind() == LogRate::Kind::Fixed && reader.period() > 0;
}

bool isLinkFixedRate(const LogChannelInfo& info)
{
    return info.getDataType().kind() == LogRate::Kind::Fixed && info.getDataType().periodNs() > 0;
}

[[noreturn]] void raiseLinkError(const ulvo::String& message)
{
    throw MathVMException(message);
}

// "resample_ms" in nanoseconds; finite and at least a microsecond, or the rate is refused.
std::int64_t requestedResamplePeriod(double milliseconds)
{
    const double nanoseconds = milliseconds / 1000.0 * 1e9;
    // 0.5 ms gives 500000 ns and passes; 0.0005 ms gives 500 ns and is refused. The upper bound
    // keeps the cast below within 64 bits.
    if (!std::isfinite(nanoseconds) || nanoseconds < 1000.0 || nanoseconds > 9.2e18)
        raiseLinkError(ulvo::translate("Invalid resampling rate"));
    return static_cast<std::int64_t>(nanoseconds);
}

// The shortest sample spacing of the inputs, at most 100 us, rounded to a power of ten seconds.
std::int64_t computedResamplePeriod(const std::list<ChannelSampleReader>& readers)
{
    // Spacing is end time over sample count, so channels without samples are left out of the
    // division. For 10 s with 400000 samples it is 25000 ns; the logarithm of 2.5e-5 s is about
    // -4.6, which rounds to -5, that is 10 us.
    double shortest = 100000.0;
    for (const ChannelSampleReader& reader : readers)
    {
        const std::uint64_t count = reader.channel() ? reader.channel()->sampleCount() : 0;
        if (count != 0)
            shortest = std::min(shortest, static_cast<double>(reader.channel()->getEndTime()) / count);
    }
    // An end time of 0 gives spacing 0, which has no logarithm; 1 ms stands in.
    if (shortest <= 0.0 || std::isnan(shortest))
        return 1000000;
    const double exponent = std::round(std::log10(shortest / 1e9));
    const auto period = static_cast<std::int64_t>(std::pow(10.0, exponent) * 1e9);
    // A spacing far below a nanosecond truncates to 0, and the caller divides by this period.
    return period > 0 ? period : 1000000;
}

} // namespace

MathChannelLink* mathChannelLink(const MathProgram& program)
{
    // The cast gives null both for no channel access and for one of another type.
    return dynamic_cast<MathChannelLink*>(program.channelAccess());
}

namespace
{

// The program as built, put back when linking does not finish, so that it can be linked again.
class MathLinkRollback
{
public:
    // The copies have to be taken before binding, which rewrites instructions and may rename
    // channels.
    explicit MathLinkRollback(MathProgram& program)
        : m_program(program), m_instructions(program.instructions()), m_names(program.names())
    {
    }
    ~MathLinkRollback()
    {
        if (m_done)
            return;
        // Bound instructions hold raw pointers to the link's readers, so they are replaced before
        // the link is taken away.
        m_program.instructions() = std::move(m_instructions);
        for (std::size_t i = 0; i < m_names.size(); ++i)
            m_program.setName(i, m_names[i]);
        // linkMathProgram refuses a program that has channel access, so this is what lets it be
        // linked again.
        m_program.setChannelAccess(nullptr);
    }
    MathLinkRollback(const MathLinkRollback&) = delete;
    MathLinkRollback& operator=(const MathLinkRollback&) = delete;

    void commit() { m_done = true; }

private:
    MathProgram& m_program;
    std::vector<MathInstruction> m_instructions;
    std::vector<ulvo::String> m_names;
    bool m_done = false;
};

} // namespace

bool linkMathProgram(MathProgram& program, const std::vector<MathLayerRecord>& layers, LogChannel* owner,
                     int layerMode)
{
    if (program.channelAccess())
        throw ulvo::InternalException("linkMathProgram: the program is linked to channels already");
    if (layers.empty())
        raiseLinkError(ulvo::translate("Invalid layer: '%0'").arg(std::int64_t{1}));
    // The script's own recorded faults come before anything the logs could say.
    if (program.compileErrorCount() != 0)
        raiseLinkError(program.compileError(0).message);
    // Declared before the first change to the program, so the false return below and any exception
    // from a later step both pass through its destructor.
    MathLinkRollback rollback(program);
    auto owned = std::make_unique<MathChannelLink>(layers, program.names(), owner);
    // The move hands over ownership without moving the object, so this reference holds after
    // setChannelAccess.
    MathChannelLink& link = *owned;
    program.setChannelAccess(std::move(owned));
    program.setLayerCount(static_cast<std::int32_t>(layers.size()));
    link.flags().alignByDistance = layerMode == kMathLayersByDistance;
    link.flags().usesLayers = program.usesLayers();
    MathProgramLinker linker(program, link);
    if (!linker.bindChannels())
        return false;
    linker.alignLayers();
    linker.resampleIfAsked();
    linker.chooseTimeBaseIfNeeded();
    MathLinkFlags& flags = link.flags();
    // The flags on the right are filled in by bindChannels, so this cannot move above it. Length
    // alone is enough too: a program of 33 instructions caches its results, one of 32 does so only
    // for another reason.
    flags.cacheResults = flags.needsHistory || flags.usesDistance || flags.usesLaps || flags.usesLayers ||
                         program.instructions().size() > 32;
    link.rewindTimeBase();
    linker.convertUnits();
    linker.readConstantChannels();
    program.link(true);
    // Comes after program.link, so that a failure there is rolled back as well.
    rollback.commit();
    return true;
}

// Walks the instructions once, collecting flags, binding references and picking a time base
// candidate. The time base is set only after the walk, when each bound channel has been compared.
bool MathProgramLinker::bindChannels()
{
    m_link.selectLayer(0);
    m_link.channelNames().clear();
    const LogChannelInfoPtr ownerInfo = m_link.owner() ? m_link.owner()->getInfo() : nullptr;
    const LogChannelInfoPtr base = ownerInfo ? ownerInfo->getBase() : nullptr;
    for (MathInstruction& instruction : m_program.instructions())
    {
        if (instruction.kind == MathOp::BeginLayer)
            m_link.flags().usesDistance = m_link.flags().usesLayers = true;
        if (const MathFunction* function = MathProgram::calledFunction(instruction))
            noteFunctionFlags(function->flags);
        if (instruction.kind == MathOp::Argument && base)
        {
            // An adjustment script's argument is the channel it adjusts.
            const auto entry = m_program.argumentMap().find(static_cast<std::int32_t>(instruction.payload));
            // An argument without an entry in the map stays an argument.
            if (entry == m_program.argumentMap().end())
                continue;
            const auto index = static_cast<std::size_t>(entry->second);
            m_program.setName(index, base->name);
            m_link.setName(index, base->name);
            // The new kind is caught by the next test, so the adjusted channel is bound in this
            // same round.
            instruction.kind = MathOp::ChannelRef;
            instruction.payload = index;
        }
        if (instruction.kind == MathOp::ChannelRef && !bindChannelReference(instruction))
            return false;
    }
    if (m_candidate)
        m_link.setTimeBase(m_candidate->channel(), ChannelSampleReader::kDefaultBlockSize);
    return true;
}

// Looks for a reader in the reference's own slot, then under the same name in another slot, and
// only then asks the link for the channel. Compiling and the time base comparison happen just in
// that last case, so a channel named five times is considered once.
bool MathProgramLinker::bindChannelReference(MathInstruction& instruction)
{
    const auto index = static_cast<std::size_t>(instruction.payload);
    const ulvo::String& name = m_link.names().at(index);
    MathLayerState& state = m_link.layerState(0);
    ChannelSampleReader* reader = state.readers.at(index);
    for (std::size_t i = 0; !reader && i < state.readers.size(); ++i)
        if (state.readers[i] && state.readers[i]->channel()->name() == name)
            reader = state.readers[index] = state.readers[i];
    if (!reader)
    {
        reader = &m_link.channelInLayer(index);
        m_link.channelNames().insert(name);
        // Tested before compile, so that a script naming its own channel gets this message instead
        // of compiling itself.
        if (reader->channel().get() == m_link.owner())
            raiseLinkError(ulvo::translate("Recursive channel reference [%0]").arg(name));
        if (!reader->channel()->compile().ok)
            return false;
        considerTimeBase(*reader);
    }
    // With layers the reader depends on the layer in force, so the instruction keeps its name
    // index. Without them it holds the reader's address, which must stay valid as long as the
    // program is linked.
    if (!m_program.usesLayers())
    {
        instruction.kind = MathOp::Channel;
        instruction.payload = reinterpret_cast<std::uint64_t>(reader);
    }
    return true;
}

// After the unit pass, so that the value keeps its channel's unit, and before the optimizer,
// which folds what a constant channel feeds.
void MathProgramLinker::readConstantChannels()
{
    for (MathInstruction& instruction : m_program.instructions())
    {
        if (instruction.kind != MathOp::Channel)
            continue;
        auto* reader =
            reinterpret_cast<ChannelSampleReader*>(static_cast<std::uintptr_t>(instruction.payload));
        if (!reader->isConstantChannel())
            continue;
        // A constant channel has its value at index 0; the payload becomes the bits of that
        // double, in the form a literal Real has. Instructions still of kind ChannelRef are passed
        // over.
        reader->seekIndex(0);
        instruction.kind = MathOp::Real;
        instruction.payload = std::bit_cast<std::uint64_t>(reader->currentAsReal());
        instruction.extra = 0;
    }
}

void MathProgramLinker::noteFunctionFlags(std::int32_t functionFlags)
{
    MathLinkFlags& flags = m_link.flags();
    // Flags only accumulate: a later function that lacks a need does not clear it.
    flags.needsTimeBase |= (functionFlags & MathFunction::NeedsTimeBase) != 0;
    flags.needsHistory |= (functionFlags & MathFunction::NeedsHistory) != 0;
    flags.usesLaps |= (functionFlags & MathFunction::NeedsLaps) != 0;
    flags.usesDistance |= (functionFlags & MathFunction::NeedsDistance) != 0;
    flags.usesFilters |= (functionFlags & MathFunction::IsFilter) != 0;
}

// Compares pairwise, in script order. More samples win; so does a fixed rate over a variable one,
// or a shorter fixed period. A 5 ms channel of 200 samples therefore replaces a 10 ms one of 1000,
// and on a full tie the earlier channel stays.
void MathProgramLinker::considerTimeBase(ChannelSampleReader& reader)
{
    if (reader.isConstantChannel())
        return;
    ChannelSampleReader* current = m_candidate;
    if (!current || reader.sampleCount() > current->sampleCount() ||
        (isLinkFixedRate(reader) && ((!isLinkFixedRate(*current) && !current->isConstantChannel()) ||
                                     current->period() > reader.period())))
        m_candidate = &reader;
}

// Works out where each layer starts in time and distance, and its shift against the main log. A
// layer whose log is gone is passed over.
void MathProgramLinker::alignLayers()
{
    if (!m_link.flags().usesDistance)
    {
        m_link.setSecondaryTimeBase(nullptr);
        return;
    }
    const std::int64_t mainOrigin = m_link.layerState(0).record.timeOrigin;
    for (std::int32_t layer = 0; layer < m_link.layerCount(); ++layer)
    {
        MathLayerState& state = m_link.layerState(layer);
        const LogDataSourcePtr source = pinSource(state.record.source);
        if (!source)
            continue;
        const LogChannelPtr distance = source->getDistanceChannel();
        state.distance.setChannel(distance);
        state.hasDistance = distance != nullptr;
        state.startTime = state.record.timeOrigin + state.record.timeOffset;
        const double atStart = state.distance.valueAtTime(state.startTime);
        state.startDistance = state.record.distanceOffset + atStart;
        // With the start at 2 s, 100 m on the distance channel there and an offset of 50 m,
        // startDistance is 150 and startTime moves to where the channel reads 150. An offset of 0
        // keeps the time as placed.
        if (state.record.distanceOffset != 0.0 || std::isnan(state.record.distanceOffset))
        {
            if (!distance)
                raiseLinkError(
                    ulvo::translate("Invalid distance channel on layer %0").arg(std::int64_t{layer} + 1));
            state.startTime = state.distance.timeAtValue(atStart + state.record.distanceOffset);
        }
        state.timeShift = state.startTime - mainOrigin;
    }
    const LogDataSourcePtr main = pinSource(m_link.layerState(0).record.source);
    m_link.setSecondaryTimeBase(main ? main->getDistanceChannel() : nullptr);
}

// Puts a synthetic time base in place when the owner asks for it, or when a filter is used and an
// input is neither constant nor of fixed rate. It runs after binding, whose readers give the
// period and the length.
void MathProgramLinker::resampleIfAsked()
{
    const LogChannelInfoPtr ownerInfo = m_link.owner() ? m_link.owner()->getInfo() : nullptr;
    const bool asked = ownerInfo && ownerInfo->flags.resample;
    const std::list<ChannelSampleReader>& readers = m_link.boundReaders();
    const bool variableInput = m_link.flags().usesFilters &&
                               std::any_of(readers.begin(), readers.end(),
                                           [](const ChannelSampleReader& reader) {
                                               return !isLinkFixedRate(reader) && !reader.isConstantChannel();
                                           });
    if (!asked && !variableInput)
        return;
    const std::int64_t period = asked && ownerInfo->resampleMs != 0.0
                                    ? requestedResamplePeriod(ownerInfo->resampleMs)
                                    : computedResamplePeriod(readers);
    std::int64_t end = 0;
    for (const ChannelSampleReader& reader : readers)
        if (reader.channel())
            end = std::max(end, reader.channel()->getEndTime());
    // With no channel to take a length from, the owner's log supplies its duration.
    if (readers.empty() && m_link.owner())
        if (const LogDataSourcePtr source = m_link.owner()->getSource())
        {
            LogDataSourceInfo info;
            source->readInfo(info);
            end = info.duration;
        }
    // Both ways of getting the period give a value above 0. The division drops a remainder: 10.5
    // ms at a period of 1 ms makes 10 samples.
    m_link.makeSyntheticTimeBase(period, end / period);
}

// Serves programs that call a function needing a time base but have none from their channels. It
// borrows one from the main log, and leaves the program without one if no channel there qualifies.
void MathProgramLinker::chooseTimeBaseIfNeeded()
{
    if (m_link.hasTimeBase() || m_link.secondaryTimeBase() || !m_link.flags().needsTimeBase)
        return;
    const LogDataSourcePtr main = pinSource(m_link.layerState(0).record.source);
    if (!main)
        return;
    std::vector<LogChannelPtr> channels;
    main->getChannels(channels);
    LogChannelPtr best;
    LogChannelInfoPtr bestInfo;
    for (const LogChannelPtr& channel : channels)
    {
        const LogChannelInfoPtr info = channel->getInfo();
        // Maths channels are left out, so the choice rests on logged channels that vary.
        if (!info || !info->flags.enabled || info->flags.maths || channel->isConstant())
            continue;
        const bool fixed = isLinkFixedRate(*info);
        // bestInfo is set together with best, so it can be dereferenced once best is.
        if (!best || channel->sampleCount() > best->sampleCount() || (fixed && !isLinkFixedRate(*bestInfo)) ||
            (fixed && isLinkFixedRate(*bestInfo) &&
             info->getDataType().periodNs() < bestInfo->getDataType().periodNs()))
        {
            best = channel;
            bestInfo = info;
        }
    }
    if (best)
        m_link.setTimeBase(best, 256);
}

} // namespace ryn
