/*
 * Tests how a stored choice of data, such as a lap, a layer, the selection or a fixed range,
 * becomes a time range. DataRange holds the choice, and DataRangeHandler resolves it against a
 * project and signals when the result changes. The handler needs setContext before it can resolve
 * anything. The last test needs no project and covers the older integer codes, the descriptions
 * and both stored forms.
 */
#include "views_datarangehandler.h"

#include "log_layer.h"
#include "log_logfilemodel.h"

#include "test_log_context.h"
#include "ulvo_archivexml.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using ryn::DataRange;
using ryn::DataRangeHandler;
using ryn::TimeValue;
using ryn::testing::TestLog;
using ryn::testing::TestLogContext;

constexpr std::int64_t kRangeSecond = 1000000000;

// The ends are not put in order, so a reversed range such as 9 to 7 can be built on purpose. The
// cast drops fractions of a nanosecond.
ryn::TRange<TimeValue> secondsRange(double a, double b)
{
    return {TimeValue(static_cast<std::int64_t>(a * kRangeSecond)),
            TimeValue(static_cast<std::int64_t>(b * kRangeSecond))};
}

DataRange choiceOf(DataRangeMode mode, std::int32_t lap = 0, std::int32_t lapEnd = 0, std::int32_t layer = 0)
{
    DataRange choice;
    choice.mode = mode;
    choice.lap = lap;
    choice.lapEnd = lapEnd;
    choice.layer = layer;
    return choice;
}

// "a.fake": 20 s with laps 0-5, 5-12 and 12-20 s, shown as lap 1 in the main layer; "b.fake":
// 30 s with laps 0-10 and 10-30 s, shown whole in the second layer.
class DataRangeTest : public ulvo::testing::ConsoleAppTest
{
protected:
    void SetUp() override
    {
        a = openLog("a.fake", 20, {5, 12});
        b = openLog("b.fake", 30, {10});
        // Laps count from 0, so lap 1 is 5 to 12 s; -1 shows the whole log.
        project.model().getLayers().setMainLayer(a, 1);
        project.model().getLayers().addLayer(b, -1);
    }

    ryn::LogFile* openLog(const std::string& name, int seconds, std::vector<int> laps)
    {
        TestLog log;
        log.name = name;
        log.duration = seconds * kRangeSecond;
        // Markers are only the inner boundaries: 5 and 12 in a 20 s log make three laps, the first
        // from 0 and the last to the end.
        for (int lap : laps)
            log.lapMarkers.push_back(lap * kRangeSecond);
        log.channels.push_back(ryn::testing::fakeFixedRateChannel(L"Speed", kRangeSecond, {1, 2, 3}));
        ryn::LogFile* file = project.open(log);
        EXPECT_TRUE(project.awaitLoaded(file));
        return file;
    }

    TestLogContext project;
    ryn::LogFile* a = nullptr;
    ryn::LogFile* b = nullptr;
};

