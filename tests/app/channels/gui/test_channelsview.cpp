/*
 * Exercises the channel list view against a loaded log: sorting, the difference column, alarm
 * colours, saved settings, its property, its caption button and the width of the name column.
 * Tests that need data call openLog() first, while the last one writes logs of its own to control
 * how long the names are. The main frame's "modified" count, read before and after a step, shows
 * whether the view took that step for an edit by the user.
 */
#include "channels_test_fixture.h"
#include "scratch_folder.h"

#include "dock_button.h"
#include "dock_windowinfo.h"
#include "log_logfilemodel.h"
#include "workspace_windowtypes.h"

#include "ulvo_archivexml.h"
#include "ulvo_gui_colours.h"
#include "ulvo_gui_wx_gridcellrenderer.h"
#include "ulvo_gui_wx_modelgrid.h"
#include "ulvo_propertymodel.h"
#include "ulvo_smartcolour.h"

#include <wx/dcmemory.h>
#include <wx/imagpng.h>
#include <wx/sizer.h>

#include <cstdlib>
#include <fstream>

namespace
{

TEST_F(ChannelsViewTest, HeaderClicksCycleTheSortAndToggleTheDifferenceColumn)
{
    openLog();
    EXPECT_EQ(view->model().sort(), 1);
    // The mode starts at 1 and steps round three values, so three clicks give 2, 0 and 1 again.
    const int expected[] = {2, 0, 1};
    for (int mode : expected)
    {
        view->onHeaderClick(0);
        EXPECT_EQ(view->model().sort(), mode);
    }
    // Read after the sort clicks, so the two marks expected below belong to the two clicks on the
    // difference column.
    const std::size_t marks = mainFrame.count("modified");
    // Column 0 holds the names, so column 1 stands for layer 0. A second click on the same column
    // takes the reference away again, which the model reports as -1.
    view->onHeaderClick(1);
    EXPECT_EQ(view->model().deltaLayer(), 0);
    view->onHeaderClick(1);
    EXPECT_EQ(view->model().deltaLayer(), -1);
    EXPECT_EQ(mainFrame.count("modified"), marks + 2);
}

TEST_F(ChannelsViewTest, AlarmBackgroundOnlyWhileShowAlarmsIsSet)
{
    openLog();
    const int row = rowOf(L"Index");
    ASSERT_GE(row, 0);
    project.channelsModel().setAlarms(L"Index", ryn::ChannelLimits{{false, 0, 0}, {true, -1e9, 0}});
    // Makes sure the channel really is out of limits before any colour is looked at. White cells
    // at the end can then be put down to the option and not to values in range.
    ASSERT_TRUE(view->model().isOutOfLimits(L"Index", 0));
    // Taken from the preference itself, so the test holds whatever colour is set there.
    const wxColour alarm =
        ulvo::gui::wx::toWxColour(ulvo::gui::wx::SmartColour("Preferences/GridAlarmBackground").colour());
    EXPECT_EQ(cellBackground(row, 0), alarm);
    EXPECT_EQ(cellBackground(row, 1), alarm);
    // Detail rows never alarm.
    EXPECT_EQ(cellBackground(0, 1), *wxWHITE);
    // The limits stay in force; with the option off, the name cell and the value cell both return
    // to white.
    view->setShowAlarms(false);
    EXPECT_EQ(cellBackground(row, 0), *wxWHITE);
    EXPECT_EQ(cellBackground(row, 1), *wxWHITE);
}

TEST_F(ChannelsViewTest, SavedListRoundTripsOptionsAndColumnWidths)
{
    openLog();
    view->setShowAll(false);
    view->setChannelList({L"Index", L"TimeLow"});
    view->setShowAlarms(false);
    view->grid()->setColWidth(0, 211);
    // As the grid reports a drag of the column's edge.
    const std::size_t marks = mainFrame.count("modified");
    // The width was already set above, before the marks were read. The one mark that follows
    // therefore comes from this report of a drag.
    view->grid()->columnResized(0, 211);
    EXPECT_EQ(mainFrame.count("modified"), marks + 1);
    ulvo::ArchiveXml out(ulvo::Archive::kSaving);
    // The view writes into the element the caller has opened, so loading has to enter an element
    // of the same name first.
    out.enterChild(L"view");
    view->serialize(out);
    out.leaveChild();
    ulvo::String xml;
    out.toString(xml, false);
    EXPECT_NE(xml.Find(L"<columns"), wxNOT_FOUND) << xml;
    EXPECT_NE(xml.Find(L"<model"), wxNOT_FOUND) << xml;

    // A second view has none of the first one's settings, so what it shows after loading must come
    // from the archive. It gets its project before it reads.
    auto* restored = new ChannelsView(frame);
    restored->setProject(&project);
    ulvo::ArchiveXml in(ulvo::Archive::kLoading);
    in.fromString(xml);
    ASSERT_TRUE(in.enterChild(L"view"));
    restored->serialize(in);
    in.leaveChild();
    EXPECT_FALSE(restored->model().showAll());
    EXPECT_EQ(restored->model().channels(), (std::vector<ulvo::String>{L"Index", L"TimeLow"}));
    EXPECT_FALSE(restored->showAlarms());
    EXPECT_NEAR(restored->grid()->columnAxis()->itemSize(0), 211, 1.0);
    restored->setProject(nullptr);
    restored->Destroy();
}

TEST_F(ChannelsViewTest, TheShowLimitsPropertyFollowsTheViewAndExpiresWithIt)
{
    ulvo::PropertyModel properties;
    view->defineProperties(properties);
    ulvo::Property* limits = nullptr;
    for (const auto& node : properties.root()->children())
    {
        // A node may carry no property, hence the null test before the name is compared.
        if (node->property() != nullptr && node->property()->name() == L"show_alarms")
            limits = node->property();
    }
    ASSERT_NE(limits, nullptr);
    EXPECT_EQ(limits->label(), L"Show limits");
    EXPECT_EQ(limits->description(), L"Enable display of out of range limits.");
    limits->setValueVariant(ulvo::Variant(false));
    EXPECT_FALSE(view->showAlarms());
    // This reference keeps the property object alive past the view. What expires is its tie to the
    // view, and calls on it must still be harmless: the write is dropped and the text is empty.
    const ulvo::RCPtr<ulvo::Property> kept(limits);
    view->Destroy();
    // The fixture's pointer would otherwise name a window that is gone.
    view = nullptr;
    runPosted();
    // Expired: neither read nor written any more.
    EXPECT_TRUE(kept->isInvalid());
    kept->setValueVariant(ulvo::Variant(true));
    EXPECT_TRUE(kept->valueText().empty());
}

TEST_F(ChannelsViewTest, EachHostingLeavesOneConfigureButtonInTheCaption)
{
    DockedWindowInfo info(view, L"Channels", ulvo::gui::wx::Icon());
    view->fillDockInfo(nullptr, &info);
    // The same info is filled twice, as when a view is hosted again. The button has to be replaced
    // or recognised, because appending it would give two.
    view->fillDockInfo(nullptr, &info);
    ASSERT_EQ(info.buttons().size(), 1u);
    EXPECT_EQ(info.buttons().front()->toolTip(), L"Configure...");
}

TEST_F(ChannelsViewTest, TheTextStageAloneLeavesTheBackground)
{
    openLog();
    // The bitmap starts green while the info asks for a red background. Pixel (59, 19) is the far
    // corner, away from the single short letter, so red there would mean the background stage ran
    // too.
    wxBitmap bitmap(60, 20);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxGREEN_BRUSH);
    dc.Clear();
    ulvo::gui::wx::GridCellRenderInfo info(*view->grid(), dc, wxRect(0, 0, 60, 20), rowOf(L"Index"), 0, 0);
    info.backgroundColour = *wxRED;
    info.textColour = *wxBLACK;
    info.text = L"x";
    view->grid()->renderer()->drawParts(info, ulvo::gui::wx::kCellPartText);
    // A bitmap should be released from its device context before its pixels are read.
    dc.SelectObject(wxNullBitmap);
    const wxImage image = bitmap.ConvertToImage();
    EXPECT_EQ(wxColour(image.GetRed(59, 19), image.GetGreen(59, 19), image.GetBlue(59, 19)), *wxGREEN);
}

