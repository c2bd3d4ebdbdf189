// Traces over a real project without windows: requests only on an input change, the previous
// plot remapped while a new one runs, channels that appear, colours by layer appearance, value
// mapping, notification scopes and the archive.
#include "plot_logtrace.h"
#include "plot_logviewasync.h"
#include "plot_test_support.h"

#include "log_layers.h"
#include "test_log_context.h"

#include "ulvo_archivexml.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{

using namespace ryn::testing;
using ryn::LogTrace;
using ryn::LogTraceInfo;
using ryn::RangeVariant;
using ryn::TracePoint;

// Times here are nanoseconds in 64 bits, so seconds(0, 50) runs from 0 to 50000000000, the same
// unit as kPlotSecond. The casts cut off any fraction of a nanosecond.
RangeVariant seconds(double start, double end)
{
    return RangeVariant(ryn::TRange<ryn::TimeValue>{ryn::TimeValue(std::int64_t(start * 1e9)),
                                                    ryn::TimeValue(std::int64_t(end * 1e9))});
}

// Stands in for the lane that owns traces: it hands them the test context, its palette and a
// plotting job of its own that runs from construction on. The traces are declared after the job
// and are therefore released before it, so no trace held here alone outlives the service it asks.
class FakeLane : public ryn::TraceOwner
{
public:
    explicit FakeLane(TestLogContext& context) : m_context(context) { job.start(); }

    ryn::LogContext* traceContext() override { return &m_context; }
    ryn::Palette& tracePalette() override { return m_context.palette; }
    ryn::LogViewAsync* traceService() override { return &job; }
    // Compares pointers, not contents, so two traces of the same channel keep separate positions.
    // The position is the order of adding, and the colour test relies on it. A trace that was
    // never added gives -1.
    int traceIndexOf(const LogTrace* trace) override
    {
        for (std::size_t i = 0; i < traces.size(); ++i)
            if (traces[i].get() == trace)
                return static_cast<int>(i);
        return -1;
    }
    void relayTraceChanged(LogTrace*) override { ++relayed; }

    ryn::LogViewAsync job;
    std::vector<ryn::LogTracePtr> traces;
    int relayed = 0;

private:
    TestLogContext& m_context;
};

// A loaded log as main layer, with a lane to attach traces to. Speed and Rpm hold the same 100000
// samples, 1 ms apart, and sample i is sin(i / 1000). The value at t seconds is therefore sin(t),
// which lets the tests work out columns by hand.
class LogTraceTest : public ::testing::Test
{
protected:
    LogTraceTest()
    {
        std::vector<double> values(100000);
        for (std::size_t i = 0; i < values.size(); ++i)
            values[i] = std::sin(double(i) * 1e-3);
        TestLog log;
        log.channels.push_back(fakeFixedRateChannel(L"Speed", kPlotMs, values));
        log.channels.push_back(fakeFixedRateChannel(L"Rpm", kPlotMs, values));
        log.duration = 100 * kPlotSecond;
        file = context.open(log);
        EXPECT_TRUE(context.awaitLoaded(file));
        // Each trace in these tests gets its first layer from this, so it has to follow the
        // loading and come before any addTrace.
        context.model().getLayers().setMainLayer(file, -1);
    }

    // A second log with its own Speed, shown as a second active layer; null when it did not load or
    // show.
    ryn::LogFile* addSecondLayer()
    {
        TestLog second;
        second.name = "second.fake";
        second.channels.push_back(fakeFixedRateChannel(L"Speed", kPlotMs, {1.0, 2.0}));
        ryn::LogFile* other = context.open(second);
        if (!context.awaitLoaded(other))
            return nullptr;
        // Added only after loading has finished, so a trace rebuilt afterwards can find this log's
        // Speed at once.
        context.getLayers().addLayer(other, -1);
        const bool shown = context.getLayers().getActiveLayerCount() == 2u;
        EXPECT_TRUE(shown) << "two active layers";
        return shown ? other : nullptr;
    }

