/*
 * Drives the time report and the channel report as a user would, in a shown frame with a project
 * and a loaded log: double clicks, keys, copying, settings dialogs, saving and header drawing. The
 * fixture loads a log, adds markers that make four laps, and offers makeTimeReport() and
 * makeChannelReport(), which create a view, attach it to the project and pump the event loop until
 * its table is there. Tables are computed after the call that asks for them, so tests wait for a
 * layout or settle() before reading results. Views are detached from the project before the frame
 * is taken down, and the log threads stop last. Screenshots are taken just when an environment
 * variable names a folder.
 */
#include "reports_channelreportconfigdialog.h"
#include "reports_channelreportview.h"
#include "reports_registration.h"
#include "reports_reportgrid.h"
#include "reports_timereportconfigdialog.h"
#include "reports_timereportview.h"

#include "../../../app/project/gui/project_test_frame.h"
#include "gui_pump.h"
#include "modal_answer_hook.h"
#include "pointer_clicks.h"
#include "scoped_ulvo_app.h"
#include "shown_frame_fixture.h"
#include "x_test_keyboard.h"

#include "log_channelsmodel.h"
#include "log_datasource.h"
#include "log_file.h"
#include "log_layericondrawing.h"
#include "log_layers.h"
#include "log_logfilemodel.h"
#include "project_appproject.h"
#include "views_channelselectiondialog.h"
#include "workspace_addview.h"

#include "ulvo_archivexml.h"
#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_checkbox.h"
#include "ulvo_gui_wx_gridviewport.h"
#include "ulvo_gui_wx_programresources.h"
#include "ulvo_gui_wx_standarditemgrid.h"
#include "ulvo_gui_wx_textedit.h"
#include "ulvo_guiqueue.h"

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/imagpng.h>
#include <wx/sizer.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

// Screenshots for a person to look at, when RYN_REPORT_SHOTS names a folder.
void shoot(const std::string& name)
{
    if (const char* folder = std::getenv("RYN_REPORT_SHOTS"))
    {
        // Half a second of pumped events gives the windows time to paint before the external
        // import command captures the whole screen.
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
        ulvo::testing::pumpGuiUntil([&] { return std::chrono::steady_clock::now() > until; });
        const std::string command = "import -window root " + std::string(folder) + "/" + name + ".png";
        EXPECT_EQ(std::system(command.c_str()), 0);
    }
}

// Returns an empty string both when the clipboard cannot be opened and when it holds no text. The
// locker closes the clipboard again on return, so a later copy can open it.
std::string clipboardText()
{
    wxClipboardLocker locker;
    wxTextDataObject data;
    if (!locker || !wxTheClipboard->GetData(data))
        return {};
    return data.GetText().utf8_string();
}

// A project with one log of four laps (two splits in each) in a frame that shows one report.
class ReportViewsTest : public ShownFrameFixture
{
protected:
    // The app member exists by the time this body runs, so the program's images are registered
    // before SetUp() or a test creates any window.
    ReportViewsTest() { app.app().resources().addTable(programImageResources()); }

