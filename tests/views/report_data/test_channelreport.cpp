/*
 * Checks the channel report from its settings to the finished grid, then drives its worker class
 * on its own. The fixture opens a fake log, makes it the main layer and attaches a model once the
 * project is idle. Tests that care about time ranges change settings, call startUpdate() and read
 * the groups and rows from request() at once. Tests that need numbers, texts or colours use
 * calculate(), which pumps the GUI queue until the worker's result has been laid out. Log loading,
 * lap detection and layout finish asynchronously, so a check that depends on them has to follow a
 * pumpUntil() or one of the project's other waits.
 */
#include "reportdata_channelreportmodel.h"
#include "reportdata_timereportmodel.h"

#include "log_layers.h"
#include "log_logfilemodel.h"
#include "log_track.h"

#include "python_oracle.h"
#include "test_log_context.h"

#include "ulvo_archivexml.h"
#include "ulvo_guiqueue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace
{

using ryn::testing::TestLog;
using ryn::testing::TestLogContext;

// Times are integer nanoseconds, so lap and sample times compare exactly.
constexpr std::int64_t kStatSecond = 1000000000;
// 10,000,000 ns, a rate of 100 samples per second: the 5000 samples of the fixture fill the 50 s
// of its log.
constexpr std::int64_t kStatPeriod = kStatSecond / 100;

// Builds the bit set that a report channel carries: bit k stands for statistic k, so {0, 4} gives
// 1 + 16 = 17. An index has to lie in 0 to 31 because the shift works on a 32-bit value. A
// repeated index changes nothing, and an empty list gives 0.
std::uint32_t maskOf(std::initializer_list<int> stats)
{
    std::uint32_t mask = 0;
    for (int k : stats)
        mask |= 1u << k;
    return mask;
}

// "main.fake": 50 s, laps at 10, 20, 30 and 40 s with a split 4 s into each, a seeded "Speed"
// with runs of unset samples, an integer "Gear" and a 10 m/s "Distance".
class ChannelReportTest : public ulvo::testing::ConsoleAppTest
{
protected:
    void SetUp() override
    {
        // The fixed seed gives the same samples on each run of a build. The distribution may
        // differ between standard libraries, so the tests take their expected statistics from the
        // stored samples and not from constants.
        std::mt19937_64 random(103);
        std::uniform_real_distribution<double> level(0.0, 80.0);
        const int samples = 5000;
        for (int i = 0; i < samples; ++i)
        {
            // In each full block of 700 samples the last 49 are unset: the first gap covers i =
            // 651 to 699, or 6.51 s to 6.99 s. Set samples are rounded to one decimal, for example
            // 37.26 to 37.3.
            speed.push_back(i % 700 > 650 ? std::nan("") : std::round(level(random) * 10.0) / 10.0);
            times.push_back(i * kStatPeriod);
        }
        std::vector<double> distance;
        // 0.1 m per sample at 100 samples per second is 10 m/s, so a distance can be worked out
        // from a time alone.
        for (int i = 0; i < samples; ++i)
            distance.push_back(i * 0.1);
        ryn::testing::FakeChannelData gear;
        gear.name = L"Gear";
        gear.period = kStatSecond;
        gear.rawType = static_cast<std::int32_t>(ulvocom::Var::kI64);
        // One sample per second. As 7 leaves 1 when divided by 6, the values run 1, 2, 3, 4, 5, 6
        // and start again: i = 5 gives 1 + 35 % 6 = 6, and i = 6 gives 1 + 42 % 6 = 1.
        for (int i = 0; i < 50; ++i)
            gear.values.emplace_back(ulvocom::Var::fromSigned(1 + (i * 7) % 6));
        main = open("main.fake", {ryn::testing::fakeFixedRateChannel(L"Speed", kStatPeriod, speed), gear,
                                  ryn::testing::fakeFixedRateChannel(L"Distance", kStatPeriod, distance)});
        project.model().getLayers().setMainLayer(main, -1);
        // Shown, the log runs its passes (laps again once the distance is known, channel
        // refreshes), and so does the global layer; each would ask for an update were it to land
        // during a test.
        EXPECT_TRUE(project.awaitIdle());
        // Attached last, after the wait, so that the loading above does not reach the model as a
        // stream of events.
        model.setContext(&project);
    }
    // Detaches the model while the project it points to is still alive.
    void TearDown() override { model.setContext(nullptr); }

    // Opens a fake 50 s log and returns once its laps are known. Four lap markers cut it into five
    // laps: the out lap at index 0, laps 1 to 3, and the in lap at index 4. A caller that passes
    // its own markers has to pass four, because the wait below looks for exactly five laps.
    ryn::LogFile* open(const std::string& name, std::vector<ryn::testing::FakeChannelData> channels,
                       std::vector<std::int64_t> laps = {10 * kStatSecond, 20 * kStatSecond, 30 * kStatSecond,
                                                         40 * kStatSecond})
    {
        TestLog log;
        log.name = name;
        log.duration = 50 * kStatSecond;
        log.lapMarkers = std::move(laps);
        // One split marker falls 4 s into each default lap, which cuts a 10 s lap into a 4 s part
        // and a 6 s tail.
        log.splitMarkers = {4 * kStatSecond, 14 * kStatSecond, 24 * kStatSecond, 34 * kStatSecond,
                            44 * kStatSecond};
        log.channels = std::move(channels);
        // Loading and lap detection are separate steps: a loaded file may not have lapInfo() yet,
        // hence the second wait and its null check.
        ryn::LogFile* file = project.open(log);
        EXPECT_TRUE(project.awaitLoaded(file));
        EXPECT_TRUE(project.pumpUntil([&] { return file->lapInfo() && file->lapInfo()->laps.size() == 5; }));
        return file;
    }

    // Runs the posted update and waits for the worker's result to be laid out.
    // An update the set-up scheduled runs and lays out first: were it to finish while ours waits to
    // start, its late layout would land in the test's own counting.
    void calculate()
    {
        int laidOut = 0;
        // The counter is a local taken by reference, so the connection is meant to last no longer
        // than this call; the disconnect at the end drops it.
        model.laidOut.connect(&model, [&] { ++laidOut; });
        if (model.isUpdatePending())
        {
            ulvo::gui::wx::GuiThreadQueue::runPosted();
            ASSERT_TRUE(project.pumpUntil([&] { return laidOut > 0; }));
        }
        // Taken after any earlier update has been laid out. The wait then needs one layout more
        // than this, so an older layout cannot pass for the new one.
        const int before = laidOut;
        model.startUpdate();
        ASSERT_TRUE(project.pumpUntil([&] { return laidOut > before; }));
        model.laidOut.disconnectReceiver(&model);
    }

    // Flattens groups to one line each, "group: row row", for comparison as plain strings. Each
    // row adds a space and its name, so a lap with two splits reads "Lap 1: Split 1 Split 2", and
    // a group with a single unnamed row reads "Lap 1: " with a space at the end.
    std::vector<std::string> names(const std::vector<ChannelReportGroup>& groups)
    {
        std::vector<std::string> out;
        for (const ChannelReportGroup& group : groups)
        {
            std::string line = group.name.utf8_string() + ":";
            for (const ChannelReportRow& row : group.rows)
                line += " " + row.name.utf8_string();
            out.push_back(line);
        }
        return out;
    }

    TestLogContext project;
    ryn::LogFile* main = nullptr;
    // Sample i of the log's "Speed" is speed[i] at times[i]. Both are kept so that a test can hand
    // the very same input to the numpy oracle.
    std::vector<double> speed;
    std::vector<std::int64_t> times;
    // Declared after the project and therefore destroyed before it.
    ChannelReportModel model;
};

TEST_F(ChannelReportTest, LapStatisticsMatchNumpyAndIntegersKeepTheirType)
{
    ASSERT_TRUE(ryn::testing::pythonOracleAvailable())
        << "numpy is not installed (scripts/install-deps.sh installs it)";
    model.setShowInAndOutLaps(true);
    // All 32 bits set asks for every statistic, whatever their number.
    model.setChannels({{L"Speed", 0xFFFFFFFFu}, {L"Gear", 0xFFFFFFFFu}});
    calculate();
    const ChannelReportRequest& result = model.result();
    ASSERT_EQ(result.layers.size(), 1u);
    // Out lap, laps 1 to 3 and in lap; without the in and out laps there would be three.
    ASSERT_EQ(result.layers[0].groups.size(), 5u);
    for (const ChannelReportGroup& group : result.layers[0].groups)
    {
        const ChannelReportRow& row = group.rows.at(0);
        const ryn::SegmentStats& stats = row.cells.at(0).stats;
        // The oracle reads three lines: the sample times, the sample values, and the start and end
        // of the row. Its answers come back by position, so the indexes below have to follow the
        // order in which the script prints its six numbers.
        const std::vector<double> expected = ryn::testing::pythonOracleNumbers(ryn::testing::runPythonOracle(
            "views/segment_stats_oracle.py", "",
            ryn::testing::pythonOracleLine(times) + ryn::testing::pythonOracleLine(speed) +
                ryn::testing::pythonOracleLine(std::vector<std::int64_t>{row.start, row.end})));
        ASSERT_EQ(expected.size(), 6u);
        EXPECT_EQ(stats.count, static_cast<std::int64_t>(expected[0])) << group.name;
        EXPECT_NEAR(stats.mean, expected[1], 1e-9) << group.name;
        EXPECT_NEAR(stats.standardDeviation, expected[2], 1e-9) << group.name;
        // The times of the extremes are compared exactly: they are sample times in whole
        // nanoseconds, with no rounding to allow for.
        EXPECT_EQ(stats.minimumTime, static_cast<std::int64_t>(expected[4])) << group.name;
        EXPECT_EQ(stats.maximumTime, static_cast<std::int64_t>(expected[5])) << group.name;
        // 10 m/s from the log's start.
        EXPECT_NEAR(stats.startDistance, row.start / 1e8, 1e-6) << group.name;
        // Dividing nanoseconds by 1e8 gives metres at 10 m/s: a 10 s lap is 1e10 / 1e8 = 100 m.
        // The channel moves in steps of 0.1 m and its last sample, at 49.99 s, reads 499.9 m, so
        // the tolerance allows for one missing step.
        EXPECT_NEAR(stats.distance, (row.end - row.start) / 1e8, 0.11) << group.name;
        const ChannelReportCell& gear = row.cells.at(1);
        // The minimum of an integer channel is one of its samples and stays an integer, while a
        // mean can fall between two integers and becomes a double.
        EXPECT_EQ(gear.stat(StatMin).type(), ulvocom::Var::kI64);
        EXPECT_EQ(gear.stat(StatMean).type(), ulvocom::Var::kDouble);
    }
    // Each statistic's extremes are marked on exactly one row.
    for (int k : {StatMin, StatMax, StatMean, StatSamples})
    {
        // Ties count as well: the out lap, lap 1 and lap 3 each contain one gap of 49 unset
        // samples and so share the highest sample count, yet just one of them may carry the mark.
        int minima = 0;
        int maxima = 0;
        for (const ChannelReportGroup& group : result.layers[0].groups)
        {
            minima += statMaskTest(group.rows[0].cells[0].minMask, k) ? 1 : 0;
            maxima += statMaskTest(group.rows[0].cells[0].maxMask, k) ? 1 : 0;
        }
        EXPECT_EQ(minima, 1) << k;
        EXPECT_EQ(maxima, 1) << k;
    }
}

TEST_F(ChannelReportTest, RangesByFilterLapsAndLayers)
{
    // Both extra logs have three samples but the same 50 s and default lap markers, so they have
    // the same laps as the main log. They are opened here and join the layers further down.
    ryn::LogFile* second =
        open("second.fake", {ryn::testing::fakeFixedRateChannel(L"Speed", kStatSecond, {1, 2, 3})});
    ryn::LogFile* third =
        open("third.fake", {ryn::testing::fakeFixedRateChannel(L"Speed", kStatSecond, {4, 5, 6})});
    // Expected groups are written in the form names() produces, including the trailing space of an
    // unnamed row. With the main log as the single layer, switching overlays on still gives one
    // layer, and a selection with no extent falls back to the whole log.
    const struct
    {
        const char* what;
        ReportTimeFilter filter;
        bool overlays;
        bool inAndOut;
        std::vector<std::string> groups;
    } cases[] = {
        {"laps", ReportTimeLaps, false, false, {"Lap 1: ", "Lap 2: ", "Lap 3: "}},
        {"laps with out and in",
         ReportTimeLaps,
         false,
         true,
         {"Out Lap: ", "Lap 1: ", "Lap 2: ", "Lap 3: ", "In Lap: "}},
        {"splits with the tail row",
         ReportTimeSplits,
         false,
         false,
         {"Lap 1: Split 1 Split 2", "Lap 2: Split 1 Split 2", "Lap 3: Split 1 Split 2"}},
        {"all", ReportTimeAll, true, false, {"All: "}},
        {"an empty selection", ReportTimeSelection, false, false, {"All: "}},
    };
    for (const auto& c : cases)
    {
        model.setTimeFilter(c.filter);
        model.setShowOverlays(c.overlays);
        model.setShowInAndOutLaps(c.inAndOut);
        // startUpdate() builds the request before it returns. Ranges can therefore be read from
        // request() without waiting for the worker, which adds the statistics.
        model.startUpdate();
        ASSERT_EQ(model.request().layers.size(), 1u) << c.what;
        EXPECT_EQ(names(model.request().layers[0].groups), c.groups) << c.what;
        EXPECT_EQ(model.request().layers[0].name, L"All") << c.what;
    }
    const auto& split = model.request();
    (void)split;

    // Overlays: layers 1 and 2, their difference, then layer 3; each shows the lap of its layer.
    project.model().getLayers().setMainLayer(main, 1);
    // The second argument is the lap that the layer shows, 2 here and 1 for the main log above; -1
    // shows the whole log.
    project.model().getLayers().addLayer(second, 2);
    project.model().getLayers().addLayer(third, -1);
    model.setTimeFilter(ReportTimeLaps);
    model.setShowOverlays(true);
    model.setShowLayerDelta(true);
    model.startUpdate();
    const std::vector<ChannelReportLayer>& layers = model.request().layers;
    // Three logs and one difference. The difference sits right after the second layer, and the
    // third layer gets none of its own.
    ASSERT_EQ(layers.size(), 4u);
    // Just the numbering is compared; what follows it in the name is left open.
    EXPECT_EQ(layers[0].name.utf8_string().substr(0, 3), "1: ");
    EXPECT_EQ(layers[1].name.utf8_string().substr(0, 3), "2: ");
    EXPECT_TRUE(layers[2].isDifference());
    // Both sides are given as zero-based positions: 0 is the layer named "1: " and 1 is the one
    // named "2: ".
    EXPECT_EQ(layers[2].deltaA, 0);
    EXPECT_EQ(layers[2].deltaB, 1);
    EXPECT_EQ(layers[3].name.utf8_string().substr(0, 3), "3: ");
    EXPECT_EQ(names(layers[0].groups), std::vector<std::string>{"Lap 1: "});
    EXPECT_EQ(names(layers[1].groups), std::vector<std::string>{"Lap 2: "});
    // The two sides show different laps, 1 and 2, and the group of the difference carries no lap
    // number.
    EXPECT_EQ(names(layers[2].groups), std::vector<std::string>{"Lap: "});
    EXPECT_TRUE(layers[3].groups.empty()) << "the whole log shows no lap";

    // A selection gives one row over it.
    project.setSelectionTime(ryn::TimeValue(12 * kStatSecond), ryn::TimeValue(15 * kStatSecond));
    // The selection reaches the layer with a delay. An update started before that would build its
    // row from the old selection.
    ASSERT_TRUE(project.pumpUntil(
        [&] { return project.getLayerSelectionTime(0).end == ryn::TimeValue(15 * kStatSecond); }));
    model.setShowOverlays(false);
    model.setTimeFilter(ReportTimeSelection);
    model.startUpdate();
    ASSERT_EQ(model.request().layers.at(0).groups.size(), 1u);
    const ChannelReportRow& row = model.request().layers[0].groups[0].rows.at(0);
    EXPECT_EQ(model.request().layers[0].groups[0].name, L"Selection");
    EXPECT_EQ(row.start, 12 * kStatSecond);
    EXPECT_EQ(row.end, 15 * kStatSecond);
}

TEST_F(ChannelReportTest, SegmentRowsFollowTheCrossings)
{
    ryn::Track track;
    // The segments start at 0, 30 and 60 m. The beacons set below use the same distances, so
    // crossing k of a lap marks the start of segment k.
    for (const auto& [name, start, kind] : {std::tuple{L"Pit", 0.0, ryn::TrackSegment::Straight},
                                            std::tuple{L"Hairpin", 30.0, ryn::TrackSegment::LeftTurn},
                                            std::tuple{L"Back", 60.0, ryn::TrackSegment::Straight}})
    {
        ryn::TrackSegment segment;
        segment.name = name;
        segment.startDistance = start;
        segment.kind = kind;
        track.params.segments.push_back(segment);
    }
    project.setTrack(track);
    main->setLapBeacons({{0.0}, {30.0}, {60.0}});
    // New beacons make the log work out its laps again. Until that is done, laps[1] lacks its
    // three crossings and the segment rows would have no times to start from. Index 1 is lap 1,
    // after the out lap.
    ASSERT_TRUE(project.pumpUntil(
        [&] { return main->lapInfo() && main->lapInfo()->laps[1].beaconCrossings.size() == 3; }));
    // A copy, so the comparisons below do not depend on the log keeping the same lap info.
    const ryn::LapRecord lap = main->lapInfo()->laps[1];
    model.setTimeFilter(ReportTimeSegments);
    model.startUpdate();
    const ChannelReportGroup& group = model.request().layers.at(0).groups.at(0);
    EXPECT_EQ(names({group}), std::vector<std::string>{"Lap 1: Pit Hairpin Back"});
    // A row starts at the beacon crossing itself and not at a time estimated from the segment's
    // distance.
    EXPECT_EQ(group.rows[1].start, lap.beaconCrossings[1].time);
    EXPECT_EQ(group.rows[2].end, lap.end) << "the last segment runs to the lap's end";
    // The corner filter keeps the turn and drops both straights.
    model.setTimeFilter(ReportTimeCorners);
    model.startUpdate();
    EXPECT_EQ(names({model.request().layers.at(0).groups.at(0)}), std::vector<std::string>{"Lap 1: Hairpin"});
}

TEST_F(ChannelReportTest, LayoutByAxesMasksAndHiddenLevels)
{
    // Two statistics for Speed and one for Gear make the three columns expected below: with the
    // channel as the outer level, a channel takes up columns for its own statistics alone.
    model.setChannels({{L"Speed", maskOf({StatMin, StatMax})}, {L"Gear", maskOf({StatMean})}});
    calculate();
    // Default: columns channel then statistic; rows laps (layer hidden, segment level unnamed).
    ASSERT_EQ(model.columnCount(), 3);
    EXPECT_EQ(model.columnHeaderAxis().levelCount(), 2u);
    EXPECT_EQ(model.columnHeaderAxis().text(model.columnHeaderAxis().index(1, 2), ulvo::RoleText), L"Avg");
    // The "Speed" header stretches over its minimum and maximum columns.
    EXPECT_EQ(model.columnHeaderAxis().columnSpan(model.columnHeaderAxis().index(0, 0)), 2);
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.rowHeaderAxis().levelCount(), 2u);
    EXPECT_EQ(model.rowHeaderAxis().text(model.rowHeaderAxis().index(0, 0), ulvo::RoleText), L"Lap 1");
    EXPECT_FALSE(model.text(model.index(0, 0), ulvo::RoleText).empty());

    // Statistic before channel: every statistic of the union per channel, empty where the
    // channel lacks it.
    model.setAxes({{AxisLayer, false}, {AxisGroup, true}, {AxisSegment, false}},
                  {{AxisStatistic, true}, {AxisChannel, true}});
    calculate();
    // The union of both masks holds three statistics, and each is repeated for two channels: 3 x 2
    // = 6. The columns run minimum Speed, minimum Gear, maximum Speed, maximum Gear, average
    // Speed, average Gear, so "Avg" starts at column 4 and column 1 is the minimum that Gear did
    // not ask for.
    ASSERT_EQ(model.columnCount(), 6);
    EXPECT_EQ(model.rowHeaderAxis().levelCount(), 1u);
    EXPECT_EQ(model.columnHeaderAxis().text(model.columnHeaderAxis().index(0, 4), ulvo::RoleText), L"Avg");
    EXPECT_TRUE(model.text(model.index(0, 1), ulvo::RoleText).empty()) << "Gear has no minimum";
    EXPECT_FALSE(model.text(model.index(0, 0), ulvo::RoleText).empty());
    // A statistic that was not asked for has no flags at all, unlike a "-" cell, which still has
    // HasValue.
    EXPECT_EQ(model.cellAt(model.index(0, 1))->flags, 0u);

    // No layers at all: no rows, the levels stay.
    project.model().getLayers().removeLogFile(main);
    calculate();
    // The grid keeps one row, and its cell is blank.
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_TRUE(model.text(model.index(0, 0), ulvo::RoleText).empty());
}