TEST_F(DataRangeTest, EveryModeResolvesAgainstTheProject)
{
    project.setView(ryn::RangeVariant(secondsRange(2, 4)));
    project.setSelectionTime(TimeValue(3 * kRangeSecond), TimeValue(6 * kRangeSecond));
    // The selection reaches the ranges only while events are pumped, so the rows must wait for it.
    ASSERT_TRUE(project.pumpUntil(
        [&] { return project.getRanges()->getLayerSelectionTime(0) == secondsRange(3, 6); }));

    // A fixed range comes back exactly as stored, even reversed.
    DataRange fixed = choiceOf(DataRangeMode::FixedTimeRange);
    fixed.timeRange = secondsRange(9, 7);
    DataRange other = choiceOf(DataRangeMode::Lap, 1);
    other.source = project.pathOf("b.fake");
    // This log was never opened in the project, so the choice resolves to an empty range, not to
    // the main layer's lap 0.
    DataRange missing = choiceOf(DataRangeMode::Lap, 0);
    missing.source = project.pathOf("gone.fake");
    const struct
    {
        const char* what;
        DataRange choice;
        ryn::TRange<TimeValue> expected;
    } rows[] = {
        {"entire log", choiceOf(DataRangeMode::EntireLog), secondsRange(0, 20)},
        {"lap", choiceOf(DataRangeMode::Lap, 2), secondsRange(12, 20)},
        {"negative lap", choiceOf(DataRangeMode::Lap, -7), secondsRange(0, 20)},
        {"lap past the last", choiceOf(DataRangeMode::Lap, 3), {}},
        {"lap range reversed", choiceOf(DataRangeMode::LapRange, 2, 0), secondsRange(5, 12)},
        {"lap range", choiceOf(DataRangeMode::LapRange, 1, 2), secondsRange(5, 20)},
        {"main layer", choiceOf(DataRangeMode::MainLayer), secondsRange(5, 12)},
        {"layer", choiceOf(DataRangeMode::Layer, 0, 0, 1), secondsRange(0, 30)},
        {"layer out of range", choiceOf(DataRangeMode::Layer, 0, 0, 2), {}},
        {"selection", choiceOf(DataRangeMode::Selection), secondsRange(3, 6)},
        {"view", choiceOf(DataRangeMode::ViewRange), secondsRange(2, 4)},
        {"fixed, as stored", fixed, secondsRange(9, 7)},
        {"other source", other, secondsRange(10, 30)},
        {"unknown source", missing, {}},
        {"no mode", choiceOf(static_cast<DataRangeMode>(0)), {}},
    };
    for (const auto& row : rows)
    {
        // A new handler for each row keeps one choice from affecting the next.
        DataRangeHandler handler;
        handler.setContext(&project);
        handler.setRange(row.choice);
        EXPECT_EQ(handler.range(), row.expected) << row.what;
    }

    DataRangeHandler unbound;
    unbound.setRange(choiceOf(DataRangeMode::FixedTimeRange));
    // Without a context the choice is still stored, so setRange reports a change, while the range
    // stays empty.
    EXPECT_TRUE(unbound.setRange(fixed));
    EXPECT_EQ(unbound.range(), (ryn::TRange<TimeValue>{})) << "no context";
}

TEST_F(DataRangeTest, TheSignalFiresOnlyOnARealChange)
{
    DataRangeHandler handler;
    std::vector<ryn::TRange<TimeValue>> heard;
    handler.rangeChanged().connect([&](const ryn::TRange<TimeValue>& range) { heard.push_back(range); });
    EXPECT_EQ(handler.dataRange().mode, DataRangeMode::EntireLog);
    EXPECT_EQ(handler.range(), (ryn::TRange<TimeValue>{}));
    EXPECT_FALSE(handler.setRange(DataRange())) << "equal to the default";
    EXPECT_TRUE(heard.empty());

    // Binding the project resolves the default choice at once, from empty to the whole log, and
    // that sends the first signal.
    handler.setContext(&project);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard.back(), secondsRange(0, 20));

    // setRange returns false when only the source differs, and it then drops the whole choice, so
    // the handler's source stays empty. A new source takes effect only together with another
    // change.
    DataRange sourceOnly = handler.dataRange();
    sourceOnly.source = project.pathOf("b.fake");
    EXPECT_FALSE(handler.setRange(sourceOnly)) << "the source is not compared";
    EXPECT_TRUE(handler.dataRange().source.empty());

    DataRange view = choiceOf(DataRangeMode::ViewRange);
    // The handler still follows the entire log here, so this view change sends nothing; the second
    // signal comes from setRange.
    project.setView(ryn::RangeVariant(secondsRange(1, 2)));
    EXPECT_TRUE(handler.setRange(view));
    ASSERT_EQ(heard.size(), 2u);
    project.setView(ryn::RangeVariant(secondsRange(1, 3)));
    ASSERT_TRUE(project.pumpUntil([&] { return heard.size() == 3u; })) << "follows the view";
    EXPECT_EQ(heard.back(), secondsRange(1, 3));

    DataRange empty = choiceOf(DataRangeMode::FixedTimeRange);
    empty.timeRange = secondsRange(5, 5);
    handler.setRange(empty);
    ASSERT_EQ(heard.size(), 4u) << "from a range to an empty one";
    // A range whose end lies before its start counts as empty, just like 5 to 5.
    empty.timeRange = secondsRange(9, 7);
    EXPECT_TRUE(handler.setRange(empty));
    EXPECT_EQ(handler.range(), secondsRange(9, 7));
    EXPECT_EQ(heard.size(), 4u) << "between two empty ranges: stored, not signalled";
}