    // Attaches a trace with default settings apart from the channel name. The lane and the caller
    // share ownership, so the trace stays valid when a test drops its own pointer.
    ryn::LogTracePtr addTrace(const wchar_t* channel)
    {
        ryn::LogTracePtr trace(new LogTrace());
        // The trace joins the list before it is attached, so that traceIndexOf already finds it if
        // attaching asks for its position; the other way round it would be told -1.
        lane.traces.push_back(trace);
        LogTraceInfo info;
        info.channelName = channel;
        trace->attach(&lane, info);
        return trace;
    }

    // Plots until the layer's plot is complete.
    std::vector<TracePoint> completePlot(LogTrace& trace, std::uint64_t width, const RangeVariant& range)
    {
        std::vector<TracePoint> out;
        // Each pass of the pump calls plotPoints again, which both asks for a missing plot and
        // takes a finished one, and returns true once nothing is outstanding. Repeated passes must
        // not ask again, which the request counts in the tests depend on.
        EXPECT_TRUE(context.pumpUntil([&] { return trace.plotPoints(0, 100, width, out, -1, 1, range); }));
        return out;
    }

    TestLogContext context;
    ryn::LogFile* file = nullptr;
    // Declared after the context because it is built from it. Destruction runs the other way, so
    // the lane with its traces and job is gone before the context they refer to.
    FakeLane lane{context};
};

// Follows the layer's request counter through a chain of changes. Width, range and channel
// definition each add one; repainting, repeating a request and changing limits add none.
TEST_F(LogTraceTest, AsksAgainOnlyWhenAnInputChanged)
{
    ryn::LogTracePtr trace = addTrace(L"Speed");
    // The layer is held by reference to the end of the test, which works because nothing here
    // rebuilds the layers.
    ASSERT_EQ(trace->layerCount(), 1u);
    const ryn::LogTraceLayer& layer = *trace->layer(0);
    const auto points = completePlot(*trace, 500, seconds(0, 50));
    EXPECT_FALSE(points.empty());
    EXPECT_EQ(layer.requestCount(), 1u);
    std::vector<TracePoint> out;
    for (int paint = 0; paint < 5; ++paint)
        trace->plotPoints(0, 100, 500, out, -1, 1, seconds(0, 50));
    EXPECT_EQ(layer.requestCount(), 1u) << "painting alone asks nothing";
    trace->requestPlots(400, seconds(0, 50));
    EXPECT_EQ(layer.requestCount(), 2u) << "a new width";
    trace->requestPlots(400, seconds(1, 50));
    EXPECT_EQ(layer.requestCount(), 3u) << "a new range";
    trace->requestPlots(400, seconds(1, 50));
    EXPECT_EQ(layer.requestCount(), 3u);
    const ryn::LogChannelPtr channel = file->findChannel(L"Speed");
    // Limits belong to the channel but only affect how its values are judged or shown, so the
    // points already plotted remain valid.
    channel->setLimits({-2.0, 2.0}, 0.1, 0.5, 3, true);
    trace->requestPlots(400, seconds(1, 50));
    EXPECT_EQ(layer.requestCount(), 3u) << "new limits move no point";
    // The clone is set back without any edit, so replacing the definition object is enough to
    // count as a change.
    channel->setInfo(ryn::LogChannelInfo::clone(*channel->getInfo()));
    trace->requestPlots(400, seconds(1, 50));
    EXPECT_EQ(layer.requestCount(), 4u) << "a new definition";
    completePlot(*trace, 400, seconds(1, 50));
    EXPECT_GT(trace->layerResult(0), 0u);
}

