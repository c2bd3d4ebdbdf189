/*
 * Checks the lap items below a log in the project tree: which lap is coloured as fastest, their
 * names and times, layer icons, double clicks and context menus. The tests work on copies of one
 * short log that openLog cuts into laps, where n markers give n + 1 laps and n + 2 children, the
 * first child being the whole log. The project's layers are the state they share: a lap is put
 * into layers through its item, and icons, menus and the main layer are then read back. Loading,
 * lap counts, zooming and closing finish in the event loop, so the tests pump it before they look.
 */
#include "project_appproject.h"
#include "project_itemlog.h"
#include "project_model.h"
#include "project_test_frame.h"

#include "settings_usersettings.h"

#include "log_laps.h"
#include "log_layer.h"
#include "log_layericondrawing.h"
#include "log_valuetexts.h"

#include "ulvo_gui_wx_menu.h"
#include "ulvo_gui_wx_programresources.h"

#include "scoped_ulvo_app.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace
{

// One millisecond in TimeValue counts, so a marker given as 20 lies at 20000000, halfway through
// the log.
constexpr std::int64_t kLapMs = 1000000;
// The WNLOG reader's lap beacon.
constexpr std::uint8_t kTestLapBeacon = 32;

// Gives text such as "#FF8000/255", which reads well in a failure message. A bitmap without an
// alpha channel counts as opaque, so it can equal one that has the channel.
std::string pixelOf(const wxBitmap& bitmap, int x, int y)
{
    const wxImage image = bitmap.ConvertToImage();
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y))
               .GetAsString(wxC2S_HTML_SYNTAX)
               .ToStdString() +
           "/" + std::to_string(image.HasAlpha() ? image.GetAlpha(x, y) : 255);
}

// Takes the entries of this menu alone. A submenu has to be passed in by itself.
std::vector<ulvo::String> menuLabels(wxMenu& menu)
{
    std::vector<ulvo::String> labels;
    for (wxMenuItem* item : menu.GetMenuItems())
        labels.push_back(item->GetItemLabelText());
    return labels;
}

// One project over the 40 ms test log, its laps cut by beacon markers.
class LapItemsTest : public ::testing::Test
{
protected:
    // The double click setting is not part of the project and some tests turn it on, so it is put
    // back here for each test to start alike.
    LapItemsTest()
    {
        app.app().resources().addTable(programImageResources());
        ryn::installLayerIconDrawing();
        setDoubleClickSetsMainLayer(false);
    }

    // Each call adds one more log to the project.
    ProjectItemLog& openLog(const std::vector<int>& markerMs)
    {
        EXPECT_TRUE(logs.ok());
        // A file of its own: the files of one run keep their markers.
        const std::string path = logs.path("laps" + std::to_string(++m_files) + ".wnlog");
        std::filesystem::copy_file(logs.sized(), path);
        EXPECT_TRUE(project.openLogFile(ulvo::fromUtf8(path.c_str())));
        // The project keeps the logs of earlier calls, so the number to wait for is the running
        // total, not one.
        EXPECT_TRUE(projecttest::awaitLoaded(project, m_files));
        ryn::LogFile* log = project.projectModel().findLogFile(ulvo::fromUtf8(path.c_str()));
        EXPECT_TRUE(ulvo::testing::pumpGuiUntil([&] { return log->isLoaded(); }));
        std::deque<ryn::Marker> markers;
        for (int ms : markerMs)
        {
            ryn::Marker marker(ryn::MarkerType::Beacon, ms * kLapMs);
            marker.beacon = kTestLapBeacon;
            markers.push_back(marker);
        }
        // With no markers the log stays a single lap, and the wait below then expects a count of
        // 1.
        if (!markers.empty())
            log->addMarkers(markers);
        const unsigned laps = static_cast<unsigned>(markerMs.size() + 1);
        EXPECT_TRUE(ulvo::testing::pumpGuiUntil([&] { return log->getLapCount() == laps; }));
        ProjectItemLog* item = project.projectModel().itemOfLogFile(log);
        // Brings the child items in line with the new laps at once. Items fetched before this may
        // no longer belong to the log.
        item->rebuildChildren();
        return *item;
    }

