// The log view window over a headless project with a real log: its menus, archive, the
// configuration and trace dialogs, the statistics window and the snap setup.
#include "config_channelstatsframe.h"
#include "config_laneconfigpanel.h"
#include "config_optionspanel.h"
#include "config_tracedialog.h"
#include "logwindow_configdialog.h"
#include "logwindow_snapsetupdialog.h"
#include "logwindow_view.h"
#include "views_channelproperties.h"
#include "views_channelselectiondialog.h"
#include "views_markerdialog.h"

#include "../../project/gui/project_test_frame.h"
#include "modal_answer_hook.h"
#include "scoped_installed_themes.h"
#include "scoped_ulvo_app.h"
#include "shell_helpresource.h"
#include "shown_frame_fixture.h"
#include "x_test_pointer.h"

#include "log_layers.h"
#include "log_limitsqueue.h"
#include "log_logfilemodel.h"
#include "ruler_segmentstrip.h"
#include "theme_palettedefaults.h"
#include "theme_settings.h"
#include "workspace_windowtypes.h"

#include "ulvo_gui_colours.h"

#include "ulvo_archivexml.h"
#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_checkbox.h"
#include "ulvo_gui_wx_colourpicker.h"
#include "ulvo_gui_wx_comboboxnative.h"
#include "ulvo_gui_wx_databoundcombobox.h"
#include "ulvo_gui_wx_dragdriver.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_menu.h"
#include "ulvo_gui_wx_numberedits.h"
#include "ulvo_gui_wx_programresources.h"
#include "ulvo_gui_wx_spinbox.h"
#include "ulvo_gui_wx_spinbutton.h"
#include "ulvo_gui_wx_textedit.h"
#include "ulvo_gui_wx_treegrid.h"
#include <wx/radiobut.h>

#include <gtk/gtk.h>
#include <wx/imagpng.h>
#include <wx/sizer.h>
#include <wx/treectrl.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <tuple>

namespace
{

using ulvo::gui::wx::MenuPopup;

// Labels of the menu's items without their accelerators; sub-menus carry their items after ">".
std::vector<std::string> itemLabels(const wxMenu& menu, const std::string& prefix = {})
{
    std::vector<std::string> labels;
    for (const wxMenuItem* item : menu.GetMenuItems())
    {
        if (item->IsSeparator())
            continue;
        labels.push_back(prefix + item->GetItemLabelText().utf8_string());
        if (item->GetSubMenu() != nullptr)
        {
            // Each level adds two blanks to the prefix, so an item of a first-level sub-menu reads
            // "  Set Offset". Tests that look for such items have to spell the blanks.
            for (const std::string& inner : itemLabels(*item->GetSubMenu(), prefix + "  "))
                labels.push_back(inner);
        }
    }
    return labels;
}

// Searches depth first and returns the first match, or null. An item's own label is compared
// before its sub-menu is entered, and accelerators and separators do not take part.
wxMenuItem* findItem(const wxMenu& menu, const std::string& label)
{
    for (wxMenuItem* item : menu.GetMenuItems())
    {
        if (!item->IsSeparator() && item->GetItemLabelText().utf8_string() == label)
            return item;
        if (item->GetSubMenu() != nullptr)
        {
            if (wxMenuItem* inner = findItem(*item->GetSubMenu(), label))
                return inner;
        }
    }
    return nullptr;
}

void runItem(const wxMenu& menu, const std::string& label)
{
    // The cast is unchecked, so the menu has to be filled with the library's own items. The
    // closure is called directly, without a menu event. A failed assertion leaves this helper
    // only, not the test that called it.
    auto* item = static_cast<ulvo::gui::wx::MenuItem*>(findItem(menu, label));
    ASSERT_NE(item, nullptr) << label;
    item->closure()();
}

bool contains(const std::vector<std::string>& labels, const std::string& label)
{
    return std::find(labels.begin(), labels.end(), label) != labels.end();
}

// The shown or hidden top-level windows of one kind, those waiting for deletion included.
template<class Window>
std::vector<Window*> topLevelWindowsOf()
{
    std::vector<Window*> found;
    for (wxWindow* window : wxTopLevelWindows)
    {
        if (auto* typed = dynamic_cast<Window*>(window))
            found.push_back(typed);
    }
    return found;
}

// The user's click on a dialog's OK button.
void clickOk(wxWindow* dialog)
{
    // The click is sent from the button itself and travels up to the dialog, as a real one would.
    wxWindow* ok = dialog->FindWindow(wxID_OK);
    ASSERT_NE(ok, nullptr);
    wxCommandEvent click(wxEVT_BUTTON, wxID_OK);
    click.SetEventObject(ok);
    ok->ProcessWindowEvent(click);
}

// A user's click: the box flips, then tells its handlers.
void clickBox(ulvo::gui::wx::CheckBox* box)
{
    box->SetValue(!box->GetValue());
    box->clicked(box->GetValue());
}

void saveScreenshot(wxWindow* window, const char* name)
{
    // Without this variable the function does nothing, so the tests run the same where no pictures
    // are collected.
    const char* folder = std::getenv("RYN_SCREENSHOT_DIR");
    if (folder == nullptr)
        return;
    // wxImage takes the handler over and drops a second one of the same type, so repeated calls do
    // no harm.
    wxImage::AddHandler(new wxPNGHandler);
    wxBitmap bitmap;
    ulvo::gui::wx::captureWindow(window, bitmap);
    bitmap.SaveFile((std::filesystem::path(folder) / name).string(), wxBITMAP_TYPE_PNG);
}

// The program's pictures, themes and palette, before the project takes its colours.
struct ProgramLook
{
    explicit ProgramLook(ScopedUlvoApp& app)
    {
        app.app().resources().addTable(programImageResources());
        ulvo::gui::wx::installToolkitSystemColours();
        // The themes take the toolkit's colours installed just above.
        themes.emplace();
        ryn::setPaletteDefaults([] { return ryn::defaultPaletteColours(false); });
    }

    // Optional so that the themes can be built in the constructor's body. A plain member would be
    // built before the body runs, and so before the toolkit's colours are installed.
    std::optional<ScopedInstalledThemes> themes;
};

class LogViewWindowTest : public ShownFrameFixture
{
protected:
    void SetUp() override
    {
        ShownFrameFixture::SetUp();
        frame->SetSize(wxSize(900, 520));
        view = new LogView(frame);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(view, 1, wxEXPAND);
        frame->SetSizer(sizer);
        frame->Layout();
    }
    void TearDown() override
    {
        // Tests that end the view themselves set the pointer to null, which skips this part.
        if (view != nullptr)
        {
            // The statistics window does not go with the view, so it is destroyed here. The
            // project is then taken off the view while both still exist.
            if (ChannelStatsFrame* stats = view->statisticsWindow())
                stats->Destroy();
            view->setProject(nullptr);
        }
        ShownFrameFixture::TearDown();
    }

    // Loading runs in the background, so two waits are needed: one for the loaded file and one
    // until the layers name it as the main log. The view gets the project after that, which lets
    // tests fill lanes right away.
    void openLog()
    {
        ASSERT_TRUE(logs.ok());
        ASSERT_TRUE(project.openLogFile(ulvo::fromUtf8(logs.sized().c_str())));
        ASSERT_TRUE(projecttest::awaitLoaded(project, 1));
        ASSERT_TRUE(
            ulvo::testing::pumpGuiUntil([&] { return project.getLayers().getMainLogFile() != nullptr; }));
        view->setProject(&project);
    }

    // Lanes of channel names.
    void fillLanes(const std::vector<std::vector<const wchar_t*>>& lanes)
    {
        // Starts from no lanes at all, so the indices in the tests match the list given here. An
        // empty inner list makes a lane without traces.
        view->engine().tracePanel()->clearLanes();
        for (const auto& names : lanes)
        {
            ryn::LogLane* lane = view->engine().addLane();
            // addChannel() refuses a channel the lane already has; a test that wants one twice in
            // a lane uses addTrace().
            for (const wchar_t* name : names)
                lane->addChannel(name);
        }
        view->refreshTraces();
    }

    ulvo::String saved()
    {
        ulvo::ArchiveXml out(ulvo::Archive::kSaving);
        // The view writes into a "window" element, so whoever loads the text must enter the same
        // element before calling serialize().
        out.enterChild(L"window");
        view->serialize(out);
        out.leaveChild();
        ulvo::String xml;
        out.toString(xml, false);
        return xml;
    }