    void SetUp() override
    {
        ShownFrameFixture::SetUp();
        frame->SetSize(900, 600);
        ASSERT_TRUE(logs.ok());
        ASSERT_TRUE(project.openLogFile(ulvo::fromUtf8(logPath().c_str())));
        ASSERT_TRUE(projecttest::awaitLoaded(project, 1));
        log = project.getLayers().getMainLogFile();
        ASSERT_NE(log, nullptr);
        const ryn::TimeRange range = log->getTimeRange();
        const std::int64_t span = range.second - range.first;
        // Markers carry a beacon number; the ones added here use the number the data source takes
        // for laps, so that they count as lap and split markers.
        const std::uint8_t beacon = log->getDataSource()->getLapBeacon();
        std::deque<ryn::Marker> markers;
        // Markers at one, two and three quarters of the log make four laps.
        for (int i = 1; i < 4; ++i)
            markers.emplace_back(ryn::MarkerType::Beacon, span * i / 4).beacon = beacon;
        // Two splits per lap, at 1/13 and 2/13 of the log after the lap's start and shifted by
        // 1/97 per lap index, so that first parts differ between laps. The latest one, in the last
        // lap, lies at 0.750 + 0.154 + 0.031 = 0.935 of the log and so still inside its lap.
        for (int i = 0; i < 4; ++i)
            for (int j = 1; j < 3; ++j)
            {
                ryn::Marker& split = markers.emplace_back(ryn::MarkerType::Beacon,
                                                          span * i / 4 + span * j / 13 + span * i / 97);
                split.beacon = beacon;
                split.isSplit = true;
            }
        // The splits were appended behind the lap markers; sorting puts the whole list in time
        // order before it is handed over.
        std::sort(markers.begin(), markers.end(),
                  [](const ryn::Marker& a, const ryn::Marker& b) { return a.time < b.time; });
        log->addMarkers(markers);
        // The laps follow from the markers with a delay, so wait for the count before any view is
        // made.
        ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return log->getLapCount() == 4; }));
    }
    // Virtual so that a derived fixture can load another log; SetUp() runs on the finished object
    // and reaches the override. RYN_REPORT_LOG replaces the default log with one of the caller's
    // choice.
    virtual std::string logPath() const
    {
        const char* demo = std::getenv("RYN_REPORT_LOG");
        return demo ? demo : logs.sized();
    }
    // A test may have made one view, both or neither, hence the null checks. The views let go of
    // the project before the base fixture tears down, and the loading threads are stopped after
    // that.
    void TearDown() override
    {
        if (timeView)
            timeView->setProject(nullptr);
        if (channelView)
            channelView->setProject(nullptr);
        ShownFrameFixture::TearDown();
        project.logFileModel().stopThreads();
    }

    // A picture of one window, drawn by the toolkit itself, when RYN_REPORT_SHOTS names a folder.
    static void shootWindow(wxWindow* window, const std::string& name)
    {
        if (const char* folder = std::getenv("RYN_REPORT_SHOTS"))
        {
            settle();
            // wxWidgets writes a PNG just with its handler registered. The lookup keeps a second
            // picture from registering it again, and wxImage owns the handler once added.
            if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
                wxImage::AddHandler(new wxPNGHandler);
            EXPECT_TRUE(
                capture(window).SaveFile(std::string(folder) + "/" + name + ".png", wxBITMAP_TYPE_PNG));
        }
    }

    // The view takes the whole frame. The frame owns the sizer, and Layout() applies it at once,
    // since no resize event follows to do so.
    void place(wxWindow* view)
    {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(view, 1, wxEXPAND);
        frame->SetSizer(sizer);
        frame->Layout();
    }

    // Returns with a finished table: no rebuild outstanding and at least one column. The view is a
    // child of the frame and is not deleted here; the member lets TearDown() detach it.
    TimeReportView& makeTimeReport()
    {
        timeView = new TimeReportView(frame);
        place(timeView);
        timeView->setProject(&project);
        timeView->model().setReportType(TimeReportSplitTimes);
        // EXPECT instead of ASSERT, because a fatal assertion returns without a value and cannot
        // stand in a function that returns a reference. The same holds in makeChannelReport().
        EXPECT_TRUE(ulvo::testing::pumpGuiUntil(
            [&] { return !timeView->model().isRebuildScheduled() && timeView->model().columnCount() > 0; }));
        settle();
        return *timeView;
    }

    // The sized log's channel, or the first of the log a person looks at.
    ulvo::String channelName() const
    {
        std::vector<ulvo::String> names;
        log->getVisibleChannelNames(names);
        // With RYN_REPORT_LOG set and at least four visible channels, the fourth name is taken; in
        // the other cases it is "Value".
        if (std::getenv("RYN_REPORT_LOG") && names.size() > 3)
            return names[3];
        return L"Value";
    }

    // Returns once a layout with rows has arrived for the one channel added.
    ChannelReportView& makeChannelReport()
    {
        channelView = new ChannelReportView(frame);
        place(channelView);
        channelView->setProject(&project);
        int laidOut = 0;
        // Connected before the channel is added, so the layout that follows cannot be missed.
        channelView->model().laidOut.connect(channelView, [&] { ++laidOut; });
        channelView->addChannel(channelName());
        EXPECT_TRUE(
            ulvo::testing::pumpGuiUntil([&] { return laidOut > 0 && channelView->model().rowCount() > 0; }));
        // The handler refers to a local counter and must be gone before this function returns.
        channelView->model().laidOut.disconnectReceiver(channelView);
        settle();
        return *channelView;
    }

    // Waits for a layout that arrives after this call; earlier ones do not count. Call it when a
    // change has just asked for an update, because with nothing on its way the wait fails.
    void awaitLayout(ChannelReportView& view)
    {
        int laidOut = 0;
        view.model().laidOut.connect(&view, [&] { ++laidOut; });
        EXPECT_TRUE(ulvo::testing::pumpGuiUntil([&] { return laidOut > 0; }));
        view.model().laidOut.disconnectReceiver(&view);
        settle();
    }

    // Members are destroyed in reverse order, so the app outlives the project and the log folder.
    // The raw pointers below own nothing: the log belongs to the project, the views to the frame.
    ScopedUlvoApp app;
    projecttest::RecordingFrame recording;
    projecttest::LogFolder logs;
    AppProject project;
    ryn::LogFile* log = nullptr;
    TimeReportView* timeView = nullptr;
    ChannelReportView* channelView = nullptr;
};