    // Child 0 is the whole log, so lap n is child n + 1. The cast is unchecked, so lapIndex must
    // be a lap that exists. The reference holds until the children are rebuilt, which pumping
    // events can cause.
    ProjectItemLap& lap(ProjectItemLog& log, int lapIndex)
    {
        return static_cast<ProjectItemLap&>(*log.childAt(lapIndex + 1));
    }

    // The laps coloured as fastest.
    std::vector<int> colouredLaps(ProjectItemLog& log)
    {
        std::vector<int> coloured;
        for (const ProjectItemPtr& child : log.children())
        {
            std::uint32_t background = 0;
            std::uint32_t text = 0;
            // The background is asked of column 0 and the text colour of column 1, so a coloured
            // lap must answer for both cells of its row.
            if (child->cellColour(0, ulvo::RoleBackgroundColour, background))
            {
                EXPECT_EQ(background, 0xFF00AA00u);
                EXPECT_TRUE(child->cellColour(1, ulvo::RoleTextColour, text));
                EXPECT_EQ(text, 0xFFFFFFFFu);
                coloured.push_back(child->lapIndex());
            }
            // Asked of every child, coloured or not: a role that is no colour must be refused.
            EXPECT_FALSE(child->cellColour(0, ulvo::RoleToolTip, text));
        }
        return coloured;
    }

    // Members are destroyed in reverse order, so the project goes first, while the frame, the log
    // files and the app still exist.
    ScopedUlvoApp app;
    projecttest::LogFolder logs;
    projecttest::RecordingFrame frame;
    AppProject project;

private:
    // Counts the logs opened so far. It makes the file names differ and tells awaitLoaded how many
    // to expect.
    int m_files = 0;
};

// The markers cut a 40 ms log. {1, 10, 17, 38} gives laps of 1, 9, 7, 21 and 2 ms; the first and
// last do not compete, so lap 2 with 7 ms wins. {2, 10, 18, 38} gives 2, 8, 8, 20 and 2 ms, and
// lap 1 wins the tie.
TEST_F(LapItemsTest, TheFastestInnerLapIsColouredEarliestWinningATie)
{
    const struct
    {
        std::vector<int> markers;
        std::vector<int> coloured;
        const char* what;
    } cases[] = {
        {{20}, {}, "two laps have no inner lap"},
        {{5, 35}, {1}, "three laps: the one inner lap"},
        {{1, 10, 17, 38}, {2}, "five laps: the out and in laps are shorter but never fastest"},
        {{2, 10, 18, 38}, {1}, "laps 1 and 2 tie: the earlier one"},
    };
    // The logs pile up in one project, so this also shows that a log's fastest lap is chosen among
    // its own laps.
    for (const auto& c : cases)
    {
        ProjectItemLog& log = openLog(c.markers);
        ASSERT_EQ(log.children().size(), c.markers.size() + 2) << c.what;
        EXPECT_EQ(colouredLaps(log), c.coloured) << c.what;
    }
}

TEST_F(LapItemsTest, TheChildrenAreTheWholeLogThenEachLapWithItsTime)
{
    ProjectItemLog& log = openLog({20});
    ASSERT_EQ(log.children().size(), 3u);
    EXPECT_EQ(log.childAt(0)->name(), L"All");
    EXPECT_EQ(log.childAt(1)->name(), L"Out");
    EXPECT_EQ(log.childAt(2)->name(), L"In");
    EXPECT_EQ(log.childAt(0)->lapIndex(), -1);
    // The single marker at 20 ms ends the first lap, so its time is 20 ms.
    EXPECT_EQ(log.childAt(1)->displayText(1), ryn::formatLogTime(ryn::TimeValue(20 * kLapMs), -1));
    EXPECT_EQ(log.childAt(1)->columnSpan(0), 1);
    EXPECT_FALSE(log.childAt(0)->displayText(1).empty());
    EXPECT_NE(log.toolTip().find(L"laps1.wnlog"), ulvo::String::npos);
}