    // What a restored view kept, by name, so that one setting can be left out of a comparison.
    static std::map<std::string, std::string> settingsOf(LogView& restored)
    {
        // Values are stored as texts so that two views can be compared as whole maps and a failure
        // prints readably. A setting without content has no key: without a statistics window the
        // report's settings are missing.
        std::map<std::string, std::string> settings;
        settings["margin"] = std::to_string(restored.engine().xMargin());
        for (std::size_t i = 0; i < restored.laneCount(); ++i)
        {
            for (std::size_t j = 0; j < restored.lane(i)->traceCount(); ++j)
            {
                const ryn::LogTraceInfo& info = restored.lane(i)->trace(j)->info();
                settings["lanes"] += std::to_string(i) + ":" + info.channelName.utf8_string() + " ";
                settings["axis columns"] += std::to_string(info.axisColumn) + " ";
            }
        }
        const ryn::LogLane* lane = restored.statisticsLane();
        // The lane is stored by its place among the lanes, with "none" when the statistics cover
        // all of them.
        settings["statistics lane"] =
            lane ? std::to_string(restored.engine().tracePanel()->laneIndex(lane)) : std::string("none");
        if (ChannelStatsFrame* stats = restored.statisticsWindow())
        {
            ChannelReportModel& report = stats->reportView().model();
            settings["time filter"] = std::to_string(report.timeFilter());
            settings["min max mode"] = std::to_string(report.minMaxMode());
            settings["default statistics"] = std::to_string(stats->reportView().defaultFilter());
            for (const auto* axis : {&report.rowAxis(), &report.columnAxis()})
            {
                // An axis item is its kind with "+" if shown and "-" if not, and a bar closes each
                // axis, so a changed order shows as well.
                for (const ChannelReportAxisItem& item : *axis)
                    settings["axes"] += std::to_string(item.kind) + (item.shown ? "+ " : "- ");
                settings["axes"] += "| ";
            }
            for (const ChannelReportChannel& row : report.channels())
                settings["rows"] += row.name.utf8_string() + ":" + std::to_string(row.mask) + " ";
        }
        return settings;
    }

    // The settings of a view restored from the text, which must not throw; the view goes again.
    std::map<std::string, std::string> restoredFrom(const ulvo::String& xml)
    {
        auto* restored = new LogView(frame);
        ulvo::ArchiveXml in(ulvo::Archive::kLoading);
        in.fromString(xml);
        EXPECT_TRUE(in.enterChild(L"window"));
        restored->setProject(&project);
        EXPECT_NO_THROW(restored->serialize(in));
        std::map<std::string, std::string> settings = settingsOf(*restored);
        // Same order as in TearDown(): statistics window, project, view. runPosted() then lets
        // queued deletions happen before the caller restores the next view; one test does so
        // dozens of times.
        if (ChannelStatsFrame* stats = restored->statisticsWindow())
            stats->Destroy();
        restored->setProject(nullptr);
        restored->Destroy();
        runPosted();
        return settings;
    }

    // The text with `value` in the attribute of the first element of that name.
    static ulvo::String withAttribute(const ulvo::String& xml, const wchar_t* element,
                                      const wchar_t* attribute, const wchar_t* value)
    {
        // The blank after the element's name keeps "lane" from matching "<lanes", and the blank
        // before the attribute keeps it from matching the end of a longer one.
        const std::size_t tag = xml.find(ulvo::String(L"<") + element + L" ");
        const ulvo::String key = ulvo::String(L" ") + attribute + L"=\"";
        const std::size_t at = xml.find(key, tag);
        // The attribute has to lie before the ">" of that tag. Otherwise the element lacks it and
        // the replacement would hit a later element.
        EXPECT_LT(at, xml.find(L'>', tag)) << ulvo::String(element) << " " << ulvo::String(attribute);
        const std::size_t first = at + key.length();
        // Keeps the text up to the opening quote, puts in the value and goes on at the closing
        // quote: xmargin="8" with the value 60 becomes xmargin="60".
        return xml.substr(0, first) + value + xml.substr(xml.find(L'"', first));
    }

    static int occurrences(const ulvo::String& text, const wchar_t* what)
    {
        int count = 0;
        // Goes on one character after each match, so a prefix such as "<lanes" counts wherever a
        // tag starts with it.
        for (std::size_t at = text.find(what); at != ulvo::String::npos; at = text.find(what, at + 1))
            ++count;
        return count;
    }

    // The order of these members matters, since they are built downwards and destroyed upwards.
    // `look` needs the application, and the project goes before the main frame and the log folder
    // it was used with.
    ScopedUlvoApp app;
    ProgramLook look{app};
    projecttest::LogFolder logs;
    // Records the calls it gets by name; tests clear the list and then count entries such as
    // "modified".
    projecttest::RecordingFrame mainFrame;
    AppProject project;
    // Owned by the frame as its child window.
    LogView* view = nullptr;
};

TEST_F(LogViewWindowTest, ContextMenuWithoutProjectOrLane)
{
    MenuPopup menu;
    // No event means no pointer position, so the menu cannot tell a lane and has to leave out the
    // commands for a single lane.
    view->addContextMenuItems(menu, 0, nullptr);
    const std::vector<std::string> labels = itemLabels(menu);
    EXPECT_EQ(labels.front(), "Configure Trace/Graph...");
    for (const char* absent : {"Delete Lane", "Insert Lane Before", "Vertical Expand Lane", "Un-Expand Lane",
                               "Selection Statistics [This Lane]", "Layer 1"})
        EXPECT_FALSE(contains(labels, absent)) << absent;
    EXPECT_TRUE(contains(labels, "Selection Statistics [All Lanes]"));
    EXPECT_TRUE(contains(labels, "Rename Window..."));
    // An empty selection, no layers, and no GPS track.
    EXPECT_FALSE(findItem(menu, "Zoom to Selection")->IsEnabled());
    EXPECT_FALSE(findItem(menu, "Zoom To Main Layer")->IsEnabled());
    EXPECT_FALSE(findItem(menu, "Zoom To All")->IsEnabled());
    EXPECT_FALSE(findItem(menu, "GPS Lap Beacons")->IsEnabled());
    // The item's full label carries the shortcut after a tab.
    EXPECT_EQ(findItem(menu, "Add Marker...")->GetItemLabel().AfterFirst('\t'), "Ctrl-I");
    EXPECT_EQ(findItem(menu, "Zoom to Selection")->GetHelp(), "Set the view limits to the selection.");
}

TEST_F(LogViewWindowTest, TheBeaconCommandsNeedATrackBuiltFromGps)
{
    openLog();
    for (const bool gps : {false, true})
    {
        ryn::Track track;
        // Just this flag differs between the two rounds. The menu is built anew in each, since an
        // item is enabled or disabled while the menu is filled.
        track.builtFromGps = gps;
        project.logFileModel().setTrack(track);
        MenuPopup menu;
        view->addContextMenuItems(menu, 0, nullptr);
        EXPECT_EQ(findItem(menu, "GPS Lap Beacons")->IsEnabled(), gps);
        EXPECT_FALSE(findItem(menu, "Move Selected Beacon to Cursor")->IsEnabled()) << "no beacon dialog";
    }
}

TEST_F(LogViewWindowTest, ContextMenuOnALaneOfAProjectWithALayer)
{
    openLog();
    fillLanes({{L"Index"}, {L"TimeLow"}});
    settle();
    ryn::LogLane* first = view->lane(0);
    // The lane is found from the event's screen position, here the middle of the first lane, 5
    // pixels below its top edge. The settle() above has to come first, as the lane needs its
    // rectangle.
    wxContextMenuEvent event(
        wxEVT_CONTEXT_MENU, view->GetId(),
        view->engine().tracePanel()->ClientToScreen(first->outerRect().GetPosition() +
                                                    wxPoint(first->outerRect().width / 2, 5)));
    MenuPopup menu;
    view->addContextMenuItems(menu, 0, &event);
    const std::vector<std::string> labels = itemLabels(menu);
    for (const char* present : {"Delete Lane", "  Vertical Expand Lane", "Selection Statistics [This Lane]",
                                "Layer 1", "  Set Offset", "  Clear Offset"})
        EXPECT_TRUE(contains(labels, present)) << present << " in " << ::testing::PrintToString(labels);
    EXPECT_FALSE(contains(labels, "Layer 2"));
    EXPECT_TRUE(findItem(menu, "Zoom To Main Layer")->IsEnabled());
    runItem(menu, "Delete Lane");
    // The two lanes hold different channels, so the one left over proves that the lane under the
    // pointer was deleted.
    EXPECT_EQ(view->laneCount(), 1u);
    EXPECT_TRUE(view->lane(0)->hasChannel(L"TimeLow"));
}

TEST_F(LogViewWindowTest, ZoomToSelectionWithoutASelectionKeepsTheView)
{
    openLog();
    fillLanes({{L"Index"}});
    ryn::LogViewImpl& engine = view->engine();
    const ryn::RangeVariant full = engine.fullRange();
    // Shows the middle half of the log, so a zoom to everything would be noticed.
    engine.setViewRange(ryn::RangeVariant(full.lerp(0.25), full.lerp(0.75)));
    const ryn::RangeVariant before = engine.viewRange();
    engine.selectNone();
    // The selection reaches the engine through events, so the test waits for it instead of reading
    // it at once.
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return engine.selection().empty(); }));
    // The call reports success even though there was nothing to zoom to.
    EXPECT_TRUE(view->zoomToSelection());
    EXPECT_TRUE(engine.viewRange() == before);

    const ryn::RangeVariant selection(full.lerp(0.4), full.lerp(0.5));
    engine.context()->setSelection(selection);
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return engine.selection() == selection; }));
    view->zoomToSelection();
    EXPECT_TRUE(engine.viewRange() == selection);
}

TEST_F(LogViewWindowTest, ClosuresOfADeadViewRunNothing)
{
    MenuPopup menu;
    view->addContextMenuItems(menu, 0, nullptr);
    view->Destroy();
    view = nullptr;
    // Lets the queued deletion of the view run. The menu and its closures are still there, and
    // running them below must neither crash nor reach the dead view.
    runPosted();
    for (const char* label : {"Configure Trace/Graph...", "Selection Statistics [All Lanes]", "Add Marker...",
                              "Vertical Expand All", "Zoom To All"})
        runItem(menu, label);
}