// Lap ends from beacon crossings land on any nanosecond: the times keep their digits down to the
// last one that is not zero, at least three. A mean of a channel swinging round zero can round to
// nothing, and then shows no sign.
TEST_F(ChannelReportTest, TimesTakeAutomaticDecimalsAndValuesRoundedToZeroHaveNoSign)
{
    // Pairs of -0.501 and 0.499 average to -0.001: below zero, but too small to show at the
    // precision of the report.
    std::vector<double> swing;
    for (int i = 0; i < 5000; ++i)
        swing.push_back(i % 2 == 0 ? -0.501 : 0.499);
    project.model().getLayers().removeLogFile(main);
    // The markers are nanosecond counts that do not fall on round times. The lengths follow by
    // subtraction: 20232269212 - 10000000000 = 10232269212, shown as 00:10.232269212, and
    // 30232233142 - 20232269212 = 9999963930, shown as 00:09.99996393 because the last zero is
    // dropped. The start at exactly 10 s keeps three decimals.
    ryn::LogFile* crossings =
        open("crossings.fake", {ryn::testing::fakeFixedRateChannel(L"Lateral", kStatPeriod, swing)},
             {10 * kStatSecond, 20232269212, 30232233142, 40232245396});
    project.model().getLayers().setMainLayer(crossings, -1);
    ASSERT_TRUE(project.pumpUntil([&] { return crossings->impl().isIdle(); }));
    model.setChannels({{L"Lateral", maskOf({StatMean, StatTimeStart, StatTimeDelta})}});
    calculate();
    ASSERT_EQ(model.columnCount(), 3);
    ASSERT_EQ(model.rowCount(), 3);
    const std::vector<std::pair<std::wstring, std::wstring>> times = {
        {L"00:10.000", L"00:10.232269212"},
        {L"00:20.232269212", L"00:09.99996393"},
        {L"00:30.232233142", L"00:10.000012254"},
    };
    for (int row = 0; row < 3; ++row)
    {
        // A thousandth below zero, shown with fewer decimals.
        const double mean = model.cellAt(model.index(row, 0))->source->stat(StatMean).toDouble();
        // Makes sure there is a sign to lose; with a mean of zero or above, the text check would
        // prove nothing. A lap with one unpaired 0.499 among about a thousand samples averages
        // near -0.0005, which still passes.
        ASSERT_LT(mean, -0.0004) << row;
        const std::wstring text = model.text(model.index(row, 0), ulvo::RoleText).ToStdWstring();
        // Nothing but zeros and the decimal point may appear, so a leading minus fails the check.
        EXPECT_EQ(text.find_first_not_of(L"0."), std::wstring::npos) << row << " " << text;
        const auto& [start, delta] = times[static_cast<std::size_t>(row)];
        EXPECT_EQ(model.text(model.index(row, 1), ulvo::RoleText), start) << row;
        EXPECT_EQ(model.text(model.index(row, 2), ulvo::RoleText), delta) << row;
    }
}