TEST_F(LapItemsTest, ALapInThreeLayersShowsThreeSwatchesInItsQuadrants)
{
    ProjectItemLog& log = openLog({20});
    ProjectItemLap& out = lap(log, 0);
    ryn::Layers& layers = project.getLayers();
    for (unsigned position = 0; position < 3; ++position)
        out.setAsLayer(position);
    ASSERT_EQ(out.layerPositions(), (std::vector<unsigned>{0, 1, 2}));
    EXPECT_TRUE(lap(log, 1).layerPositions().empty());

    wxFrame window(nullptr, wxID_ANY, L"icons");
    const wxBitmap icon = out.icon(0, &window).getBitmap(&window);
    ASSERT_TRUE(icon.IsOk());
    const int w = icon.GetWidth();
    const int h = icon.GetHeight();
    const struct
    {
        int x, y;
        unsigned layer;
    } probes[] = {{3 * w / 8, 3 * h / 8, 0},
                  {5 * w / 8, 3 * h / 8, 1},
                  {3 * w / 8, 5 * h / 8, 2},
                  {5 * w / 8, 5 * h / 8, 2}};
    for (const auto& probe : probes)
    {
        // The swatch is read at the same pixel as the icon, so shading within a swatch does not
        // disturb the comparison.
        const wxBitmap swatch = layers.getLayerIcons(probe.layer).swatch.getBitmap(&window);
        EXPECT_EQ(pixelOf(icon, probe.x, probe.y), pixelOf(swatch, probe.x, probe.y))
            << "layer " << probe.layer << " at " << probe.x << "," << probe.y;
    }
    // Without these two checks, swatches that all looked alike would pass the loop above wherever
    // they were drawn.
    EXPECT_NE(pixelOf(icon, 3 * w / 8, 3 * h / 8), pixelOf(icon, 5 * w / 8, 3 * h / 8));
    EXPECT_NE(pixelOf(icon, 5 * w / 8, 3 * h / 8), pixelOf(icon, 3 * w / 8, 5 * h / 8));

    // A lap in no layer shows the transparent blank of the window's scale.
    const wxImage blank = lap(log, 1).icon(0, &window).getBitmap(&window).ConvertToImage();
    ASSERT_TRUE(blank.HasAlpha());
    EXPECT_EQ(blank.GetAlpha(blank.GetWidth() / 2, blank.GetHeight() / 2), 0);
    EXPECT_EQ(lap(log, 1).icon(1, &window).isEmpty(), true);
}

TEST_F(LapItemsTest, DoubleClickTogglesOrSetsTheMainLayerAndOnTheMainLayerOnlyZooms)
{
    ProjectItemLog& log = openLog({20});
    ProjectItemLap& out = lap(log, 0);
    ProjectItemLap& in = lap(log, 1);
    ryn::Layers& layers = project.getLayers();
    // Compares the log and the lap index, since a layer refers to these and not to the tree item.
    // With no main layer the answer is false.
    const auto mainIs = [&](const ProjectItemLap& segment)
    {
        const ryn::Layer* main = layers.getMainLayer();
        return main && main->getLogFile() == segment.logFile() && main->getLapIndex() == segment.lapIndex();
    };

    // The argument says whether Alt is held. The setting is off here, so a plain double click
    // toggles and one with Alt sets the main layer.
    in.onDoubleClick(true);
    EXPECT_TRUE(mainIs(in)) << "Alt inverts the default toggle into setting the main layer";
    const unsigned before = layers.getActiveLayerCount();
    out.onDoubleClick(false);
    EXPECT_EQ(layers.getActiveLayerCount(), before + 1) << "toggled in as an overlay";
    EXPECT_TRUE(mainIs(in));
    out.onDoubleClick(false);
    EXPECT_EQ(layers.getActiveLayerCount(), before) << "toggled out again";

    setDoubleClickSetsMainLayer(true);
    EXPECT_EQ(out.toolTip(), L"Double click to set main layer.\nAlt-double click to toggle overlay.");
    out.onDoubleClick(false);
    EXPECT_TRUE(mainIs(out));

    const unsigned layersNow = layers.getActiveLayerCount();
    // Pumping may rebuild the laps; the range is kept, not the item.
    const ryn::TRange<ryn::TimeValue> outRange = out.timeRange();
    // With the setting on, Alt would normally toggle the lap out. Because it is already the main
    // layer, the layer count stays the same and just the view moves.
    out.onDoubleClick(true);
    EXPECT_TRUE(mainIs(out)) << "the main layer is only zoomed to";
    EXPECT_EQ(layers.getActiveLayerCount(), layersNow);
    EXPECT_TRUE(ulvo::testing::pumpGuiUntil([&] { return project.ranges().getViewTime() == outRange; }))
        << project.ranges().getViewTime().start.count() << ".." << project.ranges().getViewTime().end.count()
        << " want " << outRange.start.count() << ".." << outRange.end.count();
}