TEST_F(LogViewWindowTest, LegendMenuCommands)
{
    openLog();
    fillLanes({{L"Index", L"TimeLow"}});
    ryn::LogLane* lane = view->lane(0);
    ryn::LogTraceInfo twice;
    twice.isLane = false;
    twice.channelName = L"Index";
    // The lane now holds Index, TimeLow and Index; the third had to go in as a trace because the
    // channel is there already.
    lane->addTrace(twice);
    ASSERT_EQ(lane->traceCount(), 3u);
    ryn::LegendItem entry;
    entry.channelName = L"Index";
    entry.label = L"Index";
    entry.trace = lane->trace(0);

    MenuPopup menu;
    ASSERT_TRUE(view->buildLegendMenu(menu, entry));
    EXPECT_EQ(menu.FindItem(LogView::kLegendShowLimits) != nullptr, true);
    // The check marks mirror the trace's record: limits are drawn by default, and no entry is
    // latched yet.
    EXPECT_TRUE(menu.FindItem(LogView::kLegendShowLimits)->IsChecked());
    EXPECT_FALSE(menu.FindItem(LogView::kLegendLatchFlash)->IsChecked());

    view->runLegendCommand(LogView::kLegendShowLimits, entry);
    EXPECT_FALSE(lane->trace(0)->info().drawAlarms);

    // Latching, then the latched entry again: the flash ends.
    view->runLegendCommand(LogView::kLegendLatchFlash, entry);
    EXPECT_EQ(view->engine().tracePanel()->flashName(), L"Index");
    view->runLegendCommand(LogView::kLegendLatchFlash, entry);
    EXPECT_TRUE(view->engine().tracePanel()->flashName().empty());

    // A channel shown twice goes with both traces.
    view->runLegendCommand(LogView::kLegendRemove, entry);
    // Both traces of Index went, not just the one the entry points to, which leaves TimeLow.
    ASSERT_EQ(lane->traceCount(), 1u);
    EXPECT_EQ(lane->trace(0)->info().channelName, L"TimeLow");

    // The values follow the order of the fields of LegendItem, with the trace last, so a field
    // added in the middle of that type shifts them.
    view->runLegendCommand(
        LogView::kLegendInsertLaneAfter,
        ryn::LegendItem{L"TimeLow", L"TimeLow", {}, {}, {}, false, {}, {}, {}, false, lane->trace(0)});
    EXPECT_EQ(view->laneCount(), 2u);

    // A row whose trace went is logged, not thrown.
    ryn::LegendItem stale;
    stale.label = L"gone";
    MenuPopup none;
    // An entry without a trace gets no menu, and running a command on it must return quietly.
    EXPECT_FALSE(view->buildLegendMenu(none, stale));
    EXPECT_NO_THROW(view->runLegendCommand(LogView::kLegendRemove, stale));
}

TEST_F(LogViewWindowTest, ArchiveCarriesASecondLanesElementForTheStatistics)
{
    openLog();
    fillLanes({{L"Index"}, {L"TimeLow"}});
    ulvo::String xml = saved();
    EXPECT_EQ(occurrences(xml, L"<lanes"), 2) << xml;
    EXPECT_EQ(occurrences(xml, L"<stats "), 0);

    // Opening the statistics for a lane adds a "stats" element that names the lane by index, 1 for
    // the second lane.
    view->showLaneStatistics(view->lane(1));
    ASSERT_NE(view->statisticsWindow(), nullptr);
    EXPECT_EQ(view->statisticsWindow()->reportView().model().channels().size(), 1u);
    xml = saved();
    EXPECT_NE(xml.find(L"lane=\"1\""), ulvo::String::npos) << xml;

    // The statistics lane deleted: "stats" without "lane", and the list shows all lanes.
    view->engine().tracePanel()->removeLane(view->lane(1));
    xml = saved();
    EXPECT_EQ(occurrences(xml, L"<stats "), 1) << xml;
    EXPECT_EQ(xml.find(L"lane=\""), ulvo::String::npos) << xml;

    auto* restored = new LogView(frame);
    ulvo::ArchiveXml in(ulvo::Archive::kLoading);
    in.fromString(xml);
    ASSERT_TRUE(in.enterChild(L"window"));
    restored->setProject(&project);
    restored->serialize(in);
    in.leaveChild();
    // "stats" without a lane must still bring the window back, with no lane of its own.
    ASSERT_NE(restored->statisticsWindow(), nullptr);
    EXPECT_EQ(restored->statisticsLane(), nullptr);
    restored->statisticsWindow()->Destroy();
    restored->setProject(nullptr);
    restored->Destroy();
}

// Every integer a saved view stores, with texts a hand-edited or hostile layout may hold in its
// place: the view restores, and all it was saved with but that one value is kept.
TEST_F(LogViewWindowTest, StoredIntegersOutOfTheirRangeLeaveTheRestOfTheViewRestored)
{
    openLog();
    // The second lane has two channels, so its statistics have two rows, and a change to one row
    // can be told from a change to both.
    fillLanes({{L"Index"}, {L"Index", L"TimeLow"}});
    view->showLaneStatistics(view->lane(1));
    ulvo::String xml = saved();
    // Values off the defaults, so that keeping them shows.
    for (const auto& [element, attribute, value] : {std::tuple{L"window", L"xmargin", L"60"},
                                                    {L"trace", L"axis_column", L"2"},
                                                    {L"options", L"time_filter", L"5"},
                                                    {L"options", L"min_max_mode", L"2"},
                                                    {L"filter", L"mean", L"1"}})
        xml = withAttribute(xml, element, attribute, value);
    // The reference for the rounds below: what a view restores from the text before one value is
    // damaged.
    const std::map<std::string, std::string> kept = restoredFrom(xml);
    ASSERT_EQ(kept.at("statistics lane"), "1");
    ASSERT_EQ(kept.at("margin"), "60");
    // 33875 is 0x8453, the mask a new row gets. Setting "mean" changed only the first filter
    // element, the one of Index, and added 4, which gives 33879.
    ASSERT_EQ(kept.at("rows"), "Index:33879 TimeLow:33875 ");

    struct StoredInteger
    {
        const wchar_t* element;
        const wchar_t* attribute;
        const char* setting; // the restored setting the value feeds, null for none compared
    };
    // The values without a setting are expected to leave the whole map as it was. For the others,
    // the one setting they feed is left out of the comparison.
    const StoredInteger integers[] = {
        {L"window", L"xmargin", "margin"},
        {L"range", L"min", nullptr},
        {L"range", L"max", nullptr},
        {L"trace", L"axis_column", "axis columns"},
        {L"stats", L"lane", "statistics lane"},
        {L"rect", L"left", nullptr},
        {L"rect", L"top", nullptr},
        {L"rect", L"width", nullptr},
        {L"rect", L"height", nullptr},
        {L"options", L"time_filter", "time filter"},
        {L"options", L"min_max_mode", "min max mode"},
        {L"item", L"id", "axes"},
    };
    for (const StoredInteger& stored : integers)
    {
        // One above the largest signed 32-bit number, a negative one, one too large for signed 64
        // bits, a word and an empty text.
        for (const wchar_t* hostile : {L"2147483648", L"-1", L"12345678901234567890", L"abc", L""})
        {
            SCOPED_TRACE(ulvo::String(stored.element) + L" " + stored.attribute + L"=\"" + hostile + L"\"");
            std::map<std::string, std::string> restored =
                restoredFrom(withAttribute(xml, stored.element, stored.attribute, hostile));
            std::map<std::string, std::string> expected = kept;
            if (stored.setting != nullptr)
            {
                // What the view falls back to for the damaged value is not fixed here, so that
                // setting is taken out of both maps.
                expected.erase(stored.setting);
                restored.erase(stored.setting);
            }
            EXPECT_EQ(restored, expected);
        }
    }

    // No lane index but one of the lanes names a statistics lane.
    for (const wchar_t* hostile : {L"2", L"2147483648", L"-1", L"12345678901234567890", L"abc", L""})
        EXPECT_EQ(restoredFrom(withAttribute(xml, L"stats", L"lane", hostile)).at("statistics lane"), "none")
            << ulvo::String(hostile);
}

// What the toolkit made of the real pointer, wherever it delivered it (a pointer moved into a
// window brings only its entering), and the popup menus it opened, each closed again as soon as
// it is up.
class PointerWatch : public wxEventFilter
{
public:
    // A filter sees events before the windows do, whichever window they are meant for. It is taken
    // off in the destructor, as the toolkit keeps a plain pointer to it.
    PointerWatch() { wxEvtHandler::AddFilter(this); }
    ~PointerWatch() override { wxEvtHandler::RemoveFilter(this); }
    // A copy would not be on the toolkit's filter list, yet its destructor would try to take it
    // off.
    PointerWatch(const PointerWatch&) = delete;
    PointerWatch& operator=(const PointerWatch&) = delete;

    int FilterEvent(wxEvent& event) override
    {
        const wxEventType type = event.GetEventType();
        if (type == wxEVT_RIGHT_DOWN)
            ++rightPresses;
        else if (type == wxEVT_RIGHT_UP)
            ++rightReleases;
        else if (type == wxEVT_MOTION || type == wxEVT_ENTER_WINDOW)
        {
            // The event's position counts from the window that received it, so it is turned into
            // screen coordinates to be comparable with where the pointer was sent.
            if (auto* window = dynamic_cast<wxWindow*>(event.GetEventObject()))
                pointer = window->ClientToScreen(static_cast<wxMouseEvent&>(event).GetPosition());
        }
        else if (type == wxEVT_MENU_OPEN && !menuUp)
        {
            // While this is set, further open events do not count, so a sub-menu does not look
            // like a second menu.
            menuUp = true;
            ++menusOpened;
            GtkWidget* shown = static_cast<wxMenuEvent&>(event).GetMenu()->m_menu;
            // The menu is still being put up when the event arrives, so closing it is queued.
            // Without this the popup would wait for a user and the test would hang.
            wxTheApp->CallAfter([shown] { gtk_menu_popdown(GTK_MENU(shown)); });
        }
        else if (type == wxEVT_MENU_CLOSE)
            menuUp = false;
        // Lets the event go on to its window as if the filter were not there.
        return Event_Skip;
    }

