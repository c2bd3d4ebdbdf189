/*
 * Sets the data range editor through its mode box, spins, time edits and buttons, and checks the
 * range its handler resolves against a log with known laps. A bit mask given at construction
 * decides which modes and controls exist, so some accessors return null. The log is opened only by
 * the tests that need laps or a selection. Project selections settle asynchronously, so those
 * tests pump events until the new times can be read back.
 */
#include "views_datarangeeditor.h"

#include "fake_log_source.h"
#include "pickers_fixture.h"

#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_pagecontainer.h"
#include "ulvo_gui_wx_spinbox.h"
#include "ulvo_gui_wx_textedit.h"

#include <vector>

namespace
{

using ryn::DataRange;
using ryn::DataRangeEditor;
using ryn::TimeValue;

// TimeValue counts nanoseconds; this is one second.
constexpr std::int64_t kEditorSecond = 1000000000;

TimeValue seconds(std::int64_t s)
{
    return TimeValue(s * kEditorSecond);
}

class DataRangeEditorTest : public PickersFixture
{
protected:
    // A 40 s log with laps every 5 s: eight laps, 0 to 7.
    void openLog(std::vector<std::int64_t> lapSeconds = {5, 10, 15, 20, 25, 30, 35})
    {
        ryn::testing::TestLog log;
        log.name = "laps.fake";
        log.duration = 40 * kEditorSecond;
        for (std::int64_t s : lapSeconds)
            log.lapMarkers.push_back(s * kEditorSecond);
        log.channels.push_back(ryn::testing::fakeFixedRateChannel(L"Speed", kEditorSecond, {1, 2, 3}));
        ryn::LogFile* file = project.open(log);
        ASSERT_TRUE(project.awaitLoaded(file));
        project.model().getLayers().setMainLayer(file, -1);
    }

    // The counter is connected after the context is set, so anything emitted while attaching to
    // the project is not counted. The frame owns the editor.
    DataRangeEditor* makeEditor(std::int32_t mask)
    {
        auto* editor = new DataRangeEditor(frame, mask);
        editor->setContext(&project);
        editor->rangeChanged.connect([this](const DataRange&) { ++changes; });
        return editor;
    }

    static std::vector<std::string> comboTexts(DataRangeEditor& editor)
    {
        std::vector<std::string> texts;
        for (unsigned i = 0; i < editor.modeCombo().GetCount(); ++i)
            texts.push_back(editor.modeCombo().itemText(static_cast<int>(i)).utf8_string());
        return texts;
    }