TEST_F(ChannelReportTest, MinMaxModesAndAlarms)
{
    model.setChannels({{L"Speed", maskOf({StatMin, StatMax, StatSamples})}});
    model.setAxes({{AxisLayer, false}, {AxisGroup, true}},
                  {{AxisSegment, false}, {AxisChannel, true}, {AxisStatistic, true}});
    calculate();
    ASSERT_EQ(model.columnCount(), 3);
    std::uint32_t colour = 0;
    // Returns the background colour of a cell, or nothing when the model has none for it, which
    // keeps "no highlight" apart from a colour word of 0.
    const auto colourAt = [&](int row, int column) -> std::optional<std::uint32_t>
    {
        std::uint32_t word = 0;
        if (!model.roleValue(model.index(row, column), ulvo::RoleBackgroundColour, word))
            return std::nullopt;
        return word;
    };
    model.setMinMaxMode(MinMaxOff);
    EXPECT_FALSE(colourAt(0, 0));
    model.setMinMaxMode(MinMaxRow);
    // In a row the minimum statistic is the smallest value of the three.
    int rowMinima = 0;
    for (int c = 0; c < 3; ++c)
        rowMinima += (model.cellAt(model.index(0, c))->flags & ChannelReportGridCell::RowMin) ? 1 : 0;
    EXPECT_GE(rowMinima, 1);
    // Changing the mode updates the flags of the existing grid; no new calculation is needed
    // between the modes.
    model.setMinMaxMode(MinMaxColumn);
    int columnMinima = 0;
    for (int r = 0; r < model.rowCount(); ++r)
        columnMinima += (model.cellAt(model.index(r, 0))->flags & ChannelReportGridCell::ColumnMin) ? 1 : 0;
    EXPECT_GE(columnMinima, 1);

    // Below an enabled lower limit: the alarm colour wins over the minimum's.
    ryn::ChannelLimits alarms;
    // Speed stays within 0 to 80, so a lower limit of 1000 puts every measured value below it.
    alarms.min.enabled = true;
    alarms.min.value = 1000.0;
    project.getChannelsModel()->setAlarms(ryn::ChannelName(L"Speed"), alarms);
    const_cast<ulvo::gui::wx::SmartColour&>(model.alarmLowerColour())
        .setColour(ulvo::gui::wx::Colour(9, 8, 7, 255));
    // The limits were set after the last calculation, so the cells need a new one to be judged
    // against them.
    calculate();
    ASSERT_TRUE(colourAt(0, 0));
    model.setShowOutOfRangeLimits(true);
    const std::optional<std::uint32_t> alarm = colourAt(0, 0);
    model.setShowOutOfRangeLimits(false);
    model.setMinMaxMode(MinMaxStatistic);
    const std::optional<std::uint32_t> plain = colourAt(0, 0);
    ASSERT_TRUE(alarm);
    EXPECT_EQ(*alarm, reportColourWord(model.alarmLowerColour().colour()));
    // The plain colour may be absent, as cell (0, 0) need not hold an extreme; an empty optional
    // also differs from the alarm colour.
    EXPECT_NE(alarm, plain);
    // The cell keeps its alarm state although the display of limits is off by now.
    EXPECT_EQ(model.cellAt(model.index(0, 0))->alarm, 1);
    // Column 2 is the sample count. Lap 1 has about 950 set samples, also less than 1000, so this
    // would fail if the channel's limit were applied to counts.
    EXPECT_EQ(model.cellAt(model.index(0, 2))->alarm, 0) << "counts raise no alarm";
    (void)colour;
}