    int rightPresses = 0;
    int rightReleases = 0;
    // Last position delivered, in screen coordinates; (-1, -1) before the first.
    wxPoint pointer{-1, -1};
    int menusOpened = 0;
    bool menuUp = false;
};

class LogViewPointerTest : public LogViewWindowTest
{
protected:
    void SetUp() override
    {
        LogViewWindowTest::SetUp();
        // These tests move the real pointer. If the display cannot do that, the fatal failure here
        // keeps the test body from running.
        ASSERT_TRUE(ulvo::testing::XTestPointer::available());
        openLog();
        fillLanes({{L"Index"}});
        const ryn::RangeVariant full = view->engine().fullRange();
        // Half of the range in view leaves room to pan to either side.
        view->engine().setViewRange(ryn::RangeVariant(full.lerp(0.25), full.lerp(0.75)));
        settle();
        // The display outlives the process: the pointer may rest where the last test left it.
        const wxPoint outside = frame->GetScreenRect().GetBottomRight() + wxPoint(20, 20);
        // The point lies 20 pixels beyond the frame's lower right corner. Were it off the display,
        // the pointer would stop at the edge and the wait below would run out.
        ASSERT_TRUE(wxRect(wxGetDisplaySize()).Contains(outside));
        ulvo::testing::XTestPointer::moveTo(outside.x, outside.y);
        ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return wxGetMousePosition() == outside; }));
        const wxRect lane = view->lane(0)->outerRect();
        start = view->engine().tracePanel()->ClientToScreen(lane.GetPosition() +
                                                            wxPoint(lane.width / 2, lane.height / 2));
        // The pointer enters the frame with this move, which gives the filter an event to see even
        // if the last test left the pointer on this very spot.
        moveTo(start);
    }

    void moveTo(const wxPoint& screen)
    {
        ulvo::testing::XTestPointer::moveTo(screen.x, screen.y);
        // Waits for the toolkit to deliver exactly this position, so that a press after it cannot
        // arrive first.
        ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return watch.pointer == screen; }))
            << screen.x << "," << screen.y;
    }
    void press()
    {
        // X numbers the right button 3. The counters start at 0 and are not reset, so the waits
        // here and in release() hold for the first press and release of a test.
        ulvo::testing::XTestPointer::press(3);
        ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return watch.rightPresses > 0; }));
    }
    void release()
    {
        ulvo::testing::XTestPointer::release(3);
        // Also waits until no drag handler is active, so that panning has ended before a test
        // reads the view range.
        ASSERT_TRUE(ulvo::testing::pumpGuiUntil(
            [&]
            { return watch.rightReleases > 0 && !ulvo::gui::wx::DragEventHandler::instance().handler(); }));
    }

    PointerWatch watch;
    wxPoint start;
};

TEST_F(LogViewPointerTest, HeldRightButtonPansWithoutTheMenu)
{
    const ryn::RangeVariant before = view->engine().viewRange();
    press();
    // Ten moves of 12 pixels each drag the lane 120 pixels to the left, which brings later parts
    // of the log into view: both ends of the range grow.
    for (int step = 1; step <= 10; ++step)
        moveTo(start - wxPoint(12 * step, 0));
    saveScreenshot(frame, "logview_panned.png");
    release();
    const ryn::RangeVariant after = view->engine().viewRange();
    EXPECT_GT(after.begin(), before.begin());
    EXPECT_GT(after.end(), before.end());
    EXPECT_EQ(watch.menusOpened, 0);
}

TEST_F(LogViewPointerTest, PlainRightClickOpensTheMenu)
{
    const ryn::RangeVariant before = view->engine().viewRange();
    press();
    // The press alone must not open the menu, because it might be the start of a pan. The menu
    // comes with the release.
    EXPECT_EQ(watch.menusOpened, 0);
    release();
    // Waits for the menu to have opened once and to be closed again by the filter.
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return watch.menusOpened == 1 && !watch.menuUp; }));
    EXPECT_TRUE(view->engine().viewRange() == before);
}

// The program's help texts, as the shell loads them at start-up, name every icon-only button.
TEST_F(LogViewWindowTest, EveryIconButtonOfTheConfigurationHasATip)
{
    // Loaded before configure() builds the dialog, whose tips come from these texts.
    ryn::loadProgramHelpTexts();
    openLog();
    fillLanes({{L"Index"}});
    view->configure();
    LogViewConfigDialog* dialog = view->configDialog();
    ASSERT_NE(dialog, nullptr);
    std::vector<std::string> tips;
    // A std::function, because a lambda held by auto could not call itself by name.
    const std::function<void(wxWindow*)> walk = [&](wxWindow* window)
    {
        for (wxWindow* child : window->GetChildren())
        {
            // The arrows of a spin box are part of that control.
            if (dynamic_cast<ulvo::gui::wx::SpinButton*>(child) != nullptr)
                continue;
            // A button without a label is one the user knows by its picture only. A missing tip
            // shows up as an empty text in the list, and the list follows the order of the child
            // windows.
            if (auto* button = dynamic_cast<ulvo::gui::wx::Button*>(child);
                button && button->GetLabel().empty())
                tips.push_back(button->GetToolTipText().utf8_string());
            walk(child);
        }
    };
    walk(dialog);
    EXPECT_EQ(tips,
              (std::vector<std::string>{"Add Lane", "Add Channel to the selected lane",
                                        "Remove the selected lane or channel", "Move Up", "Move Down"}));
}

TEST_F(LogViewWindowTest, HidingClosesTheDialogAndHidesTheStatistics)
{
    openLog();
    fillLanes({{L"Index"}});
    view->configure();
    LogViewConfigDialog* dialog = view->configDialog();
    ASSERT_NE(dialog, nullptr);
    // Asking again while the dialog is open must bring back the same one, not a second.
    view->configure();
    EXPECT_EQ(view->configDialog(), dialog);

    view->showAllLanesStatistics();
    ChannelStatsFrame* stats = view->statisticsWindow();
    ASSERT_TRUE(stats->IsShown());
    view->Hide();
    runPosted();
    EXPECT_EQ(view->configDialog(), nullptr);
    EXPECT_FALSE(stats->IsShown());
    view->Show();
    // The view hid the window itself, so it brings it back. The steps below differ in that the
    // user closed it, which the view has to remember.
    EXPECT_TRUE(stats->IsShown());

    // Closed by the user: showing the view leaves it hidden.
    stats->Close();
    EXPECT_FALSE(stats->IsShown());
    view->Hide();
    view->Show();
    EXPECT_FALSE(stats->IsShown());
}

// A new marker is a user's note ("Custom"), not a lap beacon; its beacon code waits, disabled, at
// the log's lap beacon for a user who makes it one.
TEST_F(LogViewWindowTest, AddMarkerStoresACustomMarkerOnOkOnly)
{
    openLog();
    ryn::LogFile* log = project.getLayers().getMainLogFile();
    // A log need not have marker info; that counts as no markers.
    const std::size_t before = log->getMarkerInfo() ? log->getMarkerInfo()->markers.size() : 0;
    {
        AnswerHook cancel([](wxDialog* dialog) { dialog->EndModal(wxID_CANCEL); });
        mainFrame.calls.clear();
        view->addMarkerAtCursor();
    }
    EXPECT_EQ(mainFrame.count("modified"), 0u);
    // Both start with the opposite of what is expected, so the checks fail if the hook never ran.
    ryn::MarkerType shownType = ryn::MarkerType::Beacon;
    bool beaconEditable = true;
    {
        AnswerHook ok(
            [&](wxDialog* dialog)
            {
                auto* marker = static_cast<ryn::MarkerDialog*>(dialog);
                shownType = marker->typeBox().value();
                beaconEditable = marker->beaconEdit().IsEnabled();
                dialog->EndModal(wxID_OK);
            });
        view->addMarkerAtCursor();
    }
    EXPECT_EQ(shownType, ryn::MarkerType::Custom);
    EXPECT_FALSE(beaconEditable);
    EXPECT_EQ(mainFrame.count("modified"), 1u);
    // The marker arrives in the log's list through events, not within the call.
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil(
        [&] { return log->getMarkerInfo() && log->getMarkerInfo()->markers.size() == before + 1; }));
    const ryn::Marker& added = log->getMarkerInfo()->markers.back();
    EXPECT_EQ(added.type, ryn::MarkerType::Custom);
    EXPECT_EQ(added.beacon, static_cast<std::uint8_t>(log->getLapMode()));
}

