/*
 * Drives the dash page as a user would: choosing, adding and removing pages, setting the default
 * page and display type, selecting items and opening editors. The page list, the combo boxes, the
 * selection and the drawn layout all follow one current page, so most checks compare several of
 * them after a single action. Expected undo steps are counted as well, because loading, refreshing
 * and cancelled prompts must leave the setup untouched. Changes made directly in storage become
 * visible to the page only after updateFromSetup(), and windows that close in response are checked
 * after settle().
 */
#include "pidash_fixture.h"

#include "kpspages_pidashitemeditor.h"
#include "kpspages_pidashlists.h"

#include "setup_inputselector.h"
#include "setup_propertycombobox.h"

#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_modelcombobox.h"
#include "ulvo_gui_wx_panel.h"

namespace ryn::testing
{
namespace
{

class PiDashPageTest : public PiDashTest
{
protected:
    SetupPageKpsPiDash& dashPage(SetupEditor& editor) { return *frame(editor).page(); }
    static std::string pageName(BL5_Item page) { return kps::Item(page).name(); }
    // Names come in list order, which is the order of rows that choosePage() expects and has
    // nothing to do with the pages' stored numbers.
    static std::vector<std::string> pageNames(SetupPageKpsPiDash& page)
    {
        std::vector<std::string> names;
        for (int row = 0; row < page.pageList().rowCount(); ++row)
            names.push_back(pageName(page.pageList().itemAt(row)));
        return names;
    }
    // Goes through the combo box, so the page changes by the same path as a user's choice.
    static void choosePage(SetupPageKpsPiDash& page, int row)
    {
        page.pageCombo()->setSelection(page.pageList().index(row, 0));
    }
    // The same value id has two uses: on a page it is the page's own number, on the dash item the
    // number of the default page. A missing value reads as 0, which is also a valid number.
    static std::uint16_t number(BL5_Item item) { return kps::Item(item).valueOr<std::uint16_t>(1029, 0); }
};

TEST_F(PiDashPageTest, OpensOnTheFirstPageWithTheDashsSettings)
{
    SetupEditor& editor = dashEditor();
    SetupPageKpsPiDash& page = dashPage(editor);
    EXPECT_TRUE(page.isDashPort());
    EXPECT_EQ(pageNames(page), (std::vector<std::string>{"Main", "Pit", "Laps"}));
    EXPECT_EQ(pageName(page.currentPage()), "Main");
    // The pages are numbered 0, 5 and 1 in list order, so a row used as a number, or the reverse,
    // would pick the wrong page.
    EXPECT_EQ(page.defaultPageCombo()->GetValue(), "Pit") << "found by its number, not its row";
    EXPECT_EQ(page.displayTypeCombo()->GetValue(), "Small");
    EXPECT_EQ(page.selection().items(), std::vector<BL5_Item>{page.currentPage()});
    EXPECT_EQ(steps(editor), 0) << "opening writes nothing";
}

TEST_F(PiDashPageTest, ChoosingPagesShowsEachPagesOwnGauges)
{
    SetupEditor& editor = dashEditor();
    SetupPageKpsPiDash& page = dashPage(editor);
    // Taken before switching, so that the return to the first page can be compared with what it
    // showed at the start.
    const std::size_t mainItems = page.layout().drawnItems().size();
    choosePage(page, 2);
    EXPECT_EQ(page.layout().drawnItems(), std::vector<BL5_Item>{item(editor, "Lap Time")});
    EXPECT_EQ(page.selection().items(), std::vector<BL5_Item>{page.currentPage()});
    choosePage(page, 0);
    EXPECT_EQ(page.layout().drawnItems().size(), mainItems);
    EXPECT_FALSE(page.itemRect(item(editor, "RPM")).IsEmpty());
}

TEST_F(PiDashPageTest, AddedPagesTakeTheNextNumberAfterTheHighest)
{
    SetupEditor& editor = dashEditor();
    SetupPageKpsPiDash& page = dashPage(editor);
    {
        // Answers the prompts for as long as it lives, so it must exist before addPage() asks.
        FixedAnswer ok(wxID_OK);
        page.addPage();
    }
    EXPECT_EQ(steps(editor), 1);
    EXPECT_EQ(lastStep(editor), "Add Dash Page \"New Page\"");
    EXPECT_EQ(pageName(page.currentPage()), "New Page");
    // One more than the highest number, 5 + 1 = 6. Counting the pages would give 3, and going by
    // the last page in the list would give 2.
    EXPECT_EQ(number(page.currentPage()), 6) << "after 0, 5 and 1";
    EXPECT_EQ(page.pageCombo()->GetValue(), "New Page");

    // With every page deleted there is no highest number to continue from, so numbering starts
    // again at 0.
    change(editor, "Clear", [&] { BL5_deleteItems(page.dashItem(), kTidDashPage); });
    page.updateFromSetup();
    EXPECT_EQ(page.currentPage(), nullptr);
    {
        FixedAnswer ok(wxID_OK);
        page.addPage();
    }
    EXPECT_EQ(number(page.currentPage()), 0) << "the first page of a dash";
}

TEST_F(PiDashPageTest, ACancelledPromptLeavesNoStep)
{
    SetupEditor& editor = dashEditor();
    SetupPageKpsPiDash& page = dashPage(editor);
    // Covers both prompts: neither adding nor removing may open an undo step before the user has
    // agreed.
    FixedAnswer cancel(wxID_CANCEL);
    page.addPage();
    page.removePage();
    EXPECT_EQ(steps(editor), 0);
    EXPECT_EQ(pageNames(page).size(), 3u);
}

TEST_F(PiDashPageTest, RemovingPagesMovesToTheNewLastAndThenToNoPage)
{
    SetupEditor& editor = dashEditor();
    SetupPageKpsPiDash& page = dashPage(editor);
    FixedAnswer yes(wxID_YES);
    // The last page is chosen so that its removal leaves the current row past the end of the list.
    choosePage(page, 2);
    ASSERT_EQ(pageName(page.currentPage()), "Laps");
    page.removePage();
    EXPECT_EQ(lastStep(editor), "Remove Dash Page \"Laps\"");
    EXPECT_EQ(pageName(page.currentPage()), "Pit") << "the new last page";
    page.removePage();
    page.removePage();
    EXPECT_EQ(steps(editor), 3) << "one step each";
    EXPECT_EQ(page.currentPage(), nullptr);
    // With no page left, the selection falls back one level further, to the dash itself, rather
    // than becoming empty.
    EXPECT_EQ(page.selection().items(), std::vector<BL5_Item>{page.dashItem()});
    EXPECT_FALSE(page.pageCombo()->currentIndex().isValid());
}

TEST_F(PiDashPageTest, TheDefaultPageIsStoredByNumberAndKeptWhenNoneMatches)
{
    SetupEditor& editor = dashEditor();
    SetupPageKpsPiDash& page = dashPage(editor);
    page.defaultPageCombo()->setSelection(page.pageList().index(2, 0));
    EXPECT_EQ(lastStep(editor), "Set Default Page");
    // Row 2 is "Laps", whose number is 1, and it is the number that gets stored.
    EXPECT_EQ(number(page.dashItem()), 1);
    // No page has number 42. The combo box keeps its earlier entry, and the refresh must not store
    // that entry over the 42: the two steps are the choice and this change.
    change(editor, "Unknown number", [&] { kps::Item::setInt16(page.dashItem(), 1029, 42); });
    page.updateFromSetup();
    EXPECT_EQ(page.defaultPageCombo()->GetValue(), "Laps");
    EXPECT_EQ(steps(editor), 2) << "a refresh writes nothing back";
}

TEST_F(PiDashPageTest, AnotherDisplayTypeRereadsThePagesFromTheFirst)
{
    SetupEditor& editor = dashEditor();
    SetupPageKpsPiDash& page = dashPage(editor);
    choosePage(page, 1);
    // SetSelection() on a wx choice control sends no event, so the handler is called directly
    // afterwards.
    page.displayTypeCombo()->SetSelection(1);
    page.onDisplayTypeChosen();
    EXPECT_EQ(lastStep(editor), "Set Display Type");
    EXPECT_EQ(kps::Item(page.displayItem()).valueOr<std::uint16_t>(8017, 0), 1);
    EXPECT_EQ(pageName(page.currentPage()), "Main");
}

TEST_F(PiDashPageTest, SelectionsAreNormalisedToTheCurrentPage)
{
    SetupEditor& editor = dashEditor();
    SetupPageKpsPiDash& page = dashPage(editor);
    const BL5_Item rpm = item(editor, "RPM");
    page.selection().assign({page.currentPage(), rpm});
    // Returns whether the selection had to change. A page together with one of its items is
    // reduced to the item, and an item from another page is replaced by the current page. Once
    // that is done, another call finds nothing to do and returns false.
    EXPECT_TRUE(page.normaliseSelection());
    EXPECT_EQ(page.selection().items(), std::vector<BL5_Item>{rpm});
    page.selection().assign({item(editor, "Lap Time")});
    page.normaliseSelection();
    EXPECT_EQ(page.selection().items(), std::vector<BL5_Item>{page.currentPage()}) << "not on the page shown";
    EXPECT_FALSE(page.normaliseSelection());
}

TEST_F(PiDashPageTest, DoubleClickTogglesAnUnboundBitAndOpensTheEditorOtherwise)
{
    SetupEditor& editor = dashEditor();
    SetupPageKpsPiDash& page = dashPage(editor);
    const BL5_Item oil = item(editor, "Oil");
    page.selection().assign({oil});
    page.editSelection();
    EXPECT_EQ(lastStep(editor), "Toggle annunciator bit");
    // The fallback of 9 is neither state of a bit, so a value missing from storage cannot pass for
    // 0 or 1.
    EXPECT_EQ(kps::Item(oil).valueOr<std::uint64_t>(13502, 9), 0u);
    page.editSelection();
    EXPECT_EQ(kps::Item(oil).valueOr<std::uint64_t>(13502, 9), 1u);
    EXPECT_EQ(steps(editor), 2);
    EXPECT_EQ(page.itemEditor(), nullptr);

    // Each of these bits would toggle if selected alone; together they must do nothing, so the
    // count stays at 2.
    page.selection().assign({oil, item(editor, "Fuel")});
    page.editSelection();
    page.selection().assign({page.currentPage()});
    page.editSelection();
    EXPECT_EQ(page.itemEditor(), nullptr) << "two items or a page open nothing";
    EXPECT_EQ(steps(editor), 2);

    page.selection().assign({item(editor, "RPM")});
    page.editSelection();
    ASSERT_NE(page.itemEditor(), nullptr);
    EXPECT_EQ(page.itemEditor()->item().item, item(editor, "RPM"));
    // The first editor is still open when the second item is edited, and the page must end up with
    // an editor for the new item.
    page.selection().assign({item(editor, "Fixed")});
    page.editSelection();
    settle();
    ASSERT_NE(page.itemEditor(), nullptr);
    EXPECT_EQ(page.itemEditor()->item().item, item(editor, "Fixed")) << "one editor at a time";
    EXPECT_EQ(steps(editor), 2);
}

TEST_F(PiDashPageTest, APortThatStopsDrivingADashEmptiesThePageAndClosesItsWindows)
{
    SetupEditor& editor = dashEditor();
    KpsPiDashDialog& shown = frame(editor);
    SetupPageKpsPiDash& page = *shown.page();
    page.openAlarms();
    page.openShiftLights();
    page.selection().assign({item(editor, "RPM")});
    page.editSelection();
    settle();
    // The port itself still exists and only stops driving a dash. That is why the page empties and
    // its windows close while the frame survives, unlike when the port is deleted.
    change(editor, "Protocol", [&] { kps::Item::setInt16(item(editor, "Dash Port"), 8052, 3); });
    shown.updateFromSetup();
    settle();
    EXPECT_FALSE(page.isDashPort());
    EXPECT_EQ(page.currentPage(), nullptr);
    EXPECT_TRUE(page.selection().empty());
    // The list type is spelled out so that each control converts to wxWindow*; a bare braced list
    // needs all its elements to have one type.
    for (wxWindow* control : std::initializer_list<wxWindow*>{page.displayTypeCombo(), page.pageSelector(),
                                                              page.defaultPageCombo(), page.pageCombo()})
        EXPECT_FALSE(control->IsEnabled());
    EXPECT_EQ(page.pageCombo()->GetValue(), "");
    EXPECT_EQ(page.itemEditor(), nullptr);
    EXPECT_EQ(page.alarmsDialog(), nullptr);
    EXPECT_EQ(page.shiftLightsDialog(), nullptr);
    EXPECT_TRUE(shown.IsShown()) << "the frame stays open";
    EXPECT_TRUE(page.addButton()->IsEnabled());
}

TEST_F(PiDashPageTest, TheFrameClosesOnceItsPortIsGone)
{
    SetupEditor& editor = dashEditor();
    // The frame is expected to be destroyed, so a plain pointer could not be tested afterwards. A
    // wxWeakRef becomes null when its window goes.
    wxWeakRef<KpsPiDashDialog> shown(&frame(editor));
    change(editor, "Remove port", [&] { BL5_deleteItem(item(editor, "Dash Port")); });
    shown->updateFromSetup();
    settle();
    EXPECT_FALSE(shown);
}

TEST_F(PiDashPageTest, TheDashDialogsAreOpenedOnceAndRaisedAfterwards)
{
    SetupEditor& editor = dashEditor();
    SetupPageKpsPiDash& page = dashPage(editor);
    page.openAlarms();
    KpsPiDashAlarmsDialog* alarms = page.alarmsDialog();
    page.openAlarms();
    // The same pointer proves that the second call reused the open dialog instead of making
    // another.
    EXPECT_EQ(page.alarmsDialog(), alarms);
    alarms->Close();
    settle();
    EXPECT_EQ(page.alarmsDialog(), nullptr) << "closing destroys it";
}

} // namespace
} // namespace ryn::testing