TEST_F(ChannelsViewTest, RegisteredTypesAndTheSingleDockedInstance)
{
    registerChannelListTypes();
    EXPECT_EQ(windowTypeName(view), L"ChannelsView");
    const auto* docked = windowTypeRegistry().creatorFor(L"ChannelsViewDocked");
    ASSERT_NE(docked, nullptr);
    wxWindow* first = (*docked)(frame);
    wxWindow* second = (*docked)(frame);
    // The creator hands back the window that already exists instead of making a second one.
    EXPECT_EQ(first, second);
    EXPECT_EQ(ChannelsViewDocked::instance(), first);
    first->Destroy();
    // Lets posted work run before the instance is asked for; by then it must be null, so that no
    // caller gets the destroyed window.
    runPosted();
    EXPECT_EQ(ChannelsViewDocked::instance(), nullptr);
}

TEST_F(ChannelsViewTest, ShowsTheDetailRowsAndChannelsOnScreen)
{
    openLog();
    view->setShowAll(false);
    view->setChannelList({L"TimeLow", L"Index", L"TimeHigh"});
    frame->Layout();
    settle();
    const wxImage image = capture(frame);
    // Naming a file in this environment variable keeps the captured picture. Without it the test
    // runs the same and writes nothing.
    if (const char* path = std::getenv("RYN_CHANNELS_VIEW_PNG"))
    {
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
        image.SaveFile(path, wxBITMAP_TYPE_PNG);
    }
    // Seven detail rows take indices 0 to 6, so the first channel is at row 7. That is Index
    // although TimeLow was given first: the rows follow the sort mode, not the order of the list.
    EXPECT_EQ(view->model().rowCount(), 7 + 3);
    EXPECT_EQ(view->model().text(ulvo::ModelIndex(7, 0), 5),
              project.channelsModel().getLabelWithUnits(L"Index"));
}

} // namespace