TEST(DataRangeChoice, LegacyCodesDescriptionsAndArchive)
{
    const struct
    {
        DataRangeMode mode;
        std::int32_t code;
    } codes[] = {{DataRangeMode::EntireLog, -1},      {DataRangeMode::LapRange, -6},
                 {DataRangeMode::MainLayer, -4},      {DataRangeMode::Layer, -6},
                 {DataRangeMode::Selection, -3},      {DataRangeMode::ViewRange, -5},
                 {DataRangeMode::FixedTimeRange, -2}, {static_cast<DataRangeMode>(3), -6}};
    for (const auto& row : codes)
    {
        DataRange choice = choiceOf(row.mode);
        EXPECT_EQ(choice.legacyCode(), row.code) << static_cast<int>(row.mode);
        // Several modes share -6, so it cannot name one on reading. LapRange written as -6 comes
        // back here as Layer, the mode this choice started with.
        DataRange back = choiceOf(DataRangeMode::Layer);
        back.setLegacyCode(row.code);
        EXPECT_EQ(back.mode, row.code == -6 ? DataRangeMode::Layer : row.mode) << row.code;
    }
    // A lap's code is its own number. Negative numbers are taken by the modes, so a negative lap
    // is written as -1, the entire log, which is also what it resolves to.
    EXPECT_EQ(choiceOf(DataRangeMode::Lap, 4).legacyCode(), 4);
    EXPECT_EQ(choiceOf(DataRangeMode::Lap, -3).legacyCode(), -1);
    DataRange lap;
    lap.setLegacyCode(7);
    EXPECT_EQ(lap.mode, DataRangeMode::Lap);
    EXPECT_EQ(lap.lap, 7);

    EXPECT_EQ(choiceOf(DataRangeMode::Layer, 0, 0, 2).description(), L"Layer 2");
    EXPECT_EQ(choiceOf(DataRangeMode::Layer).description(), L"Layer 0");
    EXPECT_EQ(choiceOf(DataRangeMode::LapRange, 1, 4).description(), L"Lap Range 1 to 4");
    EXPECT_EQ(choiceOf(DataRangeMode::Lap, 3).description(), L"Lap 3");
    EXPECT_EQ(choiceOf(DataRangeMode::ViewRange).description(), L"View Range");
    EXPECT_EQ(choiceOf(static_cast<DataRangeMode>(0)).description(), L"");

    // Both forms in one configuration: the older one is applied second and wins.
    DataRange saved = choiceOf(DataRangeMode::LapRange, 2, 5, 1);
    saved.timeRange = secondsRange(1.5, 2.0000000005);
    saved.source = L"/logs/a.fake";
    ulvo::ArchiveXml out(ulvo::Archive::kSaving);
    out.enterChild(L"config");
    {
        // The guard leaves data_range at the end of this block, so lap_or_mode is written beside
        // it in config and not inside it. Loading uses the same nesting.
        ulvo::Archive::LeaveChildGuard leave(out);
        out.enterChild(L"data_range");
        saved.serialize(out);
    }
    ulvo::String code = L"MainLayer";
    out.namedValue(L"lap_or_mode", code);
    out.leaveChild();
    ulvo::String text;
    out.toString(text, false);

    const auto load = [&](bool legacy)
    {
        ulvo::ArchiveXml in(ulvo::Archive::kLoading);
        in.fromString(text);
        in.enterChild(L"config");
        DataRangeHandler handler;
        {
            ulvo::Archive::LeaveChildGuard leave(in);
            in.enterChild(L"data_range");
            handler.serialize(in);
        }
        if (legacy)
            handler.loadLegacy(in);
        in.leaveChild();
        return handler.dataRange();
    };
    const DataRange back = load(false);
    EXPECT_EQ(back, saved);
    // The source has its own check because setRange treats choices that differ only there as
    // equal.
    EXPECT_EQ(back.source, saved.source);
    EXPECT_EQ(load(true).mode, DataRangeMode::MainLayer);
    // The newer form held 5; loadLegacy replaces the whole choice and does not merge into it.
    EXPECT_EQ(load(true).lapEnd, 0) << "a fresh choice filled from the older form";
}

} // namespace
