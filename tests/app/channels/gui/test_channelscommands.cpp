/*
 * Checks what the channel list's commands do: the context menu and its enabling, the Enter key,
 * zero offset channels, drags, and placing or restoring lists on a work page. Menus are built but
 * never shown. Their items are flattened to labels with an enabled state, which the tests look up
 * after selecting rows. Channels that are calculated or adjusted appear some time after the
 * command, so tests wait for a channel's definition before they check it. Failure cases also check
 * that a page is not left frozen and that nothing stays behind on it.
 */
#include "channels_addview.h"
#include "channels_test_fixture.h"

#include "dock_component.h"
#include "dock_dockedwindow.h"
#include "log_channelinfo.h"
#include "project_appproject.h"
#include "views_channelproperties.h"
#include "workspace_addview.h"
#include "workspace_windowtypes.h"
#include "workspace_workpage.h"

#include "ulvo_archivexml.h"
#include "ulvo_exception.h"
#include "ulvo_gui_wx_menu.h"
#include "ulvo_gui_wx_msgbox.h"
#include "ulvo_gui_wx_namelistdata.h"

namespace
{

// Labels of a menu's items with their enabled state, sub-menus prefixed with their label and "/".
std::vector<std::pair<std::string, bool>> menuItems(wxMenu& menu, const std::string& prefix = {})
{
    std::vector<std::pair<std::string, bool>> items;
    for (wxMenuItem* item : menu.GetMenuItems())
    {
        // Separators have no label to look up.
        if (item->IsSeparator())
            continue;
        const std::string label = prefix + item->GetItemLabelText().utf8_string();
        // The item that opens a sub-menu is listed too, ahead of its contents, so a test can ask
        // whether the whole sub-menu is there.
        items.emplace_back(label, item->IsEnabled());
        if (wxMenu* sub = item->GetSubMenu())
        {
            // The label so far becomes the prefix: "Adjustment Channel" holding "New Adjustment
            // Channel..." gives "Adjustment Channel/New Adjustment Channel...".
            auto inner = menuItems(*sub, label + "/");
            items.insert(items.end(), inner.begin(), inner.end());
        }
    }
    return items;
}

// Tells three cases apart: enabled, disabled and not in the menu. Comparing the result with true
// or false demands that the item exists. EXPECT_FALSE on the bare result passes only when the item
// is absent, since a disabled item still yields a value. The first item with the label wins.
std::optional<bool> enabledItem(const std::vector<std::pair<std::string, bool>>& items,
                                const std::string& label)
{
    for (const auto& [text, enabled] : items)
    {
        if (text == label)
            return enabled;
    }
    return std::nullopt;
}

class ChannelsCommandsTest : public ChannelsViewTest
{
protected:
    std::vector<std::pair<std::string, bool>> contextMenu()
    {
        // Built anew on each call, because the items depend on the selection at that moment. The
        // menu ends with this call and only the copied labels and states leave it.
        ulvo::gui::wx::MenuPopup menu;
        view->addContextMenuItems(menu, 0, nullptr);
        return menuItems(menu);
    }

    ryn::LogChannelInfoPtr definitionOf(const ulvo::String& name)
    {
        // Gives null for a channel the project does not have, so the tests can wait on it both for
        // a channel to appear and for one to go.
        const ryn::LogChannelPtr channel = project.findChannel(name);
        return channel ? channel->getInfo() : nullptr;
    }