TEST_F(LogViewWindowTest, OptionsPageWritesTheView)
{
    // The page works on the engine of the view directly, without the configuration dialog around
    // it.
    ryn::LogViewOptionsPanel page(frame, &view->engine());
    // Every switch on in a new view except the view box (the eighth).
    for (int i = 0; i < ryn::LogViewOptionsPanel::kSwitchCount; ++i)
        EXPECT_EQ(page.switchBox(i)->GetValue(), i != 7) << i;
    ulvo::gui::wx::CheckBox* segmentStrip = page.switchBox(4);
    segmentStrip->SetValue(false);
    segmentStrip->clicked(false);
    EXPECT_FALSE(view->engine().showSegmentStrip());
    // The switch must also reach the archive, not just the engine.
    EXPECT_NE(saved().find(L"show_segment_strip=\"0\""), ulvo::String::npos);
    page.marginBox()->SetValue(0);
    page.marginBox()->valueChanged(0);
    EXPECT_EQ(view->engine().xMargin(), 0);
    // A margin above the limit is brought down to what the box allows.
    page.marginBox()->SetValue(5000);
    EXPECT_LE(page.marginBox()->GetValue(), ryn::LogViewOptionsPanel::kMaxMargin);
}

TEST_F(LogViewWindowTest, ConfigurationDialogEditsTheTitleBothWays)
{
    fillLanes({{}, {}});
    view->configure();
    LogViewConfigDialog* dialog = view->configDialog();
    dialog->titleEdit().setText(L"Engine");
    // The signal is sent by hand in place of typing; the view takes the title over at once,
    // without OK.
    dialog->titleEdit().textChanged(L"Engine");
    EXPECT_EQ(view->getTitle(), L"Engine");
    view->setTitle(L"Chassis");
    EXPECT_EQ(dialog->titleEdit().GetValue(), L"Chassis");
    EXPECT_EQ(dialog->lanesPage().configurationTree().rowCount(), 2);
    // Escape only hides: the next configure shows the same dialog.
    dialog->finish(wxID_CANCEL);
    runPosted();
    EXPECT_FALSE(dialog->IsShown());
    view->configure();
    EXPECT_EQ(view->configDialog(), dialog);
    EXPECT_TRUE(dialog->IsShown());
    // Unlike finish() with Cancel, Close() ends the dialog, once the queued deletion has run. The
    // title stays, because edits are applied as they are made.
    dialog->Close();
    runPosted();
    EXPECT_EQ(view->configDialog(), nullptr);
    EXPECT_EQ(view->getTitle(), L"Chassis");
}

TEST_F(LogViewWindowTest, OkClosesTheConfigurationDialogAndTheNextRequestBuildsANewOne)
{
    fillLanes({{}});
    view->configure();
    // The guarded pointer turns null when the dialog is deleted, which tells deleting from mere
    // hiding.
    ulvo::GuardedPtr<LogViewConfigDialog> first(view->configDialog());
    first->titleEdit().setText(L"Engine");
    first->titleEdit().textChanged(L"Engine");
    clickOk(first.get());
    runPosted();
    EXPECT_EQ(first.get(), nullptr);
    EXPECT_EQ(view->configDialog(), nullptr);
    EXPECT_EQ(view->getTitle(), L"Engine");
    view->configure();
    ASSERT_NE(view->configDialog(), nullptr);
    EXPECT_TRUE(view->configDialog()->IsShown());
    // The new dialog has to take its title from the view, as the old one is gone.
    EXPECT_EQ(view->configDialog()->titleEdit().GetValue(), L"Engine");
}

// What a user meets at exit or on closing the view's tab: every dialog the view opened, used and
// left open or hidden, goes with the view.
TEST_F(LogViewWindowTest, EveryDialogTheViewOpenedGoesWithTheView)
{
    openLog();
    fillLanes({{L"Index", L"TimeLow"}});
    view->configure();
    LogViewConfigDialog* config = view->configDialog();
    config->titleEdit().setText(L"Engine");
    config->titleEdit().textChanged(L"Engine");
    clickBox(config->optionsPage().switchBox(7));
    config->finish(wxID_CANCEL); // Escape: hidden, still the view's
    EXPECT_FALSE(config->IsShown());

    ryn::LegendItem entry;
    entry.channelName = L"Index";
    entry.label = L"Index";
    entry.trace = view->lane(0)->trace(0);
    view->runLegendCommand(LogView::kLegendTraceProperties, entry);
    // The legend command does not hand the dialog back, so it is looked up among the top-level
    // windows.
    const auto traces = topLevelWindowsOf<ryn::LogLaneConfigTraceDialog>();
    ASSERT_EQ(traces.size(), 1u);
    clickBox(traces.front()->laneGroup().controls().legend);
    clickBox(traces.front()->traceGroup().controls().grid);

    view->runLegendCommand(LogView::kLegendChannelProperties, entry);
    ASSERT_EQ(ryn::ChannelPropertiesDialog::openDialogs().size(), 1u);
    ryn::ChannelPropertiesDialog* properties = ryn::ChannelPropertiesDialog::openDialogs().front();
    clickBox(&properties->globalColourBox());
    view->showAllLanesStatistics();
    settle();

    // Deletes the view at once instead of queuing it. The pointer is cleared for TearDown(), and
    // runPosted() gives the dialogs' own deletions a chance to run.
    delete view;
    view = nullptr;
    runPosted();
    EXPECT_TRUE(topLevelWindowsOf<LogViewConfigDialog>().empty());
    EXPECT_TRUE(topLevelWindowsOf<ryn::LogLaneConfigTraceDialog>().empty());
    EXPECT_TRUE(ryn::ChannelPropertiesDialog::openDialogs().empty());
    // The statistics window belongs to the top window and stays until the frame closes.
    EXPECT_EQ(topLevelWindowsOf<ChannelStatsFrame>().size(), 1u);
}

// Closing the project closes its channel properties windows, also those waiting for deletion.
TEST_F(LogViewWindowTest, ClosingTheProjectClosesItsChannelProperties)
{
    // A project of its own, because it has to end within the test, while the fixture's project
    // lives on until the end.
    auto closing = std::make_unique<AppProject>();
    ASSERT_TRUE(logs.ok());
    ASSERT_TRUE(closing->openLogFile(ulvo::fromUtf8(logs.sized().c_str())));
    ASSERT_TRUE(projecttest::awaitLoaded(*closing, 1));
    ASSERT_TRUE(
        ulvo::testing::pumpGuiUntil([&] { return closing->getLayers().getMainLogFile() != nullptr; }));
    ryn::openChannelProperties(frame, closing.get(), ulvo::String(L"Index"));
    // The second form takes a list of channels and opens one window for all of them, hence two
    // windows in total.
    ryn::openChannelProperties(frame, closing.get(), std::vector<ulvo::String>{L"Index", L"TimeLow"});
    ASSERT_EQ(ryn::ChannelPropertiesDialog::openDialogs().size(), 2u);
    // Uses one window before the project closes, so that one with a change made in it is covered
    // too.
    clickBox(&ryn::ChannelPropertiesDialog::openDialogs().front()->globalColourBox());
    closing.reset();
    runPosted();
    EXPECT_TRUE(ryn::ChannelPropertiesDialog::openDialogs().empty());
    EXPECT_TRUE(topLevelWindowsOf<ryn::ChannelPropertiesDialog>().empty());
}

// The lanes page over the view's lanes, with its rows named "lane/trace" (trace -1 for a lane).
struct LanesPage
{
    // A child of the view, as in the dialog: the page never outlives the view.
    explicit LanesPage(LogView& view) : page(new ryn::LogLaneConfigPanel(&view, &view.engine())) {}

    ryn::LogTraceNode* row(int lane, int trace = -1) const
    {
        // A lane that does not exist gives null for its traces as well. row(1, 0) is the first
        // trace of the second lane, and row(1) is the lane itself.
        ryn::LogTraceNode* laneRow = page->configurationTree().root().child(lane);
        return trace < 0 || laneRow == nullptr ? laneRow : laneRow->child(trace);
    }
    void select(std::initializer_list<std::pair<int, int>> rows) const
    {
        ulvo::ModelSelection selection;
        // Adds the row to the selection and makes it the current one; rows named earlier stay
        // selected.
        for (const auto& [lane, trace] : rows)
            selection.setCurrent(page->indexOf(row(lane, trace)));
        page->setSelection(selection);
    }
    // The view's lanes as channel names.
    static std::vector<std::vector<std::wstring>> lanesOf(LogView& view)
    {
        // Reads the view and not the page's tree, so a check with it shows that an edit has
        // arrived in the view.
        std::vector<std::vector<std::wstring>> lanes;
        for (std::size_t i = 0; i < view.laneCount(); ++i)
        {
            auto& names = lanes.emplace_back();
            for (const ulvo::String& name : ryn::LogLaneConfigTraceDialog::traceNames(view.lane(i)))
                names.emplace_back(name.c_str());
        }
        return lanes;
    }
    ulvo::String cell(int lane, int trace, int column) const
    {
        ulvo::ModelIndex index = page->indexOf(row(lane, trace));
        // indexOf() names the row; the column is put in afterwards to read another cell of it.
        index.setColumn(column);
        return page->configurationTree().text(index, ulvo::RoleText);
    }
    const ryn::LogLaneConfigPanel::Controls& c() const { return page->controls(); }

    ryn::LogLaneConfigPanel* page;
};

using Lanes = std::vector<std::vector<std::wstring>>;