// A channel that is not in a layer's log shows "-" in every statistic, one without samples in the
// row's range in the statistics of the samples; a difference needs both sides. A zero there would
// read as measured, and a "-" is no extreme of the report, its rows or its columns.
TEST_F(ChannelReportTest, StatisticsWithoutAChannelOrSamplesShowADash)
{
    model.setChannels({{L"Speed", 0xFFFFFFFFu}, {L"Missing", 0xFFFFFFFFu}});
    model.setAxes({{AxisLayer, false}, {AxisGroup, true}, {AxisSegment, false}},
                  {{AxisChannel, true}, {AxisStatistic, true}});
    calculate();
    // Both channels ask for all statistics, so the first block of columns belongs to Speed and the
    // second, moved by kChannelReportStatCount, to the missing channel.
    ASSERT_EQ(model.columnCount(), 2 * kChannelReportStatCount);
    ASSERT_EQ(model.rowCount(), 3);
    for (int row = 0; row < model.rowCount(); ++row)
        for (int k = 0; k < kChannelReportStatCount; ++k)
        {
            const ulvo::ModelIndex speed = model.index(row, k);
            const ulvo::ModelIndex missing = model.index(row, kChannelReportStatCount + k);
            EXPECT_NE(model.text(speed, ulvo::RoleText), L"-") << row << " " << k;
            EXPECT_TRUE(model.cellAt(speed)->flags & ChannelReportGridCell::HasValue) << row << " " << k;
            EXPECT_EQ(model.text(missing, ulvo::RoleText), L"-") << row << " " << k;
            // The whole flag word is compared, so a minimum or maximum mark of any kind on a "-"
            // cell fails here.
            EXPECT_EQ(model.cellAt(missing)->flags, ChannelReportGridCell::HasValue)
                << "a double-click still acts on the row, but nothing is highlighted: " << row << " " << k;
        }

    // Overlays, both at lap 1: the second log's "Speed" ends after 3 s and it has no "Gear".
    ryn::LogFile* second =
        open("second.fake", {ryn::testing::fakeFixedRateChannel(L"Speed", kStatSecond, {1, 2, 3})});
    // Lap 1 runs from 10 s to 20 s, well past the last sample of the second log's "Speed".
    project.model().getLayers().setMainLayer(main, 1);
    project.model().getLayers().addLayer(second, 1);
    model.setShowOverlays(true);
    model.setShowLayerDelta(true);
    const std::uint32_t mask = maskOf({StatMin, StatMean, StatSamples, StatTimeStart});
    model.setChannels({{L"Speed", mask}, {L"Gear", mask}});
    model.setAxes({{AxisLayer, true}, {AxisGroup, false}, {AxisSegment, false}},
                  {{AxisChannel, true}, {AxisStatistic, true}});
    calculate();
    ASSERT_EQ(model.rowCount(), 3);
    ASSERT_EQ(model.columnCount(), 8);
    const auto textAt = [&](int row, int column)
    { return model.text(model.index(row, column), ulvo::RoleText).utf8_string(); };
    // Rows are the main log, the second log and their difference; columns are four statistics of
    // Speed, then the same four of Gear. An empty entry means that the cell must not show "-". The
    // second log has Speed but no samples in the lap, so its minimum and mean are dashes while its
    // count and start time are not; it has no Gear, so there all four are dashes. The difference
    // takes over the dashes of either side.
    const std::vector<std::vector<std::string>> dashes = {
        {"", "", "", "", "", "", "", ""},
        {"-", "-", "", "", "-", "-", "-", "-"},
        {"-", "-", "", "", "-", "-", "-", "-"},
    };
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 8; ++column)
        {
            const std::string& dash = dashes[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
            if (dash.empty())
                EXPECT_NE(textAt(row, column), "-") << row << " " << column;
            else
                EXPECT_EQ(textAt(row, column), dash) << row << " " << column;
        }
    EXPECT_EQ(textAt(1, 2), "0") << "the second log has Speed, but no samples in the lap";
    // Columns 0 and 4 are the minimum of Speed and of Gear.
    for (int column : {0, 4})
        EXPECT_TRUE(model.cellAt(model.index(0, column))->flags & ChannelReportGridCell::ReportMin)
            << "the only measured minimum is the least of the report: " << column;
}