    void listIndexAndTimeLow()
    {
        // With show all off the list holds just the names set on the next line.
        view->setShowAll(false);
        view->setChannelList({L"Index", L"TimeLow"});
    }
};

TEST_F(ChannelsCommandsTest, ACalculatedDistanceOpensTheDistanceSetup)
{
    ryn::DistanceChannelSettings settings;
    settings.useDistanceChannel = false;
    settings.useGps = false;
    settings.speedChannels = {L"Index"};
    // Set before the log is opened. With both the distance channel and GPS turned off, the
    // distance is calculated from the speed channel Index.
    project.setDistanceConfig(settings);
    openLog();
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return definitionOf(L"Calculated Distance") != nullptr; }));
    view->setShowAll(false);
    view->setChannelList({L"Calculated Distance"});
    selectRows({rowOf(L"Calculated Distance")});
    ulvo::gui::wx::MenuPopup menu;
    view->addContextMenuItems(menu, 0, nullptr);
    const int id = menu.FindItem(ulvo::translate(L"Edit Distance Channel..."));
    ASSERT_NE(id, wxNOT_FOUND);
    // The closure belongs to the toolkit's own item class, hence the cast from wxMenuItem. Calling
    // it runs the command without popping up the menu.
    auto* item = static_cast<ulvo::gui::wx::MenuItem*>(menu.FindItem(id));
    EXPECT_TRUE(item->IsEnabled());
    // Drops the calls recorded while the log was opened, so the comparison below sees only what
    // the item did.
    mainFrame.calls.clear();
    item->closure()();
    EXPECT_EQ(mainFrame.calls, (std::vector<std::string>{"run onConfigDistanceChannel"}));
}

TEST_F(ChannelsCommandsTest, MenuEnablingFollowsTheSelection)
{
    openLog();
    listIndexAndTimeLow();
    const int index = rowOf(L"Index");
    selectRows({index});
    auto items = contextMenu();
    EXPECT_EQ(enabledItem(items, "Configure Channel List..."), true);
    EXPECT_EQ(enabledItem(items, "Channel Properties..."), true);
    EXPECT_EQ(enabledItem(items, "Adjustment Channel/New Adjustment Channel..."), true);
    // Record 10 lies under the cursor.
    EXPECT_EQ(enabledItem(items, "Adjustment Channel/With Zero Offset (-10)"), true);
    EXPECT_FALSE(enabledItem(items, "Edit Distance Channel..."));
    // The gauge and plot kinds do not exist yet.
    EXPECT_EQ(enabledItem(items, "Add Channel View/Tacho"), false);
    EXPECT_EQ(enabledItem(items, "Add Channel View/FFT"), false);
    EXPECT_TRUE(enabledItem(items, "Rename Window..."));

    // Two channels can share a properties dialog, but an adjustment has a single base, so its
    // sub-menu is gone and not merely greyed.
    selectRows({index, rowOf(L"TimeLow")});
    items = contextMenu();
    EXPECT_EQ(enabledItem(items, "Channel Properties..."), true);
    EXPECT_FALSE(enabledItem(items, "Adjustment Channel"));

    // Row 0 is a detail row and not a channel. Mixed in with a channel row it greys the properties
    // item.
    selectRows({0, index});
    items = contextMenu();
    EXPECT_EQ(enabledItem(items, "Channel Properties..."), false);
    EXPECT_FALSE(enabledItem(items, "Adjustment Channel"));
}

TEST_F(ChannelsCommandsTest, EnterOpensThePropertiesOfChannelRowsOnly)
{
    openLog();
    const auto propertiesDialogs = []
    {
        std::vector<wxWindow*> found;
        for (wxWindow* window : wxTopLevelWindows)
        {
            // Destroy() on a top-level window only queues its deletion, so one on its way out may
            // still be in wxTopLevelWindows and must not be counted.
            if (dynamic_cast<ryn::ChannelPropertiesDialog*>(window) != nullptr && !window->IsBeingDeleted())
                found.push_back(window);
        }
        return found;
    };
    const auto pressEnter = [this]
    {
        wxKeyEvent key(wxEVT_KEY_DOWN);
        key.m_keyCode = WXK_RETURN;
        key.SetEventObject(view->grid());
        // Sent to the grid directly, so the test does not depend on which window has the keyboard
        // focus.
        view->grid()->ProcessWindowEvent(key);
    };
    selectRows({0});
    pressEnter();
    EXPECT_TRUE(propertiesDialogs().empty());
    selectRows({rowOf(L"Index")});
    pressEnter();
    const std::vector<wxWindow*> opened = propertiesDialogs();
    ASSERT_EQ(opened.size(), 1u);
    opened.front()->Destroy();
    runPosted();
}