TEST_F(LogViewWindowTest, LanesPageOpensOnTheFirstRowWorthEditing)
{
    openLog();
    fillLanes({{}, {L"Index", L"TimeLow"}});
    LanesPage twoLanes(*view);
    // The first lane is empty, so the page selects the first trace there is, in the second lane.
    // Labels count from one, hence "Lane 2" for index 1.
    EXPECT_EQ(twoLanes.page->selectedTraceRows(), std::vector<ryn::LogTraceNode*>{twoLanes.row(1, 0)});
    EXPECT_EQ(twoLanes.c().laneDivider->GetLabel(), L"Lane 2");
    EXPECT_EQ(twoLanes.c().channelDivider->GetLabel(), L"Index");
    EXPECT_TRUE(twoLanes.c().laneShowLegend->IsEnabled());
    EXPECT_TRUE(twoLanes.c().channelDrawAxis->IsEnabled());

    fillLanes({{}, {}});
    LanesPage noTraces(*view);
    // With no traces at all the first lane is selected instead, and the controls for channels are
    // switched off.
    EXPECT_EQ(noTraces.page->selectedLaneRows(), std::vector<ryn::LogTraceNode*>{noTraces.row(0)});
    EXPECT_EQ(noTraces.c().channelDivider->GetLabel(), L"No Channels Selected");
    EXPECT_FALSE(noTraces.c().channelDrawAxis->IsEnabled());
    EXPECT_FALSE(noTraces.c().channelProperties->IsEnabled());

    noTraces.page->setSelection(ulvo::ModelSelection());
    EXPECT_EQ(noTraces.c().laneDivider->GetLabel(), L"No Lanes Selected");
    EXPECT_FALSE(noTraces.c().laneMultiAxis->IsEnabled());
    // Structure commands without a selection change nothing.
    noTraces.page->removeSelected();
    noTraces.page->moveSelected(1);
    EXPECT_EQ(view->laneCount(), 2u);
}

TEST_F(LogViewWindowTest, LanesPageEditsTheSelectedRecordsLive)
{
    openLog();
    fillLanes({{L"Index"}, {L"TimeLow"}});
    // Makes the two lanes differ, so that the shared check box has to show the undetermined state
    // below.
    view->lane(1)->setShowLegend(false);
    LanesPage lanes(*view);

    lanes.select({{0, -1}, {1, -1}});
    EXPECT_EQ(lanes.c().laneShowLegend->Get3StateValue(), wxCHK_UNDETERMINED);
    EXPECT_EQ(lanes.c().laneDivider->GetLabel(), L"Multiple Lanes");
    // A click on the undetermined box gives its value to both selected lanes, also to the one that
    // already had it.
    lanes.c().laneShowLegend->clicked(true);
    EXPECT_TRUE(view->lane(0)->showLegend());
    EXPECT_TRUE(view->lane(1)->showLegend());

    // A typed lane range turns to the user range and ends the multiple axes.
    lanes.c().laneUserMin->setValue(-4.0);
    for (std::size_t i = 0; i < 2; ++i)
    {
        EXPECT_FALSE(view->lane(i)->autoMinMax()) << i;
        EXPECT_FALSE(view->lane(i)->multiAxis()) << i;
    }
    EXPECT_FALSE(lanes.c().laneAutoRange->GetValue());
    EXPECT_TRUE(lanes.c().laneUserRange->GetValue());

    // A trace's user range switches its lane to the user range, not the trace itself.
    fillLanes({{L"Index", L"TimeLow"}});
    LanesPage traces(*view);
    traces.select({{0, 0}, {0, 1}});
    EXPECT_EQ(traces.c().laneDivider->GetLabel(), L"Lane 1");
    EXPECT_EQ(traces.c().channelDivider->GetLabel(), L"Multiple Channels");
    // Setting the upper limit for two selected traces writes it to both. Each trace keeps its own
    // automatic flag; only the lane's is cleared.
    traces.c().channelUserMax->setValue(12.5);
    EXPECT_FALSE(view->lane(0)->autoMinMax());
    for (std::size_t t = 0; t < 2; ++t)
    {
        EXPECT_EQ(view->lane(0)->trace(t)->info().userMax, 12.5) << t;
        EXPECT_TRUE(view->lane(0)->trace(t)->info().autoMinMax) << t;
    }
    // The value goes into both selected traces, and their rows in the tree show it as text.
    traces.c().channelAxisColumn->dataChanged(3);
    EXPECT_EQ(traces.cell(0, 0, ryn::LogTraceTraits::kAxisColumn), L"3");
    EXPECT_EQ(traces.cell(0, 1, ryn::LogTraceTraits::kAxisColumn), L"3");

    // A picked colour overrides; the unset colour only turns the override off.
    const ulvo::gui::wx::SmartColour red("#FF0000");
    traces.c().channelColour->colourChanged(red);
    EXPECT_TRUE(view->lane(0)->trace(0)->info().colourOverride);
    traces.c().channelColour->colourChanged(ulvo::gui::wx::SmartColour());
    EXPECT_FALSE(view->lane(0)->trace(1)->info().colourOverride);
    EXPECT_EQ(view->lane(0)->trace(1)->info().userColour, red);
}

TEST_F(LogViewWindowTest, LanesPageMovesAndRemovesRows)
{
    openLog();
    struct Case
    {
        const char* what;
        std::pair<int, int> row;
        int offset;
        Lanes after;
    };
    // The lanes start as Index, then TimeLow and Index, then an empty one. Row {1, 0} with offset
    // -1 moves TimeLow behind the Index of the lane above. Moving the first lane up or the last
    // one down leaves everything in place.
    const std::vector<Case> cases = {
        {"up into the previous lane", {1, 0}, -1, {{L"Index", L"TimeLow"}, {L"Index"}, {}}},
        {"down into the next lane", {0, 0}, 1, {{}, {L"Index", L"TimeLow", L"Index"}, {}}},
        {"down within a lane", {1, 0}, 1, {{L"Index"}, {L"Index", L"TimeLow"}, {}}},
        {"the first lane up", {0, -1}, -1, {{L"Index"}, {L"TimeLow", L"Index"}, {}}},
        {"the last lane down", {2, -1}, 1, {{L"Index"}, {L"TimeLow", L"Index"}, {}}},
        {"a lane down", {0, -1}, 1, {{L"TimeLow", L"Index"}, {L"Index"}, {}}},
    };
    for (const Case& test : cases)
    {
        // The lanes are filled anew for each case, since the moves change the view itself.
        fillLanes({{L"Index"}, {L"TimeLow", L"Index"}, {}});
        LanesPage lanes(*view);
        lanes.select({test.row});
        lanes.page->moveSelected(test.offset);
        EXPECT_EQ(LanesPage::lanesOf(*view), test.after) << test.what;
        // The page is a child of the view, so without this the pages of earlier cases would stay
        // until the view goes.
        lanes.page->Destroy();
    }

    fillLanes({{L"Index"}, {L"TimeLow", L"Index"}});
    LanesPage lanes(*view);
    // Down on the last trace of the last lane stays.
    lanes.select({{1, 1}});
    lanes.page->moveSelected(1);
    EXPECT_EQ(LanesPage::lanesOf(*view), (Lanes{{L"Index"}, {L"TimeLow", L"Index"}}));
    // Lane names follow their rows.
    lanes.select({{1, -1}});
    // Swaps the two lanes. "Lane 1" stands for the place, so the lane moved up takes that name,
    // with TimeLow as its first trace.
    lanes.page->moveSelected(-1);
    EXPECT_EQ(lanes.cell(0, -1, 0), L"Lane 1");
    EXPECT_EQ(lanes.cell(0, 0, 0), L"TimeLow");
    // Only the first of three selected rows goes, a lane with its traces.
    lanes.select({{0, -1}, {1, -1}, {1, 0}});
    lanes.page->removeSelected();
    // The lanes were TimeLow and Index, then Index. The first selected row was the first lane, so
    // Index alone is left.
    EXPECT_EQ(LanesPage::lanesOf(*view), (Lanes{{L"Index"}}));

    lanes.select({{0, 0}});
    // The new lane goes behind the lane of the selected trace and becomes the selection.
    lanes.page->addLane();
    EXPECT_EQ(LanesPage::lanesOf(*view), (Lanes{{L"Index"}, {}}));
    EXPECT_EQ(lanes.page->selectedLaneRows(), std::vector<ryn::LogTraceNode*>{lanes.row(1)});
    // A new lane in automatic range has no range texts; the user range shows its own.
    EXPECT_EQ(lanes.cell(1, -1, ryn::LogTraceTraits::kMin), L"");
    lanes.c().laneUserRange->SetValue(true);
    // SetValue() on a radio button sends no event, so the click's event is made by hand.
    wxCommandEvent chosen(wxEVT_RADIOBUTTON, lanes.c().laneUserRange->GetId());
    lanes.c().laneUserRange->ProcessWindowEvent(chosen);
    EXPECT_EQ(lanes.cell(1, -1, ryn::LogTraceTraits::kMin), L"0");
    EXPECT_EQ(lanes.cell(1, -1, ryn::LogTraceTraits::kMax), L"1");
    EXPECT_EQ(lanes.cell(0, 0, ryn::LogTraceTraits::kAxisColumn), L"Auto");
}