TEST_F(ChannelReportTest, ArchiveRoundTripLeastFormLegacyFlagsAndHostileLists)
{
    model.setChannels({{L"Speed", maskOf({StatMin, StatTimeDelta})}, {L"Gear", maskOf({StatMean})}});
    model.setTimeFilter(ReportTimeSplits);
    model.setMinMaxMode(MinMaxColumn);
    model.setShowOverlays(true);
    // The axes are swapped compared with the usual layout and one level is hidden, so a reader
    // that fell back to its defaults would not pass the comparison.
    model.setAxes({{AxisChannel, true}},
                  {{AxisStatistic, false}, {AxisLayer, true}, {AxisGroup, true}, {AxisSegment, true}});
    ulvo::ArchiveXml out(ulvo::Archive::kSaving);
    out.enterChild(L"model");
    model.serialize(out);
    out.leaveChild();
    ulvo::String text;
    out.toString(text, false);

    // Loads a model from XML text, entering the same "model" element that the saving side wrote.
    // The targets have no context: reading settings does not need a project.
    const auto readBack = [](const ulvo::String& xml, ChannelReportModel& target)
    {
        ulvo::ArchiveXml in(ulvo::Archive::kLoading);
        in.fromString(xml);
        ASSERT_TRUE(in.enterChild(L"model"));
        target.serialize(in);
        in.leaveChild();
    };
    ChannelReportModel back;
    readBack(text, back);
    EXPECT_EQ(back.channels(), model.channels()) << text;
    EXPECT_EQ(back.timeFilter(), ReportTimeSplits);
    EXPECT_EQ(back.minMaxMode(), MinMaxColumn);
    EXPECT_TRUE(back.showOverlays());
    EXPECT_EQ(back.rowAxis(), model.rowAxis());
    EXPECT_EQ(back.columnAxis(), model.columnAxis());

    // What the statistics window's first form saved.
    ChannelReportModel least;
    readBack(L"<model time_filter=\"0\" show_overlays=\"1\" min_max_mode=\"0\" default_stats=\"33875\">"
             L"<row_axis><item id=\"4\" shown=\"1\"/></row_axis>"
             L"<col_axis><item id=\"0\" shown=\"1\"/><item id=\"3\" shown=\"0\"/></col_axis>"
             L"<channels><channel name=\"Speed\" stats=\"3\"/><channel name=\"Gear\"/></channels></model>",
             least);
    // Speed brings its own mask of 3, while Gear has no "stats" attribute and takes the
    // default_stats of the model element.
    const std::vector<ChannelReportChannel> channels = {{L"Speed", 3}, {L"Gear", 33875}};
    EXPECT_EQ(least.channels(), channels);
    EXPECT_EQ(least.timeFilter(), ReportTimeSelection);
    // Item ids are the numbers of the axis kinds: 4 is the channel and 0 the layer. Just the first
    // item is compared, as the axes may hold further levels that the text does not list.
    EXPECT_EQ(least.rowAxis().front(), (ChannelReportAxisItem{AxisChannel, true}));
    EXPECT_EQ(least.columnAxis().front(), (ChannelReportAxisItem{AxisLayer, true}));

    // Empty axis lists: the axes come from the flags, channels leading the rows without
    // channels as columns.
    ChannelReportModel legacy;
    readBack(L"<model><options show_overlays=\"0\" stats_as_subgroup=\"1\" time_filter=\"3\">"
             L"<row_axis length=\"0\"/><col_axis length=\"0\"/></options></model>",
             legacy);
    // The layer level is present but hidden, in line with show_overlays="0".
    const std::vector<ChannelReportAxisItem> rows = {
        {AxisChannel, true}, {AxisLayer, false}, {AxisGroup, true}, {AxisSegment, true}};
    EXPECT_EQ(legacy.rowAxis(), rows);
    EXPECT_EQ(legacy.columnAxis(), (std::vector<ChannelReportAxisItem>{{AxisStatistic, true}}));

    // Kinds that name no level, repeats and a huge length are dropped or ignored.
    ChannelReportModel hostile;
    readBack(
        L"<model><channels length=\"4000000000\"><item><channel name=\"A\"/></item></channels>"
        L"<options><row_axis length=\"99999999\"><item id=\"9\" show=\"1\"/><item id=\"2\" show=\"1\"/>"
        L"<item id=\"2\" show=\"0\"/></row_axis><col_axis><item id=\"-1\" show=\"1\"/></col_axis></options>"
        L"</model>",
        hostile);
    // The stated length is four billion, but the single item that is really there decides the
    // size.
    EXPECT_EQ(hostile.channels().size(), 1u);
    // Id 9 names no level and is dropped, so id 2, the segment, comes first. Its repeat with
    // show="0" is ignored and the level stays shown.
    EXPECT_EQ(hostile.rowAxis().front(), (ChannelReportAxisItem{AxisSegment, true}));
    // Gathers the kinds of both axes. After sorting, each of the five has to appear exactly once:
    // levels that the text left out are filled in, and none ends up on both axes.
    std::vector<ChannelReportAxis> kinds;
    for (const auto* axis : {&hostile.rowAxis(), &hostile.columnAxis()})
        for (const ChannelReportAxisItem& item : *axis)
            kinds.push_back(item.kind);
    std::sort(kinds.begin(), kinds.end());
    EXPECT_EQ(kinds, (std::vector<ChannelReportAxis>{AxisLayer, AxisGroup, AxisSegment, AxisStatistic,
                                                     AxisChannel}));
}

