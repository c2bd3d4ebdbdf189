/*
 * Walks the stored samples of one channel across a time range and condenses them in a single pass,
 * without keeping the samples. compute() positions the reader, hands each sample to a SegmentWalk
 * and its time to a SegmentProgress, and copies the running totals into the record after the loop.
 * The times of the extremes are the exception: the walk writes them straight into the record as it
 * goes. computeDistances() works from the times compute() leaves behind, so it has to run second.
 */
#include "views_segmentstats.h"

#include "log_channelsamplereader.h"
#include "log_taskprogress.h"

#include <cmath>
#include <limits>

namespace ryn
{

namespace
{

bool segmentValueIsValid(const ulvocom::Var& value)
{
    return value.type() != 0 && !std::isnan(value.toDouble());
}

// Thousandths are all the progress shows: a report for every thousandth of the range.
class SegmentProgress
{
public:
    // The span takes 128 bits because end minus start can exceed 64 when start is far below zero.
    // A step is a thousandth of it but at least 1: a span of 5000 gives 5, one of 300 gives 1. The
    // members are initialised in the order of their declaration, so m_span has to stay declared
    // ahead of m_step.
    SegmentProgress(TaskProgress* progress, std::uint32_t stage, std::uint32_t stages, std::int64_t start,
                    std::int64_t end)
        : m_progress(progress), m_stage(stage), m_stages(stages), m_start(start),
          m_span(static_cast<__int128>(end) - start), m_step(m_span > 1000 ? m_span / 1000 : 1),
          m_next(static_cast<__int128>(start))
    {
    }

    void at(std::int64_t time)
    {
        if (!m_progress || time < m_next)
            return;
        // Counted from the sample's own time, not from the mark it passed, so a gap in the data
        // brings one report instead of a burst. With a step of 5, a sample at 1002 moves the mark
        // to 1007.
        m_next = static_cast<__int128>(time) + m_step;
        report(static_cast<__int128>(time) - m_start);
    }
    void done() { report(m_span); }

private:
    void report(__int128 done)
    {
        if (!m_progress)
            return;
        // An empty or reversed range offers no total to measure against, so it is reported as one
        // part done of one.
        if (m_span <= 0)
        {
            TaskProgress::propagate(*m_progress, m_stage, m_stages, 1, 1);
            return;
        }
        const __int128 clamped = done < 0 ? 0 : done > m_span ? m_span : done;
        // Both in 63 bits for the unsigned counts.
        const int shift = m_span > std::numeric_limits<std::int64_t>::max() ? 1 : 0;
        TaskProgress::propagate(*m_progress, m_stage, m_stages, static_cast<std::uint64_t>(clamped >> shift),
                                static_cast<std::uint64_t>(m_span >> shift));
    }

    TaskProgress* m_progress;
    std::uint32_t m_stage;
    std::uint32_t m_stages;
    std::int64_t m_start;
    __int128 m_span;
    __int128 m_step;
    __int128 m_next;
};

// The running part of the record. Values are read as reals; the typed value is taken only where
// it is kept (a new extreme, the first valid sample) or where the typed comparison differs from
// the real one (integers), and the end value once at the end.
class SegmentWalk
{
public:
    // The reader must already stand on a sample, since its value seeds the start and both
    // extremes. That sample is not counted here, because the loop in compute() passes the same one
    // to take(). If it is invalid the seeds are placeholders until takeFirstValid() replaces them.
    SegmentWalk(ChannelSampleReader& reader, SegmentStats& stats)
        : m_reader(reader), m_stats(stats),
          m_transformed(reader.multiplier() != 1.0 || reader.offset() != 0.0)
    {
        const ulvocom::Var first = reader.currentValue();
        startValue = minimum = maximum = first;
        m_minimumReal = m_maximumReal = first.toDouble();
        m_haveValid = segmentValueIsValid(first);
        m_extremesFloating = first.isFloating();
        m_endIndex = reader.absoluteIndex();
        stats.minimumTime = stats.maximumTime = reader.currentTime();
    }

    // The current sample, at `time`.
    void take(std::int64_t time)
    {
        const double x = m_reader.currentAsReal();
        if (std::isnan(x))
            return;
        if (!m_haveValid)
            takeFirstValid(time, x);
        // Welford's running update, in which n is the count before this sample. For 2, 4 and 6 the
        // mean goes 2, 3, 4 and sumSquares goes 0, 2, 8, the last step adding 2/3 * 3 * 3 = 6.
        const double delta = x - mean;
        const double n = static_cast<double>(count);
        ++count;
        mean += delta / (n + 1.0);
        sumSquares += n / (n + 1.0) * delta * delta;
        // Comparing doubles is enough only while the sample and both kept extremes are floating.
        // Large integers can fall together as doubles: 9007199254740993 becomes 9007199254740992,
        // and a new maximum would be missed.
        if (m_extremesFloating && currentIsFloating())
            compareReals(time, x);
        else
            compareTyped(time, x);
        // NaN samples have returned above, so a run of them at the end of the range does not
        // become the end value.
        m_endIndex = m_reader.absoluteIndex();
    }

    // Positions the reader on the last valid sample.
    ulvocom::Var endValue()
    {
        // The loop has usually moved the reader beyond this sample by now, hence the seek. Without
        // a valid sample the index is still that of the first one.
        m_reader.seekIndex(m_endIndex);
        return m_reader.currentValue();
    }