TEST_F(LogViewWindowTest, LanesPageKeepsWhatChangedInTheViewOutsideIt)
{
    openLog();
    fillLanes({{L"Index", L"TimeLow"}, {L"TimeLow"}});
    LanesPage lanes(*view);
    lanes.select({{1, 0}});
    // The legend removes a trace and hides a lane's legend while the page is open.
    view->lane(0)->removeChannelTraces(ryn::LegendItem{L"TimeLow", L"TimeLow"});
    view->lane(1)->setShowLegend(false);
    // Brings the outside changes into the page's rows. The selected trace keeps its place as the
    // first of the second lane.
    lanes.page->refresh();
    EXPECT_EQ(lanes.page->selectedTraceRows(), std::vector<ryn::LogTraceNode*>{lanes.row(1, 0)});
    // The page's next change leaves both as they are.
    lanes.c().channelShowChartLines->clicked(false);
    EXPECT_EQ(LanesPage::lanesOf(*view), (Lanes{{L"Index"}, {L"TimeLow"}}));
    EXPECT_FALSE(view->lane(1)->showLegend());
    EXPECT_FALSE(view->lane(1)->trace(0)->info().drawHLines);
}

TEST_F(LogViewWindowTest, LanesPageAddsAChosenChannel)
{
    openLog();
    fillLanes({{L"Index"}});
    LanesPage lanes(*view);
    lanes.page->setSelection(ulvo::ModelSelection());
    // Makes the answer for the modal channel dialog: it picks a channel and ends the dialog with
    // the given result, so Cancel can be tested with a channel picked.
    const auto choose = [](const wchar_t* name, int answer)
    {
        return [name, answer](wxDialog* dialog)
        {
            static_cast<ryn::ChannelSelectionDialog*>(dialog)->selectChannel(name);
            dialog->EndModal(answer);
        };
    };
    {
        AnswerHook cancel(choose(L"TimeLow", wxID_CANCEL));
        lanes.page->addChannel();
    }
    EXPECT_EQ(LanesPage::lanesOf(*view), (Lanes{{L"Index"}}));
    {
        // Without a selection the channel gets a lane of its own.
        AnswerHook ok(choose(L"TimeLow", wxID_OK));
        lanes.page->addChannel();
    }
    EXPECT_EQ(LanesPage::lanesOf(*view), (Lanes{{L"Index"}, {L"TimeLow"}}));
    EXPECT_EQ(lanes.page->selectedTraceRows(), std::vector<ryn::LogTraceNode*>{lanes.row(1, 0)});
    {
        // A duplicate is added as it is.
        AnswerHook ok(choose(L"TimeLow", wxID_OK));
        lanes.page->addChannel();
    }
    EXPECT_EQ(LanesPage::lanesOf(*view), (Lanes{{L"Index"}, {L"TimeLow", L"TimeLow"}}));

    // Two traces of one channel open its properties once.
    lanes.select({{1, 0}, {1, 1}});
    lanes.page->showSelectedChannelProperties();
    std::vector<ryn::ChannelPropertiesDialog*> opened;
    for (wxWindow* window : wxTopLevelWindows)
    {
        if (auto* properties = dynamic_cast<ryn::ChannelPropertiesDialog*>(window))
            opened.push_back(properties);
    }
    // Both selected traces show TimeLow, so one window with one channel is expected.
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened.front()->channels().size(), 1u);
    opened.front()->Destroy();
}

TEST_F(LogViewWindowTest, LaneTreeTextsWithoutAContextAreEmpty)
{
    // No project is set in this test, so the engine has no context to take lane names and axis
    // texts from.
    view->engine().tracePanel()->clearLanes();
    ryn::LogTraceInfo index;
    index.isLane = false;
    index.channelName = L"Index";
    // Adds the trace by hand, as there is no log from which to take a channel.
    view->engine().addLane()->addTrace(index);
    LanesPage lanes(*view);
    EXPECT_EQ(lanes.page->configurationTree().columnCount(), 17);
    EXPECT_EQ(lanes.page->configurationTree().columnHeaderText(16), L"Delta");
    EXPECT_EQ(lanes.cell(0, -1, 0), L"");
    EXPECT_EQ(lanes.cell(0, 0, ryn::LogTraceTraits::kAxisColumn), L"");
    // Refused: a lane into its own trace.
    ulvo::ModelSelection laneRow(lanes.page->indexOf(lanes.row(0)));
    EXPECT_FALSE(
        lanes.page->configurationTree().moveItems(2, lanes.page->indexOf(lanes.row(0, 0)), laneRow, nullptr));
    // Lane rows are shaded in every column, trace rows in the name column only.
    wxColour white(255, 255, 255);
    ryn::LogTraceInfoConfig trace;
    trace.isLane = false;
    // The result tells whether the colour was changed, and the colour itself is passed in and
    // altered in place.
    EXPECT_FALSE(ryn::LogTraceTraits::rowBackground(trace, 3, white));
    EXPECT_TRUE(ryn::LogTraceTraits::rowBackground(trace, 0, white));
    // White gets darker and black lighter, by 25 in each part, so the shade shows on light and on
    // dark backgrounds.
    EXPECT_EQ(white, wxColour(230, 230, 230));
    wxColour black(0, 0, 0);
    // A default record counts as a lane, which is why the trace records here clear isLane.
    EXPECT_TRUE(ryn::LogTraceTraits::rowBackground(ryn::LogTraceInfoConfig(), 5, black));
    EXPECT_EQ(black, wxColour(25, 25, 25));

    // A lane's automatic range is its traces' union; an empty lane keeps the one it had.
    ryn::LogTraceConfigTree tree(nullptr);
    ryn::LogTraceNode* empty = tree.appendLaneRow(nullptr);
    empty->value.autoMinimum = 5.0;
    empty->value.autoMaximum = 6.0;
    ryn::LogTraceNode* full = tree.appendLaneRow(nullptr);
    ryn::LogTraceInfoConfig automatic = trace;
    automatic.autoMinimum = -2.0;
    automatic.autoMaximum = 3.0;
    ryn::LogTraceInfoConfig fixed = trace;
    fixed.autoMinMax = false;
    fixed.userMin = 1.0;
    fixed.userMax = 7.0;
    tree.appendToTree(automatic, full);
    tree.appendToTree(fixed, full);
    for (ryn::LogTraceNode* lane : {empty, full})
        ryn::LogTraceConfigTree::refreshLaneAutoRange(*lane, nullptr);
    EXPECT_EQ(std::pair(empty->value.autoMinimum, empty->value.autoMaximum), std::pair(5.0, 6.0));
    // The automatic trace gives -2 to 3 and the fixed one its user range, 1 to 7. Together they
    // reach from -2 to 7.
    EXPECT_EQ(std::pair(full->value.autoMinimum, full->value.autoMaximum), std::pair(-2.0, 7.0));

    // The splitter's position is kept under the page's key and comes back.
    ulvo::SettingsProperties properties;
    lanes.page->addSettingsProperties(properties);
    ASSERT_EQ(properties.size(), 1u);
    EXPECT_EQ(properties.front()->key(), L"LogLaneConfigPanel/splitter");
    const ulvo::Variant state = properties.front()->getValue();
    // Writes the state back and reads it again: it must survive the round trip as the same text.
    properties.front()->setValue(state);
    EXPECT_EQ(properties.front()->getValue().toString(), state.toString());
}

