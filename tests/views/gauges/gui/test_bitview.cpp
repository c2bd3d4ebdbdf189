/*
 * Drives a bit view inside a shown frame, from its making through the type registries to the
 * pixels it paints. The fixture lets the view fill the frame; a test that needs values first calls
 * openLog(), which loads a log, binds the project and waits for the cursor's record. The other
 * tests use the view with no project bound.
 */
#include "gauges_bitgaugeconfigdialog.h"
#include "gauges_bitview.h"
#include "gauges_registration.h"

#include "../../../app/project/gui/project_test_frame.h"
#include "gui_pump.h"
#include "scoped_ulvo_app.h"
#include "shown_frame_fixture.h"

#include "log_logfilemodel.h"
#include "project_appproject.h"
#include "workspace_addview.h"
#include "workspace_windowtypes.h"

#include "ulvo_gui_wx_menu.h"
#include "ulvo_gui_wx_programresources.h"

#include <wx/sizer.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

// Flattens the channel names to UTF-8 so that one comparison covers the count, order and text of
// the rows.
std::vector<std::string> viewRows(const ryn::BitGauge& gauge)
{
    std::vector<std::string> names;
    for (const ryn::BitGaugeChannel& channel : gauge.channels())
        names.push_back(channel.name.text().utf8_string());
    return names;
}

// A bit view filling a frame, on a project with one log whose cursor stands at record 10.
class BitViewTest : public ShownFrameFixture
{
protected:
    BitViewTest() { app.app().resources().addTable(programImageResources()); }

    void SetUp() override
    {
        ShownFrameFixture::SetUp();
        view = new ryn::BitView(frame);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(view, 1, wxEXPAND);
        frame->SetSizer(sizer);
        frame->Layout();
        settle();
    }
    void TearDown() override
    {
        // Comes before the base teardown, while the view pointer is still good; the log threads
        // stop only after the view has let go of the project.
        view->setProject(nullptr);
        ShownFrameFixture::TearDown();
        project.logFileModel().stopThreads();
    }

    void openLog()
    {
        ASSERT_TRUE(logs.ok());
        ASSERT_TRUE(project.openLogFile(ulvo::fromUtf8(logs.sized().c_str())));
        ASSERT_TRUE(projecttest::awaitLoaded(project, 1));
        view->setProject(&project);
        ryn::LogCursor cursor;
        cursor.flags = 1;
        // Times count in nanoseconds, so this is 1 ms into the log.
        cursor.time = ryn::TimeValue(1000000);
        project.getLogFileModel()->setCursorWithoutFlag(cursor);
        // The cursor's record arrives later than the call that moves the cursor, and may be null
        // or belong to another time until then, so events are pumped until the times match.
        ASSERT_TRUE(ulvo::testing::pumpGuiUntil(
            [&]
            {
                const ryn::CursorRecord* record = project.getLogFileModel()->getLayerCursorRecord(0);
                return record != nullptr && record->time == cursor.time;
            }));
    }

    // Declared first, so it is built before the recording frame and the project and destroyed
    // after them.
    ScopedUlvoApp app;
    projecttest::RecordingFrame recording;
    projecttest::LogFolder logs;
    AppProject project;
    ryn::BitView* view = nullptr;
};

TEST_F(BitViewTest, TheRegistriesMakeBitGaugesAndViewsAndEnableTheAddEntry)
{
    ryn::registerGaugeTypes();
    ryn::registerGaugeViewTypes();
    const ryn::GaugeCreator* gauge = ryn::gaugeTypeRegistry().creatorFor(L"BitGauge");
    ASSERT_NE(gauge, nullptr);
    // The creator hands back a raw pointer that the caller owns.
    std::unique_ptr<ryn::Gauge> made((*gauge)(view));
    EXPECT_NE(dynamic_cast<ryn::BitGauge*>(made.get()), nullptr);
    EXPECT_EQ(ryn::gaugeTypeRegistry().nameOf(typeid(ryn::BitGauge)), L"BitGauge");
    EXPECT_EQ(windowTypeName(view), L"BitView");
    const WindowCreator* window = windowTypeRegistry().creatorFor(L"BitView");
    ASSERT_NE(window, nullptr);
    wxWindow* other = (*window)(frame);
    EXPECT_NE(dynamic_cast<ryn::BitView*>(other), nullptr);
    other->Destroy();
    const AddViewEntry* entry = findAddView(L"BitView");
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(static_cast<bool>(entry->build));
}

TEST_F(BitViewTest, ChoosingAChannelGivesOneRowAndTheMenuStartsWithTheGaugesConfigureItem)
{
    view->bindDefaultChannel();
    EXPECT_TRUE(view->gauge().channels().empty()) << "a new bit view has no rows";
    view->gauge().setChannelNames({L"A", L"B"});
    // Replaces the whole list rather than adding to it: A and B go, and C is the single row left.
    view->setChannel(L"C");
    EXPECT_EQ(viewRows(view->gauge()), (std::vector<std::string>{"C"}));
    EXPECT_EQ(view->valueSource(), nullptr);
    ulvo::gui::wx::MenuPopup menu;
    view->addContextMenuItems(menu, 0, nullptr);
    const wxMenuItem* first = menu.FindItemByPosition(0);
    EXPECT_TRUE(first->GetItemLabelText().StartsWith(L"Configure Gauge...")) << first->GetItemLabelText();
    EXPECT_TRUE(menu.FindItemByPosition(1)->IsSeparator());
    // Sends the menu event by hand with the item's id, so the handler runs without the menu being
    // popped up.
    wxCommandEvent chosen(wxEVT_MENU, first->GetId());
    menu.ProcessEvent(chosen);
    settle();
    ryn::BitGaugeConfigDialog* dialog = view->gauge().configDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->IsShown());
    view->configure();
    EXPECT_EQ(view->gauge().configDialog(), dialog) << "one dialog per gauge";
}

TEST_F(BitViewTest, TheViewPaintsTheBitsOfItsChannelsAtTheCursor)
{
    openLog();
    view->gauge().setOnColour(ulvo::gui::wx::SmartColour(wxColour(250, 200, 0)));
    view->gauge().setOffColour(ulvo::gui::wx::SmartColour(wxColour(40, 40, 40)));
    view->gauge().setChannelNames({L"Index", L"TimeLow"});
    view->Refresh();
    // The 32 cells sampled below exist only once the gauge has a value to show.
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return view->gauge().bitCount() == 32; }));
    settle();
    const wxImage shown = capture(view);
    ASSERT_TRUE(shown.IsOk());
    const ryn::BitGauge& gauge = view->gauge();
    // Record 10 under the cursor: bits 3 and 1 of the first row lit.
    const int y = gauge.cellsRect().y + gauge.rowHeight() / 2;
    std::string cells;
    // Samples the middle of each cell, left to right from the highest bit: cell i shows bit 31 -
    // i, so cells 28 and 30 are bits 3 and 1.
    for (int i = 0; i < 32; ++i)
    {
        const int x = gauge.cellsRect().x + i * gauge.cellStep() + gauge.cellWidth() / 2;
        cells += shown.GetRed(x, y) == 250 && shown.GetGreen(x, y) == 200 ? '1' : '0';
    }
    // Index is 10 = 8 + 2, binary 1010, after 28 unlit cells.
    EXPECT_EQ(cells, std::string(28, '0') + "1010");
}

} // namespace