// Equal revisions of a layer must mean equal points: a view takes the strokes it drew last again
// for a revision it has seen.
TEST_F(LogTraceTest, ALayersRevisionMovesWheneverItsPointsMayChange)
{
    ryn::LogTracePtr trace = addTrace(L"Speed");
    ryn::LogTracePtr other = addTrace(L"Rpm");
    // Reads the points as the layer has them at this moment, without waiting for a plot. They are
    // cut down to pairs of column and value so that two readings can be compared with a plain !=.
    const auto points = [&]
    {
        std::vector<TracePoint> out;
        trace->layerPoints(0, 100, 500, out, -1, 1, seconds(1, 50));
        std::vector<std::pair<std::uint32_t, double>> plain;
        for (const TracePoint& point : out)
            plain.emplace_back(point.column, point.value);
        return plain;
    };
    // Revisions differ even between layers of separate traces, so a number seen on one trace
    // cannot be mistaken for the state of another.
    EXPECT_NE(trace->layer(0)->revision(), other->layer(0)->revision());
    completePlot(*trace, 500, seconds(0, 50));
    const std::uint64_t complete = trace->updateLayer(0, 500, seconds(0, 50));
    EXPECT_EQ(trace->updateLayer(0, 500, seconds(0, 50)), complete) << "nothing new to take";
    const std::uint64_t asked = trace->updateLayer(0, 500, seconds(1, 50));
    EXPECT_NE(asked, complete) << "a new range";
    // Read straight after the range moved from 0..50 to 1..50, so these are normally the old
    // points mapped onto the new range.
    const auto remapped = points();
    // Calling updateLayer inside the pump is what lets the layer collect its finished plot;
    // waiting alone would leave it plotting.
    ASSERT_TRUE(context.pumpUntil(
        [&]
        {
            trace->updateLayer(0, 500, seconds(1, 50));
            return !trace->isPlotting();
        }));
    const std::uint64_t taken = trace->updateLayer(0, 500, seconds(1, 50));
    EXPECT_EQ(trace->updateLayer(0, 500, seconds(1, 50)), taken);
    // The rule runs one way only: changed points need a new revision, while a new revision may
    // come with equal points. When both readings agree, for instance because the plot was ready at
    // once, there is nothing to check.
    if (points() != remapped)
    {
        EXPECT_NE(taken, asked) << "the new plot taken";
    }
    EXPECT_EQ(trace->updateLayer(1, 500, seconds(1, 50)), 0u) << "no such layer";
    trace->rebuildLayers();
    // Width, range and channel are the same as before, yet a rebuilt layer may not reuse the
    // number of the one it replaces.
    EXPECT_NE(trace->updateLayer(0, 500, seconds(1, 50)), taken) << "a rebuilt layer";
}

// The first plot covers 10 s in 100 columns, 0.1 s each. Moving the range by 5 s shifts the old
// points by 50 columns, and the test reads them before the new plot replaces them.
TEST_F(LogTraceTest, PanningShowsThePreviousPlotShiftedWithoutAColumnTwice)
{
    ryn::LogTracePtr trace = addTrace(L"Speed");
    const auto before = completePlot(*trace, 100, seconds(0, 10));
    ASSERT_FALSE(before.empty());
    // Half a view to the right: the old columns 50..99 land on 0..49 until the new plot comes.
    std::vector<TracePoint> out;
    // Called once and not pumped, since pumping would bring in the new plot. A true result means
    // it has already arrived, and then there are no shifted points to look at.
    const bool complete = trace->plotPoints(0, 100, 100, out, -1, 1, seconds(5, 15));
    if (complete)
        GTEST_SKIP() << "the new plot was faster than the check";
    ASSERT_FALSE(out.empty());
    std::uint32_t last = 0;
    std::vector<int> perColumn(100);
    for (const TracePoint& point : out)
    {
        ASSERT_LT(point.columnIndex(), 100u);
        ASSERT_GE(point.columnIndex(), last);
        last = point.columnIndex();
        ++perColumn[point.columnIndex()];
    }
    // One column may hold two points. A third would mean that a second old column had landed on
    // the same place.
    for (int count : perColumn)
        EXPECT_LE(count, 2);
    // Old column 99 lands on 49; the bound of 50 leaves one column of room for rounding at the old
    // end.
    EXPECT_LE(last, 50u) << "old points left of the view are gone, none right of the old end";
}