// Calls the activation handler directly, with each pairing of zoom and cursor setting in the table
// below.
TEST_F(ReportViewsTest, TimeReportDoubleClicksByKind)
{
    TimeReportView& view = makeTimeReport();
    shoot("time-report");
    const TimeReportModel& model = view.model();
    const ulvo::ModelIndex cell = model.index(1, 0);
    // Points into the model's table, from which the expected ranges are copied before anything is
    // activated.
    const TimeReportCell* source = model.cellAt(cell);
    ASSERT_NE(source, nullptr);
    ASSERT_TRUE(source->valid);
    // Each zoom choice shows a wider range: the cell's own, its layer's, its group's. A time cell
    // has no sample of its own, so "Sample" lands on the start of the cell, as "Start" does.
    const struct
    {
        DClickZoom zoom;
        DClickSetCursor cursor;
        ryn::TimeRange view;
        std::int64_t cursorTime;
    } cases[] = {
        {DClickZoomRange, DClickSetCursorSample, source->timeRange, source->timeRange.first},
        {DClickZoomLayer, DClickSetCursorStart, source->layerRange, source->timeRange.first},
        {DClickZoomGroup, DClickSetCursorEnd, source->groupRange, source->timeRange.second},
    };
    // With centring off, the visible range is decided by the zoom setting alone and can be
    // compared exactly.
    view.setDClickCentreCursor(false);
    for (const auto& c : cases)
    {
        view.setDClickZoom(c.zoom);
        view.setDClickSetCursor(c.cursor);
        view.onCellActivated(cell);
        settle();
        EXPECT_EQ(project.getViewTime().start.count(), c.view.first) << c.zoom;
        EXPECT_EQ(project.getViewTime().end.count(), c.view.second) << c.zoom;
        EXPECT_EQ(project.getCursor().time.count(), c.cursorTime) << c.cursor;
    }

    // A split the lap does not have: nothing moves.
    view.setDClickSelect(true);
    const ryn::LogCursor before = project.getCursor();
    view.onCellActivated(model.index(99, 0));
    // The first row past the end, the closest index that must still be refused; 99 above is far
    // outside.
    view.onCellActivated(model.index(static_cast<int>(model.rows().size()), 0));
    EXPECT_EQ(project.getCursor().time, before.time);

    // Enter with nothing selected does nothing; Escape clears the selection.
    EXPECT_TRUE(view.onGridKey(WXK_RETURN, wxMOD_NONE));
    EXPECT_EQ(project.getCursor().time, before.time);
    view.grid().setSelection(ulvo::ModelSelection(model.index(0, 0)));
    // A true result means the key was used. Enter counts as used even with nothing to act on,
    // while a letter is refused and stays free for other handlers.
    EXPECT_TRUE(view.onGridKey(WXK_ESCAPE, wxMOD_NONE));
    EXPECT_TRUE(view.grid().selection().isEmpty());
    EXPECT_FALSE(view.onGridKey('a', wxMOD_NONE));
    // The earlier call turned selecting on, so turning it off is a real change and must be
    // reported as a modification.
    const std::size_t modified = recording.count("modified");
    view.setDClickSelect(false);
    EXPECT_GT(recording.count("modified"), modified);
}

// The copied text is tab separated: every cell, header cells included, is followed by a tab and
// every line ends with a carriage return and a line feed. The empty corner above the row headers
// is why the text starts with a tab.
TEST_F(ReportViewsTest, TimeReportCopiesTheTableAsShownAndSizesItsColumns)
{
    TimeReportView& view = makeTimeReport();
    TimeReportModel& model = view.model();
    view.copy();
    const std::string plain = clipboardText();
    EXPECT_EQ(plain.substr(0, 1), "\t");
    EXPECT_NE(plain.find("\tLap 1\tLap 2\tComposite Fastest\tRolling Fastest\t\r\nSplit 1\t"),
              std::string::npos)
        << plain;
    model.setSwapXY(true);
    model.rebuild();
    view.copy();
    const std::string swapped = clipboardText();
    // The first line swapped is 33 characters long: five tabs, 26 characters of headings and the
    // line end. Comparing exactly that much shows that no further column follows "Total".
    EXPECT_EQ(swapped.substr(0, 33), "\tSplit 1\tSplit 2\tSplit 3\tTotal\t\r\n") << swapped;
    EXPECT_NE(swapped.find("\r\nLap 1\t"), std::string::npos);
    EXPECT_EQ(swapped.substr(swapped.size() - 3), "\t\r\n");
    // Every column fits its widest text.
    for (int c = 0; c < model.columnCount(); ++c)
        EXPECT_GE(view.grid().columnAxis()->itemSize(c),
                  float(view.grid().GetTextExtent(model.columnHeaderText(c)).x + kReportColumnPadding - 1));
}

// The context menu's "Copy Ctrl+C": the keys do what the entry does.
TEST_F(ReportViewsTest, CtrlCInTheReportCopiesTheTableAsItsMenuDoes)
{
    ASSERT_TRUE(ulvo::testing::XTestKeyboard::available());
    TimeReportView& view = makeTimeReport();
    // The expected text comes from copy() itself, so the test compares the two routes and does not
    // depend on the table's contents.
    view.copy();
    const std::string table = clipboardText();
    {
        // Puts a marker text in place of the copy, otherwise an ignored key press would leave the
        // right table there and pass. The braces close the clipboard again before the key press
        // needs it; the clipboard owns the data object.
        wxClipboardLocker locker;
        wxTheClipboard->SetData(new wxTextDataObject("before"));
    }
    // The keys go to the grid's inner window, the one that holds the cells and takes the focus.
    wxWindow& cells = *view.grid().viewport();
    ulvo::testing::movePointerTo(ulvo::testing::screenCentreOf(cells));
    cells.SetFocus();
    // Focus changes arrive through the event loop. The key press below is a real one from the X
    // server and goes to whichever window has the focus at that moment.
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return wxWindow::FindFocus() == &cells; }));
    ulvo::testing::XTestKeyboard::tapWith("Control_L", "c");
    EXPECT_TRUE(ulvo::testing::pumpGuiUntil([&] { return clipboardText() != "before"; }));
    EXPECT_EQ(clipboardText(), table);
}

