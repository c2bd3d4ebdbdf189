#include "plot_traceplotter.h"

#include "log_channellimits.h"
#include "log_lcinterpolation.h"
#include "log_limitstatistics.h"
#include "log_taskprogress.h"

#include "ulvo_stringarg.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <optional>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ryn
{

namespace
{

constexpr double kPlotNaN = std::numeric_limits<double>::quiet_NaN();
constexpr auto kPartialInterval = std::chrono::seconds(1);
// Cancellation is looked at once per this many samples or buckets.
constexpr unsigned kStopCheckMask = 255;
constexpr auto kEnvelopeWait = std::chrono::milliseconds(2);
// Progress goes out once per this many columns: every report is a write all plotting threads
// share, and a bar needs no more.
constexpr std::uint64_t kProgressColumnMask = 31;

// std::fmin and std::fmax as the C library gives them for quiet NaNs, without a call per bucket:
// an ordered pair as minsd and maxsd take it (the second on a tie), the other value beside a NaN.
double lowerIgnoringNaN(double x, double y)
{
    if (y != y)
        return x != x ? x + y : x;
    if (x != x)
        return y;
    return x < y ? x : y;
}

double higherIgnoringNaN(double x, double y)
{
    if (y != y)
        return x != x ? x + y : x;
    if (x != x)
        return y;
    return x > y ? x : y;
}

// Envelope buckets not yet computed hold NaN; they must not hide their neighbours' peaks.
void widenIgnoringNaN(double& low, double& high, const EnvelopeEntry& entry)
{
    low = lowerIgnoringNaN(low, static_cast<double>(entry.centre) - entry.half);
    high = higherIgnoringNaN(high, static_cast<double>(entry.centre) + entry.half);
}

// The first bucket after `from` that `past(bucket, columnEnd)` holds for, where it holds for
// every bucket after one it holds for: a galloping search from `from + guess`.
template<typename Past>
std::uint64_t firstBucketPast(std::uint64_t from, std::uint64_t guess, std::int64_t columnEnd,
                              const Past& past)
{
    // Buckets up to `before` lie in the column (`from` always does), `after` lies past it.
    std::uint64_t before = from;
    std::uint64_t after = from + guess;
    std::uint64_t step = 1;
    if (past(after, columnEnd))
    {
        for (; after - before > step && past(after - step, columnEnd); step *= 2)
            after -= step;
        if (after - before > step)
            before = after - step;
    }
    else
    {
        for (before = after; !past(before + step, columnEnd); step *= 2)
            before += step;
        after = before + step;
    }
    while (after - before > 1)
    {
        const std::uint64_t middle = before + (after - before) / 2;
        (past(middle, columnEnd) ? after : before) = middle;
    }
    return after;
}

// low = min(low, v) and high = max(high, v) over the run in its order, as the per-sample steps
// give them; any NaN is only noted, since it turns the whole column into a gap. Eight lanes, whose
// order differs from the samples' only between -0 and +0, which the display transform's offset
// makes one.
#if defined(__SSE2__)
void reduceRun(const double* values, std::uint64_t count, double& low, double& high, bool& sawNaN)
{
    constexpr int kPairs = 4;
    __m128d lows[kPairs];
    __m128d highs[kPairs];
    for (int pair = 0; pair < kPairs; ++pair)
    {
        lows[pair] = _mm_set1_pd(low);
        highs[pair] = _mm_set1_pd(high);
    }
    // The NaN test in the same register type as the values: a mask held as integers would
    // leave the vector unit at every step.
    __m128d nan = _mm_setzero_pd();
    std::uint64_t k = 0;
    for (; k + 2 * kPairs <= count; k += 2 * kPairs)
        for (int pair = 0; pair < kPairs; ++pair)
        {
            const __m128d v = _mm_loadu_pd(values + k + 2 * pair);
            // minpd and maxpd give their second operand unless the first is less (greater).
            lows[pair] = _mm_min_pd(v, lows[pair]);
            highs[pair] = _mm_max_pd(v, highs[pair]);
            nan = _mm_or_pd(nan, _mm_cmpunord_pd(v, v));
        }
    alignas(16) double l[2 * kPairs];
    alignas(16) double h[2 * kPairs];
    for (int pair = 0; pair < kPairs; ++pair)
    {
        _mm_store_pd(l + 2 * pair, lows[pair]);
        _mm_store_pd(h + 2 * pair, highs[pair]);
    }
    double lowest = l[0];
    double highest = h[0];
    for (int lane = 1; lane < 2 * kPairs; ++lane)
    {
        lowest = std::min(lowest, l[lane]);
        highest = std::max(highest, h[lane]);
    }
    bool tailNaN = _mm_movemask_pd(nan) != 0;
    for (; k < count; ++k)
    {
        const double v = values[k];
        tailNaN |= v != v;
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
    }
    sawNaN |= tailNaN;
    low = lowest;
    high = highest;
}
#else
void reduceRun(const double* values, std::uint64_t count, double& low, double& high, bool& sawNaN)
{
    double lowest = low;
    double highest = high;
    bool nan = false;
    for (std::uint64_t k = 0; k < count; ++k)
    {
        const double v = values[k];
        nan |= v != v;
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
    }
    sawNaN |= nan;
    low = lowest;
    high = highest;
}
#endif

std::uint64_t cappedSampleCount(std::uint64_t passed, std::uint64_t repeated)
{
    const std::uint64_t count = passed - std::min(passed, repeated);
    return std::min(count, TracePlotResult::kMaxSampleCount);
}

} // namespace

TracePlotter::TracePlotter() : m_reader(LogChannelPtr(), kBlockSize) {}

void TracePlotter::takePoints(std::vector<TracePoint>& points)
{
    m_points.resize(m_count);
    points.swap(m_points);
    m_points.clear();
    m_count = 0;
}

bool TracePlotter::plot(const TracePlotRequest& request, TracePlotControl& control)
{
    m_count = 0;
    m_sampleCount = 0;
    const LogChannelPtr channel = request.channel;
    if (!channel || request.boundaries.empty())
        return false;
    TaskProgress task(ulvo::String(ulvo::translate(L"Plot Channel '%0'").arg(channel->getName())));
    task.report(0, 1);
    const std::uint64_t columns = std::min<std::uint64_t>(request.boundaries.size() - 1, request.columns);
    m_points.resize(request.columns * kPointsPerColumn);
    m_reader.setChannel(channel);
    m_reader.reset();
    m_reader.useRealBlocks();
    bool done = false;
    if (channel->isConstant())
    {
        done = plotConstant(columns, control);
    }
    else
    {
        m_reader.useDisplayUnits();
        const Transform transform{m_reader.multiplier(), m_reader.offset()};
        m_reader.setLinearTransform(1.0, 0.0);
        bool abandoned = request.peakData && !awaitEnvelope(request, control);
        // Not while waiting: the envelope may come from a pass that would wait for this plot.
        std::optional<ShownLimitsWork> shownWork;
        if (!abandoned)
            shownWork.emplace();
        if (request.peakData && !abandoned &&
            plotPeaks(request, columns, transform, control, task, abandoned))
            done = !abandoned;
        else if (!abandoned)
            done = plotSamples(request, columns, transform, control, task);
    }
    if (!done)
    {
        m_count = 0;
        m_sampleCount = 0;
        return false;
    }
    task.report(1, 1);
    return true;
}

bool TracePlotter::plotConstant(std::uint64_t columns, TracePlotControl& control)
{
    if (!m_reader.seekLast())
        return true;
    m_sampleCount = 1;
    m_reader.useDisplayUnits();
    const double value = m_reader.currentAsReal();
    for (std::uint64_t i = 0; i < columns; ++i)
    {
        const auto column = static_cast<std::uint32_t>(i);
        if (!write(column, value) || (std::isnan(value) && !write(column, value)))
            return true;
        if (control.shouldStop())
            return false;
    }
    return true;
}

bool TracePlotter::awaitEnvelope(const TracePlotRequest& request, TracePlotControl& control)
{
    LogChannel& channel = *request.channel;
    const std::uint64_t samples = channel.sampleCount();
    const std::uint64_t bucket = envelopeBucketSize(samples);
    if (bucket == 0 || samples / bucket < request.columns)
        return true;
    for (;;)
    {
        // Read first: an envelope set or a pass ending after it ends the wait at once.
        const std::uint64_t seen = LogChannel::limitsProgress();
        if (channel.envelopeBucketSize() != 0 || channel.isDetached() || !channel.limitsPending())
            return true;
        if (control.shouldStop())
            return false;
        // A stop or a job leaving the queue is seen within this.
        LogChannel::awaitLimitsProgress(seen, kEnvelopeWait);
    }
}

bool TracePlotter::peakEntry(std::uint64_t bucket, EnvelopeEntry& entry)
{
    if (bucket < m_windowFirst || bucket - m_windowFirst >= m_windowCount)
    {
        m_window.resize(kPeakWindow);
        m_windowFirst = bucket;
        m_windowCount =
            static_cast<std::size_t>(m_reader.channel()->readEnvelope(bucket, m_window.data(), kPeakWindow));
        if (m_windowCount == 0)
            return false;
    }
    entry = m_window[bucket - m_windowFirst];
    return true;
}

bool TracePlotter::widenColumn(std::uint64_t end, TracePlotControl& control, std::uint64_t& current,
                               double& low, double& high, unsigned& steps, bool& endOfPeaks)
{
    for (;;)
    {
        EnvelopeEntry next;
        if (!peakEntry(current + 1, next))
        {
            endOfPeaks = true;
            return true;
        }
        if (current + 1 >= end)
            return true;
        // The column's buckets the window holds, in their order.
        const std::uint64_t stop = std::min(end, m_windowFirst + m_windowCount);
        const EnvelopeEntry* run = m_window.data() + (current + 1 - m_windowFirst);
        for (const EnvelopeEntry* entry = run; entry != run + (stop - current - 1); ++entry)
            widenIgnoringNaN(low, high, *entry);
        const unsigned before = steps;
        steps += static_cast<unsigned>(stop - current - 1);
        current = stop - 1;
        if ((steps & ~kStopCheckMask) != (before & ~kStopCheckMask) && control.shouldStop())
            return false;
    }
}

bool TracePlotter::plotPeaks(const TracePlotRequest& request, std::uint64_t columns,
                             const Transform& transform, TracePlotControl& control, TaskProgress& task,
                             bool& abandoned)
{
    LogChannel& channel = *request.channel;
    const std::uint64_t bucket = channel.envelopeBucketSize();
    if (bucket == 0)
        return false;
    const std::vector<std::int64_t>& boundaries = request.boundaries;
    std::uint64_t first = 0;
    std::uint64_t end = 0;
    if (!channel.findSampleIndex(boundaries.front(), &first))
        return false;
    if (!channel.findSampleIndex(boundaries[columns], &end))
        end = channel.sampleCount();
    if (end <= first || (end - first) / bucket < request.columns)
        return false;
    m_windowFirst = 0;
    m_windowCount = 0;
    std::uint64_t current = first / bucket;
    EnvelopeEntry entry;
    if (!peakEntry(current, entry))
        return false;
    // Fixed-rate buckets start at times known without asking the channel for each.
    const std::int64_t period = m_reader.rate().kind() == LogRate::Kind::Fixed ? m_reader.period() : 0;
    const std::int64_t firstTime = period > 0 ? channel.getSampleTime(0) : 0;
    const auto bucketStart = [&](std::uint64_t index) -> std::int64_t
    {
        if (period <= 0)
            return channel.getSampleTime(index * bucket);
        const __int128 time = static_cast<__int128>(index) * bucket * period + firstTime;
        return time > std::numeric_limits<std::int64_t>::max() ? std::numeric_limits<std::int64_t>::max()
                                                               : static_cast<std::int64_t>(time);
    };
    // Bucket starts grow with the index: each column's end is searched from the last column's
    // length instead of asking the channel for the start of every bucket.
    const auto pastColumn = [&](std::uint64_t index, std::int64_t columnEnd)
    {
        EnvelopeEntry probe;
        return channel.readEnvelope(index, &probe, 1) == 0 || bucketStart(index) >= columnEnd;
    };
    std::uint64_t guess = 1;
    double previousLow = 0.0;
    double previousHigh = 0.0;
    unsigned steps = 0;
    for (std::uint64_t i = 0; i < columns; ++i)
    {
        const std::int64_t columnEnd = boundaries[i + 1];
        peakEntry(current, entry);
        double low = static_cast<double>(entry.centre) - entry.half;
        double high = static_cast<double>(entry.centre) + entry.half;
        const std::uint64_t end = firstBucketPast(current, guess, columnEnd, pastColumn);
        guess = end - current;
        bool endOfPeaks = false;
        if (!widenColumn(end, control, current, low, high, steps, endOfPeaks))
        {
            abandoned = true;
            return true;
        }
        const double y1 = transform.apply(low);
        const double y2 = transform.apply(high);
        const auto column = static_cast<std::uint32_t>(i);
        bool room = true;
        if (i > 0)
        {
            if (previousLow == previousHigh && y1 != y2)
                room = write(column, previousHigh);
            else if (previousLow != previousHigh)
            {
                if (previousLow > y2)
                    room = write(column - 1, previousLow);
                else if (y1 > previousHigh)
                    room = write(column - 1, previousHigh);
                else if (y1 == y2)
                    room = write(column - 1, y1);
            }
        }
        room = room && write(column, y1) && (y2 == y1 || write(column, y2));
        previousLow = y1;
        previousHigh = y2;
        // The column holding the last bucket is written; the ones after it have no peak data.
        if (!room || endOfPeaks)
            break;
        if (control.shouldStop())
        {
            abandoned = true;
            return true;
        }
        if ((i & kProgressColumnMask) == 0)
            task.report(i, columns);
    }
    m_sampleCount = 0;
    return true;
}

std::uint64_t TracePlotter::blockRun(std::int64_t columnEnd, std::int64_t time, std::int64_t firstTime,
                                     std::uint64_t& same, const double*& values)
{
    const SampleBlock& block = m_reader.block();
    const std::uint64_t from = m_reader.position() + 1;
    const std::uint64_t left = block.count - std::min<std::uint64_t>(block.count, from);
    std::uint64_t wanted = 0;
    if (m_reader.rate().kind() == LogRate::Kind::Fixed)
    {
        const std::int64_t period = m_reader.period();
        if (period <= 0 || time < 0 || time >= columnEnd)
            return 0;
        // Sample k after the current one is at time + k * period.
        wanted = std::min(left, static_cast<std::uint64_t>((columnEnd - time - 1) / period));
    }
    else if (block.times.size() >= block.count)
    {
        const std::int64_t* times = block.times.data() + from;
        // Eight at a time while all eight lie before the end, without a branch per sample.
        constexpr std::uint64_t kGroup = 8;
        for (; wanted + kGroup <= left; wanted += kGroup)
        {
            bool before = true;
            std::uint64_t equal = 0;
            for (std::uint64_t k = 0; k < kGroup; ++k)
            {
                before &= times[wanted + k] < columnEnd;
                equal += times[wanted + k] == firstTime;
            }
            if (!before)
                break;
            same += equal;
        }
        while (wanted < left && times[wanted] < columnEnd)
            same += times[wanted++] == firstTime;
    }
    if (wanted == 0)
        return 0;
    if (m_reader.multiplier() == 1.0 && m_reader.offset() == 0.0 && m_reader.hasRealBlocks() &&
        from + wanted <= block.reals.size())
    {
        values = block.reals.data() + from;
        return wanted;
    }
    m_values.resize(std::max<std::size_t>(m_values.size(), static_cast<std::size_t>(wanted) + 1));
    const std::uint64_t copied = m_reader.copyReals(wanted + 1, m_values.data());
    values = m_values.data() + 1;
    return copied > 0 ? copied - 1 : 0;
}

bool TracePlotter::walkColumn(std::int64_t columnEnd, std::int64_t firstTime, TracePlotControl& control,
                              double& low, double& high, double& last, std::uint64_t& repeated, bool& changed,
                              bool& exhausted)
{
    // Branch-free per sample: NaN is noted aside and makes the whole column a gap at the end.
    // Kept in locals, which the compiler cannot have written through the run's pointer.
    double lowest = low;
    double highest = high;
    double latest = last;
    bool sawNaN = low != low;
    bool other = false;
    std::uint64_t same = 0;
    std::uint64_t sinceCheck = 0;
    for (;;)
    {
        m_reader.next();
        if (!m_reader.isValid())
        {
            exhausted = true;
            break;
        }
        const std::int64_t time = m_reader.currentTime();
        if (time >= columnEnd)
            break;
        const double value = m_reader.currentAsReal();
        same += time == firstTime;
        other |= time != firstTime;
        sawNaN |= value != value;
        lowest = std::min(lowest, value);
        highest = std::max(highest, value);
        latest = value;
        // The rest of the column within this block at once.
        const std::uint64_t sameBefore = same;
        const double* values = nullptr;
        const std::uint64_t run = blockRun(columnEnd, time, firstTime, same, values);
        if (run > 0)
        {
            reduceRun(values, run, lowest, highest, sawNaN);
            latest = values[run - 1];
            other |= run > same - sameBefore;
            m_reader.skip(run);
        }
        sinceCheck += 1 + run;
        if (sinceCheck > kStopCheckMask)
        {
            sinceCheck = 0;
            if (control.shouldStop())
                return false;
        }
    }
    low = lowest;
    high = highest;
    last = latest;
    if (sawNaN)
        low = high = kPlotNaN;
    repeated += same;
    changed = changed || other;
    return true;
}

bool TracePlotter::plotSamples(const TracePlotRequest& request, std::uint64_t columns,
                               const Transform& transform, TracePlotControl& control, TaskProgress& task)
{
    const std::vector<std::int64_t>& boundaries = request.boundaries;
    const std::int64_t firstTime = m_reader.timeAtIndex(0);
    const bool hold = m_reader.interpolation() == LCInterpolation::Hold;
    auto lastPost = control.now();
    bool found = m_reader.seekTime(boundaries.front());
    std::uint64_t startIndex = found ? m_reader.absoluteIndex() : 0;
    double carried = found ? m_reader.currentAsReal() : 0.0;
    std::uint64_t repeated = 0;
    bool exhausted = false;
    std::uint64_t i = 0;
    for (; i < columns && firstTime >= boundaries[i + 1]; ++i)
        if (!write(static_cast<std::uint32_t>(i), kPlotNaN) ||
            !write(static_cast<std::uint32_t>(i), kPlotNaN))
            return true;
    for (; i < columns; ++i)
    {
        const std::int64_t columnStart = boundaries[i];
        const std::int64_t columnEnd = boundaries[i + 1];
        if (!found)
        {
            // From the first sample on, so that no sample of this column is skipped.
            found = m_reader.seekTime(std::max(columnStart, firstTime));
            if (!found)
                continue;
            startIndex = m_reader.absoluteIndex();
        }
        double first = carried;
        double last = carried;
        double low = carried;
        double high = carried;
        std::int64_t firstSampleTime = 0;
        bool changed = false;
        const bool hadSample = !exhausted && m_reader.isValid();
        if (hadSample)
        {
            firstSampleTime = m_reader.currentTime();
            // A sample on the column's end belongs to the next column.
            if (firstSampleTime < columnEnd)
                first = last = low = high = m_reader.currentAsReal();
            if (firstSampleTime < columnEnd && !walkColumn(columnEnd, firstSampleTime, control, low, high,
                                                           last, repeated, changed, exhausted))
                return false;
        }
        else
        {
            exhausted = true;
        }
        const bool inside = columnStart <= firstSampleTime && firstSampleTime < columnEnd;
        const bool single = hadSample && !changed && inside;
        if (!changed && !inside && !hold && !exhausted)
        {
            // An empty value (past a fixed-rate channel's end) keeps the carried value.
            const ulvocom::Var value = m_reader.valueAtTime(columnStart);
            if (value.type() != 0)
                first = last = low = high = value.toDouble();
        }
        double y1 = transform.apply(low);
        double y2 = transform.apply(high);
        if (y1 > y2)
            std::swap(y1, y2);
        const double a = first > last ? y2 : y1;
        const double b = first > last ? y1 : y2;
        const std::uint32_t column =
            static_cast<std::uint32_t>(i) | (single ? TracePoint::kSingleSample : 0u);
        if (!write(column, a) || ((a != b || std::isnan(a) || std::isnan(b)) && !write(column, b)))
            break;
        if (control.shouldStop())
            return false;
        if ((i & kProgressColumnMask) == 0)
            task.report(i, columns);
        const auto now = control.now();
        if (now - lastPost > kPartialInterval)
        {
            const std::uint64_t passed =
                exhausted ? m_reader.sampleCount() - startIndex : m_reader.absoluteIndex() - startIndex;
            control.publishPartial(m_points.data(), m_count, cappedSampleCount(passed, repeated));
            lastPost = now;
        }
        carried = last;
    }
    if (found)
    {
        const std::uint64_t stood =
            exhausted || !m_reader.isValid() ? m_reader.sampleCount() : m_reader.absoluteIndex();
        m_sampleCount = cappedSampleCount(stood - std::min(stood, startIndex), repeated);
    }
    return true;
}

} // namespace ryn