TEST_F(ChannelsCommandsTest, ZeroOffsetChannelsAreListedBelowTheirBaseWithShiftedLimits)
{
    openLog();
    listIndexAndTimeLow();
    // Limits at 0 and 100 give the copied ones known values to be shifted from.
    project.channelsModel().setAlarms(L"Index", ryn::ChannelLimits{{true, 0.0, 0}, {true, 100.0, 0}});
    selectRows({rowOf(L"Index")});
    view->newZeroOffsetChannel();
    // A second one before the first has compiled still gets a name of its own.
    selectRows({rowOf(L"Index")});
    view->newZeroOffsetChannel();
    // Waits for the second channel. The first must exist by then too, which the next lines check.
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return definitionOf(L"Index.Offset.001") != nullptr; }));
    const ryn::LogChannelInfoPtr first = definitionOf(L"Index.Offset");
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->flags.adjustment);
    EXPECT_EQ(first->adjustmentBase, L"Index");
    // Index is 10 at the cursor, so an offset of -10 brings it to zero there.
    EXPECT_DOUBLE_EQ(first->offset.toDouble(), -10.0);
    // Each new channel goes in directly below its base, so the one made second stands above the
    // one made first.
    EXPECT_EQ(view->model().channels(),
              (std::vector<ulvo::String>{L"Index", L"Index.Offset.001", L"Index.Offset", L"TimeLow"}));
    // The looks are copied once the new channel has compiled.
    ulvo::testing::pumpGuiUntil(
        [&] { return project.channelsModel().getAlarms(L"Index.Offset").min.value != 0.0; });
    const ryn::ChannelLimits& alarms = project.channelsModel().getAlarms(L"Index.Offset");
    // Both limits move with the offset: 0 - 10 = -10 and 100 - 10 = 90.
    EXPECT_DOUBLE_EQ(alarms.min.value, -10.0);
    EXPECT_DOUBLE_EQ(alarms.max.value, 90.0);

    // The adjustment offers its own removal; the list keeps the name.
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return rowOf(L"Index.Offset") >= 0; }));
    selectRows({rowOf(L"Index.Offset")});
    EXPECT_EQ(enabledItem(contextMenu(), "Adjustment Channel/Remove 'Index.Offset'"), true);
    view->removeAdjustmentChannel();
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return definitionOf(L"Index.Offset") == nullptr; }));
    // Removing the adjustment leaves its base alone.
    EXPECT_NE(definitionOf(L"Index"), nullptr);
    EXPECT_NE(std::find(view->model().channels().begin(), view->model().channels().end(), L"Index.Offset"),
              view->model().channels().end());
}

TEST_F(ChannelsCommandsTest, DragsCarryEveryNameUnderABoundedImage)
{
    openLog();
    // Detail rows alone start nothing.
    selectRows({0, 1});
    ulvo::gui::wx::DragInfo info;
    view->dragStarted(info);
    // Rows 0 and 1 are detail rows without a channel name, so there is nothing to carry.
    EXPECT_EQ(view->dragData(), nullptr);

    std::vector<ulvo::String> many;
    for (int i = 0; i < 2000; ++i)
        many.push_back(i % 2 == 0 ? L"Index" : L"TimeLow");
    // Sort mode 0 keeps the rows in the order of the list, which the names expected further down
    // rely on.
    view->setSortMode(0);
    view->setShowAll(false);
    view->setChannelList(many);
    std::vector<int> rows;
    for (int row = view->model().firstChannelRow(); row < view->model().rowCount(); ++row)
        rows.push_back(row);
    // Repeated names are not merged: each of the 2000 entries gets its own row.
    ASSERT_EQ(rows.size(), 2000u);
    const wxBitmap image = view->dragImage(rows);
    ASSERT_TRUE(image.IsOk());
    // The bound depends on kMaxDragImageRows and the text height, not on the 2000 rows asked for.
    EXPECT_LE(image.GetHeight(), ChannelsView::kMaxDragImageRows * (view->grid()->GetCharHeight() + 16));
    EXPECT_GT(image.GetWidth(), view->grid()->GetTextExtent(L"TimeLow").x);

    selectRows({0, rows[0], rows[1], rows[2]});
    view->dragStarted(info);
    ASSERT_NE(view->dragData(), nullptr);
    // Row 0 is selected as well but adds no name. The three channel rows give their names in row
    // order, with Index twice.
    EXPECT_EQ(view->dragData()->names, (std::vector<ulvo::String>{L"Index", L"TimeLow", L"Index"}));
    // Ends the drag that dragStarted() began, so it is not left open when the view goes.
    view->finished(true, info);
}