TEST_F(ReportViewsTest, TimeReportSettingsSurviveASavedView)
{
    TimeReportView& view = makeTimeReport();
    view.setDClickZoom(DClickZoomOff);
    view.setDClickSetCursor(DClickSetCursorEnd);
    // Both fastest columns are shown by default, so hiding one gives the saved text a value that
    // differs from a new view's.
    view.model().setShowRollingFastest(false);
    ulvo::ArchiveXml out(ulvo::Archive::kSaving);
    // Saving and loading must enter a child of the same name, and each enterChild() needs its
    // leaveChild().
    out.enterChild(L"window");
    view.serialize(out);
    out.leaveChild();
    ulvo::String text;
    out.toString(text, false);

    // The second view starts with another report type and zoom, so equal values afterwards can
    // come just from the archive. It has no project, which shows that settings load without one.
    auto* back = new TimeReportView(frame);
    back->model().setReportType(TimeReportCorners);
    back->setDClickZoom(DClickZoomLayer);
    ulvo::ArchiveXml in(ulvo::Archive::kLoading);
    in.fromString(text);
    ASSERT_TRUE(in.enterChild(L"window"));
    back->serialize(in);
    in.leaveChild();
    EXPECT_EQ(back->model().reportType(), TimeReportSplitTimes) << text;
    EXPECT_EQ(back->dclickZoom(), DClickZoomOff) << text;
    EXPECT_EQ(back->dclickSetCursor(), DClickSetCursorEnd);
    EXPECT_FALSE(back->model().showRollingFastest());
    // Windows are removed with Destroy(), which lets wxWidgets deal with pending events first.
    // TearDown() does not know this view.
    back->Destroy();

    // Saved texts are read without regard to case; an unknown one reads as the fallback.
    EXPECT_EQ(ReportEnumPolicy<DClickZoom>().parse(L"range"), DClickZoomRange);
    EXPECT_EQ(ReportEnumPolicy<DClickZoom>().parse(L"sideways"), DClickZoomGroup);
}

TEST_F(ReportViewsTest, TimeReportDialogWritesLiveAndStaysSingle)
{
    TimeReportView& view = makeTimeReport();
    // The dialog is not modal: the call returns and the test goes on using view and dialog side by
    // side.
    view.configure();
    TimeReportConfigDialog* dialog = view.configDialog();
    ASSERT_NE(dialog, nullptr);
    settle();
    shoot("time-report-dialog");
    view.configure();
    EXPECT_EQ(view.configDialog(), dialog) << "one dialog per view";
    // Reads the entries in the order shown. They are sorted by text and not by enum value, which
    // the lists below pin down.
    const auto items = [](auto& box)
    {
        std::vector<std::string> texts;
        for (unsigned i = 0; i < box.GetCount(); ++i)
            texts.push_back(box.itemText(static_cast<int>(i)).utf8_string());
        return texts;
    };
    EXPECT_EQ(items(*dialog->reportType()),
              (std::vector<std::string>{"Corners", "Segment Times", "Split Times", "Straights"}));
    EXPECT_EQ(items(*dialog->dclick().setCursor), (std::vector<std::string>{"", "End", "Sample", "Start"}));
    EXPECT_EQ(items(*dialog->dclick().zoom), (std::vector<std::string>{"Group", "Layer", "Off", "Range"}));
    EXPECT_EQ(dialog->reportType()->value(), TimeReportSplitTimes);

    // Four settings change below, each of which must be reported as a modification at the moment
    // it is made, not when the dialog closes.
    const std::size_t modified = recording.count("modified");
    // Calls the control's own change handler, as a choice by the user would. The model has the new
    // type at once, while its table is still waiting for the rebuild.
    dialog->reportType()->dataChanged(TimeReportSegmentTimes);
    EXPECT_EQ(view.model().reportType(), TimeReportSegmentTimes);
    EXPECT_TRUE(view.model().isRebuildScheduled());
    dialog->swapXY()->clicked(true);
    EXPECT_TRUE(view.model().swapXY());
    dialog->dclick().zoom->dataChanged(DClickZoomRange);
    dialog->dclick().select->clicked(true);
    EXPECT_EQ(view.dclickZoom(), DClickZoomRange);
    EXPECT_TRUE(view.dclickSelect());
    EXPECT_GE(recording.count("modified"), modified + 4);

    // The title travels both ways: typing in the dialog renames the view, and renaming the view
    // updates the open dialog.
    dialog->frame().title->SetValue(L"Laps of the day");
    EXPECT_EQ(view.getTitle(), L"Laps of the day");
    view.setTitle(L"Renamed");
    EXPECT_EQ(dialog->frame().title->GetValue(), wxString(L"Renamed"));
    dialog->Close();
    // Closing finishes in the event loop. Afterwards the dialog pointer must not be used; the view
    // reports that it has none.
    settle();
    EXPECT_EQ(view.configDialog(), nullptr);
    EXPECT_TRUE(view.model().swapXY()) << "closing keeps every change";
}