TEST_F(ChannelReportTest, EventsCoalesceAndAHiddenModelWaits)
{
    model.setChannels({{L"Speed", maskOf({StatMean})}});
    calculate();
    int layouts = 0;
    // Connected after calculate(), so the layout of the first calculation is not counted.
    model.laidOut.connect(&model, [&] { ++layouts; });
    // The events just mark an update as pending; nothing runs until the posted calls are run
    // below.
    for (int i = 0; i < 10; ++i)
        model.handleEvent(ryn::events::MarkersChanged{});
    ulvo::gui::wx::GuiThreadQueue::runPosted();
    EXPECT_FALSE(model.isUpdatePending());
    ASSERT_TRUE(project.pumpUntil([&] { return layouts > 0; }));
    // A second calculation would still be in the worker or in the queue at this point. Both are
    // drained before the count is checked, otherwise a late extra layout would go unnoticed.
    ASSERT_TRUE(project.pumpUntil([&] { return !model.worker().isBusy(); }));
    ulvo::gui::wx::GuiThreadQueue::runPosted();
    EXPECT_EQ(layouts, 1) << "ten events, one calculation";

    model.setActive(false);
    // The count is compared relative to this value: the new time filter adds one change, and the
    // layer event adds none.
    const int changed = project.changedCount;
    model.setTimeFilter(ReportTimeAll);
    model.handleEvent(ryn::events::LayersChanged{});
    ulvo::gui::wx::GuiThreadQueue::runPosted();
    EXPECT_TRUE(model.isUpdatePending()) << "a hidden report keeps its update";
    EXPECT_EQ(project.changedCount, changed + 1);
    model.setAxes(model.rowAxis(), model.columnAxis());
    EXPECT_EQ(project.changedCount, changed + 1) << "equal axes change nothing";
    // Showing the report again releases the update it kept, with no further event needed.
    model.setActive(true);
    ulvo::gui::wx::GuiThreadQueue::runPosted();
    EXPECT_FALSE(model.isUpdatePending());
    ASSERT_TRUE(project.pumpUntil([&] { return layouts > 1; }));
    // The layout uses the filter that was set while the report was hidden.
    EXPECT_EQ(model.rowHeaderAxis().text(model.rowHeaderAxis().index(0, 0), ulvo::RoleText), L"All");
    model.laidOut.disconnectReceiver(&model);
}