TEST_F(LogViewWindowTest, TraceDialogFollowsItsLaneAndTrace)
{
    openLog();
    fillLanes({{L"Index"}, {L"Index", L"TimeLow"}, {L"Index", L"TimeLow"}, {}, {L"Index", L"TimeLow"}});
    // The lane list refuses a channel twice; a trace of its own does not.
    view->lane(1)->addTrace(view->lane(1)->trace(0)->info());
    // The dialog is put on the frame directly and not opened through the view, so it outlives the
    // view at the end of this test. It starts on the lane with index 1 and its third trace.
    auto* dialog = new ryn::LogLaneConfigTraceDialog(frame, &view->engine(), 1, 2);
    const auto names = [](std::initializer_list<const wchar_t*> list)
    {
        std::vector<ulvo::String> out;
        for (const wchar_t* name : list)
            out.emplace_back(name);
        return out;
    };
    // Setting the selection and calling the handler together stand for a user's choice in the lane
    // list.
    const auto choose = [&](int lane)
    {
        dialog->laneCombo().SetSelection(lane);
        dialog->onLaneSelected();
    };
    // This list names lanes by their index, counting from 0, unlike the dividers of the lanes
    // page.
    EXPECT_EQ(dialog->laneCombo().itemText(dialog->laneCombo().GetSelection()), L"Lane 1");
    EXPECT_EQ(dialog->traceCombo().items(), names({L"Index", L"TimeLow", L"Index"}));
    EXPECT_EQ(dialog->traceCombo().GetSelection(), 2);
    EXPECT_EQ(dialog->traceGroup().record().tracePtr.get(), view->lane(1)->trace(2));

    // Fewer traces: the last one.
    choose(2);
    // Index 2 was selected, but the new lane has two traces, so the index is brought down to 1.
    EXPECT_EQ(dialog->selectedTrace(), 1);
    EXPECT_EQ(dialog->traceGroup().record().tracePtr.get(), view->lane(2)->trace(1));
    // The same names keep the list and the index.
    dialog->traceCombo().SetSelection(0);
    dialog->onTraceSelected();
    choose(4);
    // Lanes 2 and 4 have the same trace names, so the chosen index 0 carries over. The record must
    // still move to the trace of the new lane.
    EXPECT_EQ(dialog->selectedTrace(), 0);
    EXPECT_EQ(dialog->traceGroup().record().tracePtr.get(), view->lane(4)->trace(0));
    // No traces: an empty list, index 0 and a record that applies to nothing.
    choose(3);
    EXPECT_TRUE(dialog->traceCombo().items().empty());
    EXPECT_EQ(dialog->selectedTrace(), 0);
    EXPECT_EQ(dialog->traceGroup().record().tracePtr.get(), nullptr);
    // The record has no trace behind it, so this click must pass without effect.
    dialog->traceGroup().controls().grid->clicked(false);

    // The groups write straight into the lane and the trace.
    choose(1);
    const ryn::LogLaneConfigTraceCommon::Controls& trace = dialog->traceGroup().controls();
    const ryn::LogLaneConfigLaneCommon::Controls& lane = dialog->laneGroup().controls();
    // The limits can be edited only once the trace has a range of its own, which the click below
    // turns on.
    EXPECT_FALSE(trace.minimum->IsEnabled());
    trace.range->SetValue(true);
    trace.range->clicked(true);
    EXPECT_FALSE(view->lane(1)->trace(0)->info().autoMinMax);
    EXPECT_TRUE(trace.minimum->IsEnabled());
    EXPECT_TRUE(trace.height->IsEnabled());
    lane.multiAxis->SetValue(false);
    lane.multiAxis->clicked(false);
    // Without multiple axes a trace has no axis of its own, so its height and axis controls are
    // switched off again.
    EXPECT_FALSE(view->lane(1)->multiAxis());
    EXPECT_FALSE(trace.height->IsEnabled());
    EXPECT_FALSE(trace.drawAxis->IsEnabled());

    // A picked colour turns the override on; turning it off keeps the colour.
    const ulvo::gui::wx::SmartColour green("#00FF00");
    trace.colour->colourChanged(green);
    EXPECT_TRUE(trace.colourOverride->GetValue());
    EXPECT_TRUE(view->lane(1)->trace(0)->info().colourOverride);
    trace.colourOverride->SetValue(false);
    trace.colourOverride->clicked(false);
    EXPECT_FALSE(view->lane(1)->trace(0)->info().colourOverride);
    EXPECT_EQ(view->lane(1)->trace(0)->info().userColour, green);

    // A lane added elsewhere rebuilds the lane list.
    view->engine().addLane();
    view->refreshTraces();
    view->engine().tracePanel()->lanesChanged();
    // Five lanes plus the new one.
    EXPECT_EQ(dialog->laneCombo().GetCount(), 6u);

    // After the view has gone a lane choice empties the trace list and shows a default record.
    view->Destroy();
    view = nullptr;
    // The view is really deleted from here on, while the dialog and its controls can still be
    // used.
    runPosted();
    choose(1);
    EXPECT_TRUE(dialog->traceCombo().items().empty());
    EXPECT_EQ(dialog->traceGroup().record().tracePtr.get(), nullptr);
    dialog->Destroy();

    // Pairs of index and expected result for three entries: below zero gives 0, and past the end
    // gives the last, 2. With no entries the result is 0 as well.
    const std::vector<std::pair<int, int>> clamps = {{-3, 0}, {0, 0}, {2, 2}, {9, 2}};
    for (const auto& [index, clamped] : clamps)
        EXPECT_EQ(ryn::LogLaneConfigTraceDialog::clampIndex(index, 3), clamped) << index;
    EXPECT_EQ(ryn::LogLaneConfigTraceDialog::clampIndex(4, 0), 0);
}

TEST_F(LogViewWindowTest, StatisticsWindowRowsCloseAndRestore)
{
    openLog();
    mainFrame.calls.clear();
    fillLanes({{L"Index"}, {L"TimeLow", L"Index"}});
    view->showAllLanesStatistics();
    ChannelStatsFrame* stats = view->statisticsWindow();
    EXPECT_GE(mainFrame.count("modified"), 1u);
    // Index is in both lanes but gets a single row, at its first place. New rows start with the
    // mask 0x8453.
    const std::vector<ChannelReportChannel> expected = {{L"Index", 0x8453}, {L"TimeLow", 0x8453}};
    EXPECT_EQ(stats->reportView().model().channels(), expected);
    // Kept rows keep their statistics, a new one takes the last row's.
    stats->reportView().model().setChannels({{L"Index", 3}, {L"TimeLow", 1}});
    // Index drops out, TimeLow keeps its 1, and Speed, being new, copies the 1 of the last row.
    stats->reportView().setChannelNames({L"TimeLow", L"Speed"});
    const std::vector<ChannelReportChannel> carried = {{L"TimeLow", 1}, {L"Speed", 1}};
    EXPECT_EQ(stats->reportView().model().channels(), carried);
    // A rectangle far off the display is moved to the origin and keeps its size; one that can be
    // seen comes back unchanged.
    EXPECT_EQ(ChannelStatsFrame::restoredRect(wxRect(-90000, -90000, 300, 200)), wxRect(0, 0, 300, 200));
    EXPECT_EQ(ChannelStatsFrame::restoredRect(wxRect(10, 20, 300, 200)), wxRect(10, 20, 300, 200));
    // Closing only hides the window and notes that the user did it; asking for the statistics
    // later shows the same window again.
    stats->Close();
    EXPECT_FALSE(stats->IsShown());
    EXPECT_FALSE(stats->userShown());
    view->showAllLanesStatistics();
    EXPECT_EQ(view->statisticsWindow(), stats);
    EXPECT_TRUE(stats->IsShown());
}

TEST_F(LogViewWindowTest, SnapSetupEditsTheProjectAtOnce)
{
    project.setSnapSettings({true, 1, 1});
    SnapSetupDialog dialog(frame, &project);
    EXPECT_TRUE(dialog.enabledBox().GetValue());
    // Mode 1 is the first entry of the list, so the list's index and the stored mode are not the
    // same number.
    EXPECT_EQ(dialog.modeBox().itemText(dialog.modeBox().GetSelection()), L"FastestRate");
    EXPECT_EQ(dialog.modeBox().itemText(0), L"FastestRate");
    EXPECT_EQ(dialog.modeBox().itemText(1), L"Line");
    // The box shows the divisor less one: a divisor of 1 means no subdivisions, and 4 subdivisions
    // below give a divisor of 5.
    EXPECT_EQ(dialog.subdivisionsBox().GetValue(), 0);

    mainFrame.calls.clear();
    dialog.subdivisionsBox().SetValue(4);
    // Applies by hand if setting the box did not send its change. Both ways must end in a single
    // "modified" call.
    if (project.snap().divisor != 5)
        dialog.apply();
    EXPECT_EQ(project.snap().divisor, 5u);
    EXPECT_TRUE(project.snap().enabled);
    EXPECT_EQ(project.snap().mode, 1);
    EXPECT_EQ(mainFrame.count("modified"), 1u);

    dialog.enabledBox().SetValue(false);
    dialog.enabledBox().clicked(false);
    EXPECT_FALSE(project.snap().enabled);
    // Switching the snap on or off must also make the main frame update its toggles.
    EXPECT_GE(mainFrame.count("toggles"), 1u);
}

TEST_F(LogViewWindowTest, Screenshots)
{
    // Auto ranges come from the channels' limits.
    ryn::LimitsQueue::instance().start();
    openLog();
    fillLanes({{L"Index"}, {L"TimeLow", L"Index"}, {L"TimeLow"}});
    view->zoomToAll();
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil(
        [&]
        {
            double lo = 0.0;
            double hi = 0.0;
            // Both limits start at 0, so lo < hi stays false until a real range has come in. The
            // loop also holds the pictures back while a lane is still plotting.
            view->lane(0)->trace(0)->range(lo, hi);
            for (std::size_t i = 0; i < view->laneCount(); ++i)
            {
                if (view->lane(i)->isPlotting())
                    return false;
            }
            return lo < hi;
        }));
    // The ranges are known by now; the traces are refreshed so that the pictures show them.
    view->refreshTraces();
    settle();
    saveScreenshot(frame, "logview_window.png");

    view->configure();
    settle();
    saveScreenshot(view->configDialog(), "logview_configdialog.png");
    // Two lanes and their traces: every merged control shows what the rows share.
    {
        ryn::LogLaneConfigPanel& page = view->configDialog()->lanesPage();
        ulvo::ModelSelection rows;
        for (const auto& lane : page.configurationTree().root().children())
        {
            // Stops after the rows 0 and 1, so the third lane stays out of the selection.
            if (lane->row() > 1)
                break;
            rows.setCurrent(page.indexOf(lane.get()));
            for (const auto& trace : lane->children())
                rows.setCurrent(page.indexOf(trace.get()));
        }
        page.setSelection(rows);
        settle();
        saveScreenshot(view->configDialog(), "logview_configdialog_mixed.png");
    }
    // Closed before the next picture, so that the dialogs do not cover one another.
    view->configDialog()->Close();

    auto* trace = ryn::openTraceDialog(frame, &view->engine(), 1, 1);
    settle();
    saveScreenshot(trace, "logview_tracedialog.png");
    trace->Destroy();

    view->showAllLanesStatistics();
    settle();
    saveScreenshot(view->statisticsWindow(), "logview_statistics.png");

    auto* snap = new SnapSetupDialog(frame, &project);
    snap->Show();
    settle();
    saveScreenshot(snap, "logview_snapsetup.png");
    snap->Destroy();
    runPosted();
    // Ends the queue started at the top of this test, so that it does not run on into the next
    // one.
    ryn::LimitsQueue::instance().shutdown();
}

} // namespace

namespace
{

TEST_F(LogViewWindowTest, RegistersUnderItsName)
{
    // The name is looked up from the window object, so the type has to be registered first.
    registerLogViewWindowTypes();
    EXPECT_EQ(windowTypeName(view), L"LogView");
}

} // namespace