namespace
{

// A WNLOG whose channels have the given descriptors after the two time words.
void writeNamedLog(const std::string& path, const std::vector<std::string>& names)
{
    // The two time words lead because each record below begins with two words of its own ahead of
    // the channel values.
    std::vector<std::string> descriptors{"TimeLow []", "TimeHigh [ ]"};
    descriptors.insert(descriptors.end(), names.begin(), names.end());
    std::string bytes = "L-LE";
    // Appends the lowest byte first. 516 is 0x0204, so word(516, 4) adds the bytes 04 02 00 00.
    const auto word = [&bytes](std::uint32_t value, int size)
    {
        for (int i = 0; i < size; ++i)
            bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    word(516, 4);
    // The count includes the two time words: two names give 4.
    word(static_cast<std::uint32_t>(descriptors.size()), 2);
    word(0xBEEF, 2);
    for (const std::string& text : descriptors)
    {
        // One byte holds the length, so a descriptor may have at most 255 bytes.
        bytes += static_cast<char>(text.size());
        bytes += text;
    }
    // A zero where the next length would stand ends the descriptors.
    bytes += '\0';
    for (std::uint32_t record = 0; record < 50; ++record)
    {
        // The low time word grows by 10000 a record, from 0 to 490000, so it never carries into
        // the high word, which stays 0. With two names a record takes 4 + 4 + 2 * 4 = 16 bytes.
        word(record * 10000, 4);
        word(0, 4);
        for (std::size_t channel = 0; channel < names.size(); ++channel)
            word(0x3F800000, 4);
    }
    // The temporary stream closes at the end of this statement, so the file is complete when the
    // function returns. Binary mode keeps bytes that look like line ends unchanged.
    std::ofstream(path, std::ios::binary) << bytes;
}

} // namespace

TEST_F(ChannelsViewTest, TheNameColumnFitsTheLongestNameUpToALimitAndKeepsAChosenWidth)
{
    ulvo::testing::ScratchFolder folder;
    const std::string path = folder / "names.wnlog";
    const ulvo::String longest = L"Brake Pressure Front Left Caliper [bar]";
    const ulvo::String endless(L"Brake Pressure Front Left Caliper As Measured After The Filter Stage "
                               L"Of The Logger [bar]");
    writeNamedLog(path, {ulvo::toUtf8(longest), "Speed [km/h]"});
    ASSERT_TRUE(project.openLogFile(ulvo::fromUtf8(path.c_str())));
    ASSERT_TRUE(projecttest::awaitLoaded(project, 1));
    // Read before the view gets its project, so a mark made by the automatic fitting would show up
    // in the comparison below.
    const std::size_t marks = mainFrame.count("modified");
    view->setProject(&project);
    ulvo::gui::wx::ModelGrid& grid = *view->grid();
    // The rows may arrive after setProject() returns, so events are pumped until there are some.
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return view->model().rowCount() > 0; }));
    settle();
    // The row is searched for by its label, because detail rows come first and the sort decides
    // the rest.
    int row = -1;
    for (int r = 0; r < view->model().rowCount(); ++r)
        if (view->model().text(ulvo::ModelIndex(r, 0), 5) == longest)
            row = r;
    ASSERT_GE(row, 0);
    EXPECT_GE(grid.columnAxis()->itemSize(0), grid.GetTextExtent(longest).x)
        << "the longest name shows whole";
    EXPECT_LE(grid.columnAxis()->itemSize(0), view->FromDIP(360));
    // The tip leaves out the unit: the label's trailing "[bar]" is gone.
    EXPECT_EQ(grid.cellToolTip(row, 0), ulvo::String(L"Brake Pressure Front Left Caliper"));
    EXPECT_EQ(mainFrame.count("modified"), marks) << "fitting is not an edit";

    // Beyond the limit the column stops, in a view with room for it beside the layer's column; a
    // width the user chose stays.
    frame->SetSize(wxSize(view->FromDIP(360) + 200, 360));
    frame->Layout();
    // The view lets go of the project before the logs close, and gets it back once the second log
    // has loaded. The fit then starts from the new names.
    view->setProject(nullptr);
    project.closeAllLogFiles();
    const std::string second = folder / "endless.wnlog";
    writeNamedLog(second, {ulvo::toUtf8(endless)});
    ASSERT_TRUE(project.openLogFile(ulvo::fromUtf8(second.c_str())));
    ASSERT_TRUE(projecttest::awaitLoaded(project, 1));
    view->setProject(&project);
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return view->model().rowCount() > 0; }));
    settle();
    EXPECT_NEAR(grid.columnAxis()->itemSize(0), view->FromDIP(360), 1.0);
    grid.setColWidth(0, 200);
    // Both calls change what is listed and so give the fitting two chances to overwrite the chosen
    // 200. The long name is still in the log, so a new fit would go back to the limit.
    view->setChannelList({L"Speed"});
    view->setShowAll(true);
    settle();
    EXPECT_NEAR(grid.columnAxis()->itemSize(0), 200, 1.0);
}