TEST_F(ChannelReportTest, TheWorkerPublishesTheNewestRequestAndCancelWaitsUntilIdle)
{
    // A separate worker, not the model's own, so that no update of the model can replace its
    // requests.
    ChannelReportThread worker;
    int completions = 0;
    worker.completed.connect(&model, [&] { ++completions; });
    ChannelReportRequest older;
    older.channels = {{L"Speed", 0xFFFFFFFFu}};
    ChannelReportLayer entry;
    entry.layer = ryn::LayerPtr(project.model().getLayers().getMainLayer());
    ChannelReportGroup group;
    // 200 rows over the whole log make this request slow enough for the next one to arrive while
    // it is waiting or running.
    for (int i = 0; i < 200; ++i)
        group.rows.push_back({0, 50 * kStatSecond, {}, {}});
    entry.groups.push_back(group);
    older.layers.push_back(entry);
    // Differs from the older request in both counts, two channels and one row, so a result shows
    // which request it answers.
    ChannelReportRequest newer = older;
    newer.channels.push_back({L"Gear", 1});
    newer.layers[0].groups[0].rows.resize(1);
    worker.setRequest(older);
    worker.setRequest(newer);
    ChannelReportRequest result;
    // A result of the older request has one channel and does not end the wait.
    ASSERT_TRUE(project.pumpUntil(
        [&]
        {
            worker.getResult(result);
            return result.channels.size() == 2;
        }));
    EXPECT_EQ(result.layers.at(0).groups.at(0).rows.size(), 1u);
    // The worker fills one cell per channel into each row; the request itself was sent with empty
    // cells.
    EXPECT_EQ(result.layers[0].groups[0].rows[0].cells.size(), 2u);

    // The long request again, so that the cancellation is likely to meet a calculation in
    // progress.
    worker.setRequest(older);
    worker.cancelAndWait();
    EXPECT_FALSE(worker.isBusy()) << "the wait ends only when the worker has let go of the logs";
    worker.completed.disconnectReceiver(&model);
}

} // namespace