// Each of the two row header levels adds an empty cell in front of the column headings, in both
// heading lines.
TEST_F(ReportViewsTest, ChannelReportCopiesTwoHeaderLevelsAndActsOnDoubleClicks)
{
    ChannelReportView& view = makeChannelReport();
    shoot("channel-report");
    ChannelReportModel& model = view.model();
    EXPECT_EQ(model.channels().front().mask, ChannelReportModel::kDefaultMask)
        << "the first channel's statistics";
    view.copy();
    const std::string text = clipboardText();
    // Two column header levels (channel, statistic), two row header levels.
    ASSERT_EQ(model.columnHeaderAxis().levelCount(), 2u);
    EXPECT_EQ(text.substr(0, 2), "\t\t") << text;
    // Position just after the first line end, where the line of statistic names begins.
    const std::size_t second = text.find("\r\n") + 2;
    EXPECT_EQ(text.substr(second, 5), "\t\tMin") << text;
    // Two heading lines and one line per row, each closed by a line feed.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2 + model.rowCount());

    // "Sample" on a maximum goes to its time; on a "T start" cell to the row's start.
    view.setDClickCentreCursor(false);
    view.setDClickSetCursor(DClickSetCursorSample);
    // Which column shows a statistic depends on the channel's mask, so it is searched for in the
    // first row instead of being assumed.
    int maxColumn = -1;
    for (int c = 0; c < model.columnCount(); ++c)
        if (model.cellAt(model.index(0, c))->statistic == StatMax)
            maxColumn = c;
    ASSERT_GE(maxColumn, 0);
    const ChannelReportGridCell* cell = model.cellAt(model.index(0, maxColumn));
    view.onCellActivated(model.index(0, maxColumn));
    // A maximum knows the moment it occurred, and "Sample" goes there instead of to the start of
    // the row.
    EXPECT_EQ(project.getCursor().time.count(), cell->source->stats.maximumTime);
    // Statistics without a time of their own: the row's start.
    int meanColumn = -1;
    for (int c = 0; c < model.columnCount(); ++c)
        if (model.cellAt(model.index(0, c))->statistic == StatMean)
            meanColumn = c;
    ASSERT_GE(meanColumn, 0);
    view.onCellActivated(model.index(0, meanColumn));
    EXPECT_EQ(project.getCursor().time.count(), model.cellAt(model.index(0, meanColumn))->rowRange.first);
    // "End" uses the row's range as well, so the same mean cell now leads to the range's second
    // time.
    view.setDClickSetCursor(DClickSetCursorEnd);
    view.onCellActivated(model.index(0, meanColumn));
    EXPECT_EQ(project.getCursor().time.count(), model.cellAt(model.index(0, meanColumn))->rowRange.second);
}

TEST_F(ReportViewsTest, ChannelReportHiddenWaitsAndDropsTakeTheLastMask)
{
    ChannelReportView& view = makeChannelReport();
    ChannelReportModel& model = view.model();
    // Bits 0 and 1, the minimum and the maximum. Being different from the default mask, the value
    // can be recognized in the channel added at the end.
    model.setChannels({{L"Value", 3}});
    awaitLayout(view);
    // A hidden view puts its update off: even after the queue has run the request is still
    // pending, and showing the view is what starts it.
    view.Show(false);
    model.setTimeFilter(ReportTimeAll);
    ulvo::gui::wx::GuiThreadQueue::runPosted();
    EXPECT_TRUE(model.isUpdatePending());
    view.Show(true);
    awaitLayout(view);
    EXPECT_FALSE(model.isUpdatePending());
    // The filter for the whole log yields a single row, proof that the setting made while hidden
    // was used.
    EXPECT_EQ(model.rowCount(), 1);

    ulvo::gui::wx::DragDropEvent* none = nullptr;
    (void)none;
    view.addChannel(L"Value");
    EXPECT_EQ(model.channels().back().mask, 3u) << "a new channel takes the last one's statistics";
}