    ulvocom::Var startValue;
    ulvocom::Var minimum;
    ulvocom::Var maximum;
    std::int64_t count = 0;
    double mean = 0.0;
    double sumSquares = 0.0;

private:
    bool currentIsFloating() const
    {
        // A multiplier or offset makes the result count as floating whatever type is stored;
        // otherwise the stored type decides, without building a value.
        return m_transformed || ulvocom::Var::isFloating(m_reader.block().values[m_reader.position()].type);
    }

    // The first sample was invalid: the first valid one sets the start and both extremes, with
    // its time.
    void takeFirstValid(std::int64_t time, double x)
    {
        startValue = minimum = maximum = m_reader.currentValue();
        m_minimumReal = m_maximumReal = x;
        m_extremesFloating = startValue.isFloating();
        m_stats.minimumTime = m_stats.maximumTime = time;
        m_haveValid = true;
    }

    void compareReals(std::int64_t time, double x)
    {
        // Both extremes start from the same sample, so a value below the minimum cannot also be
        // above the maximum and one branch is enough.
        if (x < m_minimumReal)
        {
            minimum = m_reader.currentValue();
            m_minimumReal = x;
            m_stats.minimumTime = time;
        }
        else if (x > m_maximumReal)
        {
            maximum = m_reader.currentValue();
            m_maximumReal = x;
            m_stats.maximumTime = time;
        }
    }

    void compareTyped(std::int64_t time, double x)
    {
        const ulvocom::Var value = m_reader.currentValue();
        if (value < minimum)
        {
            minimum = value;
            // The real copy moves along with the typed extreme, so that compareReals() finds it
            // current when it takes over.
            m_minimumReal = x;
            m_stats.minimumTime = time;
        }
        else if (value > maximum)
        {
            maximum = value;
            m_maximumReal = x;
            m_stats.maximumTime = time;
        }
        // Worked out again after each typed comparison: one integer extreme keeps the typed route
        // in use, and the quicker one returns once both are floating.
        m_extremesFloating = minimum.isFloating() && maximum.isFloating();
    }

    ChannelSampleReader& m_reader;
    SegmentStats& m_stats;
    const bool m_transformed;
    double m_minimumReal = 0.0;
    double m_maximumReal = 0.0;
    bool m_haveValid = false;
    bool m_extremesFloating = false;
    std::uint64_t m_endIndex = 0;
};

} // namespace

void SegmentStats::compute(SegmentStats& stats, ChannelSampleReader& reader, std::int64_t start,
                           std::int64_t end, TaskProgress* progress, std::uint32_t stage,
                           std::uint32_t stages, const std::atomic<bool>& abort)
{
    // Written ahead of the seek, so the record carries its times even when the reader cannot be
    // positioned.
    stats.startTime = start;
    stats.endTime = end;
    // Wrapping like the 64-bit times they are, for ranges wider than the type.
    stats.duration =
        static_cast<std::int64_t>(static_cast<std::uint64_t>(end) - static_cast<std::uint64_t>(start));
    SegmentProgress report(progress, stage, stages, start, end);
    if (!reader.seekTime(start))
    {
        report.done();
        return;
    }
    SegmentWalk walk(reader, stats);
    while (reader.isValid())
    {
        const std::int64_t time = reader.currentTime();
        // The end is exclusive: with an end of 200, a sample at 199 is taken and one at 200 stops
        // the walk. The first sample may lie before the start, so a range from 100 to 100 still
        // takes a sample stored at 90.
        if (time >= end)
            break;
        walk.take(time);
        report.at(time);
        // The flag carries no other data with it, so the load needs no ordering. Returning here
        // skips the totals below.
        if (abort.load(std::memory_order_relaxed))
            return;
        reader.next();
    }
    stats.count = walk.count;
    stats.mean = walk.mean;
    stats.sumSquares = walk.sumSquares;
    // The count is 0 when the range held no valid sample, and the test avoids dividing by it.
    stats.standardDeviation =
        walk.count > 0 ? std::sqrt(walk.sumSquares / static_cast<double>(walk.count)) : 0.0;
    stats.startValue = walk.startValue;
    stats.endValue = walk.endValue();
    stats.minimum = walk.minimum;
    stats.maximum = walk.maximum;
    stats.change = stats.endValue - stats.startValue;
}

double SegmentStats::computeDistances(SegmentStats& stats, ChannelValueMapper& mapper,
                                      const LayerOffset& offset)
{
    stats.startDistance = mapper.relativeValueAtTime(stats.startTime, offset);
    stats.endDistance = stats.endTime == stats.startTime ? stats.startDistance
                                                         : mapper.relativeValueAtTime(stats.endTime, offset);
    // An extreme that falls on either end reuses the distance found above, which saves a lookup
    // and makes both figures agree exactly. The two end distances must therefore be set before
    // this is called.
    const auto distanceAt = [&](std::int64_t time)
    {
        if (time == stats.startTime)
            return stats.startDistance;
        if (time == stats.endTime)
            return stats.endDistance;
        return mapper.relativeValueAtTime(time, offset);
    };
    stats.minimumDistance = distanceAt(stats.minimumTime);
    stats.maximumDistance = distanceAt(stats.maximumTime);
    stats.distance = stats.endDistance - stats.startDistance;
    return stats.distance;
}

} // namespace ryn