TEST_F(LapItemsTest, MenusOfferOneSetAsEntryPastTheLayersAndNothingForAClosedLog)
{
    ProjectItemLog& log = openLog({20});
    ProjectItemLap& out = lap(log, 0);
    ryn::Layers& layers = project.getLayers();
    // Opening a log brings layers of its own, so they are cleared first. Taking index 0 each time
    // works because the layers behind it move up.
    while (layers.getActiveLayerCount() > 0)
        layers.removeLayerObject(layers.getLayer(0));
    out.setAsLayer(0);
    lap(log, 1).setAsLayer(1);
    ASSERT_EQ(layers.getActiveLayerCount(), 2u);

    ulvo::gui::wx::MenuPopup menu;
    out.addContextMenuItems(menu);
    wxMenuItem* setAs = menu.FindItemByPosition(1);
    ASSERT_NE(setAs->GetSubMenu(), nullptr);
    // Two layers are in use, so the submenu offers those two and one new position. Labels count
    // from 1, with the first called the main layer.
    EXPECT_EQ(menuLabels(*setAs->GetSubMenu()),
              (std::vector<ulvo::String>{L"Main Layer", L"Layer 2", L"Layer 3"}));
    const std::vector<ulvo::String> labels = menuLabels(menu);
    EXPECT_NE(std::find(labels.begin(), labels.end(), L"Zoom to 'Out'"), labels.end());
    EXPECT_NE(std::find(labels.begin(), labels.end(), L"Layer 1"), labels.end()) << "the per-layer block";
    EXPECT_EQ(std::find(labels.begin(), labels.end(), L"Layer 2"), labels.end()) << "only layers showing it";

    // The menu is built anew for each call, because the check mark is set when the entries are
    // added.
    const auto primaryChecked = [&]
    {
        ulvo::gui::wx::MenuPopup lapMenu;
        out.addContextMenuItems(lapMenu);
        // The inner call turns the label into an id and the outer one the id into an entry. If the
        // label is missing, the result is null, which the return line allows for.
        wxMenuItem* item = lapMenu.FindItem(lapMenu.FindItem(L"Double Click Sets Main Layer"));
        return item && item->IsChecked();
    };
    EXPECT_FALSE(primaryChecked());
    setDoubleClickSetsMainLayer(true);
    EXPECT_TRUE(primaryChecked());

    ulvo::gui::wx::MenuPopup logMenu;
    log.addContextMenuItems(logMenu);
    EXPECT_EQ(logMenu.GetMenuItemCount(), 11u);
    EXPECT_FALSE(logMenu.FindItemByPosition(0)->IsEnabled()) << "no chart views registered";
    EXPECT_TRUE(logMenu.FindItemByPosition(5)->IsEnabled()) << "Reload";

    // Holds a reference so that the item outlives its removal from the tree when the log closes.
    // The checks below still use it.
    const ProjectItemPtr keep(&log);
    project.closeLogFile(keep->logFile());
    // The log goes away through the event loop. After that the item has no log, and its menu and
    // tool tip must be empty.
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return keep->logFile() == nullptr; }));
    ulvo::gui::wx::MenuPopup closed;
    keep->addContextMenuItems(closed);
    EXPECT_EQ(closed.GetMenuItemCount(), 0u);
    EXPECT_EQ(keep->toolTip(), L"");
}

} // namespace