TEST_F(ReportViewsTest, ChannelReportDialogArrangementAndChannels)
{
    ChannelReportView& view = makeChannelReport();
    view.configure();
    ChannelReportConfigDialog* dialog = view.configDialog();
    ASSERT_NE(dialog, nullptr);
    settle();
    shoot("channel-report-dialog");
    const auto items = [](auto& box)
    {
        std::vector<std::string> texts;
        for (unsigned i = 0; i < box.GetCount(); ++i)
            texts.push_back(box.itemText(static_cast<int>(i)).utf8_string());
        return texts;
    };
    EXPECT_EQ(items(*dialog->minMax()), (std::vector<std::string>{"Column", "Off", "Row", "Statistic"}));
    EXPECT_EQ(items(*dialog->range()), (std::vector<std::string>{"All", "Corners", "Laps", "Segment Times",
                                                                 "Selection", "Split Times", "Straights"}));
    // The two lists show the model's row and column axes, in the same order; the format buttons
    // act on the selected entry.
    ulvo::gui::wx::StandardItemGrid& rows = dialog->rowsList();
    ulvo::gui::wx::StandardItemGrid& columns = dialog->columnsList();
    EXPECT_EQ(rows.itemAt(1)->text(), L"Lap") << "the group kind reads Lap";

    using D = ChannelReportConfigDialog;
    // Copies, because the model's axes change with each button below.
    const std::vector<ChannelReportAxisItem> startRows = view.model().rowAxis();
    const std::vector<ChannelReportAxisItem> startColumns = view.model().columnAxis();
    // Up with the first entry selected moves nothing.
    rows.setSelection(ulvo::ModelSelection(rows.model()->index(0, 0)));
    dialog->formatButton(D::RowUp)->clicked();
    EXPECT_EQ(view.model().rowAxis(), startRows);
    // The refused move left the first entry selected, so this click moves that same entry to
    // second place.
    dialog->formatButton(D::RowDown)->clicked();
    EXPECT_EQ(view.model().rowAxis()[1].kind, startRows[0].kind);
    // A transfer puts the entry last in the other list, selected there.
    rows.setSelection(ulvo::ModelSelection(rows.model()->index(2, 0)));
    // Takes the third row entry out. It is the last of the column entries afterwards, and the
    // selection follows it into the other list, which is why the row list ends with none.
    dialog->formatButton(D::RowToColumns)->clicked();
    EXPECT_EQ(view.model().rowAxis().size(), startRows.size() - 1);
    EXPECT_EQ(view.model().columnAxis().back().kind, startRows[2].kind);
    EXPECT_TRUE(rows.selection().isEmpty());
    EXPECT_EQ(columns.selection().first().row(), static_cast<int>(view.model().columnAxis().size()) - 1);
    rows.setSelection(ulvo::ModelSelection());
    dialog->formatButton(D::RowToColumns)->clicked();
    EXPECT_EQ(view.model().rowAxis().size(), startRows.size() - 1) << "nothing selected, nothing moves";
    // Swap twice gives the arrangement back.
    const auto rowsBefore = view.model().rowAxis();
    // By-value copies once more: after one swap each axis must equal the other's copy, after two
    // its own.
    const auto columnsBefore = view.model().columnAxis();
    dialog->formatButton(D::Swap)->clicked();
    EXPECT_EQ(view.model().rowAxis(), columnsBefore);
    dialog->formatButton(D::Swap)->clicked();
    EXPECT_EQ(view.model().rowAxis(), rowsBefore);
    EXPECT_EQ(view.model().columnAxis(), columnsBefore);

    // The channel grid: a header click follows the last row; a press flips one cell.
    dialog->addChannel(L"Value");
    // The added channel took over the first one's mask, so both rows show the same statistics at
    // this point.
    ChannelReportChannelRows& channelRows = dialog->channelRows();
    ASSERT_EQ(channelRows.count(), 2);
    // Makes the rows differ, which tells whether a header click follows the first or the last row.
    channelRows.element(0).mask = 0;
    // Column 0 holds the channel name, so a statistic sits one column further right than its
    // number.
    dialog->onHeaderClicked(1 + StatMin);
    EXPECT_EQ(view.model().channels()[0].mask, 0u) << "the last row showed the minimum: cleared in every row";
    // Now the last row lacks the minimum, so the click sets it in every row. The first row's mask
    // was 0 and becomes 1, the minimum's bit alone.
    dialog->onHeaderClicked(1 + StatMin);
    EXPECT_EQ(view.model().channels()[0].mask, 1u);
    // Flips the maximum in the second row. It was on by default and goes off there, while the
    // first row keeps the minimum it got from the header click.
    dialog->onCellPressed(1, 1 + StatMax);
    EXPECT_FALSE(statMaskTest(view.model().channels()[1].mask, StatMax));
    EXPECT_TRUE(statMaskTest(view.model().channels()[0].mask, StatMin));
    // The same name again changes nothing; a press below the rows toggles nothing.
    dialog->setChannelName(0, L"Value");
    dialog->onCellPressed(9, 1);
    EXPECT_EQ(view.model().channels().size(), 2u);

    // Add opens the channel selection; cancelling it adds nothing.
    bool asked = false;
    // The answer must be installed before the call, because a modal dialog does not return until
    // something ends it. Recording the dialog's type shows that the channel selection was what
    // opened.
    AnswerHook answer(
        [&asked](wxDialog* modal)
        {
            asked = dynamic_cast<ryn::ChannelSelectionDialog*>(modal) != nullptr;
            modal->EndModal(wxID_CANCEL);
        });
    dialog->onAddChannels();
    EXPECT_TRUE(asked);
    EXPECT_EQ(view.model().channels().size(), 2u);

    // Drops on the view add to the model and reload the dialog.
    view.setChannelNames({L"Value"});
    EXPECT_EQ(dialog->channelRows().count(), 1);
    dialog->Close();
    settle();
    EXPECT_EQ(view.configDialog(), nullptr);
}

