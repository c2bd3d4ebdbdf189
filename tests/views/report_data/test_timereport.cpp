/*
 * Checks the time report's table model twice over: against a Python script that computes the same
 * table from a text description, and against values written out by hand. The fixture opens an
 * invented log, gives it a track with beacons, waits until laps, splits and crossings are there,
 * and then attaches the model. Tests change settings, the lap table or the track and call
 * rebuild(), or run the posted GUI queue when the scheduling itself is under test. oracleInput()
 * describes the current state to the script and table() writes the model's result in the form the
 * script answers in, so a comparison is one of text lines.
 */
#include "reportdata_timereportmodel.h"

#include "log_datasource.h"
#include "log_layers.h"
#include "log_logfilemodel.h"
#include "log_track.h"
#include "log_valuetexts.h"

#include "python_oracle.h"
#include "test_log_context.h"

#include "ulvo_guiqueue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace
{

using ryn::LapRecord;
using ryn::testing::TestLog;
using ryn::testing::TestLogContext;

// Times are integers with this many units to a second. A lap of 83400000000 is 83.4 s and reads as
// 01:23.400.
constexpr std::int64_t kTimeSecond = 1000000000;

// Fills just the name, the start distance and the kind; the other members keep their defaults.
ryn::TrackSegment segment(const wchar_t* name, double start, ryn::TrackSegment::Type kind)
{
    ryn::TrackSegment s;
    s.name = name;
    s.startDistance = start;
    s.kind = kind;
    return s;
}

// Splits and crossings are points on the log's time axis, not offsets into the lap: lap(10 * s, 19
// * s, {14 * s}) has parts of 4 s and 5 s. The length is derived from start and end so that the
// three cannot disagree.
LapRecord lap(std::int64_t start, std::int64_t end, std::vector<std::int64_t> splits = {},
              std::vector<std::int64_t> crossings = {})
{
    LapRecord record;
    record.start = start;
    record.end = end;
    record.length = end - start;
    record.splits = std::move(splits);
    // The first member of a crossing is left at 0.0, since just its time goes to the oracle.
    for (std::int64_t time : crossings)
        record.beaconCrossings.push_back({0.0, time});
    return record;
}

// A 200 s log with five laps of two splits each and a distance ramp of about 40 m/s, whose
// track has eight segments.
class TimeReportTest : public ulvo::testing::ConsoleAppTest
{
protected:
    // The steps depend on each other: the log must be loaded before it becomes the main layer, the
    // track's segments supply the beacons, and the model is attached once the lap table is
    // complete.
    void SetUp() override
    {
        TestLog log;
        log.name = "laps.fake";
        log.duration = 200 * kTimeSecond;
        // Four markers cut the 200 s into five laps of 37, 40, 41, 42 and 40 s.
        log.lapMarkers = {37 * kTimeSecond, 77 * kTimeSecond, 118 * kTimeSecond, 160 * kTimeSecond};
        const std::int64_t starts[] = {0, 37, 77, 118, 160, 200};
        for (int i = 0; i < 5; ++i)
        {
            const std::int64_t length = starts[i + 1] - starts[i];
            // Splits lie near one and two thirds of the lap, shifted by an amount that grows with
            // the lap index, so the proportions differ from lap to lap. Lap index 1 starts at 37 s
            // and lasts 40 s: its splits are at 37 + 13.333 + 0.17 = 50.503 s and 37 + 26.667 -
            // 0.09 = 63.577 s.
            log.splitMarkers.push_back((starts[i] * kTimeSecond) + length * kTimeSecond / 3 + i * 170000000);
            log.splitMarkers.push_back((starts[i] * kTimeSecond) + 2 * length * kTimeSecond / 3 -
                                       i * 90000000);
        }
        std::vector<double> distance;
        // The bound is inclusive: 2001 samples at 0.1 s reach from 0 to exactly 200 s.
        for (int i = 0; i <= 2000; ++i)
        {
            const double t = i * 0.1;
            // The slope is 40 + 5 cos(t), between 35 and 45 m/s, so the distance rises throughout
            // and a beacon is not passed twice within a lap.
            distance.push_back(40.0 * t + 5.0 * std::sin(t));
        }
        log.channels.push_back(ryn::testing::fakeFixedRateChannel(L"Distance", kTimeSecond / 10, distance));
        file = project.open(log);
        ASSERT_TRUE(project.awaitLoaded(file));
        project.model().getLayers().setMainLayer(file, -1);
        ryn::Track track;
        const ryn::TrackSegment::Type S = ryn::TrackSegment::Straight;
        const ryn::TrackSegment::Type L = ryn::TrackSegment::LeftTurn;
        const ryn::TrackSegment::Type R = ryn::TrackSegment::RightTurn;
        // Five corners and three straights. The last segment starts at 1300 m, which even the
        // shortest lap reaches: 37 s at about 40 m/s is some 1480 m.
        track.params.segments = {segment(L"Start", 0, S),   segment(L"T1", 150, L),
                                 segment(L"Back", 300, S),  segment(L"T2", 500, R),
                                 segment(L"T3", 700, L),    segment(L"Esses", 900, R),
                                 segment(L"Long", 1100, S), segment(L"Last", 1300, R)};
        project.setTrack(track);
        std::vector<ryn::LapBeacon> beacons;
        for (const ryn::TrackSegment& s : track.params.segments)
            beacons.push_back({s.startDistance});
        file->setLapBeacons(beacons);
        // The lap count alone is not enough to wait for. Without the crossings the segment reports
        // would start from an incomplete table, so the last lap must have all eight and the first
        // lap both of its splits.
        ASSERT_TRUE(project.pumpUntil(
            [&]
            {
                const auto laps = file->lapInfo();
                return laps && laps->laps.size() == 5 && laps->laps[4].beaconCrossings.size() == 8 &&
                       laps->laps[0].splits.size() == 2;
            }));
        model.setContext(&project);
        // Runs what is already posted, so that a test does not begin with the fixture's own work
        // in the queue.
        ulvo::gui::wx::GuiThreadQueue::runPosted();
    }
    // Detaches the model while the project it was given still exists.
    void TearDown() override { model.setContext(nullptr); }

    // Replaces the laps computed from the markers with a table of the test's choosing and rebuilds
    // at once. oracleInput() reads the laps back from the log file, so the script works from the
    // same table.
    void setLaps(const std::vector<LapRecord>& laps)
    {
        file->getDataSource()->setLaps(laps);
        model.rebuild();
    }
    // Builds a track of nothing but kinds; the start distances 0, 1, 2 and so on are placeholders.
    // It does not rebuild, so call it before setLaps().
    void setKinds(const std::vector<ryn::TrackSegment::Type>& kinds)
    {
        ryn::Track track;
        for (std::size_t i = 0; i < kinds.size(); ++i)
            track.params.segments.push_back(segment(L"S", double(i), kinds[i]));
        project.setTrack(track);
    }

    // The oracle's input: settings, segment kinds, the lap table.
    std::string oracleInput()
    {
        // One line of settings, one with the lap count, the segment count and the kinds, then one
        // line per lap. Each list is preceded by its length: lap(0, 10 * s, {4 * s}) becomes "0
        // 10000000000 1 4000000000 0", the last 0 standing for no crossings.
        std::ostringstream in;
        in << model.reportType() << ' ' << model.showInAndOutLaps() << ' ' << model.showCompositeFastest()
           << ' ' << model.showRollingFastest() << '\n';
        const ryn::TrackPtr track = project.getTrack();
        const auto laps = file->lapInfo();
        in << laps->laps.size() << ' ' << (track ? track->params.segments.size() : 0);
        if (track)
            for (const ryn::TrackSegment& s : track->params.segments)
                in << ' ' << int(s.kind);
        in << '\n';
        for (const LapRecord& record : laps->laps)
        {
            in << record.start << ' ' << record.end << ' ' << record.splits.size();
            for (std::int64_t t : record.splits)
                in << ' ' << t;
            in << ' ' << record.beaconCrossings.size();
            for (const ryn::BeaconCrossing& c : record.beaconCrossings)
                in << ' ' << c.time;
            in << '\n';
        }
        return in.str();
    }

    // The model's table in the oracle's form.
    std::vector<std::string> table() const
    {
        std::vector<std::string> lines;
        std::string columns;
        for (const TimeReportColumn& c : model.columns())
        {
            // The two fastest columns belong to no lap and take negative codes, -1 for composite
            // and -2 for rolling, which keeps them apart from lap indices.
            const int code = c.kind == TimeReportColumnKind::Lap                ? c.lapIndex
                             : c.kind == TimeReportColumnKind::CompositeFastest ? -1
                                                                                : -2;
            columns += (columns.empty() ? "" : " ") + std::to_string(code);
        }
        lines.push_back(columns);
        for (const TimeReportRow& row : model.rows())
        {
            std::string line;
            for (const TimeReportCell& cell : row.cells)
            {
                // Four numbers per cell: valid, time, fastest, part of the rolling run. A valid,
                // fastest 4 s cell outside the run is "1 4000000000 1 0". An invalid cell writes 0
                // for its time, so whatever value it holds cannot cause a difference.
                line += (line.empty() ? "" : " ") + std::to_string(int(cell.valid)) + " " +
                        std::to_string(cell.valid ? cell.time : 0) + " " + std::to_string(int(cell.fastest)) +
                        " " + std::to_string(int(cell.inRolling));
            }
            lines.push_back(line);
        }
        return lines;
    }

    // Compares the table as it stands, so the model must have been rebuilt for the current
    // settings. On a mismatch the message carries the script's input, with which the case can be
    // repeated by hand.
    void expectOracle(const std::string& what)
    {
        const std::vector<std::string> expected =
            ryn::testing::runPythonOracle("views/time_report_oracle.py", "", oracleInput());
        EXPECT_EQ(table(), expected) << what << "\n" << oracleInput();
    }

    // Declared before the model and therefore destroyed after it. The log file pointer comes from
    // the project and is not deleted here.
    TestLogContext project;
    ryn::LogFile* file = nullptr;
    TimeReportModel model;
};

// Covers four report types, each with and without the in and out laps, on the fixture's laps:
// eight tables in all.
TEST_F(TimeReportTest, EveryKindMatchesTheOracle)
{
    // A missing Python fails the test instead of letting it pass without a comparison.
    ASSERT_TRUE(ryn::testing::pythonOracleAvailable())
        << "python is not installed (scripts/install-deps.sh installs it)";
    for (TimeReportType type :
         {TimeReportSplitTimes, TimeReportSegmentTimes, TimeReportCorners, TimeReportStraights})
        for (bool inAndOut : {false, true})
        {
            model.setReportType(type);
            model.setShowInAndOutLaps(inAndOut);
            model.rebuild();
            // Each report has one row per part and a total: two splits make three parts (4 rows),
            // eight segments make 9, five corners 6 and three straights 4. Checking the count here
            // catches a model and a script that agree on too few rows.
            ASSERT_EQ(model.rows().size(), type == TimeReportSplitTimes     ? 4u
                                           : type == TimeReportSegmentTimes ? 9u
                                           : type == TimeReportCorners      ? 6u
                                                                            : 4u);
            expectOracle("type " + std::to_string(type) + (inAndOut ? " with in and out laps" : ""));
        }
}

TEST_F(TimeReportTest, EdgeLapTablesMatchTheOracle)
{
    ASSERT_TRUE(ryn::testing::pythonOracleAvailable())
        << "python is not installed (scripts/install-deps.sh installs it)";
    const std::int64_t s = kTimeSecond;
    const std::vector<ryn::TrackSegment::Type> eight(8, ryn::TrackSegment::Straight);
    const std::vector<ryn::TrackSegment::Type> mixed = {
        ryn::TrackSegment::Straight, ryn::TrackSegment::LeftTurn, ryn::TrackSegment::Straight,
        ryn::TrackSegment::RightTurn};
    // Evenly spaced crossing times: crossings(40 * s, 5, 5 * s) gives 40, 45, 50, 55 and 60 s.
    const auto crossings = [](std::int64_t start, int count, std::int64_t step)
    {
        std::vector<std::int64_t> out;
        for (int i = 0; i < count; ++i)
            out.push_back(start + i * step);
        return out;
    };
    // Some cases turn on their numbers. "Equal times" has first parts of 5 s in all three laps, a
    // tie for the fastest. "Three splits" gives the middle lap four parts where its neighbours
    // have three. "Five of eight" has a lap that ends before the last three beacons. "An invalid
    // cell" puts a split at 4 s before one at 3 s, which makes a part of -1 s. In "the first lap
    // wins" the opening lap takes 8 s and the others 11 s.
    const struct
    {
        const char* what;
        TimeReportType type;
        bool inAndOut;
        std::vector<ryn::TrackSegment::Type> kinds;
        std::vector<LapRecord> laps;
    } cases[] = {
        {"two laps, in and out hidden",
         TimeReportSplitTimes,
         false,
         mixed,
         {lap(0, 10 * s, {4 * s}), lap(10 * s, 19 * s, {14 * s})}},
        {"one lap", TimeReportSegmentTimes, false, mixed, {lap(0, 10 * s, {}, crossings(0, 4, 2 * s))}},
        {"no laps", TimeReportSplitTimes, false, mixed, {}},
        {"equal times in a row",
         TimeReportSplitTimes,
         true,
         mixed,
         {lap(0, 10 * s, {5 * s}), lap(10 * s, 20 * s, {15 * s}), lap(20 * s, 31 * s, {25 * s})}},
        {"a lap with three splits",
         TimeReportSplitTimes,
         true,
         mixed,
         {lap(0, 10 * s, {3 * s, 6 * s}), lap(10 * s, 22 * s, {13 * s, 16 * s, 19 * s}),
          lap(22 * s, 31 * s, {25 * s, 28 * s})}},
        {"five of eight segment entries",
         TimeReportSegmentTimes,
         true,
         eight,
         {lap(0, 40 * s, {}, crossings(0, 8, 4 * s)), lap(40 * s, 70 * s, {}, crossings(40 * s, 5, 5 * s)),
          lap(70 * s, 110 * s, {}, crossings(70 * s, 8, 4 * s))}},
        {"corners on straights only",
         TimeReportCorners,
         true,
         eight,
         {lap(0, 40 * s, {}, crossings(0, 8, 4 * s))}},
        {"an invalid cell in a total",
         TimeReportSplitTimes,
         true,
         mixed,
         {lap(0, 10 * s, {4 * s, 3 * s}), lap(10 * s, 21 * s, {14 * s, 18 * s}),
          lap(21 * s, 40 * s, {30 * s, 35 * s})}},
        {"the first lap wins the rolling run",
         TimeReportSplitTimes,
         true,
         mixed,
         {lap(0, 8 * s, {4 * s}), lap(8 * s, 19 * s, {13 * s}), lap(19 * s, 30 * s, {24 * s}),
          lap(30 * s, 41 * s, {35 * s}), lap(41 * s, 52 * s, {46 * s})}},
        {"five laps, out and in hidden",
         TimeReportSplitTimes,
         false,
         mixed,
         {lap(0, 8 * s, {4 * s}), lap(8 * s, 19 * s, {12 * s}), lap(19 * s, 30 * s, {25 * s}),
          lap(30 * s, 41 * s, {34 * s}), lap(41 * s, 52 * s, {46 * s})}},
    };
    for (const auto& c : cases)
    {
        // Each case sets type, lap visibility, kinds and laps, so nothing of these carries over
        // from the one before. setLaps() comes last because it is the step that rebuilds.
        model.setReportType(c.type);
        model.setShowInAndOutLaps(c.inAndOut);
        setKinds(c.kinds);
        setLaps(c.laps);
        expectOracle(c.what);
    }
}

TEST_F(TimeReportTest, ColumnsTitlesAndSwap)
{
    model.setReportType(TimeReportSplitTimes);
    model.rebuild();
    // Laps 1 to 3 of five, then the two fastest columns.
    ASSERT_EQ(model.columnCount(), 5);
    EXPECT_EQ(model.columnHeaderText(0), L"Lap 1");
    EXPECT_EQ(model.columnHeaderText(2), L"Lap 3");
    EXPECT_EQ(model.columnHeaderText(3), L"Composite Fastest");
    EXPECT_EQ(model.columnHeaderText(4), L"Rolling Fastest");
    EXPECT_EQ(model.rowHeaderText(0), L"Split 1");
    EXPECT_EQ(model.rowHeaderText(3), L"Total");
    model.setShowInAndOutLaps(true);
    model.rebuild();
    EXPECT_EQ(model.columnHeaderText(0), L"Out Lap");
    EXPECT_EQ(model.columnHeaderText(4), L"In Lap");

    model.setSwapXY(true);
    model.rebuild();
    // Five laps and two fastest columns become seven rows; three splits and the total become four
    // columns.
    EXPECT_EQ(model.rowCount(), 7);
    EXPECT_EQ(model.columnCount(), 4);
    EXPECT_EQ(model.rowHeaderText(0), L"Out Lap");
    EXPECT_EQ(model.columnHeaderText(3), L"Total");
    // The same cell seen from the other side.
    EXPECT_EQ(model.cellText(model.index(1, 0)),
              ryn::formatLogTime(ryn::TimeValue(model.rows()[0].cells[1].time), -1));

    model.setSwapXY(false);
    // A lap without splits is a single part as long as the lap: 83.4 s is one minute and 23.4 s.
    setLaps({lap(0, 83400000000)});
    EXPECT_EQ(model.columnHeaderText(0), L"Out Lap") << "a single lap is the out lap";
    EXPECT_EQ(model.cellText(model.index(0, 0)), L"01:23.400");
    setLaps({});
    EXPECT_EQ(model.columnCount(), 2) << "no laps: the fastest columns only";
    // A cell without a time shows a dash.
    EXPECT_EQ(model.cellText(model.index(0, 0)), L"-");
}

// Each split falls on its lap's own start, so the first part lasts exactly 0 and the second the
// whole second. Such a zero is a valid time and must not read as the dash of a missing one.
TEST_F(TimeReportTest, NineLapsNameTheirLapsAndAZeroTimeReadsAsZero)
{
    std::vector<LapRecord> laps;
    for (int i = 0; i < 9; ++i)
        laps.push_back(lap(i * kTimeSecond, (i + 1) * kTimeSecond, {i * kTimeSecond}));
    model.setReportType(TimeReportSplitTimes);
    setLaps(laps);
    // Nine laps less the out and in lap leave seven, and the two fastest columns bring it to nine
    // again.
    ASSERT_EQ(model.columnCount(), 9);
    EXPECT_EQ(model.columnHeaderText(4), L"Lap 5");
    EXPECT_EQ(model.columnHeaderText(6), L"Lap 7");
    model.setShowInAndOutLaps(true);
    model.rebuild();
    EXPECT_EQ(model.columnHeaderText(8), L"In Lap");
    EXPECT_EQ(model.cellText(model.index(0, 1)), L"00:00.000");
}

TEST_F(TimeReportTest, ColoursByRoleAndAColourChangeRepaintsWithoutRebuild)
{
    model.setReportType(TimeReportSplitTimes);
    model.rebuild();
    std::uint32_t colour = 0;
    // This reference and the column numbers found below stay usable because nothing in this test
    // rebuilds the table afterwards.
    const TimeReportRow& total = model.rows().back();
    const int totalRow = static_cast<int>(model.rows().size()) - 1;
    int fastestTotal = -1;
    int plainTotal = -1;
    // Keeps the last fastest and the last ordinary column; both must exist for the colour checks
    // to mean something.
    for (std::size_t c = 0; c < total.cells.size(); ++c)
        (total.cells[c].fastest ? fastestTotal : plainTotal) = static_cast<int>(c);
    ASSERT_GE(fastestTotal, 0);
    ASSERT_GE(plainTotal, 0);
    ASSERT_TRUE(model.roleValue(model.index(totalRow, fastestTotal), ulvo::RoleBackgroundColour, colour));
    EXPECT_EQ(colour, reportColourWord(model.fastestColour().colour()))
        << "a fastest total shows the fastest colour";
    ASSERT_TRUE(model.roleValue(model.index(totalRow, plainTotal), ulvo::RoleBackgroundColour, colour));
    EXPECT_EQ(colour, reportColourWord(model.totalColour().colour()));
    // roleValue() returns false where a role has no value: an ordinary total has no text colour of
    // its own, and an index outside the table has no colour at all.
    EXPECT_FALSE(model.roleValue(model.index(totalRow, plainTotal), ulvo::RoleTextColour, colour));
    EXPECT_FALSE(model.roleValue(model.index(99, 99), ulvo::RoleBackgroundColour, colour));

    int resets = 0;
    int rebuilds = 0;
    model.resetSignal().connect(&model, [&] { ++resets; });
    model.rebuilt.connect(&model, [&] { ++rebuilds; });
    // The accessor returns a const reference, hence the cast. The change must reach the views as
    // one reset, which repaints them, without computing the table again.
    const_cast<ulvo::gui::wx::SmartColour&>(model.totalColour())
        .setColour(ulvo::gui::wx::Colour(1, 2, 3, 255));
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(rebuilds, 0);
    // The handlers refer to local counters, so they are disconnected before those go out of scope.
    model.resetSignal().disconnectReceiver(&model);
    model.rebuilt.disconnectReceiver(&model);
}

TEST_F(TimeReportTest, TriggersCoalesceIntoOneRebuildAndUnchangedSettersDoNothing)
{
    // Empties the queue first, otherwise a rebuild left from the fixture would be counted below.
    ulvo::gui::wx::GuiThreadQueue::runPosted();
    int rebuilds = 0;
    model.rebuilt.connect(&model, [&] { ++rebuilds; });
    const int changed = project.changedCount;
    model.setShowRollingFastest(false);
    model.setShowRollingFastest(true);
    model.setReportType(TimeReportSplitTimes);
    model.handleEvent(ryn::events::MarkersChanged{});
    model.handleEvent(ryn::events::LapDataChanged{});
    ulvo::gui::wx::GuiThreadQueue::runPosted();
    EXPECT_EQ(rebuilds, 1);
    // The three setter calls each changed a value and reported it; the two events asked for a
    // rebuild without counting as a change to the project.
    EXPECT_EQ(project.changedCount, changed + 3);
    // Lap data of a computation the fixture started may still arrive and schedule a rebuild of its
    // own: that one runs first, so that only the setter below could schedule another.
    ASSERT_TRUE(project.pumpUntil([&] { return !model.isRebuildScheduled(); }));
    model.setReportType(TimeReportSplitTimes);
    EXPECT_FALSE(model.isRebuildScheduled());
    EXPECT_EQ(project.changedCount, changed + 3);
    model.rebuilt.disconnectReceiver(&model);

    // The rolling column comes back with the same values.
    const std::vector<std::string> before = table();
    model.setShowRollingFastest(false);
    model.rebuild();
    // Laps 1 to 3 and the composite column remain.
    EXPECT_EQ(model.columnCount(), 4);
    model.setShowRollingFastest(true);
    model.rebuild();
    EXPECT_EQ(table(), before);
}

// The second log has laps of 10 s each, from 0 to 30 s, and no splits. The table is first built
// for the old main layer, so the new column count can come just from the switch.
TEST_F(TimeReportTest, ANewMainLayerIsReported)
{
    TestLog other;
    other.name = "other.fake";
    other.duration = 30 * kTimeSecond;
    other.lapMarkers = {10 * kTimeSecond, 20 * kTimeSecond};
    ryn::LogFile* second = project.open(other);
    ASSERT_TRUE(project.awaitLoaded(second));
    model.setReportType(TimeReportSplitTimes);
    model.rebuild();
    project.model().getLayers().setMainLayer(second, -1);
    // The rebuild after a layer change is posted, not immediate.
    ulvo::gui::wx::GuiThreadQueue::runPosted();
    ASSERT_EQ(model.mainLogFile(), second);
    EXPECT_EQ(model.columnCount(), 3) << "lap 1 of three and the two fastest columns";
    EXPECT_EQ(model.rows().back().cells[0].time, 10 * kTimeSecond);
}

} // namespace