    int changes = 0;
};

TEST_F(DataRangeEditorTest, TheMaskDecidesTheModesAndTheSelectionPage)
{
    // 235 is 11101011 in binary: six bits set, six modes and six pages. Bits 2 and 4 are clear,
    // which removes the lap range and the single layer, and with the former its start lap spin.
    DataRangeEditor* track = makeEditor(235);
    EXPECT_EQ(comboTexts(*track), (std::vector<std::string>{"Entire Log", "Lap", "Main Layer", "Selection",
                                                            "View Range", "Fixed Range"}));
    EXPECT_NE(track->fixedRangeButton(), nullptr);
    EXPECT_EQ(track->startLapSpin(), nullptr);
    EXPECT_EQ(track->pages().pageCount(), 6);
    EXPECT_EQ(track->modeCombo().GetSelection(), 0);

    // 127 sets the lower seven bits and clears bit 7, the fixed range, so neither the button that
    // fills it nor its time edits are created.
    DataRangeEditor* noFixed = makeEditor(127);
    EXPECT_EQ(comboTexts(*noFixed).size(), 7u);
    EXPECT_EQ(noFixed->fixedRangeButton(), nullptr);
    EXPECT_EQ(noFixed->fromEdit(), nullptr);
}

TEST_F(DataRangeEditorTest, AChoiceOutsideTheMaskShowsTheWholeLog)
{
    openLog();
    DataRangeEditor* editor = makeEditor(235);
    // The mask 235 does not offer the layer mode. Both the stored range and the mode box must fall
    // back to the whole log, so that they do not disagree.
    DataRange layer;
    layer.mode = DataRangeMode::Layer;
    editor->setRange(layer);
    EXPECT_EQ(editor->handler().dataRange().mode, DataRangeMode::EntireLog);
    EXPECT_EQ(editor->modeCombo().itemText(editor->modeCombo().GetSelection()).utf8_string(), "Entire Log");
}

TEST_F(DataRangeEditorTest, LapAndLapRangeShareTheFirstLap)
{
    openLog();
    // A mask of -1 has all bits set, so each mode has its page and all the spins exist.
    DataRangeEditor* editor = makeEditor(-1);
    DataRange range;
    range.mode = DataRangeMode::LapRange;
    range.lap = 5;
    range.lapEnd = 6;
    editor->setRange(range);
    EXPECT_EQ(editor->lapSpin()->GetValue(), 5);
    EXPECT_EQ(editor->startLapSpin()->GetValue(), 5);
    EXPECT_EQ(editor->endLapSpin()->GetValue(), 6);
    EXPECT_EQ(editor->handler().dataRange().lapEnd, 6);
    // Both ends are inclusive: lap 5 starts at 25 s and lap 6 ends at 35 s.
    EXPECT_EQ(editor->handler().range(), (ryn::TRange<TimeValue>{seconds(25), seconds(35)}));
    EXPECT_EQ(editor->pages().currentPageIndex(), 2);

    editor->modeCombo().SetSelection(editor->modeCombo().findValue(DataRangeMode::Lap));
    // The lap and the start of the lap range are one value, so setting lap 3 moves the start lap
    // spin too and gives 15 to 20 s.
    editor->lapSpin()->SetValue(3);
    EXPECT_EQ(editor->startLapSpin()->GetValue(), 3);
    EXPECT_EQ(editor->handler().range(), (ryn::TRange<TimeValue>{seconds(15), seconds(20)}));
    editor->modeCombo().SetSelection(editor->modeCombo().findValue(DataRangeMode::LapRange));
    // The end lap 6 survived the visit to the single lap mode, so the range now runs from the
    // start of lap 3 to the end of lap 6.
    EXPECT_EQ(editor->handler().range(), (ryn::TRange<TimeValue>{seconds(15), seconds(35)}));
    EXPECT_EQ(editor->startText().text().utf8_string(), "00:15.000");
    EXPECT_EQ(editor->endText().text().utf8_string(), "00:35.000");
}

TEST_F(DataRangeEditorTest, LapSpinsFollowTheLapsOfTheLogs)
{
    DataRangeEditor* editor = makeEditor(-1);
    editor->lapSpin()->SetValue(4);
    EXPECT_EQ(editor->lapSpin()->GetValue(), 0) << "no log, no laps";
    openLog({10});
    editor->updateLapLimits();
    // One marker at 10 s makes two laps, 0 and 1, so 9 is limited to 1. The limits are refreshed
    // explicitly after the log was opened.
    editor->endLapSpin()->SetValue(9);
    EXPECT_EQ(editor->endLapSpin()->GetValue(), 1);
    EXPECT_EQ(editor->layerSpin()->GetValue(), 1) << "the layer spin shows the index plus one";
}

TEST_F(DataRangeEditorTest, FixedTimesReadLogTimesInEitherOrder)
{
    openLog();
    DataRangeEditor* editor = makeEditor(-1);
    editor->modeCombo().SetSelection(editor->modeCombo().findValue(DataRangeMode::FixedTimeRange));
    // To is entered first, so that 40.5 typed into From is later than it. The pair is swapped when
    // stored and both edits are rewritten to match. 40.5 s lies beyond the 40 s log and is still
    // kept.
    typeAndCommit(editor->toEdit(), "30");
    typeAndCommit(editor->fromEdit(), "40.5");
    EXPECT_EQ(editor->handler().dataRange().timeRange,
              (ryn::TRange<TimeValue>{seconds(30), TimeValue(40500000000LL)}))
        << "a From later than To is stored swapped";
    EXPECT_EQ(editor->fromEdit()->text().utf8_string(), "00:30.000");
    EXPECT_EQ(editor->toEdit()->text().utf8_string(), "00:40.500");

    // Text that is not a time leaves the stored start at 30 s.
    typeAndCommit(editor->fromEdit(), "1.2.3");
    EXPECT_EQ(editor->handler().dataRange().timeRange.start, seconds(30));
}

TEST_F(DataRangeEditorTest, SelectionButtonsCopyTheProjectSelection)
{
    openLog();
    DataRangeEditor* editor = makeEditor(-1);
    project.setSelectionTime(seconds(2), seconds(7));
    // The selection does not have to be in place when the call returns, so the test waits until
    // the layer reports it.
    ASSERT_TRUE(project.pumpUntil(
        [&] {
            return project.getLayerSelectionTime(0) == ryn::TRange<TimeValue>{seconds(2), seconds(7)};
        }));
    editor->modeCombo().SetSelection(editor->modeCombo().findValue(DataRangeMode::Selection));
    EXPECT_EQ(editor->handler().range(), (ryn::TRange<TimeValue>{seconds(2), seconds(7)}));
    // In selection mode the button would select what is already selected, so no range change may
    // be reported.
    const int before = changes;
    editor->selectAllButton().clicked();
    EXPECT_EQ(editor->handler().range(), (ryn::TRange<TimeValue>{seconds(2), seconds(7)}));
    EXPECT_EQ(changes, before);

    // Freezes the current selection as fixed times: the mode and the page switch, and 2 to 7 s is
    // copied.
    editor->fixedRangeButton()->clicked();
    EXPECT_EQ(editor->handler().dataRange().mode, DataRangeMode::FixedTimeRange);
    EXPECT_EQ(editor->handler().dataRange().timeRange, (ryn::TRange<TimeValue>{seconds(2), seconds(7)}));
    EXPECT_EQ(editor->pages().currentPageIndex(), 7);

    DataRange lap;
    lap.mode = DataRangeMode::Lap;
    lap.lap = 1;
    editor->setRange(lap);
    // Works in the other direction here: the range of lap 1, 5 to 10 s, becomes the project's
    // selection.
    editor->selectAllButton().clicked();
    EXPECT_TRUE(project.pumpUntil(
        [&] {
            return project.getLayerSelectionTime(0) == ryn::TRange<TimeValue>{seconds(5), seconds(10)};
        }));
}

} // namespace
