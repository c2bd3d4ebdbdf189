/*
 * Checks the two channel grids, logged channels and gauge channels, and the report that the info
 * button opens. In both grids the columns are the sources named in brackets at the end of the
 * channel names, and a row joins the sources of one quantity, so "RPM (PX10)" and "RPM (ECU)"
 * share a row. The tests act on the model or the header and then compare the model with the flags
 * stored in the setup, because the two can differ until the page writes back. The report tests
 * find the report frame among wx's top-level windows, as the page does not hand it out.
 */
#include "px10_pages_fixture.h"

#include "px10pages_channelpages.h"

#include "active_window.h"
#include "gui_pump.h"
#include "pointer_clicks.h"
#include "test_window_manager.h"
#include "x_test_keyboard.h"

#include "ulvo_gridaxis.h"
#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_gridaxisgridadapter.h"
#include "ulvo_gui_wx_headerview.h"
#include "ulvo_gui_wx_htmlprintframe.h"
#include "ulvo_gui_wx_modelgrid.h"

namespace ryn::testing
{
namespace
{

using ulvo::testing::XTestKeyboard;

// Reads the header texts in column order, so a comparison checks the order of the sources as well
// as their names.
std::vector<std::string> columnTitles(ulvo::Model& model)
{
    std::vector<std::string> titles;
    for (int column = 0; column < model.columnCount(); ++column)
        titles.push_back(model.columnHeaderText(column).utf8_string());
    return titles;
}

TEST_F(Px10PageTest, LoggedChannelsFixTheBatteryAndAPX10HeaderClickChecksThenClearsTheColumn)
{
    SetupPX10Channels& logged = page<SetupPX10Channels>(
        [this](LegacySetup& setup)
        {
            chooseAllSources(setup);
            // Leaves one clear cell in the PX10 column, so that the first header click below has
            // something to check.
            setup.findChannel(L"RPM (PX10)")->logged = false;
        });
    saveShot(&logged, "px10-logged.png");
    SetupPX10ChannelModel& model = logged.model();
    EXPECT_EQ(columnTitles(model), (std::vector<std::string>{"PX10", "AUXB", "AUX", "ECU", "GPS"}));
    const SetupPX10ChannelModel::Cell battery = model.findCell(L"Battery (PX10)");
    ASSERT_TRUE(battery.found);
    // The same cell has the flags 34 on the gauge page; here the battery is fixed and no header
    // click clears it.
    EXPECT_EQ(model.flags(ulvo::ModelIndex(battery.row, 0)), 96u);
    EXPECT_FALSE(model.isChecked(L"RPM (PX10)"));
    EXPECT_TRUE(model.isChecked(L"RPM (ECU)"));
    // Raw gear channels get no cell in the grid, although the setup has them.
    EXPECT_FALSE(model.findCell(L"Gear Pos Raw (PX10)").found);
    EXPECT_EQ(logged.itemCount(), model.rowCount());

    LegacySetup& setup = legacyOf(logged);
    // RPM is unchecked, so the first click checks the whole PX10 column. At the second click
    // nothing is left to check, so the column is cleared, apart from the battery. "RPM (ECU)"
    // stands in another column and keeps its flag through both clicks.
    logged.onColumnClicked(0);
    EXPECT_TRUE(setup.findChannel(L"RPM (PX10)")->logged);
    EXPECT_TRUE(modified(logged));
    logged.onColumnClicked(0);
    EXPECT_FALSE(setup.findChannel(L"RPM (PX10)")->logged);
    EXPECT_TRUE(setup.findChannel(L"Battery (PX10)")->logged);
    EXPECT_TRUE(setup.findChannel(L"RPM (ECU)")->logged);
    // Channels without a cell are stored as not logged at every write-back.
    EXPECT_FALSE(setup.findChannel(L"min RPM (PX10)")->logged);
}

TEST_F(Px10PageTest, GaugeChannelsKeepOneSourceARowAndAClickOnTheCheckedCellStillMarksTheSetup)
{
    SetupPX10GaugeChannels& gauges = page<SetupPX10GaugeChannels>(
        [this](LegacySetup& setup)
        {
            chooseAllSources(setup);
            // Clears the flags channel by channel so that the RPM and Oil rows start with no
            // source chosen; the battery alone is flagged.
            for (Px10Channel& channel : setup.channels())
                channel.usedByGauges = false;
            setup.findChannel(L"Battery (PX10)")->usedByGauges = true;
        });
    saveShot(&gauges, "px10-gauges.png");
    SetupPX10ChannelModel& model = gauges.model();
    EXPECT_TRUE(model.isExclusive());
    // Several sources and none flagged: the later source is shown checked, nothing is stored yet.
    EXPECT_TRUE(model.isChecked(L"RPM (ECU)"));
    // The grid is exclusive: with ECU shown as the source of the RPM row, the PX10 cell of that
    // row must be clear.
    EXPECT_FALSE(model.isChecked(L"RPM (PX10)"));
    EXPECT_TRUE(model.isChecked(L"Battery (PX10)"));
    EXPECT_EQ(model.flags(ulvo::ModelIndex(model.findCell(L"Battery (PX10)").row, 0)), 34u);
    LegacySetup& setup = legacyOf(gauges);
    // The check shown for ECU is the grid's own choice. Loading the page must not write it to the
    // setup, so the stored flag is still false here.
    EXPECT_FALSE(setup.findChannel(L"RPM (ECU)")->usedByGauges);

    const SetupPX10ChannelModel::Cell rpm = model.findCell(L"RPM (ECU)");
    // Unchecking the chosen cell would leave the row without a source, so the cell stays checked.
    // The call still returns true and counts as an edit, and the write-back that follows stores
    // the choice that until now was only shown.
    EXPECT_TRUE(
        model.setData(ulvo::ModelIndex(rpm.row, rpm.column), ulvo::RoleCheckState, ulvo::Variant(false)));
    EXPECT_TRUE(model.isChecked(L"RPM (ECU)"));
    EXPECT_TRUE(modified(gauges));
    EXPECT_TRUE(setup.findChannel(L"RPM (ECU)")->usedByGauges);
    // A header click on an exclusive grid moves the choice of the rows that have a cell in that
    // column: RPM goes from ECU to PX10.
    gauges.onColumnClicked(0);
    EXPECT_TRUE(setup.findChannel(L"RPM (PX10)")->usedByGauges);
    EXPECT_FALSE(setup.findChannel(L"RPM (ECU)")->usedByGauges);
    // Oil has no PX10 cell, so the click on that column leaves its row alone. Exactly one of its
    // two sources must be flagged; which one is left open here.
    EXPECT_TRUE(setup.findChannel(L"Oil (ECU)")->usedByGauges !=
                setup.findChannel(L"Oil (AUX)")->usedByGauges);
}

TEST_F(Px10PageTest, TheCornerDividerSizesTheRowHeaderColumn)
{
    SetupPX10Channels& logged = page<SetupPX10Channels>();
    // The first argument is the section of the corner header. Section 0 sets the width of the row
    // header's column, and a resize of section 1 must leave that width at 200.
    logged.onCornerResized(0, 200);
    EXPECT_EQ(logged.rowHeader()->headerGrid()->columnAxis()->itemSize(0), 200.0f);
    logged.onCornerResized(1, 50);
    EXPECT_EQ(logged.rowHeader()->headerGrid()->columnAxis()->itemSize(0), 200.0f);
}

TEST_F(Px10PageTest, InfoOpensTheReportOfTheLoggedChannels)
{
    SetupPX10Channels& logged = page<SetupPX10Channels>(
        [this](LegacySetup& setup)
        {
            chooseAllSources(setup);
            // Only the battery stays logged, so the report has one channel row to list and no CAN
            // channel.
            for (Px10Channel& channel : setup.channels())
                channel.logged = channel.fullName == L"Battery (PX10)";
        });
    logged.infoButton()->clicked();
    settle();
    ulvo::gui::wx::HtmlPrintFrame* report = nullptr;
    // The page opens the frame itself and returns nothing, so it is looked up by type. The last
    // match wins, which is why a test must not leave its report open for the next one.
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* frame = dynamic_cast<ulvo::gui::wx::HtmlPrintFrame*>(window))
            report = frame;
    ASSERT_NE(report, nullptr);
    EXPECT_TRUE(report->GetTitle().StartsWith("PX10 Channel Info - "));
    const std::string html = report->source().utf8_string();
    // The chosen sources are named in the report even when none of their channels is logged.
    EXPECT_NE(html.find("<p><b>Main CAN: ECU<br /></b></p>"), std::string::npos) << html;
    EXPECT_NE(html.find("<tr><td>Battery (PX10)</td></tr>"), std::string::npos) << html;
    // No ECU channel is logged, so the text about CAN messages must be absent.
    EXPECT_EQ(html.find("CAN Message"), std::string::npos) << html;
    report->SetSize(wxSize(700, 500));
    settle();
    saveShot(report, "px10-report.png");
    report->Destroy();
}

// A setup with no base setup has no channels: its report says so and where base setups come from,
// instead of standing as a bare heading. The report opens with the keys, and Escape puts it away
// and gives them back to the editor.
TEST_F(Px10PageTest, TheReportOfASetupWithoutABaseSaysWhyItListsNothingAndHasTheKeysTillEscape)
{
    using ulvo::testing::isActiveWithFocus;
    using ulvo::testing::pumpGuiUntil;
    ASSERT_TRUE(XTestKeyboard::available());
    // Has to live to the end of the test: the changes of active window and focus waited for below
    // go through it.
    const ulvo::testing::TestWindowManager windowManager;
    SetupPX10Channels& logged =
        page<SetupPX10Channels>([](LegacySetup& setup) { setup.selectMainFragment({}); });
    auto* editor = dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(&logged));
    // The editor must be active before the click, so that there is a window for the keys to go
    // back to after Escape.
    ASSERT_TRUE(ulvo::testing::pumpGuiUntilActive(*editor));
    ulvo::testing::clickOn(*logged.infoButton());
    // A weak reference turns null when the frame is destroyed. The wait after Escape relies on
    // that; a plain pointer would be left dangling.
    wxWeakRef<ulvo::gui::wx::HtmlPrintFrame> report;
    ASSERT_TRUE(pumpGuiUntil(
        [&]
        {
            for (wxWindow* window : wxTopLevelWindows)
                if (auto* frame = dynamic_cast<ulvo::gui::wx::HtmlPrintFrame*>(window))
                    report = frame;
            return bool(report);
        }));
    const std::string html = report->source().utf8_string();
    // The folder named is the one inside the sandbox, so the message must be built from the place
    // really searched and not from a fixed text.
    EXPECT_NE(html.find("<p>No channels are logged: the setup has no base PX10 setup to take them from. "
                        "Choose a PX10 Setup on the PX10/Comms page; base setups are the \"*.px10df\" files "
                        "in " +
                        px10->path("setup/px10frags/px10")),
              std::string::npos)
        << html;
    // Focus arrives from the window system some time after the frame appears, so it is waited for.
    // Escape sent earlier could go to the editor.
    ASSERT_TRUE(pumpGuiUntil([&] { return isActiveWithFocus(report); })) << "the report opens with the keys";
    saveShot(report, "px10-report-no-base.png");
    XTestKeyboard::tap("Escape");
    EXPECT_TRUE(pumpGuiUntil([&] { return !report; }));
    EXPECT_TRUE(pumpGuiUntil([&] { return isActiveWithFocus(editor); })) << "the keys are the editor's again";
}

} // namespace
} // namespace ryn::testing