// A layer without its channel counts as complete at once, with no points and no request, so a
// caller waiting for completion does not hang.
TEST_F(LogTraceTest, AMissingChannelAsksNothingUntilItExists)
{
    ryn::LogTracePtr trace = addTrace(L"Missing");
    std::vector<TracePoint> out;
    EXPECT_TRUE(trace->plotPoints(0, 100, 200, out, -1, 1, seconds(0, 10)));
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(trace->layer(0)->requestCount(), 0u);
    // Naming an existing channel is enough for the layer to pick it up, with no call to
    // rebuildLayers. The pump may pass many times, but the count below still has to be one.
    trace->setChannelName(L"Rpm");
    completePlot(*trace, 200, seconds(0, 10));
    EXPECT_EQ(trace->layer(0)->requestCount(), 1u);
}

// A trace does not follow the context's layers by itself: it reports that its own are out of date,
// and rebuildLayers brings them level again.
TEST_F(LogTraceTest, LayersStayCurrentUntilTheActiveLayersChange)
{
    ryn::LogTracePtr trace = addTrace(L"Speed");
    EXPECT_TRUE(trace->layersCurrent()) << "made for the context's layers";
    ryn::LogFile* other = addSecondLayer();
    ASSERT_TRUE(other);
    ryn::Layers& layers = context.getLayers();
    EXPECT_FALSE(trace->layersCurrent()) << "a layer added";
    trace->rebuildLayers();
    EXPECT_TRUE(trace->layersCurrent());
    layers.removeLayer(other, -1);
    EXPECT_FALSE(trace->layersCurrent()) << "a layer removed";
    // Never attached, so there are no context layers to compare with, and the answer is false
    // rather than true for an empty list.
    const ryn::LogTracePtr detached(new LogTrace());
    EXPECT_FALSE(detached->layersCurrent()) << "no lane";
}

TEST_F(LogTraceTest, ColoursFollowOverrideAndLayerAppearance)
{
    // The second layer comes before the traces, so that both have a layer 1 whose colour can be
    // asked for.
    ryn::LogFile* other = addSecondLayer();
    ASSERT_TRUE(other);
    ryn::Layers& layers = context.getLayers();
    ryn::LogTracePtr first = addTrace(L"Speed");
    ryn::LogTracePtr trace = addTrace(L"Speed");
    first->rebuildLayers();
    trace->rebuildLayers();
    // The first argument is the trace's position in the lane and the second the layer. The trace
    // called first sits at 0 and reads 1, 2, 3 on layer 1; the one called trace sits at 1 and
    // reads 4, 5, 6.
    context.palette.setColour(0, 1, ulvo::gui::wx::SmartColour(ulvo::gui::wx::Colour{1, 2, 3, 255}));
    context.palette.setColour(1, 1, ulvo::gui::wx::SmartColour(ulvo::gui::wx::Colour{4, 5, 6, 255}));
    ryn::LayerConfig& appearance = layers.getLayerConfig(1);
    // The layer's own fading would hide what is under test.
    appearance.alpha = 1;
    appearance.colour = std::make_shared<ulvo::gui::wx::SmartColour>(ulvo::gui::wx::Colour{9, 8, 7, 255});
    const ulvo::gui::wx::Colour user{200, 100, 50, 255};
    LogTraceInfo info = trace->info();
    info.colourOverride = true;
    info.userColour = ulvo::gui::wx::SmartColour(user);
    trace->applyInfo(info);
    struct Case
    {
        ryn::LayerColourMode mode;
        ulvo::gui::wx::Colour layerOne;
    };
    // The override colours layer 0 in all three modes. On layer 1 it counts only under MainLayer;
    // Fixed takes the layer's own 9, 8, 7 and Palette the entry 4, 5, 6 of this trace.
    for (const Case& c :
         {Case{ryn::LayerColourMode::Fixed, {9, 8, 7, 255}},
          Case{ryn::LayerColourMode::Palette, {4, 5, 6, 255}}, Case{ryn::LayerColourMode::MainLayer, user}})
    {
        SCOPED_TRACE(int(c.mode));
        appearance.colourMode = c.mode;
        EXPECT_EQ(trace->colour(0), user);
        EXPECT_EQ(trace->colour(1), c.layerOne);
    }
    // The loop ended on MainLayer, so the mode is set again before looking at the trace without an
    // override.
    appearance.colourMode = ryn::LayerColourMode::Palette;
    EXPECT_EQ(first->colour(1), (ulvo::gui::wx::Colour{1, 2, 3, 255}))
        << "no override: the palette by position";
}