// First finds a header cell that has an icon, then draws that one cell onto a bitmap, where
// positions and pixels can be checked exactly.
TEST_F(ReportViewsTest, ChannelReportHeadersDrawLayerIconsBeforeTheirText)
{
    // Installs the drawing routine for layer icons. It is global, so the end of the test takes it
    // out again.
    ryn::installLayerIconDrawing();
    ChannelReportView& view = makeChannelReport();
    view.model().setShowOverlays(true);
    view.model().setTimeFilter(ReportTimeLaps);
    // With overlays on and the layer on the row axis, the headers contain layer entries, the ones
    // that carry an icon.
    view.model().setAxes({{AxisLayer, true}, {AxisGroup, true}},
                         {{AxisChannel, true}, {AxisStatistic, true}});
    awaitLayout(view);
    shoot("channel-report-layers");
    // The layer entry sits in one of the two header grids.
    ulvo::gui::wx::AbstractModelGrid* header = nullptr;
    int row = -1;
    int column = -1;
    for (ulvo::gui::wx::AbstractModelGrid* grid : {&view.columnHeaderGrid(), &view.rowHeaderGrid()})
        for (int r = 0; r < grid->model()->rowCount() && !header; ++r)
            for (int c = 0; c < grid->model()->columnCount() && !header; ++c)
                if (const ulvo::Variant icon =
                        grid->model()->data(grid->model()->index(r, c), ulvo::RoleIcon);
                    icon.kind() == ulvo::Variant::Kind::Icon && !icon.toIcon().isEmpty())
                {
                    header = grid;
                    row = r;
                    column = c;
                }
    ASSERT_NE(header, nullptr) << "a layer header entry with its icon";
    const wxBitmap icon =
        header->model()->data(header->model()->index(row, column), ulvo::RoleIcon).toIcon().getBitmap(header);
    ASSERT_TRUE(icon.IsOk());

    wxBitmap canvas(200, 40);
    wxMemoryDC dc(canvas);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    const wxRect cell(0, 0, 200, 40);
    // draw() writes its results back into this object, so the content rectangle, the text and the
    // background colour are read from it afterwards.
    ulvo::gui::wx::GridCellRenderInfo info(*header, dc, cell, row, column, 0);
    ASSERT_NE(header->renderer(), nullptr);
    header->renderer()->draw(info, dc, cell);
    // Margins 0 left, 2 top, 2 right, 1 bottom; the text starts 2 pixels past the icon.
    EXPECT_EQ(info.contentRect.x, icon.GetWidth() + 2);
    EXPECT_EQ(info.contentRect.y, 2);
    // Right and bottom edges are inclusive: in a cell of 200 by 40 they are 199 and 39, so the
    // content ends at 197 and 38.
    EXPECT_EQ(info.contentRect.GetRight(), cell.GetRight() - 2);
    EXPECT_EQ(info.contentRect.GetBottom(), cell.GetBottom() - 1);
    EXPECT_FALSE(info.text.empty());
    // The icon's pixels are on the canvas, not only the header background.
    dc.SelectObject(wxNullBitmap);
    // The bitmap has to be released from the drawing context before it may be read as an image.
    const wxImage image = canvas.ConvertToImage();
    const wxColour background = info.backgroundColour;
    int differing = 0;
    // Repeats the vertical centring between the margins of 2 above and 1 below. An icon 16 pixels
    // high in the 40 pixel cell starts at (40 - 3 - 16) / 2 + 2 = 12.
    const int top = (cell.height - 3 - icon.GetHeight()) / 2 + 2;
    for (int x = 0; x < icon.GetWidth(); ++x)
        for (int y = top; y < top + icon.GetHeight(); ++y)
            differing += image.GetRed(x, y) != background.Red() ||
                         image.GetGreen(x, y) != background.Green() ||
                         image.GetBlue(x, y) != background.Blue();
    // One pixel that differs in any colour component is enough. The test asks whether something
    // was drawn, not what it looks like.
    EXPECT_GT(differing, 0);
    ryn::setLayerIconPainter(nullptr);
}

