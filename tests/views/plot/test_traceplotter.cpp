// The per-column reduction of a channel: its extents against numpy, the marks and orders the
// painter relies on, the envelope path, and the faults the plain loop would have.
#include "plot_test_support.h"

#include "log_limitscache.h"
#include "log_limitstatistics.h"

#include "python_oracle.h"

#include <gtest/gtest.h>

#include <thread>

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>
#include <string>

namespace
{

using namespace ryn::testing;
using ryn::TracePlotter;
using ryn::TracePoint;

// NaN compares unequal even to itself, so the tests below pair each equality check that may meet
// one with std::isnan.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// What a column shows once its points are merged. A gap has drawn set and both low and high NaN,
// so testing low alone is enough to recognise it.
struct ColumnExtent
{
    bool drawn = false;
    double low = 0;
    double high = 0;
};

// The lowest and highest point of every column, NaN when any point is.
std::vector<ColumnExtent> extentsOf(const std::vector<TracePoint>& points, std::size_t columns)
{
    // Columns that receive no point keep drawn == false, which lets a test tell a missing column
    // from one drawn at 0.
    std::vector<ColumnExtent> extents(columns);
    for (const TracePoint& point : points)
    {
        // at() throws for a column index past the requested count, so a stray point fails the test
        // instead of writing outside the vector.
        ColumnExtent& extent = extents.at(point.columnIndex());
        if (!extent.drawn)
        {
            extent = {true, point.value, point.value};
            continue;
        }
        // NaN has to be handled apart and has to stick: std::min(low, NaN) returns low, so a gap
        // would vanish behind the column's other point. Checking extent.low as well keeps the gap
        // when a number follows the NaN.
        if (std::isnan(point.value) || std::isnan(extent.low))
            extent.low = extent.high = kNaN;
        else
        {
            extent.low = std::min(extent.low, point.value);
            extent.high = std::max(extent.high, point.value);
        }
    }
    return extents;
}

// One test signal with its stored times, in nanoseconds and never decreasing, and the time range
// it is viewed over. The view may start before the first sample or end before the last.
struct Shape
{
    const char* name;
    std::vector<std::int64_t> times;
    std::vector<double> values;
    std::int64_t viewStart = 0;
    std::int64_t viewEnd = 0;
};

// Signals of a million samples each, chosen so that a wrong reduction shows: lone peaks, flat
// stretches, gaps, equal times and stretches without samples.
std::vector<Shape> oracleShapes()
{
    constexpr std::size_t n = 1000000;
    // The fixed seed gives the same noise on every run, so a mismatch can be repeated.
    std::mt19937_64 random(7);
    std::normal_distribution<double> noise(0.0, 0.3);
    std::vector<Shape> shapes;
    // Calls valueOf once per sample in rising order, which the noise shape depends on because each
    // call advances the shared generator.
    auto add = [&](const char* name, auto timeOf, auto valueOf, std::int64_t start, std::int64_t end)
    {
        Shape shape{name, {}, {}, start, end};
        shape.times.reserve(n);
        shape.values.reserve(n);
        for (std::size_t i = 0; i < n; ++i)
        {
            shape.times.push_back(timeOf(i));
            shape.values.push_back(valueOf(i));
        }
        shapes.push_back(std::move(shape));
    };
    // Sample i lies at i ms, so a million samples span the 1000 s that several views below cover
    // exactly.
    const auto regular = [](std::size_t i) { return static_cast<std::int64_t>(i) * kPlotMs; };
    add(
        "ramp", regular, [](std::size_t i) { return 0.001 * double(i); }, 0, 1000 * kPlotSecond);
    // The view of 300 s cuts into the channel on both sides, so samples before and after it must
    // not leak into the first and last column.
    add(
        "sine and noise", regular, [&](std::size_t i) { return std::sin(double(i) * 1e-4) + noise(random); },
        100 * kPlotSecond, 400 * kPlotSecond);
    // Single-sample peaks: with 1920 columns a column holds about 521 samples, and one of them
    // decides its extent. Sample 0 is a multiple of both numbers and gets 50, as the first test
    // wins.
    add(
        "spikes", regular,
        [](std::size_t i) { return i % 99991 == 0 ? 50.0 : (i % 77773 == 0 ? -50.0 : 0.0); }, 0,
        1000 * kPlotSecond);
    // The level changes every 33333 samples, so most columns are flat and their lowest and highest
    // values coincide.
    add(
        "steps", regular, [](std::size_t i) { return double((i / 33333) % 5); }, 0, 1000 * kPlotSecond);
    // The gaps are 1000 samples long and come every 7000, nearly two columns wide at 1920 columns,
    // so columns are met that are partly NaN as well as ones beside them that are not.
    add(
        "NaN gaps", regular, [](std::size_t i) { return (i / 1000) % 7 == 3 ? kNaN : double(i % 100); }, 0,
        1000 * kPlotSecond);
    // Pairs of samples on one time, the second a different value.
    add(
        "repeated times", [](std::size_t i) { return static_cast<std::int64_t>(i / 2) * kPlotMs; },
        [](std::size_t i) { return double(i % 13) - (i % 2 ? 20.0 : 0.0); }, 0, 500 * kPlotSecond);
    // Bursts of 100 samples 1 us apart every second, starting at 2 s, viewed from before the start.
    add(
        "bursts from 2 s",
        [](std::size_t i) {
            // Sample 250 belongs to burst 2 and is its 51st sample, so it lies at 2 s + 2 s + 50
            // us = 4.00005 s.
            return 2 * kPlotSecond + static_cast<std::int64_t>(i / 100) * kPlotSecond +
                   std::int64_t(i % 100) * 1000;
        },
        [](std::size_t i) { return double((i * 37) % 101); }, -kPlotSecond, 3000 * kPlotSecond);
    return shapes;
}

// The oracle's input for integers: one line, the numbers separated by spaces. Integers are written
// in full, so nanosecond times lose no digits.
std::string numbersLine(const std::vector<std::int64_t>& numbers)
{
    std::ostringstream line;
    for (std::int64_t number : numbers)
        line << number << ' ';
    line << '\n';
    return line.str();
}

// An independent numpy reduction of the same samples gives the lowest and highest value of each
// column, and the plotted points, merged per column, must equal them exactly.
TEST(TracePlotterOracle, ColumnExtentsMatchNumpyReduceat)
{
    ASSERT_TRUE(pythonOracleAvailable())
        << "python3 with numpy is not installed (scripts/install-deps.sh installs it)";
    constexpr std::uint64_t columns = 1920;
    for (const Shape& shape : oracleShapes())
    {
        SCOPED_TRACE(shape.name);
        PlotChannel plotChannel(timedChannel(shape.times, shape.values));
        plotChannel.hold();
        // The same bounds go to the plotter and to the oracle, so rounding in the column edges
        // cannot cause a difference between them.
        const std::vector<std::int64_t> bounds = evenBoundaries(shape.viewStart, shape.viewEnd, columns);
        TracePlotter plotter;
        TestPlotControl control;
        const std::vector<TracePoint> points =
            plotPoints(plotter, plotRequest(plotChannel.channel, bounds), control);

        // Three lines go in, in this order: column bounds, sample times, sample values. One line
        // per column comes back, holding its low and its high.
        const std::vector<std::string> lines =
            runPythonOracle("plot_column_extents.py", "",
                            numbersLine(bounds) + numbersLine(shape.times) + pythonOracleLine(shape.values));
        ASSERT_EQ(lines.size(), columns);
        const std::vector<ColumnExtent> extents = extentsOf(points, columns);
        // Five mismatches are enough to see a pattern; without the cap a systematic error would
        // print 1920 failures for each shape.
        int mismatches = 0;
        for (std::size_t i = 0; i < columns && mismatches < 5; ++i)
        {
            // The words are read as text and converted by strtod because it accepts "nan", which
            // reading a double straight from the stream does not reliably do.
            std::istringstream words(lines[i]);
            std::string low, high;
            words >> low >> high;
            const double expectedLow = std::strtod(low.c_str(), nullptr);
            const double expectedHigh = std::strtod(high.c_str(), nullptr);
            const ColumnExtent& got = extents[i];
            // Equality is exact, since the reduction picks samples and computes nothing new.
            // Checking low alone suffices for NaN because extentsOf sets both ends together.
            const bool same = got.drawn && ((std::isnan(expectedLow) && std::isnan(got.low)) ||
                                            (got.low == expectedLow && got.high == expectedHigh));
            if (!same)
            {
                ++mismatches;
                ADD_FAILURE() << "column " << i << ": numpy " << lines[i] << ", plot " << got.low << " "
                              << got.high;
            }
        }
    }
}

// Fixed-rate channels take the samples of a column's stretch of a block at once: the points and
// sample counts are those of the same samples with stored times, which go one by one.
TEST(TracePlotter, FixedRateRunsPlotAsStoredTimes)
{
    // The views differ in how columns meet samples. The second starts and ends between two
    // samples, at 123.456789 s and 345.678901 s. The third has columns of about 172 s and reaches
    // beyond the data on both sides. The fourth has columns of 0.4 ms against samples 1 ms apart,
    // so many hold none.
    const struct
    {
        const char* name;
        std::int64_t start;
        std::int64_t end;
        std::uint64_t columns;
    } views[] = {{"whole", 0, 1000 * kPlotSecond, 1920},
                 {"inside blocks", std::int64_t{123456789} * 1000, std::int64_t{345678901} * 1000, 997},
                 {"few wide columns", -5 * kPlotSecond, 1200 * kPlotSecond, 7},
                 {"under a sample a column", 10 * kPlotSecond, 12 * kPlotSecond, 5000}};
    for (const Shape& shape : oracleShapes())
    {
        // Only shapes with sample 1 at 1 ms can be rebuilt as fixed-rate channels. This passes
        // over the repeated times, where sample 1 is at 0, and the bursts, where it is 1 us after
        // 2 s.
        if (shape.times[1] != kPlotMs)
            continue;
        for (const bool packed : {false, true})
        {
            FakeChannelData fixed = fakeFixedRateChannel(L"Trace", kPlotMs, shape.values);
            // Without doubles from the source the reader makes them from the packed values.
            if (packed)
                fixed.reals.clear();
            PlotChannel fixedChannel(std::move(fixed), 1000 * kPlotSecond);
            // Both channels get the same duration, so their behaviour after the last sample can be
            // compared too.
            PlotChannel timed(timedChannel(shape.times, shape.values), 1000 * kPlotSecond);
            for (const auto& view : views)
            {
                SCOPED_TRACE(std::string(shape.name) + ", " + view.name + (packed ? ", packed" : ""));
                const std::vector<std::int64_t> bounds = evenBoundaries(view.start, view.end, view.columns);
                // A plotter for each channel, because sampleCount() is read from both after both
                // plots are done.
                TracePlotter a;
                TracePlotter b;
                TestPlotControl control;
                const std::vector<TracePoint> got =
                    plotPoints(a, plotRequest(fixedChannel.channel, bounds), control);
                const std::vector<TracePoint> want =
                    plotPoints(b, plotRequest(timed.channel, bounds), control);
                // Must stop the test here: the loop below indexes want with got's length.
                ASSERT_EQ(got.size(), want.size());
                for (std::size_t i = 0; i < got.size(); ++i)
                {
                    // The raw column word is compared, not just columnIndex(), so the
                    // single-sample mark has to agree as well.
                    ASSERT_EQ(got[i].column, want[i].column) << "point " << i;
                    ASSERT_TRUE(got[i].value == want[i].value ||
                                (std::isnan(got[i].value) && std::isnan(want[i].value)))
                        << "point " << i << ": " << got[i].value << " against " << want[i].value;
                }
                EXPECT_EQ(a.sampleCount(), b.sampleCount());
            }
        }
    }
}

// A lone NaN makes a gap of its column wherever it falls among the samples the column takes at
// once, and the columns well clear of it keep their lowest and highest samples.
TEST(TracePlotter, LoneNaNGapsItsColumnAtEveryOffset)
{
    // 2560 samples over 40 columns give 64 samples to each column.
    constexpr std::uint64_t kSamples = 64 * 40;
    constexpr std::uint64_t kColumns = 40;
    // Moves the NaN from sample 1271 to 1297: through the last nine samples of column 19, over the
    // edge at 1280 and through the first eighteen of column 20.
    for (std::uint64_t at = 64 * 20 - 9; at < 64 * 20 + 18; ++at)
    {
        SCOPED_TRACE("NaN at " + std::to_string(at));
        std::vector<double> values(kSamples);
        // Scatters values from -50 to 50 so that neighbouring samples differ and a column's
        // extremes fall at changing places.
        for (std::uint64_t i = 0; i < kSamples; ++i)
            values[i] = double((i * 37) % 101) - 50.0;
        values[at] = kNaN;
        PlotChannel channel(fakeFixedRateChannel(L"Trace", kPlotMs, values),
                            std::int64_t(kSamples) * kPlotMs);
        const std::vector<std::int64_t> bounds =
            evenBoundaries(0, std::int64_t(kSamples) * kPlotMs, kColumns);
        TracePlotter plotter;
        TestPlotControl control;
        const std::vector<ColumnExtent> extents =
            extentsOf(plotPoints(plotter, plotRequest(channel.channel, bounds), control), kColumns);
        // Sample 1279 gives 1279 / 64 = 19 and sample 1280 gives 20, the column that has to show
        // the gap.
        const std::uint64_t gap = at / 64;
        EXPECT_TRUE(std::isnan(extents[gap].low));
        // Two columns away on either side. The direct neighbours are left out, as the test makes
        // no demand on them.
        for (const std::uint64_t column : {gap - 2, gap + 2})
        {
            EXPECT_TRUE(extents[column].drawn);
            EXPECT_FALSE(std::isnan(extents[column].low)) << "column " << column;
        }
    }
}

// What the painter relies on besides the extents: at most two points per column in column
// order, bit 31 exactly on columns with one sample time inside, high before low when falling,
// and NaN pairs before the channel starts.
TEST(TracePlotter, ColumnMarksOrderAndLeadingGaps)
{
    // Samples at 2 s, then 10 ms apart with a repeated time at 2.5 s; view from 0 s to 4 s.
    std::vector<std::int64_t> times;
    std::vector<double> values;
    for (int i = 0; i < 150; ++i)
    {
        times.push_back(2 * kPlotSecond + i * 10 * kPlotMs);
        // A triangle wave: rising from 0 to 9 over ten samples, then falling from 10 to 1 over the
        // next ten.
        values.push_back(i % 20 < 10 ? double(i % 10) : double(10 - i % 10));
        // Sample 50 has the value 10 at 2.5 s; a second sample of -5 follows at the same time,
        // making 151 samples at 150 distinct times.
        if (i == 50)
        {
            times.push_back(times.back());
            values.push_back(-5.0);
        }
    }
    PlotChannel plotChannel(timedChannel(times, values));
    plotChannel.hold();
    // 7 ms columns: some hold one sample, some none, some two.
    const std::vector<std::int64_t> bounds = evenBoundaries(-kPlotSecond, 4 * kPlotSecond, 5000 / 7);
    TracePlotter plotter;
    TestPlotControl control;
    const std::vector<TracePoint> points =
        plotPoints(plotter, plotRequest(plotChannel.channel, bounds), control);

    // One slot per column; there is one more boundary than there are columns.
    std::vector<std::vector<TracePoint>> byColumn(bounds.size() - 1);
    std::uint32_t lastColumn = 0;
    for (const TracePoint& point : points)
    {
        // Equal indices are allowed because a column may have two points; only a step back is an
        // error.
        ASSERT_GE(point.columnIndex(), lastColumn);
        lastColumn = point.columnIndex();
        byColumn[point.columnIndex()].push_back(point);
    }
    for (std::size_t i = 0; i + 1 < bounds.size(); ++i)
    {
        SCOPED_TRACE(i);
        const auto& column = byColumn[i];
        // Even a column without samples must have a point, or the painter's line would lack a
        // value there.
        ASSERT_FALSE(column.empty());
        ASSERT_LE(column.size(), 2u);
        // The reader shows a NaN placeholder at 0 s; before it the channel does not exist.
        if (bounds[i + 1] <= 0)
        {
            ASSERT_EQ(column.size(), 2u);
            EXPECT_TRUE(std::isnan(column[0].value) && std::isnan(column[1].value));
        }
        // Distinct sample times in the column, which decide the single mark. The values are
        // gathered apart because samples sharing one time still count there individually.
        std::vector<std::int64_t> inside;
        std::vector<double> insideValues;
        // The placeholder at 0 s counts as a sample.
        if (bounds[i] <= 0 && 0 < bounds[i + 1])
            inside.push_back(0);
        for (std::size_t k = 0; k < times.size(); ++k)
            if (times[k] >= bounds[i] && times[k] < bounds[i + 1])
            {
                // Skips a time already listed. The column around 2.5 s thus has one time but two
                // values, and its points must carry the single-sample mark.
                if (inside.empty() || inside.back() != times[k])
                    inside.push_back(times[k]);
                insideValues.push_back(values[k]);
            }
        const bool single = inside.size() == 1;
        for (const TracePoint& point : column)
            EXPECT_EQ(point.isSingleSample(), single);
        // With samples 10 ms apart and columns of 7 ms, two values meet only in the column holding
        // 2.5 s: 10 and then -5, which is falling, so the higher point has to come first. Columns
        // starting at or before 2 s are left out.
        if (insideValues.size() >= 2 && column.size() == 2 && bounds[i] > 2 * kPlotSecond)
        {
            const bool falling = insideValues.front() > insideValues.back();
            EXPECT_EQ(column[0].value > column[1].value, falling);
        }
    }
    // The placeholder is passed over, the repeated time is not counted.
    EXPECT_EQ(plotter.sampleCount(), times.size() + 1 - 1);
}

// A sample exactly on a column's end boundary belongs to the next column.
TEST(TracePlotter, SampleOnTheEndBoundaryMarksTheNextColumn)
{
    PlotChannel plotChannel(timedChannel({0, 10, 20}, {1.0, 2.0, 3.0}));
    // With values held, the column from 15 to 20 shows 2, where a line from 2 to 3 would give 2.5
    // at its start.
    plotChannel.hold();
    TracePlotter plotter;
    TestPlotControl control;
    const auto points = plotPoints(plotter, plotRequest(plotChannel.channel, {5, 10, 15, 20, 25}), control);
    ASSERT_EQ(points.size(), 4u);
    EXPECT_EQ(points[0].value, 1.0);
    // The sample at 10 sits on this column's end, so the column from 5 to 10 has no sample inside
    // and only carries the 1 from time 0.
    EXPECT_FALSE(points[0].isSingleSample());
    EXPECT_EQ(points[1].value, 2.0);
    EXPECT_TRUE(points[1].isSingleSample());
    // The same value as the point before, but carried over, so it must not be marked as a sample.
    EXPECT_EQ(points[2].value, 2.0);
    EXPECT_FALSE(points[2].isSingleSample());
    EXPECT_TRUE(points[3].isSingleSample());
}

// After the last sample: variable rate and fixed rate alike keep the last value; in between
// samples a linear channel interpolates at the column start.
TEST(TracePlotter, ColumnsWithoutSamplesInterpolateAndKeepTheLastValueAfterTheEnd)
{
    // One channel, the interpolation to set on it (1 for linear, 0 for hold in the cases below)
    // and the value expected in each column.
    struct Case
    {
        const char* name;
        ryn::testing::FakeChannelData data;
        std::int32_t interpolation;
        std::vector<double> expected;
    };
    // Seven columns of 5 units start at 0, 5, 10 up to 30. In the linear cases the column at 5
    // lies halfway between 0 and 10 and shows 5, while hold shows 0. The columns at 25 and 30
    // start after the last sample and repeat its 20.
    const std::vector<Case> cases{
        {"fixed linear",
         fakeFixedRateChannel(L"Trace", 10, {0.0, 10.0, 20.0}),
         1,
         {0.0, 5.0, 10.0, 15.0, 20.0, 20.0, 20.0}},
        {"fixed hold",
         fakeFixedRateChannel(L"Trace", 10, {0.0, 10.0, 20.0}),
         0,
         {0.0, 0.0, 10.0, 10.0, 20.0, 20.0, 20.0}},
        {"variable linear",
         timedChannel({0, 10, 20}, {0.0, 10.0, 20.0}),
         1,
         {0.0, 5.0, 10.0, 15.0, 20.0, 20.0, 20.0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PlotChannel plotChannel(c.data);
        plotChannel.channel->setInterpolation(c.interpolation);
        TracePlotter plotter;
        TestPlotControl control;
        const auto points =
            plotPoints(plotter, plotRequest(plotChannel.channel, evenBoundaries(0, 35, 7)), control);
        // Comparing the complete list also checks that each column has just one point, since a
        // second one would make it longer.
        std::vector<double> got;
        for (const TracePoint& point : points)
            got.push_back(point.value);
        EXPECT_EQ(got, c.expected);
    }
}

TEST(TracePlotter, ConstantChannelsAndEmptyRequests)
{
    TracePlotter plotter;
    TestPlotControl control;
    // The same plotter serves both values and the failing requests after them, so nothing may
    // linger from one plot to the next.
    for (const double value : {4.0, kNaN})
    {
        // A constant channel has a single value and no sample period; the flag set next is what
        // marks it as constant.
        FakeChannelData data = fakeFixedRateChannel(L"Trace", 0, {value});
        data.constant = true;
        PlotChannel constant(data);
        ASSERT_TRUE(constant.channel->isConstant());
        const auto points =
            plotPoints(plotter, plotRequest(constant.channel, evenBoundaries(0, 100, 10)), control);
        // Two identical points per column only for NaN, so that the painter shows a gap.
        ASSERT_EQ(points.size(), std::isnan(value) ? 20u : 10u);
        EXPECT_EQ(points.back().columnIndex(), 9u);
        // A constant counts as one sample, however many columns it fills.
        EXPECT_EQ(plotter.sampleCount(), 1u);
    }
    PlotChannel constant(fakeFixedRateChannel(L"Trace", kPlotMs, {1.0}));
    // Starts as true so that the false expected below can only come from the call.
    bool plotted = true;
    auto points = plotPoints(plotter, plotRequest(nullptr, evenBoundaries(0, 100, 10)), control, &plotted);
    EXPECT_FALSE(plotted);
    EXPECT_TRUE(points.empty());
    ryn::TracePlotRequest noBounds = plotRequest(constant.channel, {0, 1});
    // The channel is valid here, so the missing boundaries alone make plot() return false.
    noBounds.boundaries.clear();
    EXPECT_FALSE(plotter.plot(noBounds, control));
}

TEST(TracePlotter, CancellingAbandonsAndTheCapacityTruncates)
{
    std::vector<double> values(100000, 1.0);
    PlotChannel plotChannel(fakeFixedRateChannel(L"Trace", kPlotMs, values));
    TracePlotter plotter;
    TestPlotControl control;
    // Set before the plot begins, so it has to give up without handing out any points.
    control.stop = true;
    bool plotted = true;
    auto points =
        plotPoints(plotter, plotRequest(plotChannel.channel, evenBoundaries(0, 100 * kPlotSecond, 100)),
                   control, &plotted);
    EXPECT_FALSE(plotted);
    EXPECT_TRUE(points.empty());

    control.stop = false;
    ryn::TracePlotRequest request =
        plotRequest(plotChannel.channel, evenBoundaries(0, 100 * kPlotSecond, 100));
    // The boundaries still describe 100 columns, but the request now claims 10. The points must
    // stay within 50, five for each claimed column, and the shortened plot still counts as done.
    request.columns = 10;
    points = plotPoints(plotter, request, control, &plotted);
    EXPECT_TRUE(plotted);
    EXPECT_LE(points.size(), 50u);
}

TEST(TracePlotter, LongPlotsPublishPartialResultsOnceASecond)
{
    std::vector<double> values(200000, 1.0);
    PlotChannel plotChannel(fakeFixedRateChannel(L"Trace", kPlotMs, values));
    TracePlotter plotter;
    TestPlotControl control;
    // Each step of the control's clock is 0.3 s, so the test needs no real waiting. A second has
    // not passed after three columns (0.9 s) but has after four (1.2 s); 40 columns give 10 posts.
    control.step = std::chrono::milliseconds(300);
    plotPoints(plotter, plotRequest(plotChannel.channel, evenBoundaries(0, 200 * kPlotSecond, 40)), control);
    // 40 columns at 0.3 s each: a post after every fourth column.
    EXPECT_EQ(control.partials.size(), 10u);
    ASSERT_FALSE(control.partials.empty());
    EXPECT_EQ(control.partials.front(), 4u);
}

TEST(TracePlotter, AccessErrorPassesToTheWorker)
{
    std::vector<double> values(10000, 1.0);
    PlotChannel plotChannel(fakeFixedRateChannel(L"Trace", kPlotMs, values));
    // Sample 5000 lies at 5 s, in the middle of the 10 s view, so the plot is already under way
    // when the source refuses.
    plotChannel.source->refusedIndex = 5000;
    TracePlotter plotter;
    TestPlotControl control;
    // The exception has to leave plot() with its type kept; a plot that swallowed it and returned
    // false would fail here.
    EXPECT_THROW(
        plotter.plot(plotRequest(plotChannel.channel, evenBoundaries(0, 10 * kPlotSecond, 100)), control),
        ryn::LogFileAccessException);
}

// A 10 M-sample float channel of zeros with one +1 and one -1 sample, at every zoom level from
// the whole log down to 4 samples per view and pans of 0, 1 and W - 1 columns.
TEST(TracePlotter, NoPeakIsLostAtAnyZoomOrPan)
{
    constexpr std::uint64_t n = 10000000;
    // The peaks are nine samples apart, so they share a column in wide views and fall into
    // separate ones when zoomed in.
    constexpr std::uint64_t up = 6543210;
    constexpr std::uint64_t down = 6543219;
    FakeChannelData data;
    data.name = L"Trace";
    data.period = kPlotMs;
    data.values.assign(n, ryn::PackedVar(ulvocom::Var::fromFloat(0.0f)));
    data.values[up] = ryn::PackedVar(ulvocom::Var::fromFloat(1.0f));
    data.values[down] = ryn::PackedVar(ulvocom::Var::fromFloat(-1.0f));
    PlotChannel plotChannel(std::move(data));
    // The same signal as doubles, needed to build the envelope in the second round.
    std::vector<double> asDoubles(n, 0.0);
    asDoubles[up] = 1.0;
    asDoubles[down] = -1.0;
    constexpr std::uint64_t columns = 1000;
    TracePlotter plotter;
    TestPlotControl control;
    // Samples first: the envelope stays on the channel once set, so the round without it has to
    // come before.
    for (const bool envelope : {false, true})
    {
        if (envelope)
            plotChannel.setEnvelopeFromSamples(asDoubles, 256);
        // Dividing by 3 each time gives 14 spans, from 10000 s down to about 6.3 ms.
        for (std::int64_t span = std::int64_t(n) * kPlotMs; span >= 4 * kPlotMs; span /= 3)
        {
            const std::int64_t columnWidth = std::max<std::int64_t>(1, span / std::int64_t(columns));
            // A shift by one column moves the peaks to other places relative to the column edges;
            // a shift by 999 moves nearly a whole view.
            for (const std::int64_t pan : {std::int64_t(0), std::int64_t(1), std::int64_t(columns - 1)})
            {
                // Centred on the spikes, then shifted by whole columns.
                const std::int64_t centre = std::int64_t(up) * kPlotMs;
                // Held at 0 so that a wide view does not start before the log; the pan is added
                // after that.
                const std::int64_t start = std::max<std::int64_t>(0, centre - span / 2) + pan * columnWidth;
                const auto bounds = evenBoundaries(start, start + span, columns);
                const auto points =
                    plotPoints(plotter, plotRequest(plotChannel.channel, bounds, envelope), control);
                for (const auto& [index, value] : {std::pair{up, 1.0}, std::pair{down, -1.0}})
                {
                    const std::int64_t time = std::int64_t(index) * kPlotMs;
                    // The long pan usually leaves both peaks behind. At the narrowest span,
                    // though, the view starts about 3.1 ms and ends about 9.4 ms after the first
                    // peak, so the second, 9 ms after it, is checked.
                    if (time < bounds.front() || time >= bounds.back())
                        continue;
                    // The last boundary not after the time starts its column, so a peak exactly on
                    // a boundary belongs to the column beginning there.
                    const auto column = static_cast<std::uint32_t>(
                        std::upper_bound(bounds.begin(), bounds.end(), time) - bounds.begin() - 1);
                    const bool kept = std::any_of(points.begin(), points.end(),
                                                  [&](const TracePoint& point) {
                                                      // The peak may land one column to either side, as a
                                                      // bucket of the envelope can straddle a boundary.
                                                      // Adding 1 on the left instead of subtracting on the
                                                      // right keeps the unsigned comparison from wrapping
                                                      // at column 0.
                                                      return point.value == value &&
                                                             point.columnIndex() + 1 >= column &&
                                                             point.columnIndex() <= column + 1;
                                                  });
                    EXPECT_TRUE(kept) << "value " << value << " span " << span << " pan " << pan
                                      << " envelope " << envelope << " column " << column;
                }
            }
        }
    }
}

// A pass holding the channel is about to publish its envelope: the plot waits for it instead of
// walking every sample; a pass that ends without one, or a stop, ends the wait.
TEST(TracePlotter, APlotWaitsForTheEnvelopeOfAPassUnderWay)
{
    std::vector<double> values(256 * 1000);
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = double(i % 1009) - 500.0;
    const auto bounds = evenBoundaries(0, std::int64_t(values.size()) * kPlotMs, 50);
    TracePlotter plotter;
    TestPlotControl control;

    PlotChannel published(fakeFixedRateChannel(L"Published", kPlotMs, values));
    // The claim is taken before the plot starts, so the plot finds a pass under way.
    ASSERT_TRUE(published.channel->claimLimits());
    std::thread pass(
        [&]
        {
            // Gives the plot time to start and begin waiting before the envelope appears.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            // The envelope must be set before the release: a release without one ends the wait,
            // and the plot would then walk the samples.
            published.setEnvelopeFromSamples(values, ryn::envelopeBucketSize(values.size()));
            published.channel->releaseLimits();
        });
    const auto waited = plotPoints(plotter, plotRequest(published.channel, bounds, true), control);
    // Joined before any assertion can return from the test, since destroying a thread that is
    // still joinable ends the program.
    pass.join();
    // Zero samples counted shows that the plot was drawn from the envelope.
    EXPECT_EQ(plotter.sampleCount(), 0u);
    // Now the envelope is there from the start; waiting for it must have given the very same
    // points.
    const auto again = plotPoints(plotter, plotRequest(published.channel, bounds, true), control);
    ASSERT_EQ(waited.size(), again.size());
    for (std::size_t i = 0; i < waited.size(); ++i)
        EXPECT_TRUE(waited[i].column == again[i].column && waited[i].value == again[i].value) << i;

    PlotChannel failed(fakeFixedRateChannel(L"Failed", kPlotMs, values));
    ASSERT_TRUE(failed.channel->claimLimits());
    std::thread failing(
        [&]
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            // Released without an envelope, as by a pass that failed. The plot has to fall back to
            // the samples, which the count above zero confirms.
            failed.channel->releaseLimits();
        });
    const auto fromSamples = plotPoints(plotter, plotRequest(failed.channel, bounds, true), control);
    failing.join();
    EXPECT_GT(plotter.sampleCount(), 0u);
    EXPECT_FALSE(fromSamples.empty());

    // Nobody releases this claim while the plot runs, so only the stop can end the wait; if it
    // were ignored, the test would hang.
    ASSERT_TRUE(failed.channel->claimLimits());
    control.stop = true;
    bool plotted = true;
    EXPECT_TRUE(plotPoints(plotter, plotRequest(failed.channel, bounds, true), control, &plotted).empty());
    EXPECT_FALSE(plotted);
    failed.channel->releaseLimits();
}

// Far out with an envelope: no sample count, no single marks, and the last bucket's column is
// drawn.
TEST(TracePlotter, PeakPathKeepsTheLastBucket)
{
    // 100 buckets over 50 columns are two per column. The 7 is the very last sample, in bucket 99,
    // so it is lost if the last bucket is left out.
    std::vector<double> values(256 * 100, 0.0);
    values.back() = 7.0;
    PlotChannel plotChannel(fakeFixedRateChannel(L"Trace", kPlotMs, values));
    plotChannel.setEnvelopeFromSamples(values, 256);
    TracePlotter plotter;
    TestPlotControl control;
    const auto bounds = evenBoundaries(0, std::int64_t(values.size()) * kPlotMs, 50);
    const auto points = plotPoints(plotter, plotRequest(plotChannel.channel, bounds, true), control);
    EXPECT_EQ(plotter.sampleCount(), 0u);
    ASSERT_FALSE(points.empty());
    // A bucket does not tell how many samples lie in a column, so no point may claim to be a
    // single one.
    EXPECT_TRUE(
        std::none_of(points.begin(), points.end(), [](const TracePoint& p) { return p.isSingleSample(); }));
    EXPECT_TRUE(
        std::any_of(points.begin(), points.end(), [](const TracePoint& p) { return p.value == 7.0; }));
}

// Columns of more buckets than the envelope window holds keep the peaks on either side of a window
// edge and pass over buckets not computed yet (NaN) without a gap.
TEST(TracePlotter, WideEnvelopeColumnsKeepPeaksAcrossWindowsAndSkipUncomputedBuckets)
{
    constexpr std::uint64_t bucket = 256;
    // 5000 buckets over 4 columns are 1250 each: 0 to 1249, 1250 to 2499, 2500 to 3749 and the
    // rest.
    constexpr std::uint64_t columns = 4;
    std::vector<double> values(bucket * 5000);
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = double(i % 5) - 2.0;
    // Buckets 1023 and 1024 get opposite peaks. Both belong to column 0, so its extent must join
    // what is read before and after the edge between them.
    values[1023 * bucket + 3] = 9.0;
    values[1024 * bucket + 5] = -9.0;
    // Fills buckets 2000 to 2399 completely, which makes their entries NaN. They lie inside column
    // 1, whose other buckets still give -2 to 2.
    std::fill(values.begin() + 2000 * bucket, values.begin() + 2400 * bucket, kNaN);
    // The first sample of bucket 3100, in column 2, raises only that column's high to 5.
    values[3100 * bucket] = 5.0;
    PlotChannel plotChannel(fakeFixedRateChannel(L"Trace", kPlotMs, values));
    plotChannel.setEnvelopeFromSamples(values, bucket);
    TracePlotter plotter;
    TestPlotControl control;
    const auto bounds = evenBoundaries(0, std::int64_t(values.size()) * kPlotMs, columns);
    const auto extents =
        extentsOf(plotPoints(plotter, plotRequest(plotChannel.channel, bounds, true), control), columns);
    const std::pair<double, double> expected[columns] = {{-9.0, 9.0}, {-2.0, 2.0}, {-2.0, 5.0}, {-2.0, 2.0}};
    for (std::size_t column = 0; column < columns; ++column)
    {
        ASSERT_TRUE(extents[column].drawn) << column;
        // A NaN taken into the column would make this fail, as NaN equals nothing.
        EXPECT_EQ(extents[column].low, expected[column].first) << column;
        EXPECT_EQ(extents[column].high, expected[column].second) << column;
    }
}

// The envelope a limits pass leaves, and the same read back from the limits cache, draw the
// samples' own extremes in every column, those of the partial last bucket included.
TEST(TracePlotter, PassAndCachedEnvelopesDrawTheSamplesExtremesUpToThePartialLastBucket)
{
    constexpr std::uint64_t bucket = 256;
    // 1100 whole buckets and a last one of 37 samples.
    constexpr std::uint64_t n = bucket * 1100 + 37;
    constexpr std::uint64_t columns = 50;
    std::vector<double> values(n);
    for (std::uint64_t i = 0; i < n; ++i)
        values[i] = double(i % 7) - 3.0;
    // Both extremes are among the last 37 samples, so only the partial bucket holds them. Its -4
    // and 9 make centre 2.5 and half 6.5, which a float holds exactly.
    values[n - 20] = 9.0;
    values[n - 5] = -4.0;
    ASSERT_EQ(ryn::envelopeBucketSize(n), bucket);

    // Blocks that do not line up with the buckets, as the pass reads them.
    ryn::LimitsPass pass(true, bucket, n);
    // 1000 is not a multiple of 256, so buckets run across block ends and the pass must carry them
    // on. The last block has 637 samples.
    for (std::uint64_t first = 0; first < n; first += 1000)
        pass.add(std::span<const double>(values).subspan(first, std::min<std::uint64_t>(1000, n - first)));
    // Has to come before the envelope is read, because the last bucket never fills up to 256.
    pass.finish();
    const std::vector<ryn::EnvelopeEntry> fromPass = pass.envelope();
    ASSERT_EQ(fromPass.size(), ryn::envelopeEntryCount(n, bucket));

    // The stamp and signature are given again to decode(), which must find them matching to load
    // the record.
    ryn::LimitsCacheRecord record;
    record.stamp = 1;
    record.signature = "digest";
    record.bucketSize = bucket;
    record.envelope = fromPass;
    ryn::LimitsCacheRecord cached;
    ASSERT_EQ(ryn::LimitsCacheFile::decode(ryn::LimitsCacheFile::encode(record), 1, "digest", cached),
              ryn::LimitsCacheLoad::Loaded);

    const auto bounds = evenBoundaries(0, std::int64_t(n) * kPlotMs, columns);
    // The reference, made by going through every sample without the plotter.
    std::vector<ColumnExtent> expected(columns);
    for (std::uint64_t i = 0; i < n; ++i)
    {
        ColumnExtent& column = expected[std::uint64_t(
            std::upper_bound(bounds.begin(), bounds.end(), std::int64_t(i) * kPlotMs) - bounds.begin() - 1)];
        // The first sample sets both ends; starting from the default zeros would pull 0 into the
        // extent.
        column = column.drawn
                     ? ColumnExtent{true, std::min(column.low, values[i]), std::max(column.high, values[i])}
                     : ColumnExtent{true, values[i], values[i]};
    }

    PlotChannel plotChannel(fakeFixedRateChannel(L"Trace", kPlotMs, values));
    TracePlotter plotter;
    TestPlotControl control;
    std::vector<std::vector<ColumnExtent>> drawn;
    for (const std::vector<ryn::EnvelopeEntry>* entries :
         std::initializer_list<const std::vector<ryn::EnvelopeEntry>*>{&fromPass, &cached.envelope})
    {
        // Both rounds use the bucket size read back from the cache, so that has to survive the
        // encoding too.
        ryn::ChannelEnvelope envelope;
        envelope.bucketSize = cached.bucketSize;
        envelope.entries = *entries;
        plotChannel.channel->setEnvelope(envelope);
        drawn.push_back(
            extentsOf(plotPoints(plotter, plotRequest(plotChannel.channel, bounds, true), control), columns));
        // Makes sure the envelope was used; a plot from the samples would match as well and prove
        // nothing.
        ASSERT_EQ(plotter.sampleCount(), 0u);
    }
    // The third way asks without the envelope although the channel still has one, so it draws from
    // the samples.
    drawn.push_back(
        extentsOf(plotPoints(plotter, plotRequest(plotChannel.channel, bounds), control), columns));
    // Way 0 is the pass's envelope, 1 the cached one, 2 the samples.
    for (std::size_t way = 0; way < drawn.size(); ++way)
        for (std::uint64_t i = 0; i < columns; ++i)
            EXPECT_TRUE(drawn[way][i].drawn && drawn[way][i].low == expected[i].low &&
                        drawn[way][i].high == expected[i].high)
                << "way " << way << " column " << i << ": " << drawn[way][i].low << " .. "
                << drawn[way][i].high << ", samples " << expected[i].low << " .. " << expected[i].high;
}

// Stored times with uneven steps, runs of equal times and a long gap: every column far out holds
// the bucket it carries over and each later bucket that starts before its end, at every width.
TEST(TracePlotter, PeakColumnsTakeTheBucketsStartingInThemAtStoredTimes)
{
    constexpr std::uint64_t n = 200000;
    constexpr std::uint64_t bucket = 16;
    std::vector<std::int64_t> times(n);
    std::vector<double> values(n);
    // A small generator of its own with a fixed start gives the same sequence everywhere. Its
    // unsigned arithmetic wraps by definition, and the shift keeps the upper 31 bits.
    std::uint64_t state = 12345;
    const auto draw = [&state]
    { return (state = state * 6364136223846793005ull + 1442695040888963407ull) >> 33; };
    std::int64_t time = 0;
    for (std::uint64_t i = 0; i < n; ++i)
    {
        // Steps of 0 to 3 ms, where 0 repeats a time, and one jump of 2 s at the middle sample. At
        // 1333 columns of roughly 0.23 s the jump leaves several columns without any sample.
        time += i == n / 2 ? 2000 * kPlotMs : std::int64_t(draw() % 4) * kPlotMs;
        times[i] = time;
        values[i] = double(draw() % 20001) / 100.0 - 100.0;
    }
    PlotChannel plotChannel(timedChannel(times, values));
    plotChannel.setEnvelopeFromSamples(values, bucket);
    // Rounded up so that a partial last bucket would have its entry; here 200000 / 16 is exactly
    // 12500.
    std::vector<ryn::EnvelopeEntry> entries((n + bucket - 1) / bucket);
    // Reading the stored entries back lets the expected extremes include whatever rounding centre
    // and half went through.
    ASSERT_EQ(plotChannel.channel->readEnvelope(0, entries.data(), entries.size()), entries.size());
    TracePlotter plotter;
    TestPlotControl control;
    for (const std::uint64_t columns : {97u, 500u, 1000u, 1333u})
    {
        // One past the last time, because a column does not include its end and the last sample
        // would otherwise fall outside.
        const auto bounds = evenBoundaries(times.front(), times.back() + 1, columns);
        const auto points = plotPoints(plotter, plotRequest(plotChannel.channel, bounds, true), control);
        ASSERT_EQ(plotter.sampleCount(), 0u) << columns;
        // The last bucket taken so far. It lives across columns, since the next column starts out
        // with the bucket it carries over.
        std::uint64_t current = 0;
        for (std::uint64_t i = 0; i < columns; ++i)
        {
            double low = double(entries[current].centre) - entries[current].half;
            double high = double(entries[current].centre) + entries[current].half;
            // A bucket is taken when its first sample, at index (current + 1) * 16, lies before
            // the column's end. One starting exactly on the end waits for the next column, and in
            // the long gap the loop takes none.
            for (; current + 1 < entries.size() && times[(current + 1) * bucket] < bounds[i + 1]; ++current)
            {
                // The centre is widened to double before half is taken off, so the result can be
                // compared exactly with the plotted value.
                low = std::fmin(low, double(entries[current + 1].centre) - entries[current + 1].half);
                high = std::fmax(high, double(entries[current + 1].centre) + entries[current + 1].half);
            }
            // Both extremes must be present as points of this very column; a neighbour's point
            // does not count.
            for (const double extreme : {low, high})
                EXPECT_TRUE(std::any_of(points.begin(), points.end(),
                                        [&](const TracePoint& point)
                                        { return point.columnIndex() == i && point.value == extreme; }))
                    << "columns " << columns << " column " << i << " value " << extreme;
            // Once the last bucket is taken there is nothing further to work out, so columns after
            // this one go unchecked.
            if (current + 1 == entries.size())
                break;
        }
    }
}

} // namespace