TEST_F(LogTraceTest, AlarmColumnsComeOncePerColumnAndStayContiguousWhenStretched)
{
    ryn::LogTracePtr trace = addTrace(L"Speed");
    std::vector<TracePoint> alarms;
    EXPECT_FALSE(trace->alarmPoints(100, alarms, seconds(0, 10))) << "no limit enabled";
    // The limit sits in the context's channel model under the channel's name, not in the trace,
    // and an existing trace must notice it without being attached again.
    context.getChannelsModel()->getChannelColour(L"Speed").alarms.max = ryn::ChannelLimit{true, 0.5, 0};
    completePlot(*trace, 100, seconds(0, 10));
    ASSERT_TRUE(trace->alarmPoints(100, alarms, seconds(0, 10)));
    ASSERT_FALSE(alarms.empty());
    for (std::size_t i = 1; i < alarms.size(); ++i)
        EXPECT_GT(alarms[i].columnIndex(), alarms[i - 1].columnIndex());
    // sin(t) > 0.5 for t in (0.52, 2.62) and (6.81, 8.90) s: columns 5 to 26 and 68 to 89.
    EXPECT_EQ(alarms.front().columnIndex(), 5u);
    // Column 89 begins at 8.900 s and the sine falls below 0.5 just after 8.901 s, so a few
    // samples over the limit are enough to mark a whole column.
    EXPECT_EQ(alarms.back().columnIndex(), 89u);

    // Zoomed in twice: the old alarm columns stretch and leave no holes.
    if (trace->alarmPoints(100, alarms, seconds(0, 5)))
        GTEST_SKIP() << "the new plot was faster than the check";
    ASSERT_FALSE(alarms.empty());
    // Columns are now 0.05 s wide, so each old one covers two: old column 5 becomes 10 and 11, and
    // old column 26 becomes 52 and 53.
    EXPECT_EQ(alarms.front().columnIndex(), 10u);
    // Stops at 52, the start of the last stretched column of the first run. A stretch that only
    // moved the old columns would give 10, 12, 14 and fail here.
    for (std::size_t i = 1; i < alarms.size() && alarms[i].columnIndex() <= 52; ++i)
        EXPECT_EQ(alarms[i].columnIndex(), alarms[i - 1].columnIndex() + 1);
}

// Pixels count downwards from the maximum: with a height of 100 and a range of 0 to 10, the value
// 10 lands on 0, 5 on 50 and 0 on 100.
TEST(ValueToPixel, MapsGapsDegenerateRangesAndOverflow)
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        double value, minimum, maximum, expected;
    };
    // A range of no width puts any number in the middle, at 50, instead of dividing by zero.
    // Infinite values, and 1e308 over a range of 1e-308 whose quotient overflows, end at one
    // million pixels beyond the edge, negative for above.
    for (const Case& c :
         {Case{5, 0, 10, 50}, Case{0, 0, 10, 100}, Case{10, 0, 10, 0}, Case{3, 3, 3, 50}, Case{7, 3, 3, 50},
          Case{inf, 0, 10, -1e6}, Case{-inf, 0, 10, 1e6}, Case{1e308, 0, 1e-308, -1e6}})
        EXPECT_EQ(ryn::valueToPixel(c.value, 100, c.minimum, c.maximum), c.expected)
            << c.value << " in " << c.minimum << ".." << c.maximum;
    EXPECT_TRUE(std::isnan(ryn::valueToPixel(nan, 100, 0, 10)));
    // NaN is passed on even where the range has no width; turning it into the middle pixel would
    // draw a line through a gap.
    EXPECT_TRUE(std::isnan(ryn::valueToPixel(nan, 100, 3, 3)));
}

