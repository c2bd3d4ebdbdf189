/*
 * Walks through a channel's samples block by block, with a cursor that is placed by index or time
 * and values handed out as variants or doubles. The cursor's absolute index is m_block.firstIndex
 * plus m_position; seekIndex() looks in the current block, then in the spare, and otherwise calls
 * readBlock(). checkRevision() reloads the cached definition, rate and layout when the channel's
 * change counter has moved. If the first stored sample lies after time 0, a NaN placeholder takes
 * index 0 and stored samples move up by one. The linear transform is applied only when values are
 * handed out.
 */
#include "log_channelsamplereader.h"

#include "log_channelinfo.h"

#include "ulvo_unitsystem.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace ryn
{

namespace
{

double readerItemAsDouble(const PackedVar& item)
{
    if (item.type == 0)
        return std::numeric_limits<double>::quiet_NaN();
    return item.toVar().toDouble();
}

double exactTimeFraction(std::int64_t numerator, std::int64_t denominator)
{
    // A double holds integers exactly only up to 2^53, about 104 days in nanoseconds, so the
    // division runs in long double, which is wider on common x86 platforms.
    return static_cast<double>(static_cast<long double>(numerator) / static_cast<long double>(denominator));
}

std::int64_t saturatedSampleTime(std::uint64_t index, std::int64_t period, std::int64_t firstTime)
{
    // The product needs 128 bits; even the largest index times the largest period plus the largest
    // first time fits. Index 3 with period 10 and first time 5 gives 35, while results outside 64
    // bits are clamped to the nearest limit.
    const __int128 time = static_cast<__int128>(index) * period + firstTime;
    constexpr auto lowest = std::numeric_limits<std::int64_t>::min();
    constexpr auto highest = std::numeric_limits<std::int64_t>::max();
    return static_cast<std::int64_t>(time < lowest ? lowest : time > highest ? highest : time);
}

} // namespace

ChannelSampleReader::ChannelSampleReader()
{
    emptyTiming();
}

// A block size of 0 is raised to 1, since a block without room could never deliver a sample.
ChannelSampleReader::ChannelSampleReader(LogChannelPtr channel, std::uint64_t blockSize)
    : m_channel(std::move(channel)), m_blockSize(blockSize == 0 ? 1 : blockSize)
{
    reset();
}

void ChannelSampleReader::swap(ChannelSampleReader& other) noexcept
{
    using std::swap;
    m_channel.swap(other.m_channel);
    m_info.swap(other.m_info);
    m_block.swap(other.m_block);
    m_spare.swap(other.m_spare);
    swap(m_position, other.m_position);
    swap(m_blockSize, other.m_blockSize);
    swap(m_multiplier, other.m_multiplier);
    swap(m_offset, other.m_offset);
    swap(m_rate, other.m_rate);
    swap(m_period, other.m_period);
    swap(m_sampleCount, other.m_sampleCount);
    swap(m_interpolationOverride, other.m_interpolationOverride);
    swap(m_maths, other.m_maths);
    swap(m_channelInterpolation, other.m_channelInterpolation);
    swap(m_seenRevision, other.m_seenRevision);
    swap(m_constant, other.m_constant);
    swap(m_placeholder, other.m_placeholder);
    swap(m_realBlocks, other.m_realBlocks);
    swap(m_withoutTimes, other.m_withoutTimes);
    swap(m_firstTime, other.m_firstTime);
}

// Setting the same channel again keeps the cursor and the transform. A different one loses both
// through reset(), while the interpolation override and the choice of real blocks carry over.
void ChannelSampleReader::setChannel(LogChannelPtr channel)
{
    if (channel == m_channel)
        return;
    clearBlocks();
    m_channel = std::move(channel);
    m_position = 0;
    reset();
}

void ChannelSampleReader::clearBlocks()
{
    m_block.release();
    m_spare.release();
}

// The state for a reader without a channel or definition: with the Undefined rate, seekTime()
// fails and timeAtIndex() returns 0.
void ChannelSampleReader::emptyTiming()
{
    m_info.reset();
    m_period = 0;
    m_rate = LogRate(LogRate::Kind::Undefined, ulvo::Rational(1, 1));
    m_sampleCount = 0;
    m_constant = false;
    m_placeholder = false;
    m_firstTime = 0;
    m_block.setLayout(RawSampleLayout());
    m_spare.setLayout(RawSampleLayout());
    m_block.empty();
    m_spare.empty();
    m_seenRevision = 0;
}

void ChannelSampleReader::reset()
{
    if (m_channel)
    {
        m_maths = m_channel->isMaths();
        if (m_channel->isStale())
            m_channel->refresh();
        // The counter is read before the definition. A change during the load then leaves the
        // older number here, and the next checkRevision() loads again.
        m_seenRevision = m_channel->changeCounter();
        refreshInfo();
    }
    else
    {
        emptyTiming();
    }
    // The transform was derived from the earlier definition's units, so callers have to set it
    // again after a reset.
    m_multiplier = 1.0;
    m_offset = 0.0;
}

void ChannelSampleReader::refreshInfo()
{
    m_info = m_channel->getInfo();
    if (!m_info)
    {
        emptyTiming();
        return;
    }
    m_sampleCount = m_info->sampleCount();
    m_constant = m_info->isConstant();
    m_rate = m_constant ? LogRate(LogRate::Kind::Constant, ulvo::Rational(1, 1)) : m_info->getDataType();
    m_period = m_rate.periodNs();
    m_firstTime = m_channel->getSampleTime(0);
    // With 10 stored samples and the first at time 500, the reader counts 11: index 0 is NaN at
    // time 0 and index 1 is stored sample 0 at time 500.
    m_placeholder = m_firstTime > 0;
    if (m_placeholder)
    {
        ++m_sampleCount;
        // With the placeholder in front, a constant has two differing samples and so has to be
        // walked like a variable-rate channel.
        if (m_constant)
        {
            m_constant = false;
            m_rate = LogRate(LogRate::Kind::Variable, ulvo::Rational(1, 1));
        }
    }
    // The mode the channel is set to now; it starts as the definition's default.
    m_channelInterpolation = m_info->interpolation;
    const RawSampleLayout layout = m_channel->sampleLayout();
    // Both blocks need the same layout, because seekIndex() swaps them.
    m_block.setLayout(layout);
    m_spare.setLayout(layout);
}

void ChannelSampleReader::checkRevision()
{
    if (!m_channel)
        return;
    const std::uint32_t revision = m_channel->changeCounter();
    // A missing definition is tried again on every call, even when the counter has not moved.
    if (revision != m_seenRevision || !m_info)
    {
        refreshInfo();
        m_seenRevision = revision;
    }
}

// Reads from m_block.firstIndex, which the caller sets beforehand, and leaves m_position alone.
// When nothing is delivered the block ends up empty, which callers detect through isValid().
void ChannelSampleReader::readBlock()
{
    if (!m_channel || !m_block.layout().hasSamples())
    {
        m_block.empty();
        return;
    }
    const std::uint64_t first = m_block.firstIndex;
    // The placeholder gets a block of its own with one sample, so the block after it starts at
    // index 1, the first stored sample.
    if (first == 0 && m_placeholder)
    {
        m_block.setForm(SampleForm::Packed);
        m_block.resize(1, true);
        m_block.values[0] = PackedVar(ulvocom::Var::nan());
        m_block.times[0] = 0;
        if (m_realBlocks)
            m_block.valuesToReals();
        return;
    }
    checkRevision();
    const std::uint64_t n = m_constant ? 1 : m_blockSize;
    // Times are requested only where they can't be computed: fixed-rate times follow from the
    // period, and a constant has just one.
    const bool withTimes = !(m_rate.kind() == LogRate::Kind::Fixed || m_constant || m_withoutTimes);
    // With a raw accessor the sensor is left to convertRaw() below; applying it here as well would
    // convert the samples twice.
    const ulvo::RCPtr<LogSensorInfo> sensor =
        m_block.hasAccessor() || !m_info ? ulvo::RCPtr<LogSensorInfo>() : m_info->sensor();
    // Samples that need a sensor after the read arrive packed; raw words may be decoded straight
    // into doubles, and so may samples of a sensor that changes nothing.
    const bool direct = m_realBlocks && !(sensor && sensor->changesValues());
    m_block.setForm(direct ? SampleForm::Reals : SampleForm::Packed);
    m_block.resize(n, withTimes);
    // The channel counts stored samples without the placeholder, so reader index 101 is requested
    // as 100. The reader's own index is put back after the read.
    m_block.firstIndex = m_placeholder ? first - 1 : first;
    std::uint64_t nextIndex = 0;
    std::uint64_t delivered = 0;
    try
    {
        // The cap keeps a larger returned count from reaching past the n samples the block has
        // room for.
        delivered = std::min(m_channel->readSamples(m_block, &nextIndex), n);
    }
    catch (...)
    {
        // A read that threw may have filled the block partly; emptying it keeps those samples from
        // being handed out.
        m_block.empty();
        throw;
    }
    m_block.firstIndex = first;
    if (delivered < n)
        m_block.shrink(delivered);
    if (delivered == 0)
    {
        m_block.empty();
        return;
    }
    if (m_block.realsFilled)
        return;
    if (m_block.hasAccessor())
        m_channel->convertRaw(m_block);
    // convertRaw() may itself have filled the doubles, in which case the packed values need no
    // further step.
    if (m_block.realsFilled)
        return;
    else if (sensor)
        sensor->applyInPlace(std::span<PackedVar>(m_block.values.data(), delivered),
                             static_cast<int>(m_block.bitsPerSample()));
    if (m_realBlocks)
        m_block.valuesToReals();
}

void ChannelSampleReader::useRealBlocks()
{
    if (m_realBlocks)
        return;
    m_realBlocks = true;
    // Blocks read before hold no doubles.
    const std::uint64_t first = m_block.firstIndex;
    // Index and position are saved before the blocks are emptied, then sought again: a block
    // starting at 200 with position 7 is reread at index 207.
    const std::uint64_t position = m_position;
    m_block.empty();
    m_spare.empty();
    if (first != kNoIndex)
        seekIndex(first + position);
}

// The placeholder shifts indices against the stored samples, so a reader that has one does not
// qualify; nor do maths and constant channels.
bool ChannelSampleReader::readsSourceSamples() const
{
    if (!m_channel || !m_info || m_maths || m_constant || m_placeholder || !m_block.layout().hasSamples())
        return false;
    // As readBlock: without a raw accessor a sensor works on the packed values; with one the
    // definition decodes the raw words, by the layout alone only without a sensor or a base.
    if (!m_block.hasAccessor())
        return !m_info->sensor();
    return m_info->decodesByLayoutAlone();
}

// Null means either that the reader does not qualify or that the definition has no sensor; the
// result alone does not tell which.
ulvo::RCPtr<LogSensorInfo> ChannelSampleReader::sensorOfSourceSamples() const
{
    if (!m_channel || !m_info || m_maths || m_constant || m_placeholder || !m_block.layout().hasSamples() ||
        !m_block.hasAccessor())
        return nullptr;
    // As the definition converts a block: its sensor straight after the layout, unless a
    // decoded base comes between.
    const LogChannelInfoPtr base = m_info->getBase();
    if (base && !base->flags.raw && !m_info->flags.maths)
        return nullptr;
    return m_info->sensor();
}

// Copies from the cursor to the end of the current block at most and does not move the cursor.
// With 1000 samples, position 990 and a count of 50 it returns 10, and the caller moves on with
// skip(10). Without real blocks it returns 0.
std::uint64_t ChannelSampleReader::copyReals(std::uint64_t count, double* out) const
{
    if (!isValid() || !m_realBlocks || m_position >= m_block.reals.size())
        return 0;
    const std::uint64_t n = std::min<std::uint64_t>(count, m_block.reals.size() - m_position);
    const double* from = m_block.reals.data() + m_position;
    const double multiplier = m_multiplier;
    for (std::uint64_t i = 0; i < n; ++i)
        out[i] = from[i] * multiplier;
    // Adding a zero offset would turn -0.0 into +0.0.
    if (const double offset = m_offset; offset != 0.0)
        for (std::uint64_t i = 0; i < n; ++i)
            out[i] += offset;
    return n;
}

void ChannelSampleReader::rewind()
{
    // A block that already starts at 0 and holds samples is reused without a read.
    if (m_block.firstIndex != 0)
    {
        m_block.empty();
        m_block.firstIndex = 0;
    }
    m_position = 0;
    if (m_block.count == 0)
        readBlock();
}

void ChannelSampleReader::seekIndex(std::uint64_t index)
{
    if (index == kNoIndex)
    {
        m_block.empty();
        return;
    }
    const std::uint64_t n = m_constant ? 1 : m_blockSize;
    // A constant has a single sample, so every index leads to it: seeking 500 lands on 0.
    const std::uint64_t target = m_constant ? 0 : index;
    const auto holds = [](const SampleBlock& block, std::uint64_t i)
    { return block.isValid() && i >= block.firstIndex && i - block.firstIndex < block.count; };
    if (holds(m_block, index))
    {
        m_position = index - m_block.firstIndex;
        return;
    }
    if (holds(m_block, target))
    {
        m_position = target - m_block.firstIndex;
        return;
    }
    if (holds(m_spare, target))
    {
        // Swapping keeps the current block as the new spare, so moving back and forth across a
        // block boundary needs no further reads.
        m_block.swap(m_spare);
        m_position = target - m_block.firstIndex;
        return;
    }
    const std::uint64_t currentFirst = m_block.firstIndex;
    // With 100 samples per block and the current one starting at 300, back is 200. Target 250 then
    // reads 200 to 299 and lands on position 50, which makes further steps back cheap. Target 150
    // lies outside that stretch and is read starting at 150.
    const std::uint64_t back = m_block.isValid() && currentFirst >= n ? currentFirst - n : 0;
    if (m_block.isValid() && back <= target && target < currentFirst)
    {
        // Stepping back into the preceding stretch: keep the current block as the spare.
        m_block.swap(m_spare);
        m_block.firstIndex = back;
    }
    else
    {
        m_block.firstIndex = target;
    }
    readBlock();
    // A target past the end, or a short read, leaves the reader invalid instead of on some other
    // sample.
    if (!holds(m_block, target))
    {
        m_block.empty();
        return;
    }
    m_position = target - m_block.firstIndex;
}

// The revision is checked first, because the rate kind selects the search. A constant loads its
// sample for any time but reports true only for time 0, which valueAtTime() makes up for.
bool ChannelSampleReader::seekTime(std::int64_t time)
{
    checkRevision();
    switch (m_rate.kind())
    {
    case LogRate::Kind::Undefined:
        return false;
    case LogRate::Kind::Constant:
        if (!m_block.isValid() || m_block.count == 0)
            seekIndex(0);
        return time == 0;
    case LogRate::Kind::Fixed:
        return seekFixedRateTime(time);
    default:
        return seekStoredTime(time);
    }
}

bool ChannelSampleReader::seekFixedRateTime(std::int64_t time)
{
    if (m_period <= 0)
        return false;
    // Widened before subtracting, since the difference of two 64-bit times can overflow.
    const __int128 relative = static_cast<__int128>(time) - m_firstTime;
    if (m_block.isValid() && m_block.count > 0)
    {
        const __int128 start = static_cast<__int128>(m_block.firstIndex) * m_period;
        const __int128 end = static_cast<__int128>(m_block.firstIndex + m_block.count - 1) * m_period;
        if (relative >= start && relative <= end)
        {
            // Division picks the sample at or before the time: with period 10, first time 0 and a
            // block starting at index 100, time 1057 gives position 5, index 105.
            m_position = static_cast<std::uint64_t>((relative - start) / m_period);
            m_position = std::min<std::uint64_t>(m_position, m_block.count - 1);
            return true;
        }
    }
    if (relative < 0)
    {
        m_block.empty();
        return false;
    }
    const __int128 index = relative / m_period;
    // Checked before the cast, which would cut off larger values; kNoIndex itself means no
    // position to seekIndex().
    if (index >= static_cast<__int128>(kNoIndex))
    {
        m_block.empty();
        return false;
    }
    seekIndex(static_cast<std::uint64_t>(index));
    return isValid();
}

bool ChannelSampleReader::seekStoredTime(std::int64_t time)
{
    if (m_block.isValid() && m_block.count > 0)
    {
        const std::uint64_t last = m_block.firstIndex + m_block.count - 1;
        const std::int64_t t0 = timeAtIndex(m_block.firstIndex);
        const std::int64_t t1 = timeAtIndex(last);
        if (time == t0)
        {
            m_position = 0;
            return true;
        }
        if (time == t1)
        {
            m_position = m_block.count - 1;
            return true;
        }
        // Without stored times in the block, as when they were not requested, the search is left
        // to the channel.
        if (t0 < time && time < t1 && m_block.times.size() >= m_block.count)
        {
            const auto begin = m_block.times.begin();
            const auto end = begin + static_cast<std::ptrdiff_t>(m_block.count);
            const auto found = std::lower_bound(begin, end, time);
            // lower_bound finds the first time not below the wanted one, so without an exact match
            // the cursor goes one back: for times 10, 20, 30 and time 25 it finds place 2 and
            // settles on 1.
            std::uint64_t place = static_cast<std::uint64_t>(found - begin);
            if (found == end || *found != time)
                place = place == 0 ? 0 : place - 1;
            m_position = place;
            return true;
        }
    }
    std::uint64_t index = 0;
    if (m_placeholder)
    {
        // Times before the first stored sample stay at index 0, the placeholder; later ones get
        // the channel's index plus one.
        if (time >= m_firstTime)
        {
            m_channel->findSampleIndex(time, &index);
            ++index;
        }
    }
    else if (m_channel)
    {
        m_channel->findSampleIndex(time, &index);
    }
    seekIndex(index);
    return isValid();
}

bool ChannelSampleReader::seekLast()
{
    if (m_sampleCount == 0)
        return false;
    seekIndex(m_sampleCount - 1);
    return isValid();
}

// Reads at m_block.firstIndex as it stands, so the wanted index has to be there before the call,
// as skip() arranges.
void ChannelSampleReader::fetchNextBlockIfDone()
{
    if (m_position >= m_block.count && m_block.isValid())
    {
        m_position = 0;
        readBlock();
    }
}

bool ChannelSampleReader::nextBlock()
{
    if (!isValid())
        return false;
    // Advances by the samples actually held, not by the block size, so the one-sample placeholder
    // block is followed by index 1.
    m_block.firstIndex += m_block.count;
    m_position = 0;
    readBlock();
    return isValid();
}

// Also answers for indices outside the current block, by computing the time or asking the channel,
// and does not move the cursor.
std::int64_t ChannelSampleReader::timeAtIndex(std::uint64_t index)
{
    checkRevision();
    if (m_rate.kind() == LogRate::Kind::Fixed)
        return saturatedSampleTime(index, m_period, m_firstTime);
    if (m_rate.kind() == LogRate::Kind::Undefined)
        return 0;
    if (m_rate.kind() == LogRate::Kind::Constant)
        return m_firstTime;
    if (m_placeholder && index == 0)
        return 0;
    if (m_block.isValid() && index >= m_block.firstIndex && index - m_block.firstIndex < m_block.count &&
        m_block.times.size() > index - m_block.firstIndex)
        return m_block.times[index - m_block.firstIndex];
    if (!m_channel)
        return 0;
    return m_channel->getSampleTime(m_placeholder ? index - 1 : index);
}

std::int64_t ChannelSampleReader::currentTime()
{
    if (m_position >= m_block.count)
        return 0;
    if (m_rate.kind() == LogRate::Kind::Fixed)
        return static_cast<std::int64_t>(m_block.firstIndex + m_position) * m_period;
    if (m_position < m_block.times.size())
        return m_block.times[m_position];
    return timeAtIndex(m_block.firstIndex + m_position);
}

double ChannelSampleReader::transformed(double value) const
{
    const double scaled = value * m_multiplier;
    // Adding a zero offset would turn -0.0 into +0.0.
    return m_offset == 0.0 ? scaled : scaled + m_offset;
}

double ChannelSampleReader::transformedReal(const PackedVar& item) const
{
    return transformed(readerItemAsDouble(item));
}

ulvocom::Var ChannelSampleReader::currentValue() const
{
    if (!isValid() || m_position >= m_block.count)
        return ulvocom::Var::nan();
    if (m_block.realsFilled)
        return ulvocom::Var::fromDouble(transformed(m_block.reals[m_position]));
    const PackedVar& item = m_block.values[m_position];
    // With a neutral transform the value keeps its own type; any other transform turns it into a
    // double.
    if (m_multiplier == 1.0 && m_offset == 0.0)
        return item.toVar();
    return ulvocom::Var::fromDouble(transformedReal(item));
}

double ChannelSampleReader::currentAsReal() const
{
    if (!isValid() || m_position >= m_block.count)
        return std::numeric_limits<double>::quiet_NaN();
    if (m_realBlocks)
        return transformed(m_block.reals[m_position]);
    return transformedReal(m_block.values[m_position]);
}

// Moves the cursor, which may end on a later sample than the one at the given time. Past the last
// sample that sample's value is returned, and without any sample to start from the result is an
// empty Var.
ulvocom::Var ChannelSampleReader::valueAtTime(std::int64_t time)
{
    if (!seekTime(time))
    {
        if (m_constant && seekLast())
            return currentValue();
        return ulvocom::Var();
    }
    const std::int64_t t0 = currentTime();
    const std::uint64_t i0 = absoluteIndex();
    const ulvocom::Var a = currentValue();
    if (t0 == time)
        return a;
    next();
    if (!isValid())
        return a;
    std::int64_t t1 = currentTime();
    // Samples whose time does not advance are passed over, so that t1 - t0 is positive when
    // interpolateBetween() divides by it.
    while (t1 <= t0)
    {
        next();
        if (!isValid())
            return a;
        t1 = currentTime();
    }
    const ulvocom::Var b = currentValue();
    if (t1 == time)
        return b;
    return interpolateBetween(time, a, t0, i0, b, t1, absoluteIndex());
}

ulvocom::Var ChannelSampleReader::interpolateBetween(std::int64_t time, const ulvocom::Var& a,
                                                     std::int64_t t0, std::uint64_t i0, const ulvocom::Var& b,
                                                     std::int64_t t1, std::uint64_t i1)
{
    const LCInterpolation mode = interpolation();
    if (mode == LCInterpolation::Hold)
        return time < t1 ? a : b;
    // For t0 = 100, t1 = 200 and time 125, f is 0.25; the cosine mode turns that into a weight of
    // about 0.146, which flattens the curve near both samples.
    const double f = exactTimeFraction(time - t0, t1 - t0);
    if (mode == LCInterpolation::Cosine)
        return ulvocom::Var::interpolate(a, b, (1.0 - std::cos(f * std::numbers::pi)) * 0.5);
    if (mode == LCInterpolation::Cubic)
        return ulvocom::Var::fromDouble(cubicBetween(f, a.toDouble(), b.toDouble(), t0, i0, t1, i1));
    return ulvocom::Var::interpolate(a, b, f);
}

double ChannelSampleReader::cubicBetween(double f, double y0, double y1, std::int64_t t0, std::uint64_t i0,
                                         std::int64_t t1, std::uint64_t i1)
{
    // The cursor must stand on B on entry. The sample after B is read before seeking back for the
    // one before A, and the cursor finally returns to B.
    next();
    // In the last interval the missing next sample is taken as B itself, one interval on, as the
    // first interval takes sample 0 for the missing previous one.
    const bool hasNext = isValid();
    const double y2 = hasNext ? currentAsReal() : y1;
    const std::int64_t t2 = hasNext ? currentTime() : t1 + (t1 - t0);
    seekIndex(i0 == 0 ? 0 : i0 - 1);
    const double ym1 = currentAsReal();
    const std::int64_t tm1 = currentTime();
    seekIndex(i1);
    if (m_rate.kind() == LogRate::Kind::Fixed || m_constant)
    {
        // With even spacing the polynomial gives y0 at f = 0 and y1 at f = 1. For the values 0, 1,
        // 2, 3 the coefficients are 2, -3 and 2, and f = 0.5 yields 1.5.
        const double a0 = y2 - y1 - ym1 + y0;
        const double a1 = ym1 - y0 - a0;
        const double a2 = y1 - ym1;
        return ((a0 * f + a1) * f + a2) * f + y0;
    }
    // r1 and r2 are the neighbouring intervals relative to the middle one, and m0 and m1 the
    // slopes at A and B per unit of f. In the first interval tm1 equals t0, so r1 is 0 and the
    // divisor is 1.
    const double r1 = exactTimeFraction(t0 - tm1, t1 - t0);
    const double r2 = exactTimeFraction(t2 - t1, t1 - t0);
    const double m0 = (y1 - ym1) / (1.0 + r1);
    const double m1 = (y2 - y0) / (1.0 + r2);
    const double c2 = 3.0 * (y1 - y0 - m0) - (m1 - m0);
    const double c3 = ((m1 - m0) - 2.0 * c2) / 3.0;
    return ((c3 * f + c2) * f + m0) * f + y0;
}

// Leaves the cursor alone. -1 means that time does not lead to an index; a fixed-rate time before
// the start gives 0, and one past the end is not clamped to the sample count.
std::int64_t ChannelSampleReader::indexAtTime(std::int64_t time)
{
    checkRevision();
    if (m_rate.kind() == LogRate::Kind::Fixed)
    {
        if (m_period <= 0)
            return -1;
        return std::max<std::int64_t>(0, (time - m_firstTime) / m_period);
    }
    if (m_rate.kind() == LogRate::Kind::Constant || m_rate.kind() == LogRate::Kind::Undefined || !m_channel)
        return -1;
    if (m_placeholder && time < m_firstTime)
        return 0;
    std::uint64_t index = 0;
    m_channel->findSampleIndex(time, &index);
    return static_cast<std::int64_t>(index) + (m_placeholder ? 1 : 0);
}

double ChannelSampleReader::sampleRate()
{
    checkRevision();
    if (m_rate.kind() == LogRate::Kind::Undefined)
        return -1.0;
    if (m_constant)
        return 0.0;
    // The period is in nanoseconds: 10000000 gives 100 samples per second.
    if (m_period != 0)
        return 1.0 / (static_cast<double>(m_period) / 1e9);
    return m_rate.kind() == LogRate::Kind::Off ? 0.0 : -1.0;
}

ulvocom::Var ChannelSampleReader::rawValue() const
{
    if (!isValid() || m_position >= m_block.count || !m_block.hasAccessor() || !m_info)
        return ulvocom::Var();
    return m_info->rawValue(m_block.rawValueAt(m_position));
}

std::uint32_t ChannelSampleReader::sampleType() const
{
    // The cast to the layout's output type is preferred over the definition's raw type; 0 is
    // returned without a definition.
    if (!m_info)
        return 0;
    const std::int32_t output = m_block.layout().outputType;
    return static_cast<std::uint32_t>(output != 0 ? output : m_info->rawType());
}

void ChannelSampleReader::clear()
{
    clearBlocks();
    // kNoIndex marks that there is no place to return to, so useRealBlocks() does not seek after a
    // clear.
    m_block.firstIndex = kNoIndex;
    m_position = 0;
}

LCInterpolation ChannelSampleReader::interpolation()
{
    // An override wins without looking at the channel; otherwise the revision check picks up a
    // mode changed since the last read.
    if (m_interpolationOverride != kNoOverride)
        return static_cast<LCInterpolation>(m_interpolationOverride);
    checkRevision();
    return static_cast<LCInterpolation>(m_channelInterpolation);
}

void ChannelSampleReader::setLinearTransform(double multiplier, double offset)
{
    m_multiplier = multiplier;
    m_offset = offset;
}

bool ChannelSampleReader::convertToUnits(const ulvo::units::UnitID& units)
{
    if (!m_channel || !m_info)
        return false;
    ulvo::units::LinearMap map;
    const std::shared_ptr<ulvo::units::UnitSystem> system = m_channel->getUnitSystem();
    if (!system || !system->convert(m_info->effectiveUnits(), units, map))
        return false;
    // Replaces the previous transform rather than adding to it: a map of 3.6 and 0 turns a stored
    // 10 into 36. When the conversion fails, the earlier transform stays in force.
    setLinearTransform(map.m, map.c);
    return true;
}

// Inside the block only the cursor moves. With a block starting at 100, 50 samples and position
// 40, skipping 5 gives position 45, while skipping 30 reads a new block at 170.
void ChannelSampleReader::skip(std::uint64_t n)
{
    if (n == 0 || !isValid())
        return;
    const std::uint64_t left = m_block.count - std::min(m_position, m_block.count);
    if (n < left)
    {
        m_position += n;
        return;
    }
    const std::uint64_t start = m_block.firstIndex + m_position;
    // A target beyond every index reads nothing, which leaves the reader invalid.
    m_block.firstIndex = n >= kNoIndex - 1 - start ? kNoIndex - 1 : start + n;
    // Putting the cursor at the end of the block is what makes fetchNextBlockIfDone() read.
    m_position = m_block.count;
    fetchNextBlockIfDone();
}

bool ChannelSampleReader::hasData()
{
    // A detached channel counts as having no data, even if a block read earlier is still held.
    if (!m_channel || m_channel->isDetached())
        return false;
    if (m_block.isValid() && m_block.count > 0)
        return true;
    return m_channel->hasData();
}

// Without a channel or definition the caller's units stay untouched, so they should hold a usable
// value beforehand.
void ChannelSampleReader::getUnits(ulvo::units::UnitID& units) const
{
    if (m_channel && m_info)
        units = m_info->effectiveUnits();
}

// Overwrites a transform set by convertToUnits(), and the other way round: the last call counts.
void ChannelSampleReader::useDisplayUnits()
{
    if (m_info)
        setLinearTransform(m_info->displayGain, m_info->displayOffset);
}

} // namespace ryn
