/*
 * Drives a radar view inside a shown frame and checks its title, dialog, context menu, best size,
 * saved layout and painted pixels. The fixture registers the gauge view types, makes one view that
 * fills the frame, and lets the event loop settle before a test body starts. Tests change the
 * view's gauge directly, and shown() then forces a repaint and returns the pixels. The image tests
 * also write PNG files when an environment variable names a path. One test reads its points from a
 * log and must let go of its local project before it ends.
 */
#include "gauges_radarconfigdialog.h"
#include "gauges_radarview.h"
#include "gauges_registration.h"

#include "../../../app/project/gui/project_test_frame.h"
#include "gui_pump.h"
#include "project_appproject.h"
#include "scoped_installed_themes.h"
#include "scoped_ulvo_app.h"
#include "shown_frame_fixture.h"

#include "log_cursordata.h"
#include "log_logfilemodel.h"

#include "workspace_addview.h"
#include "workspace_windowtypes.h"

#include "ulvo_archivexml.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_menu.h"
#include "ulvo_gui_wx_programresources.h"

#include <wx/image.h>
#include <wx/imagpng.h>
#include <wx/sizer.h>

#include <cstdlib>
#include <string>

namespace
{

using ryn::RadarGaugeChannels;
using ryn::RadarGaugeChannelTuple;
using ryn::RadarView;
using ulvo::String;
using ulvo::gui::wx::SmartColour;

// Leaves the x, y and z channel names empty, so the point stands at the fixed coordinates in main
// and needs no log or project.
RadarGaugeChannelTuple radarViewPoint(const wchar_t* name, const char* colour, double x, double y, double z)
{
    RadarGaugeChannelTuple made;
    made.name = name;
    made.colour = SmartColour(colour);
    made.main = {x, y, z};
    return made;
}

// Does nothing unless the environment variable holds a path, so an ordinary run writes no images.
void saveRadarViewImage(const char* variable, const wxImage& image)
{
    const char* path = std::getenv(variable);
    if (!path)
        return;
    // The handler list is global to the process and takes ownership of the new handler. The lookup
    // keeps a second image from adding another PNG handler.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    image.SaveFile(path, wxBITMAP_TYPE_PNG);
}

class RadarViewTest : public ShownFrameFixture
{
protected:
    RadarViewTest() { app.app().resources().addTable(programImageResources()); }

    void SetUp() override
    {
        ShownFrameFixture::SetUp();
        ryn::registerGaugeViewTypes();
        view = new RadarView(frame);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        // Proportion 1 with wxEXPAND stretches the view in both directions, so it follows each
        // later change of the frame's client size.
        sizer->Add(view, 1, wxEXPAND);
        frame->SetSizer(sizer);
        frame->SetClientSize(420, 320);
        frame->Layout();
        settle();
    }
    void TearDown() override
    {
        // Dereferences view without a check, so a test that destroys the view has to leave a live
        // one in its place.
        view->setProject(nullptr);
        ShownFrameFixture::TearDown();
    }

    // What the view shows once both layers were painted again.
    wxImage shown()
    {
        // Marking alone would leave the painting to a later event. Update() carries out the
        // pending paint at once, and settle() handles what it set off before the pixels are read.
        view->redrawAll();
        view->Update();
        settle();
        return capture(view);
    }