TEST_F(LogTraceTest, NestedChangesNotifyOnceAndTheArchiveKeepsAnAbsentChannel)
{
    ryn::LogTracePtr trace = addTrace(L"Speed");
    int changes = 0;
    trace->changed().connect([&](LogTrace*) { ++changes; });
    // Attaching in addTrace may already have relayed changes, so the count is compared with this
    // starting value and not with zero.
    const int relayedBefore = lane.relayed;
    {
        // While the scope lives, notifications are held back; its end sends a single one, to the
        // trace's own listeners and to the lane alike. The inner braces exist to end it before the
        // counts are read.
        LogTrace::ChangeScope outer(*trace);
        LogTraceInfo info = trace->info();
        // The minimum is put above the maximum on purpose: range() must hand back 5 and 2 in that
        // order, without sorting. That needs autoMinMax off, or the user values would not be used.
        info.userMin = 5;
        info.userMax = 2;
        info.autoMinMax = false;
        trace->attach(&lane, info);
        EXPECT_EQ(changes, 0);
    }
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(lane.relayed, relayedBefore + 1);
    double low = 0;
    double high = 0;
    trace->range(low, high);
    EXPECT_EQ(low, 5) << "a reversed user range is kept";
    EXPECT_EQ(high, 2);

    ulvo::ArchiveXml out(ulvo::Archive::kSaving);
    out.enterChild(L"trace");
    trace->serialize(out);
    out.leaveChild();
    ulvo::String text;
    out.toString(text, false);
    EXPECT_NE(text.Find(L"channel=\"Speed\""), wxNOT_FOUND) << text.utf8_string();

    ryn::LogTracePtr other = addTrace(L"Rpm");
    ulvo::ArchiveXml in(ulvo::Archive::kLoading);
    // The element carries no channel attribute. Loading has to leave the name Rpm alone and still
    // read percent_mul, so an absent attribute means unchanged, not empty.
    in.fromString(L"<trace percent_mul=\"50\"/>");
    in.enterChild(L"trace");
    other->serialize(in);
    in.leaveChild();
    EXPECT_EQ(other->info().channelName, L"Rpm");
    EXPECT_EQ(other->info().percentMul, 50);
}

} // namespace

namespace
{

// A channel with bit6 set in its definition is drawn only while its layer has style index 0. On
// another style the layer is complete and empty and asks for nothing.
TEST_F(LogTraceTest, ChannelsForPlainLayersStayEmptyOnStyledLayers)
{
    ryn::LogTracePtr trace = addTrace(L"Speed");
    completePlot(*trace, 200, seconds(0, 10));
    const ryn::LogChannelPtr channel = file->findChannel(L"Speed");
    // The flag is set on a clone that then replaces the definition, so the object the channel
    // already shares with others is not altered underneath them.
    ryn::LogChannelInfoPtr marked = ryn::LogChannelInfo::clone(*channel->getInfo());
    marked->flags.bit6 = 1;
    channel->setInfo(marked);
    context.model().getLayers().getMainLayer()->setStyleIndex(1);
    std::vector<TracePoint> out;
    EXPECT_TRUE(trace->plotPoints(0, 100, 200, out, -1, 1, seconds(0, 10)));
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(trace->layer(0)->requestCount(), 1u) << "nothing asked on the styled layer";
    context.model().getLayers().getMainLayer()->setStyleIndex(0);
    completePlot(*trace, 200, seconds(0, 10));
    // Width and range equal those of the very first plot, yet a second request is due, because the
    // empty state in between must not be taken for a finished plot.
    EXPECT_EQ(trace->layer(0)->requestCount(), 2u) << "the plain layer asks again";
}

} // namespace