TEST_F(ChannelsCommandsTest, WithoutATabNothingIsCreatedAndOneMessageTold)
{
    registerChannelListTypes();
    // A real message box would wait for an answer and hang the test. The text is read while this
    // object is still alive.
    ulvo::gui::wx::msgbox::SuppressMessageBoxes quiet;
    EXPECT_EQ(createChannelList(&project), nullptr);
    EXPECT_EQ(ulvo::gui::wx::msgbox::pendingMessage(), L"No tabs have been created");
}

TEST_F(ChannelsCommandsTest, BuiltListsAndSavedViewsComeOntoAPage)
{
    registerDockComponentTypes();
    registerWorkspaceWindowTypes();
    // Restoring looks a view up by the class name in the XML, and an unknown name gives no view,
    // so the types are registered before anything is built.
    registerChannelListTypes();
    openLog();
    auto* page = new WorkPage(frame);
    page->SetSize(600, 400);
    ChannelsView* built = nullptr;
    DockedWindow* pane = dockIntoWorkPage(page, buildChannelListWindow(&project, page, &built));
    ASSERT_NE(pane, nullptr);
    ASSERT_NE(built, nullptr);
    // A page left frozen would no longer repaint, so this is checked after each way of adding a
    // view, failed ones included.
    EXPECT_FALSE(page->IsFrozen());
    EXPECT_EQ(built->project(), &project);
    EXPECT_EQ(pane->title(), L"Channel List");
    built->setShowAll(false);
    // Not in alphabetical order, so a restore that sorted the names would be noticed.
    built->setChannelList({L"TimeHigh", L"Index"});

    ulvo::ArchiveXml out(ulvo::Archive::kSaving);
    out.enterChild(L"view");
    DockComponentRef saved(pane);
    serializeComponent(out, saved, page, page);
    out.leaveChild();
    ulvo::String xml;
    out.toString(xml, false);
    ASSERT_NE(xml.Find(L"ChannelsView"), wxNOT_FOUND) << xml;

    DockedWindow* restored = restoreSavedView(&project, page, xml);
    ASSERT_NE(restored, nullptr) << xml;
    EXPECT_FALSE(page->IsFrozen());
    auto* copy = dynamic_cast<ChannelsView*>(restored->infos().active()->window());
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, built);
    EXPECT_EQ(copy->model().channels(), (std::vector<ulvo::String>{L"TimeHigh", L"Index"}));

    // A wrong root element and an unknown class both end in null, not in an exception.
    EXPECT_EQ(restoreSavedView(&project, page, L"<other/>"), nullptr);
    EXPECT_EQ(restoreSavedView(&project, page, L"<view><component class=\"NoSuchThing\"/></view>"), nullptr);
    EXPECT_FALSE(page->IsFrozen());
    // A view that fails to build leaves the page thawed and nothing on it.
    const std::size_t placed = page->components().size();
    setAddViewBuild(L"TrackView",
                    [](wxWindow*, AppProject*, const ulvo::String&) -> AppPanel*
                    { throw ulvo::Exception(L"no track"); });
    // The builder's exception reaches the caller, yet the page must be thawed on the way out.
    EXPECT_THROW(buildDockedView(L"TrackView", &project, page), ulvo::Exception);
    // An empty builder takes the throwing one away again.
    setAddViewBuild(L"TrackView", {});
    EXPECT_FALSE(page->IsFrozen());
    EXPECT_EQ(page->components().size(), placed);

    // Without a page the built pane goes again.
    ChannelsView* dropped = nullptr;
    DockedWindow* unplaced = buildChannelListWindow(&project, page, &dropped);
    ASSERT_NE(unplaced, nullptr);
    // The guarded pointer turns null when the list is deleted, where the raw pointer would be left
    // dangling.
    const ulvo::GuardedPtr<ChannelsView> watch(dropped);
    EXPECT_EQ(dockIntoWorkPage(nullptr, unplaced), nullptr);
    // The pane is not deleted on the spot, so posted work has to run before the check.
    runPosted();
    EXPECT_FALSE(watch);
}

} // namespace
