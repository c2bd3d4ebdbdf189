/*
 * Answers a running maths program's questions about channel samples, times, laps and distances. A
 * channel reference resolves to a reader, either straight from an address in the instruction or
 * through the current layer's table, which fills as names are first looked up. Single values are
 * read by time, while blocks are read by sample index when the channel keeps step with the time
 * base. selectLayer decides which layer later name, lap and distance lookups use. The readers keep
 * a position that most reads move, so two callers must not share a link; clone gives each its own.
 */
#include "maths_channellink.h"

#include "maths_convert.h"

#include "log_channelinfo.h"
#include "ulvo_stringarg.h"

#include <algorithm>
#include <array>
#include <bit>
#include <limits>
#include <unordered_map>

namespace ryn
{

const wchar_t* const MathChannelLink::kSyntheticTimeBaseName = L"{8D858F0F-7FFD-4c9f-B6EB-94B76740F91A}";

namespace
{

constexpr std::uint64_t kMathReaderBlockSize = 1024;

MathValue channelLinkNaN()
{
    return MathValue::ofReal(std::numeric_limits<double>::quiet_NaN());
}

// Equal periods count only when both channels are fixed-rate or constant. The test compares
// periods alone, and callers then take sample k of one channel as sample k of the other.
bool sameChannelPeriod(ChannelSampleReader& a, ChannelSampleReader& b)
{
    const auto fixedOrConstant = [](ChannelSampleReader& reader)
    { return reader.isConstantChannel() || reader.rate().kind() == LogRate::Kind::Fixed; };
    return fixedOrConstant(a) && fixedOrConstant(b) && a.period() == b.period();
}

} // namespace

// The distance mapper, hasDistance and the alignment values are not set here; they keep their
// defaults until someone fills them through layerState. The owner is held as a plain pointer, with
// no reference counted.
MathChannelLink::MathChannelLink(std::vector<MathLayerRecord> records, std::vector<ulvo::String> names,
                                 LogChannel* owner)
    : m_names(std::move(names)), m_owner(owner)
{
    for (MathLayerRecord& record : records)
    {
        MathLayerState& state = m_layers.emplace_back();
        state.record = std::move(record);
        // Sized from m_names, as the parameter has been moved from by now. A null slot means the
        // name is not bound yet in this layer.
        state.readers.assign(m_names.size(), nullptr);
    }
}

// Rewrites the given instructions in place, so they must be the copy's own: afterwards their
// payloads point at the new link's readers and no longer suit this one. The selected layer is not
// carried over; the copy starts on layer 0.
std::unique_ptr<MathChannelAccess> MathChannelLink::clone(std::vector<MathInstruction>& instructions) const
{
    // Built with no records, so the constructor adds no layers and the loop below can add them
    // with their readers translated.
    auto copy = std::make_unique<MathChannelLink>(std::vector<MathLayerRecord>{}, m_names, m_owner);
    // Maps each reader's address here to its twin in the copy. The addresses stay good while more
    // readers are added because both lists are std::list.
    std::unordered_map<const ChannelSampleReader*, ChannelSampleReader*> moved;
    for (const ChannelSampleReader& reader : m_readers)
        moved[&reader] = &copy->m_readers.emplace_back(reader);
    for (const MathLayerState& state : m_layers)
    {
        MathLayerState& mine = copy->m_layers.emplace_back();
        mine.record = state.record;
        mine.readers.assign(m_names.size(), nullptr);
        for (std::size_t i = 0; i < state.readers.size() && i < mine.readers.size(); ++i)
            mine.readers[i] = state.readers[i] ? moved.at(state.readers[i]) : nullptr;
        // The copy gets a mapper of its own on the same channel.
        mine.distance.setChannel(state.distance.channel());
        mine.hasDistance = state.hasDistance;
        mine.startDistance = state.startDistance;
        mine.timeShift = state.timeShift;
        mine.startTime = state.startTime;
    }
    // Channel instructions carry a reader's address and need translating; ChannelRef ones carry an
    // index into the names, which holds in the copy as it is. An address that is not one of this
    // link's readers makes at() throw.
    for (MathInstruction& instruction : instructions)
        if (instruction.kind == MathOp::Channel)
            instruction.payload = reinterpret_cast<std::uint64_t>(
                moved.at(reinterpret_cast<const ChannelSampleReader*>(instruction.payload)));
    // A synthetic time base is duplicated together with its channel information, while a real one
    // shares the channel and gets a new reader.
    if (m_synthetic)
    {
        copy->m_synthetic = new NullChannel(LogChannelInfo::clone(*m_synthetic->getInfo()));
        copy->m_timeBase.emplace(LogChannelPtr(copy->m_synthetic.get()), 1);
    }
    else if (m_timeBase)
        copy->m_timeBase.emplace(m_timeBase->channel(), 256);
    if (m_secondary)
        copy->m_secondary.emplace(m_secondary->channel(), 256);
    copy->m_channelNames = m_channelNames;
    copy->m_flags = m_flags;
    copy->m_timeBaseRate = m_timeBaseRate;
    // Has to follow the time base set-up above, because with no time base it adopts the secondary
    // one.
    copy->rewindTimeBase();
    return copy;
}

// Like the other time base calls without a check of their own, this needs hasTimeBase() to be
// true. A result of 0 can mean the first sample or a reader that stands on no sample.
std::int64_t MathChannelLink::timeBaseIndex()
{
    return m_timeBase->isValid() ? static_cast<std::int64_t>(m_timeBase->absoluteIndex()) : 0;
}

std::int64_t MathChannelLink::timeBaseTime()
{
    return m_timeBase->currentTime();
}

std::int64_t MathChannelLink::timeBaseSampleCount()
{
    return static_cast<std::int64_t>(m_timeBase->sampleCount());
}

std::int64_t MathChannelLink::timeAtSample(std::int64_t index)
{
    return index < 0 ? 0 : m_timeBase->timeAtIndex(static_cast<std::uint64_t>(index));
}

void MathChannelLink::timesAtSamples(std::int64_t first, std::int64_t count, std::int64_t* times)
{
    if (count <= 0)
        return;
    const std::int64_t start = timeAtSample(first);
    times[0] = start;
    // A fixed rate needs no look-up per sample.
    if (m_timeBase->rate().kind() == LogRate::Kind::Fixed && first >= 0)
    {
        // With a start of 100 and a period of 20, three samples get 100, 120 and 140.
        const std::int64_t period = m_timeBase->period();
        for (std::int64_t k = 1; k < count; ++k)
            times[k] = start + k * period;
        return;
    }
    // A negative first also comes this way, since indices below zero all give time 0. From first =
    // -2 the times are 0, 0 and then that of sample 0, which adding periods to the start would not
    // give.
    for (std::int64_t k = 1; k < count; ++k)
        times[k] = timeAtSample(first + k);
}

std::int64_t MathChannelLink::indexAtTime(std::int64_t time)
{
    return m_timeBase->indexAtTime(time);
}

// An index out of range leaves the reader where it was. The check for negatives must come before
// the cast, which would turn -1 into a huge index.
bool MathChannelLink::seekTimeBase(std::int64_t index)
{
    if (index < 0 || index >= timeBaseSampleCount())
        return false;
    m_timeBase->seekIndex(static_cast<std::uint64_t>(index));
    return m_timeBase->isValid();
}

// A Channel reference names one reader whatever the layer. A ChannelRef goes through the current
// layer, so the same reference can give another reader after selectLayer, and its first use may
// bind one or raise.
ChannelSampleReader& MathChannelLink::readerOf(const MathValue& reference)
{
    if (reference.tag == MathOp::Channel && reference.payload != 0)
        return *reinterpret_cast<ChannelSampleReader*>(reference.payload);
    if (reference.tag == MathOp::ChannelRef)
        return channelInLayer(reference.payload);
    throw MathVMException(ulvo::translate("Failure to get channel from non-channel instruction"));
}

// The result is a real whatever the channel stores; channelRawValue is the call that keeps
// integers as integers.
MathValue MathChannelLink::channelValue(const MathValue& reference, std::int64_t time)
{
    const ulvocom::Var value = readerOf(reference).valueAtTime(time);
    // No sample at that time is no number, not zero.
    if (value.type() == 0)
        return channelLinkNaN();
    return MathValue::ofReal(value.toDouble());
}

namespace
{

// The reader's current sample as channelRawValue gives it.
MathValue linkRawValue(const ChannelSampleReader& reader)
{
    const std::uint32_t type = reader.sampleType();
    if (type == 0 || ulvocom::Var::isFloating(type))
        return MathValue::ofReal(reader.currentAsReal());
    // The stored value is preferred. When there is none the current value stands in, and as either
    // may be floating, the branches below truncate where needed to keep the result an integer.
    ulvocom::Var stored = reader.rawValue();
    if (stored.type() == 0)
        stored = reader.currentValue();
    // Kept apart from the signed path, where a sample of 2^64 - 1 would come out as -1.
    if (type == ulvocom::Var::kU64)
        return MathValue::ofUInt(stored.isFloating() ? mathTruncateUnsigned(stored.toDouble())
                                                     : stored.payload());
    if (stored.isFloating())
        return MathValue::ofInt(mathTruncate(stored.toDouble()));
    // Integers never pass through a double: a 64-bit sample above 2^53 stays exact.
    return MathValue::ofInt(stored.isSigned() ? stored.signedPayload()
                                              : static_cast<std::int64_t>(stored.payload()));
}

} // namespace

MathValue MathChannelLink::channelRawValue(const MathValue& reference, std::int64_t time)
{
    ChannelSampleReader& reader = readerOf(reference);
    // A constant channel holds its value at any time, so when the seek fails its last sample
    // answers instead. For other channels a failed seek gives NaN.
    if (!reader.seekTime(time) && !(reader.isConstantChannel() && reader.seekLast()))
        return channelLinkNaN();
    return linkRawValue(reader);
}

namespace
{

// Seconds between samples of a fixed-rate reader; -1 for any other timing.
double linkReaderPeriod(const ChannelSampleReader& reader)
{
    const LogRate& rate = reader.rate();
    if (rate.kind() != LogRate::Kind::Fixed || rate.periodNs() <= 0)
        return -1.0;
    // 10,000,000 ns gives 0.01 s.
    return static_cast<double>(rate.periodNs()) / 1e9;
}

} // namespace

// No time base gives 0, while a time base without a fixed rate gives -1.
double MathChannelLink::timeBasePeriod()
{
    return m_timeBase ? linkReaderPeriod(*m_timeBase) : 0.0;
}

MathChannelTiming MathChannelLink::channelOf(const MathValue& reference)
{
    ChannelSampleReader& reader = readerOf(reference);
    return {static_cast<std::int64_t>(reader.sampleCount()), linkReaderPeriod(reader)};
}

namespace
{

// The reader's currentAsReal at each index from `first`, a block of the reader at a time.
void readLinkReals(ChannelSampleReader& reader, std::uint64_t first, std::uint64_t count, double* out)
{
    std::uint64_t k = 0;
    // Every turn writes at least one value, so the loop ends even when copyReals gives nothing.
    // For a count of 5 where copyReals returns 3, 0 and 1, k goes 0, 3, 4, 5.
    while (k < count)
    {
        reader.seekIndex(first + k);
        if (!reader.isValid() || reader.isConstantChannel())
        {
            // Past the end each index seeks again; a constant channel has one value for all.
            const double value = reader.currentAsReal();
            const std::uint64_t n = reader.isValid() ? count - k : 1;
            std::fill_n(out + k, n, value);
            k += n;
            continue;
        }
        const std::uint64_t copied = reader.copyReals(count - k, out + k);
        if (copied == 0)
            out[k++] = reader.currentAsReal();
        k += copied;
    }
}

} // namespace

// Null means only that the timing does not fit. A reference that is no channel, or a name the
// layer cannot supply, still raises from readerOf.
ChannelSampleReader* MathChannelLink::indexedReader(const MathValue& reference)
{
    if (!m_timeBase)
        return nullptr;
    ChannelSampleReader& reader = readerOf(reference);
    // The time base's own channel matches itself index for index at any rate, so it skips the
    // period test.
    const bool timeBaseItself = reader.channel() == m_timeBase->channel();
    if (!timeBaseItself && !sameChannelPeriod(reader, *m_timeBase))
        return nullptr;
    return &reader;
}

bool MathChannelLink::readChannelReals(const MathValue& reference, std::int64_t first, std::int64_t count,
                                       double* out)
{
    // Tested before the cast to unsigned. Indices past the channel's end are not refused: the call
    // returns true and those places get what the reader reports there.
    if (first < 0)
        return false;
    ChannelSampleReader* reader = indexedReader(reference);
    if (!reader)
        return false;
    if (count > 0)
        readLinkReals(*reader, static_cast<std::uint64_t>(first), static_cast<std::uint64_t>(count), out);
    return true;
}

// The time goes unused because the samples are found by index alone. reg.count must not exceed
// kMathLanes, the size of the local buffer; lanes beyond reg.count are left alone.
bool MathChannelLink::readChannelBlock(const MathValue& reference, MathRegister& reg, std::int64_t first,
                                       std::int64_t)
{
    std::array<double, kMathLanes> values;
    if (!readChannelReals(reference, first, reg.count, values.data()))
        return false;
    for (std::int64_t k = 0; k < reg.count; ++k)
        reg.lanes[k] = MathValue::ofReal(values[static_cast<std::size_t>(k)]);
    return true;
}

bool MathChannelLink::readChannelRawBlock(const MathValue& reference, MathRegister& reg, std::int64_t first,
                                          std::int64_t firstTime)
{
    if (first < 0 || !m_timeBase)
        return false;
    ChannelSampleReader* reader = indexedReader(reference);
    // Constant channels are refused here, though readChannelBlock accepts them, so the caller has
    // to read them by time.
    if (!reader || reader->isConstantChannel())
        return false;
    for (std::int64_t k = 0; k < reg.count; ++k)
    {
        const auto index = static_cast<std::uint64_t>(first + k);
        // Sought anew for each lane, since the fallback by time below moves this same reader.
        reader->seekIndex(index);
        // Past the end the lane is read at its time, as one lane at a time would be.
        reg.lanes[k] = reader->isValid()
                           ? linkRawValue(*reader)
                           : channelRawValue(reference, k == 0 ? firstTime : timeAtSample(first + k));
    }
    return true;
}

// The choice lasts until the next call and steers ChannelRef lookups, laps and distances. When it
// raises, the previous layer stays selected.
void MathChannelLink::selectLayer(std::int32_t layer)
{
    // Layers count from 0 inside and from 1 in messages, so layer 2 is reported as 3. Widening
    // first keeps the addition from overflowing.
    const std::int64_t shown = std::int64_t{layer} + 1;
    if (layer < 0)
        throw MathVMException(ulvo::translate("Invalid layer '%0'.").arg(shown));
    if (layer >= layerCount())
        throw MathVMException(ulvo::translate("Invalid layer: '%0'").arg(shown));
    m_current = layer;
}

// Works on the layer passed in, not the selected one. Without distance alignment it just adds that
// layer's time offset; otherwise it finds the time at which the layer reaches the distance the
// main layer, number 0, has at the given time.
std::int64_t MathChannelLink::mapTime(std::int64_t time, std::int32_t layer)
{
    MathLayerState& state = layerState(layer);
    if (!m_flags.alignByDistance)
        return time + state.record.timeOffset;
    MathLayerState& main = layerState(0);
    if (!state.hasDistance)
        throw MathVMException(
            ulvo::translate("Invalid distance channel on layer %0").arg(std::int64_t{layer} + 1));
    if (!main.hasDistance)
        throw MathVMException(ulvo::translate("Invalid distance channel on main layer"));
    const double distance = main.distance.valueAtTime(time + main.record.timeOffset);
    // With a main distance of 1100, a main offset of 100 and a layer offset of 250, the layer is
    // searched for 1250. The layer's own timeOffset plays no part here.
    return state.distance.timeAtValue(distance - main.record.distanceOffset + state.record.distanceOffset);
}

// Once a slot is bound its reader is reused, so a name changed through setName takes effect only
// in layers that have not looked it up yet.
ChannelSampleReader& MathChannelLink::channelInLayer(std::size_t nameIndex)
{
    MathLayerState& state = layerState(m_current);
    if (nameIndex >= state.readers.size())
        state.readers.resize(m_names.size(), nullptr);
    // A reference to the slot itself, so that the assignment at the end fills the table.
    ChannelSampleReader*& cached = state.readers.at(nameIndex);
    if (cached)
        return *cached;
    const std::int64_t shown = std::int64_t{m_current} + 1;
    const LogDataSourcePtr source = pinSource(state.record.source);
    if (!source)
        throw MathVMException(ulvo::translate("Layer '%0' has no source").arg(shown));
    const ulvo::String& name = m_names.at(nameIndex);
    const LogChannelPtr channel = source->findChannel(name);
    if (!channel)
        throw MathVMMissingChannel(shown, name);
    // Reached only when the channel was found; after a failure the slot stays null and the next
    // call searches again.
    cached = &bindReader(channel);
    return *cached;
}

// Adds a new reader even if the channel already has one. Layer tables and instruction payloads
// keep its address, so m_readers must stay a container that never moves its elements.
ChannelSampleReader& MathChannelLink::bindReader(const LogChannelPtr& channel)
{
    // Blocks of a size near the 2048 samples computed at once: one channel read serves half a block.
    ChannelSampleReader& reader = m_readers.emplace_back(channel, kMathReaderBlockSize);
    reader.useRealBlocks();
    return reader;
}

// timeBaseRate() keeps its old value until rewindTimeBase is called.
void MathChannelLink::setTimeBase(const LogChannelPtr& channel, std::uint64_t blockSize)
{
    m_timeBase.emplace(channel, blockSize);
}

const LogChannelPtr& MathChannelLink::timeBaseChannel() const
{
    static const LogChannelPtr none;
    return m_timeBase ? m_timeBase->channel() : none;
}

// The period is in billionths, so 10,000,000 becomes the fraction 1/100. Replaces any earlier time
// base, and like setTimeBase leaves the stored rate to rewindTimeBase.
void MathChannelLink::makeSyntheticTimeBase(std::int64_t period, std::int64_t count)
{
    LogChannelInfoPtr info = LogChannelInfo::create();
    info->name = kSyntheticTimeBaseName;
    info->setRawType(static_cast<std::int32_t>(ulvocom::Var::kDouble));
    info->logRate = LogRate(LogRate::Kind::Fixed, ulvo::Rational(period, 1000000000));
    // A negative count becomes 0 rather than wrapping to a huge unsigned number.
    info->setSampleCount(static_cast<std::uint64_t>(std::max<std::int64_t>(count, 0)));
    info->flags.maths = 0;
    info->flags.calculatedDistance = 0;
    info->flags.bit18 = 0;
    info->flags.bit19 = 0;
    info->interpolation = 1;
    info->defaultInterpolation = 1;
    m_synthetic = new NullChannel(info);
    m_timeBase.emplace(LogChannelPtr(m_synthetic.get()), 1);
}

void MathChannelLink::setSecondaryTimeBase(const LogChannelPtr& channel)
{
    if (channel)
        m_secondary.emplace(channel, 256);
    else
        m_secondary.reset();
}

void MathChannelLink::rewindTimeBase()
{
    // The secondary is copied, not moved, so it remains available and hasTimeBase() is true from
    // here on.
    if (!m_timeBase && m_secondary)
        m_timeBase.emplace(*m_secondary);
    if (!m_timeBase)
    {
        m_timeBaseRate = -1.0;
        return;
    }
    m_timeBase->rewind();
    m_timeBaseRate = m_timeBase->sampleRate();
}

// Compares channel identity, not names. Names not yet looked up, the secondary time base and the
// distance channels are not considered.
bool MathChannelLink::readsChannel(const LogChannel* channel) const
{
    if (m_timeBase && m_timeBase->channel().get() == channel)
        return true;
    return std::any_of(m_readers.begin(), m_readers.end(),
                       [&](const ChannelSampleReader& reader) { return reader.channel().get() == channel; });
}

// Appends to the list without the time base. A channel bound by several readers appears once for
// each.
void MathChannelLink::boundChannels(std::vector<LogChannelPtr>& channels) const
{
    for (const ChannelSampleReader& reader : m_readers)
        channels.push_back(reader.channel());
}

bool MathChannelLink::sourcesReady() const
{
    if (m_timeBase && m_timeBase->channel() && m_timeBase->channel()->isStale())
        return false;
    return std::none_of(m_readers.begin(), m_readers.end(),
                        [](const ChannelSampleReader& reader)
                        { return reader.channel() && reader.channel()->isStale(); });
}

// Clears the readers but keeps them in the list, so the addresses held in layer tables and
// instructions stay good.
void MathChannelLink::resetReaders()
{
    for (ChannelSampleReader& reader : m_readers)
        reader.clear();
    if (m_timeBase)
        m_timeBase->clear();
    if (m_secondary)
        m_secondary->clear();
}

// Takes the layer's own time as given and applies neither its time offset nor its distance offset.
double MathChannelLink::layerDistanceAt(std::int64_t time)
{
    return layerState(m_current).distance.valueAtTime(time);
}

bool MathChannelLink::lapAt(std::int64_t time, MathLap& lap)
{
    const ulvo::RCPtr<LogDataLapInfo>& laps = layerState(m_current).record.laps;
    if (!laps || laps->laps.empty())
        return false;
    const std::vector<LapRecord>& records = laps->laps;
    // Needs the laps sorted by start. With starts 0, 100 and 200, time 150 finds the third record
    // and steps back to lap 1, and time 100 gives lap 1 too. A time before the first start gives
    // lap 0, and one past the last lap's end still gives the last lap.
    const auto after =
        std::upper_bound(records.begin(), records.end(), time,
                         [](std::int64_t t, const LapRecord& record) { return t < record.start; });
    const auto index = after == records.begin() ? 0 : (after - records.begin()) - 1;
    lap.index = index;
    lap.start = records[static_cast<std::size_t>(index)].start;
    lap.end = records[static_cast<std::size_t>(index)].end;
    return true;
}

bool MathChannelLink::lapNumbered(std::int64_t index, MathLap& lap)
{
    const ulvo::RCPtr<LogDataLapInfo>& laps = layerState(m_current).record.laps;
    if (!laps || index < 0 || static_cast<std::uint64_t>(index) >= laps->laps.size())
        return false;
    const LapRecord& record = laps->laps[static_cast<std::size_t>(index)];
    lap.index = index;
    lap.start = record.start;
    lap.end = record.end;
    return true;
}

double MathChannelLink::lapStartDistance(std::size_t lap)
{
    return lapDistance(lap, false);
}

double MathChannelLink::lapEndDistance(std::size_t lap)
{
    return lapDistance(lap, true);
}

// Looks each distance up once and keeps it in the layer's record, which clone copies with its
// values.
double MathChannelLink::lapDistance(std::size_t lap, bool end)
{
    MathLayerState& state = layerState(m_current);
    MathLayerRecord& record = state.record;
    std::vector<double>& cache = end ? record.lapEndDistances : record.lapStartDistances;
    // The cache must already have an entry for the lap, as it is not grown here. A lap without one
    // gives 0, which looks the same as a true distance of 0.
    if (!record.laps || lap >= record.laps->laps.size() || lap >= cache.size())
        return 0.0;
    // A negative entry means not looked up yet, so a lap whose distance really is negative is
    // looked up on every call.
    if (cache[lap] < 0.0)
    {
        const LapRecord& found = record.laps->laps[lap];
        cache[lap] = state.distance.valueAtTime(end ? found.end : found.start);
    }
    return cache[lap];
}

} // namespace ryn