TEST_F(ReportViewsTest, ChannelReportAddProposesTheFirstChannelNotListed)
{
    ChannelReportView& view = makeChannelReport();
    ryn::ChannelsModel& channels = project.channelsModel();
    // The cases name the first three channels, so the log must have at least that many.
    ASSERT_GE(channels.rowCount(), 3);
    const auto name = [&](int row) { return channels.rowName(row).text(); };
    struct Case
    {
        std::vector<ulvo::String> listed;
        ulvo::String proposed;
    };
    std::vector<ulvo::String> all;
    for (int row = 0; row < channels.rowCount(); ++row)
        all.push_back(name(row));
    // The proposal is the first channel, in the order of the channel model, that is not listed
    // yet. The order of the list does not matter ({1, 0} gives 2), and a gap comes before what
    // follows the last listed one ({0, 2} gives 1). With all channels listed there is no proposal.
    const std::vector<Case> cases = {
        {{}, name(0)},
        {{name(0)}, name(1)},
        {{name(1), name(0)}, name(2)},
        {{name(0), name(2)}, name(1)},
        {all, ulvo::String()},
    };
    view.configure();
    ChannelReportConfigDialog* dialog = view.configDialog();
    ASSERT_NE(dialog, nullptr);
    for (const Case& c : cases)
    {
        // Starts each case from a fresh list, since accepting the dialog in the case before added
        // a channel.
        view.setChannelNames(c.listed);
        std::vector<ulvo::String> offered;
        // Reads what the dialog has selected before accepting it unchanged, so that the proposal
        // itself is what gets added. The hook lives for one case and refers to that case's vector.
        AnswerHook answer(
            [&offered](wxDialog* modal)
            {
                if (auto* selection = dynamic_cast<ryn::ChannelSelectionDialog*>(modal))
                    selection->selectedChannels(offered);
                modal->EndModal(wxID_OK);
            });
        dialog->onAddChannels();
        const std::vector<ulvo::String> expected =
            c.proposed.empty() ? std::vector<ulvo::String>{} : std::vector<ulvo::String>{c.proposed};
        EXPECT_EQ(offered, expected) << c.listed.size() << " listed";
        // Accepting adds what was proposed, after the listed channels.
        EXPECT_EQ(view.model().channels().size(), c.listed.size() + expected.size());
        if (!expected.empty())
        {
            EXPECT_EQ(view.model().channels().back().name, c.proposed);
        }
    }
    dialog->Close();
    settle();
}

// Makes both views through their registered entries, the way code that knows just the kind's name
// would.
TEST_F(ReportViewsTest, RegisteredBuildsMakeBothViews)
{
    registerReportViewTypes();
    for (const wchar_t* kind : {L"TimeReportView", L"ChannelReportView"})
    {
        AddViewEntry* entry = findAddView(kind);
        ASSERT_NE(entry, nullptr);
        ASSERT_TRUE(entry->build) << kind;
        AppPanel* panel = entry->build(frame, &project, ulvo::String());
        ASSERT_NE(panel, nullptr);
        // The window's name must equal the kind under which the view was registered.
        EXPECT_EQ(panel->GetName(), wxString(kind));
        // These panels are not in the fixture's members, so the test removes them itself.
        panel->Destroy();
    }
}

// A speed logged in km/h, shown in mph.
class ChannelReportUnitsTest : public ReportViewsTest
{
protected:
    std::string logPath() const override { return logs.speed(); }
};

// Notes every statistic in the logged unit, switches the channel's display unit and checks that
// each cell's text is the converted value.
TEST_F(ChannelReportUnitsTest, EveryValueIsInTheDisplayUnitTheHeaderNames)
{
    // Built by hand, because makeChannelReport() would add channelName() first, while this test
    // needs the speed channel alone with a mask of its own.
    channelView = new ChannelReportView(frame);
    place(channelView);
    channelView->setProject(&project);
    ChannelReportModel& model = channelView->model();
    // Minimum, maximum, mean, deviation, start, end and change.
    model.setChannels({{L"Speed", 0x7F}});
    const auto shown = [&](int row, int column) { return model.cellAt(model.index(row, column)); };
    // The table's shape can be there before its values, so the wait also asks for the first cell's
    // source.
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil(
        [&] { return model.rowCount() == 2 && model.columnCount() == 7 && shown(0, 0)->source; }));
    // Taken from the calculated statistics and not from the text, so the reference has full
    // precision, and before the change of unit.
    std::vector<std::vector<double>> kmh(2);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 7; ++c)
            kmh[r].push_back(shown(r, c)->source->stat(shown(r, c)->statistic).toDouble());

    project.getChannelsModel()->setDisplayUnits(*project.findChannel(L"Speed"),
                                                ulvo::units::UnitID(L"mph", L"speed"));
    const auto header = [&]
    { return model.columnHeaderAxis().text(model.columnHeaderAxis().index(0, 0), ulvo::RoleText); };
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return header() == L"Speed [mph]"; })) << header();
    // A calculation that began before the change may have laid the header out: one after it.
    ulvo::gui::wx::GuiThreadQueue::runPosted();
    // The header may already name the new unit while the cells come from the older calculation.
    // One more update, awaited in full, brings both to the same state.
    model.startUpdate();
    awaitLayout(*channelView);
    ASSERT_EQ(model.rowCount(), 2);
    ASSERT_EQ(model.columnCount(), 7);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 7; ++c)
        {
            const std::string text = model.text(model.index(r, c), ulvo::RoleText).utf8_string();
            const std::size_t point = text.find('.');
            // The number of digits after the point decides how far rounding may move the value.
            const int decimals = point == std::string::npos ? 0 : int(text.size() - point - 1);
            // Allows half a unit of the last digit shown. 100 km/h is 62.137 mph; shown as 62.1 it
            // is off by 0.037, within the 0.05 for one decimal. The small addend absorbs floating
            // point error at the limit.
            EXPECT_NEAR(std::stod(text), kmh[r][c] / 1.609344, 0.5 * std::pow(10.0, -decimals) + 1e-9)
                << "row " << r << ", "
                << model.columnHeaderAxis().text(model.columnHeaderAxis().index(1, c), ulvo::RoleText);
        }
    shootWindow(channelView, "channel-report-mph");
}

} // namespace