    // Members are built in this order and destroyed in reverse, so the application object is there
    // before the themes and the main frame and outlives both.
    ScopedUlvoApp app;
    ScopedInstalledThemes themes;
    projecttest::RecordingFrame mainFrame;
    RadarView* view = nullptr;
};

TEST_F(RadarViewTest, TakesNoChannelAndFillsItsClientArea)
{
    EXPECT_EQ(view->valueSource(), nullptr);
    // The point has no channel names, so an x that is still empty after setChannel shows that the
    // call bound nothing to it.
    view->gauge().setChannels({radarViewPoint(L"A", "#FF0000", 0, 0, 0)});
    view->setTitle(L"Grip");
    view->setChannel(L"Speed");
    EXPECT_EQ(view->getTitle(), L"Grip");
    EXPECT_TRUE(view->gauge().channels()[0].x.empty());
    EXPECT_EQ(view->gauge().title(), L"Grip") << "the titles follow each other";
    frame->SetClientSize(300, 200);
    frame->Layout();
    settle();
    EXPECT_EQ(view->gauge().rect(), wxRect(view->GetClientSize()));
}

TEST_F(RadarViewTest, ConfigureOpensOneDialogAndTheMenuOffersIt)
{
    ulvo::gui::wx::MenuPopup menu;
    view->addContextMenuItems(menu, 0, nullptr);
    // Stops the test unless positions 0 and 1 both exist, as the lookups below dereference their
    // results.
    ASSERT_GT(menu.GetMenuItemCount(), 1u);
    EXPECT_TRUE(String(menu.FindItemByPosition(0)->GetItemLabelText()).StartsWith(L"Configure Gauge..."));
    EXPECT_TRUE(menu.FindItemByPosition(1)->IsSeparator());
    view->configure();
    // The guarded pointer turns null when the dialog is deleted, so the last check can ask about
    // the dialog without touching freed memory.
    const ulvo::GuardedPtr<ryn::RadarGaugeConfigDialog> dialog(view->gauge().configDialog());
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->IsShown());
    dialog->accept();
    EXPECT_FALSE(dialog->IsShown()) << "Ok only hides it";
    view->configure();
    EXPECT_EQ(view->gauge().configDialog(), dialog.get());
    EXPECT_TRUE(dialog->IsShown());
    view->Destroy();
    // A top-level window may be deleted later than the call that ends it, so the posted work runs
    // before the pointer is checked.
    runPosted();
    EXPECT_FALSE(dialog) << "the dialog goes with the gauge";
    // TearDown still calls setProject on view, and the old pointer is dangling after Destroy().
    view = new RadarView(frame);
}

TEST_F(RadarViewTest, TheBestSizeFollowsTheResolution)
{
    for (const unsigned dpi : {96u, 192u})
    {
        // The source is declared before the scope that refers to it, so it is destroyed after it.
        // The view is made inside the scope to see this resolution: 96 gives 300 by 300, and 192
        // gives 300 * 192 / 96 = 600 each way.
        const ulvo::gui::wx::FixedDpiSource source(dpi);
        const ulvo::gui::wx::ScopedDpiSource scope(source);
        RadarView* sized = new RadarView(frame);
        EXPECT_EQ(sized->GetBestSize(), wxSize(300, 300) * static_cast<int>(dpi) / 96) << dpi;
        sized->Destroy();
    }
}

TEST_F(RadarViewTest, RoundTripsThroughALayoutWithItsGaugeKeysBesideTheProperties)
{
    // One entry has channel names and the other only fixed values, so both forms have to survive
    // the round trip.
    RadarGaugeChannelTuple entry = radarViewPoint(L"Front", "#102030", 1, 1, 1);
    entry.x = L"LatG";
    entry.y = L"LongG";
    entry.z = L"Speed";
    view->gauge().setChannels({entry, radarViewPoint(L"Rear", "#405060", 0, 0, 0)});
    view->gauge().setFontSize(12);
    view->gauge().setIs3d(true);
    view->gauge().setDivisions(6);
    view->setTitle(L"Grip circle");
    ulvo::ArchiveXml saving(ulvo::Archive::kSaving);
    wxWindow* saved = view;
    saving.enterChild(L"window");
    serializeWindow(saving, saved, frame);
    saving.leaveChild();
    String xml;
    saving.toString(xml, false);

    // This first reader only looks at the structure of the text. The real load below starts again
    // with an archive of its own.
    ulvo::ArchiveXml reading(ulvo::Archive::kLoading);
    reading.fromString(xml);
    ASSERT_TRUE(reading.enterChild(L"window"));
    EXPECT_TRUE(reading.hasChild(L"properties"));
    EXPECT_TRUE(reading.hasChild(L"channels")) << "the gauge's keys sit in the view's own element";
    EXPECT_FALSE(reading.hasChild(L"gauge"));
    reading.leaveChild();

    ulvo::ArchiveXml loading(ulvo::Archive::kLoading);
    loading.fromString(xml);
    ASSERT_TRUE(loading.enterChild(L"window"));
    // Starts as null because loading creates the window as a child of the frame and hands it back
    // through this pointer.
    wxWindow* loaded = nullptr;
    serializeWindow(loading, loaded, frame);
    loading.leaveChild();
    auto* restored = dynamic_cast<RadarView*>(loaded);
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->getTitle(), L"Grip circle");
    EXPECT_EQ(restored->gauge().channels(), view->gauge().channels());
    EXPECT_EQ(restored->gauge().fontSize(), 12.0);
    EXPECT_TRUE(restored->gauge().is3d());
    EXPECT_EQ(restored->gauge().divisions(), 6u);
    restored->Destroy();
}

