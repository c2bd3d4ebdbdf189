/*
 * Checks how the model completes, stores and announces a cursor, and how it converts between time
 * and distance. The logs are synthetic, with distance proportional to time, so each expected value
 * can be worked out by hand. Loading is asynchronous: a test first waits for its file, then makes
 * it the main layer, and pumps events for results that arrive later still. The fixture's model is
 * a reference into its project context, which also records the events the tests count.
 */
#include "log_layer.h"
#include "log_logfilemodel.h"

#include "test_log_context.h"

#include "ulvo_messagedelegate.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

namespace
{

using ryn::LogCursor;
using ryn::LogFile;
using ryn::TimeValue;
using ryn::testing::TestLog;
using ryn::testing::TestLogContext;

// Time counts are in billionths of a second, so 5 * kCursorSecond is the time of sample 5.
constexpr std::int64_t kCursorSecond = 1000000000;
// Bit 0x1 marks the cursor's time as valid and bit 0x2 its distance.
constexpr std::uint32_t kBoth = 0x3;

// Samples a second apart over `seconds` (20 s unless given); "Distance" grows `perSecond` a
// second in `unit`.
TestLog cursorLog(const std::string& name, double perSecond = 10.0, const wchar_t* unit = L"m",
                  int seconds = 20)
{
    TestLog log;
    log.name = name;
    std::vector<double> distance;
    // The bound is inclusive: 20 seconds give 21 samples, the last one at the log's duration with
    // a distance of 200 at the default rate.
    for (int i = 0; i <= seconds; ++i)
        distance.push_back(perSecond * i);
    auto channel = ryn::testing::fakeFixedRateChannel(L"Distance", kCursorSecond, distance);
    // An empty unit goes with an empty quantity, which gives a distance channel that names no
    // unit.
    channel.units = ulvo::units::UnitID(unit, *unit ? L"distance" : L"");
    log.channels.push_back(channel);
    log.duration = seconds * kCursorSecond;
    return log;
}

LogCursor cursorAt(bool timeLeads, std::uint32_t flags, std::int64_t time, double distance)
{
    return LogCursor{timeLeads, flags, TimeValue(time), distance};
}

// Puts all four fields into one string, so a single comparison covers the whole cursor and a
// failure prints both sides. Distances are compared to the six decimals std::to_string writes.
std::string describe(const LogCursor& c)
{
    return std::string(c.timeLeads ? "time" : "distance") + " flags " + std::to_string(c.flags) + " t " +
           std::to_string(c.time.count()) + " d " + std::to_string(c.distance);
}

class LogCursorTest : public ulvo::testing::ConsoleAppTest
{
protected:
    LogFile* loadMain(const TestLog& log)
    {
        LogFile* file = project.open(log);
        // A fatal assertion can't be used in a function that returns a value, so after a failed
        // load this carries on and still returns the file.
        EXPECT_TRUE(project.awaitLoaded(file));
        model.getLayers().setMainLayer(file, -1);
        return file;
    }