TEST_F(RadarViewTest, TheAddViewEntryBuildsARadarThatIgnoresTheChannel)
{
    const AddViewEntry* entry = findAddView(L"RadarView");
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(entry->build);
    AppPanel* built = entry->build(frame, nullptr, L"Speed");
    auto* radar = dynamic_cast<RadarView*>(built);
    ASSERT_NE(radar, nullptr);
    EXPECT_TRUE(radar->gauge().channels().empty());
    radar->Destroy();
}

TEST_F(RadarViewTest, ShowsTheGraticuleAndPointsFlatAndIn3d)
{
    ryn::RadarGauge& gauge = view->gauge();
    gauge.setValueRange(2);
    gauge.setValueRangeZ(2);
    gauge.setChannels({radarViewPoint(L"Front left", "#E04040", 1.2, -0.6, 1.0),
                       radarViewPoint(L"Front right", "#40A0E0", -0.8, -1.1, -0.5),
                       radarViewPoint(L"Rear", "#50D050", 0.3, 0.9, 0.4)});
    wxImage flat = shown();
    saveRadarViewImage("RYN_RADAR_VIEW_FLAT_PNG", flat);
    const wxSize client = view->GetClientSize();
    const ryn::RadarPlot plot = ryn::RadarPlot::in(wxRect(client));
    // Front left: X 1.2 of range 2 right of the centre, Y -0.6 above it.
    const int x = static_cast<int>(plot.centreX() + plot.side * 0.5 / 2 * 1.2);
    const int y = static_cast<int>(plot.centreY() - plot.side * 0.5 / 2 * 0.6);
    // The point's colour has red 224 and green 64. The limits leave room for blending at the edge,
    // yet a white background would still fail on green.
    EXPECT_GT(flat.GetRed(x, y), 180);
    EXPECT_LT(flat.GetGreen(x, y), 100);
    gauge.setIs3d(true);
    gauge.setLinesToCenter(true);
    saveRadarViewImage("RYN_RADAR_VIEW_3D_PNG", shown());
}

// The demo log's values at its middle, when RYN_RADAR_LOG names one: a screenshot to look at.
TEST_F(RadarViewTest, ShowsPointsFromALog)
{
    const char* log = std::getenv("RYN_RADAR_LOG");
    if (!log)
        GTEST_SKIP() << "RYN_RADAR_LOG names no log";
    AppProject project;
    ASSERT_TRUE(project.openLogFile(ulvo::fromUtf8(log)));
    ASSERT_TRUE(projecttest::awaitLoaded(project, 1));
    view->setProject(&project);
    ryn::LogCursor cursor;
    cursor.flags = 1;
    // The 64-bit operand matters: the product is 30,000,000,000, far above the 2,147,483,647 a
    // 32-bit int can hold.
    cursor.time = ryn::TimeValue(std::int64_t(30) * 1000000000);
    project.getLogFileModel()->setCursorWithoutFlag(cursor);
    // The cursor record arrives some time after the cursor is set. Waiting for the matching time
    // and for values keeps the screenshot from showing an older or empty record.
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil(
        [&]
        {
            const ryn::CursorRecord* record = project.getLogFileModel()->getLayerCursorRecord(0);
            return record != nullptr && record->time == cursor.time && !record->values.empty();
        }));
    RadarGaugeChannelTuple pedals;
    pedals.name = L"Throttle / brake";
    pedals.colour = SmartColour("#E0A030");
    pedals.x = L"Throttle";
    pedals.y = L"Brake Press Front";
    pedals.z = L"Speed";
    // Copied from the first point, so z stays bound to Speed and only the name, the colour, x and
    // y are replaced.
    RadarGaugeChannelTuple grip = pedals;
    grip.name = L"Lateral G / water";
    grip.colour = SmartColour("#40C0E0");
    grip.x = L"Lateral G";
    grip.y = L"Water Temp";
    view->gauge().setChannels({pedals, grip});
    view->gauge().setValueRange(100);
    view->gauge().setValueRangeZ(300);
    view->refresh();
    saveRadarViewImage("RYN_RADAR_LOG_FLAT_PNG", shown());
    view->gauge().setIs3d(true);
    saveRadarViewImage("RYN_RADAR_LOG_3D_PNG", shown());
    EXPECT_FALSE(view->gauge().valuesStale());
    // The project is a local that dies at the end of this body, before TearDown runs, so the view
    // must drop its pointer here.
    view->setProject(nullptr);
}

} // namespace