    // Must stay declared before model, which is bound to project.model() during construction.
    TestLogContext project;
    ryn::LogFileModel& model = project.model();
};

TEST_F(LogCursorTest, CursorsAreCompletedForThePlotMode)
{
    loadMain(cursorLog("a.fake"));
    const std::int64_t s = kCursorSecond;
    // At 10 m a second, 5 s pairs with 50 m and 120 m with 12 s. The plot mode, not the given
    // cursor, decides which value leads in the stored one: time in mode 0, distance in mode 1. In
    // the last row the distance isn't flagged valid, so it only serves to derive 13 s and is
    // stored as 0.
    const struct
    {
        int plotMode;
        LogCursor given;
        LogCursor stored;
    } cases[] = {
        {0, cursorAt(true, 0x1, 5 * s, 0), cursorAt(true, kBoth, 5 * s, 50)},
        // Without a valid time the distance still comes from the time it carried.
        {0, cursorAt(true, 0x0, 7 * s, 0), cursorAt(true, 0x2, 0, 70)},
        {0, cursorAt(false, 0x2, 0, 120), cursorAt(true, kBoth, 12 * s, 120)},
        {1, cursorAt(true, 0x1, 5 * s, 0), cursorAt(false, kBoth, 5 * s, 50)},
        {1, cursorAt(false, 0x2, 0, 120), cursorAt(false, kBoth, 12 * s, 120)},
        {1, cursorAt(false, 0x0, 0, 130), cursorAt(false, 0x1, 13 * s, 0)},
    };
    for (const auto& c : cases)
    {
        model.setPlotMode(c.plotMode);
        model.setCursor(c.given, false);
        EXPECT_EQ(describe(model.getCursor()), describe(c.stored))
            << describe(c.given) << " mode " << c.plotMode;
    }
    // The cases share one model and run in order. Setting mode 0 on a new model, or mode 1 again,
    // announces nothing, so six calls leave one event.
    EXPECT_EQ(project.events.only({"plot mode"}), (std::vector<std::string>{"plot mode 1"}));
}

TEST_F(LogCursorTest, DistancesCountFromTheMainLayersOrigin)
{
    LogFile* a = loadMain(cursorLog("a.fake"));
    EXPECT_TRUE(model.hasDistanceChannel());
    // The extent arrives after the load itself, so it has to be pumped for and can't be read
    // straight away.
    EXPECT_TRUE(project.pumpUntil(
        [&] {
            return model.getDistanceExtent() == ryn::TRange<ryn::Metres>{0.0, 200.0};
        }));
    EXPECT_EQ(model.getTimeExtent(), (ryn::TRange<TimeValue>{TimeValue(0), TimeValue(20 * kCursorSecond)}));
    EXPECT_EQ(model.getDistanceUnit(), L"m");

    model.getLayers().getCurrentSetLayers().element(0)->setUserOffset(0, 30.0);
    model.getLayers().refresh();
    // With an origin of 30 m, the 50 m recorded at 5 s counts as 20 m. distanceValueAtTime still
    // gives the recorded 50, and timeAtDistance adds the origin back before it looks up the time.
    EXPECT_DOUBLE_EQ(model.distanceAtTime(TimeValue(5 * kCursorSecond)), 20.0);
    EXPECT_DOUBLE_EQ(model.distanceValueAtTime(TimeValue(5 * kCursorSecond)), 50.0);
    EXPECT_EQ(model.timeAtDistance(20.0), TimeValue(5 * kCursorSecond));
    EXPECT_EQ(project.getMainLayerOffsets().distanceOffset, 30.0);

    // Closing the only file takes the main layer away, and the extents fall back to empty ranges.
    model.closeLogFile(a);
    EXPECT_FALSE(model.hasDistanceChannel());
    EXPECT_EQ(model.getDistanceExtent(), (ryn::TRange<ryn::Metres>{0.0, 0.0}));
    EXPECT_EQ(model.getTimeExtent(), (ryn::TRange<TimeValue>{}));
}

// Open Log (Replace) with a shorter log: a cursor past its end comes back to its end, measured
// along it; a cursor within it stays at its time.
TEST_F(LogCursorTest, ALogTakingTheMainLayersPlaceHasTheCursorWithinIt)
{
    const std::int64_t s = kCursorSecond;
    loadMain(cursorLog("a.fake"));
    model.setCursor(cursorAt(true, 0x1, 18 * s, 0), true);
    model.closeAllLogFiles();
    // This log ends at 10 s and grows 5 m a second. The cursor at 18 s is therefore pulled back to
    // 10 s, and its distance is measured anew as 50 m instead of keeping the 180 m of the first
    // log.
    loadMain(cursorLog("b.fake", 5.0, L"m", 10));
    EXPECT_EQ(describe(model.getCursor()), describe(cursorAt(true, kBoth, 10 * s, 50)));

    model.setCursor(cursorAt(true, 0x1, 4 * s, 0), true);
    model.closeAllLogFiles();
    loadMain(cursorLog("c.fake"));
    EXPECT_EQ(model.getCursor().time, TimeValue(4 * s));
}

// Counts the reads of its channels made on the GUI thread.
class GuiReadCountingSource : public ryn::testing::FakeLogSource
{
public:
    using FakeLogSource::FakeLogSource;
    std::uint64_t readSamples(std::uint64_t channelIndex, ryn::SampleBlock& block,
                              std::uint64_t* nextIndex) override
    {
        if (ulvo::detail::isGuiThread())
            ++guiReads;
        return FakeLogSource::readSamples(channelIndex, block, nextIndex);
    }
    // Static because the source is created inside the factory, out of the test's reach. The count
    // is shared by all instances, so a test must reset it before opening a file.
    static inline std::atomic<int> guiReads{0};
};

// Sets the file up by hand instead of through project.open, so that its source can be one that
// counts reads.
TEST_F(LogCursorTest, TheDistanceExtentIsReadOnTheLoaderAndArrivesWithAnEvent)
{
    const TestLog log = cursorLog("a.fake");
    ryn::LogFilePtr file = model.createLogFile(project.pathOf("a.fake"));
    project.folder.write("a.fake", "fake log");
    // The factory has to be in place before open() is called. It captures the log by value and so
    // doesn't depend on the test's local variable.
    file->impl().setSourceFactory(
        [log](const ulvo::String&, ryn::LogDataSourceHost* host, ulvo::String&)
        {
            auto* source = new GuiReadCountingSource(host);
            source->addChannelData(log.channels[0]);
            source->setDuration(log.duration);
            return ryn::LogDataSourcePtr(source);
        });
    GuiReadCountingSource::guiReads = 0;
    file->open();
    ASSERT_TRUE(project.awaitLoaded(file.get()));
    model.getLayers().setMainLayer(file.get(), -1);
    model.getLayers().getCurrentSetLayers().element(0)->setUserOffset(0, 30.0);
    model.getLayers().refresh();
    // The recorded 0 to 200 m shifted by the 30 m origin gives -30 to 170.
    EXPECT_TRUE(project.pumpUntil(
        [&] {
            return model.getDistanceExtent() == ryn::TRange<ryn::Metres>{-30.0, 170.0};
        }))
        << model.getDistanceExtent().start << " " << model.getDistanceExtent().end;
    // Meaningful only after the wait above: before the extent has arrived, a count of zero would
    // prove nothing.
    EXPECT_EQ(GuiReadCountingSource::guiReads.load(), 0);
    EXPECT_GE(project.events.count("distance scale"), 1u);
}

TEST_F(LogCursorTest, TheScaleFollowsTheUnitOfTheMainDistanceChannel)
{
    // The scale is linear, with m as factor and c as offset: 1500 m times 0.001 is 1.5 km. A
    // channel without a unit is treated as metres.
    const struct
    {
        const wchar_t* unit;
        const char* text;
        double factor;
        double at1500;
    } cases[] = {
        {L"km", "km", 0.001, 1.5},
        {L"", "m", 1.0, 1500.0},
        {L"m", "m", 1.0, 1500.0},
    };
    int n = 0;
    for (const auto& c : cases)
    {
        // Each case opens a file under a new name and makes it the main layer, while the earlier
        // files stay open.
        loadMain(cursorLog("run" + std::to_string(n++) + ".fake", 0.01, c.unit));
        EXPECT_EQ(model.getDistanceUnit().utf8_string(), c.text);
        EXPECT_DOUBLE_EQ(model.getDistanceScale().m, c.factor) << c.text;
        EXPECT_DOUBLE_EQ(model.getDistanceScale().c, 0.0);
        EXPECT_DOUBLE_EQ(model.metresToDistanceUnit(1500), c.at1500) << c.text;
    }
}

TEST_F(LogCursorTest, CursorDataAllFollowsTheLastActiveFilesAnswer)
{
    LogFile* a = loadMain(cursorLog("a.fake"));
    LogFile* b = project.open(cursorLog("b.fake"));
    ASSERT_TRUE(project.awaitLoaded(b));
    model.getLayers().addLayer(b, -1);
    // Both files have to be active, or the test would not show that the final event waits for two
    // answers.
    ASSERT_TRUE(a->isActive() && b->isActive());
    project.events.clear();

    // Passed to setCursor twice in this incomplete form. The second call counts as a repeat
    // although the stored cursor has been completed meanwhile.
    const LogCursor cursor = cursorAt(true, 0x1, 4 * kCursorSecond, 0);
    EXPECT_TRUE(model.setCursor(cursor, true));
    ASSERT_TRUE(project.awaitLine("cursor data all"));
    const auto& lines = project.events.lines;
    const auto all = std::find(lines.begin(), lines.end(), "cursor data all");
    // The search stops at the "cursor data all" line and returns that position when nothing is
    // found, so inequality means the file's own line came earlier. The order of the two files is
    // left open.
    EXPECT_NE(std::find(lines.begin(), all, "cursor data a.fake"), all);
    EXPECT_NE(std::find(lines.begin(), all, "cursor data b.fake"), all);
    EXPECT_EQ(project.events.count("cursor changed"), 1u);
    EXPECT_EQ(model.getMainCursorData().time, TimeValue(4 * kCursorSecond));
    EXPECT_DOUBLE_EQ(model.getMainCursorData().distance, 40.0);
    // Records go by layer index: b was added after the main layer and has index 1, and an index
    // past the last layer gives null.
    ASSERT_NE(project.getLayerCursorRecord(1), nullptr);
    EXPECT_EQ(project.getLayerCursorRecord(1)->logFile.get(), b);
    EXPECT_EQ(project.getLayerCursorRecord(2), nullptr);

    // The same position again is not announced; nothing is owed any more.
    EXPECT_FALSE(model.setCursor(cursor, false));
    EXPECT_EQ(project.events.count("cursor changed"), 1u);
}

TEST_F(LogCursorTest, ContextAnswersZerosWithoutAMainLayer)
{
    EXPECT_EQ(project.getMainLayerRange(), (ryn::TRange<TimeValue>{}));
    EXPECT_EQ(project.getMainLayerOffsets().start, 0);
    EXPECT_EQ(project.getMainLayerOffsets().distanceOffset, 0.0);
    EXPECT_EQ(project.findLogFile(L"ryn:/global_layer"), model.getGlobalLayerLogFile());
    // The global layer's file can be found by name but is not counted among the log files.
    EXPECT_EQ(project.getLogFileCount(), 0u);

    // A reversed selection travels as given.
    project.setSelectionTime(TimeValue(9), TimeValue(2));
    EXPECT_EQ(project.events.only({"selection"}), std::vector<std::string>{"selection time 9 2"});
}

} // namespace
