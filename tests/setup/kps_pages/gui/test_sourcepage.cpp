/*
 * Opens source pages on a setup and checks what follows from the tree's selection: the dash
 * button, the property form and its parent section. A test selects items, lets the page refresh
 * and then reads the controls. Frames opened from the button are counted by the page and refreshed
 * with it, so deleting their port closes them at the page's next update. Expansion, the choice to
 * show parents and its permanent hiding must all outlast changes of selection or an undo.
 */
#include "kps_pages_fixture.h"

#include "kpspages_sourcepage.h"

#include "pidash_fixture.h"

#include "setup_propertyform.h"

#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_treegrid.h"

namespace ryn::testing
{
namespace
{

class SourcePageTest : public KpsPageTest
{
protected:
    // Gives the page a real size and lets pending events run, so that controls are laid out before
    // a test asks about them. Nothing in these tests deletes the page.
    SetupPageKpsSource& page(SetupEditor& editor, std::uint16_t type)
    {
        auto* made = new SetupPageKpsSource(&editor, type);
        made->SetSize(900, 500);
        settle();
        return *made;
    }
    // Reads the view's model and not the page's, so rows under a collapsed parent do not appear.
    static std::vector<std::string> visibleRows(SetupPageKpsSource& page)
    {
        std::vector<std::string> rows;
        ulvo::Model* shown = page.collection().treeView().viewModel();
        for (int row = 0; row < shown->rowCount(); ++row)
            rows.push_back(shown->text(shown->index(row, 0), ulvo::RoleText).utf8_string());
        return rows;
    }
    // Refreshes after selecting, so that the form and the button are read in step with the new
    // selection.
    static void select(SetupPageKpsSource& page, std::vector<BL5_Item> items)
    {
        page.collection().setSelection(items);
        page.updateFromSetup();
    }
};

TEST_F(SourcePageTest, TheDashButtonShowsOnlyUnderASerialPortThatDrivesADash)
{
    SetupEditor& editor = fixtureEditor();
    SetupPageKpsSource& ports = page(editor, kTidSerialPort);
    ulvo::gui::wx::Button* edit = ports.editButton();
    EXPECT_FALSE(edit->IsShown());
    struct Case
    {
        std::vector<std::string> selected;
        bool shown;
    };
    // An input counts as its port: "Dash Input" shows the button because the port above it drives
    // a dash. Two ports hide it, even if one of them would show it alone.
    const Case cases[] = {{{"Dash Port"}, true},
                          {{"Dash Input"}, true},
                          {{"GPS Port"}, false},
                          {{"Dash Port", "GPS Port"}, false}};
    for (const Case& c : cases)
    {
        std::vector<BL5_Item> items;
        for (const std::string& name : c.selected)
            items.push_back(item(editor, name));
        select(ports, items);
        EXPECT_EQ(edit->IsShown(), c.shown) << c.selected.front();
        if (c.shown)
        {
            EXPECT_EQ(edit->GetLabel(), "Edit Dash Display...");
            EXPECT_TRUE(edit->IsEnabled());
        }
    }

    // On a page of inputs, an input outside any dash port leaves the button hidden.
    SetupPageKpsSource& inputs = page(editor, kTidAnalogue);
    select(inputs, {item(editor, "Analogue 1")});
    EXPECT_FALSE(inputs.editButton()->IsShown());
}

TEST_F(SourcePageTest, EachClickOpensADashFrameThatRefreshesWithThePageUntilItCloses)
{
    installDashHelpIds();
    SetupEditor& editor = fixtureEditor();
    SetupPageKpsSource& ports = page(editor, kTidSerialPort);
    select(ports, {item(editor, "Dash Input")});
    ASSERT_TRUE(ports.editButton()->IsEnabled());
    ports.onEditClicked();
    ports.onEditClicked();
    // A click returns nothing, so the frames are found among the editor's children; the cast skips
    // children of other types.
    std::vector<KpsPiDashDialog*> made;
    for (wxWindow* child : editor.GetChildren())
        if (auto* frame = dynamic_cast<KpsPiDashDialog*>(child))
            made.push_back(frame);
    ASSERT_EQ(made.size(), 2u) << "a new frame at each press";
    // The input was selected, yet the frame works on the port that owns it.
    EXPECT_EQ(made[0]->page()->port().item, item(editor, "Dash Port"));
    EXPECT_EQ(made[0]->GetTitle(), "Edit PI Dash");
    EXPECT_EQ(ports.openedWindowCount(), 2u);
    made[0]->Destroy();
    settle();
    EXPECT_EQ(ports.openedWindowCount(), 1u);

    // One frame is still open on this port. Deleting the port is not enough to close it: the
    // page's update passes the refresh on, and settle() lets the closing finish.
    change(editor, "Remove port", [&] { BL5_deleteItem(item(editor, "Dash Port")); });
    ports.updateFromSetup();
    settle();
    EXPECT_EQ(ports.openedWindowCount(), 0u) << "the frame of a deleted port closes at the next refresh";
}

TEST_F(SourcePageTest, AnUndoThatDeletesTheSelectionKeepsTheExpansionAndSelectsNothing)
{
    SetupEditor& editor = fixtureEditor();
    SetupPageKpsSource& ports = page(editor, kTidSerialPort);
    std::cerr << "model rows " << ports.model().rowCount() << " type " << ports.model().itemType() << " root "
              << ports.model().rootItem() << "\n";
    EXPECT_EQ(visibleRows(ports), (std::vector<std::string>{"Dash Port", "Dash Input", "GPS Port"}))
        << "the first reload expands the top level";
    const BL5_Item gps = item(editor, "GPS Port");
    // Remembered before the two changes below, so that one jump back undoes both.
    const int before = file(editor)->undoPosition();
    change(editor, "Add Input", [&] { Brindle5::Item::appendItem(gps, kTidAnalogue); });
    // Index 0 is the input just appended, the GPS port's first.
    change(editor, "Rename", [&] { BL5_setUtf8(BL5_getItem(gps, kTidAnalogue, 0), 1002, "GPS Input"); });
    ports.updateFromSetup();
    // Reverses the state of both ports: the GPS port is opened to show its new input, and the dash
    // port is closed. Both have to differ from the default, or a reload that expanded everything
    // again would go unnoticed.
    ports.collection().treeView().setRootIndexExpanded(ports.model().indexOf(gps, 0), true);
    ports.collection().treeView().setRootIndexExpanded(ports.model().indexOf(item(editor, "Dash Port"), 0),
                                                       false);
    select(ports, {item(editor, "GPS Input")});
    ASSERT_EQ(ports.form()->items().size(), 1u);

    // Takes away the selected input together with its name. The page is refreshed while its
    // selection still refers to an item that no longer exists.
    file(editor)->setUndoPosition(before);
    ports.updateFromSetup();
    // "Dash Input" is absent because its port stayed collapsed, not because it was removed.
    EXPECT_EQ(visibleRows(ports), (std::vector<std::string>{"Dash Port", "GPS Port"}));
    EXPECT_TRUE(ports.collection().selectedItems().empty());
    EXPECT_TRUE(ports.form()->items().empty());
    EXPECT_FALSE(ports.canCopy());
    EXPECT_FALSE(ports.canPaste());
}

TEST_F(SourcePageTest, TheFormShowsTheSharedPropertiesOfTheSelection)
{
    SetupEditor& editor = fixtureEditor();
    SetupPageKpsSource& ports = page(editor, kTidSerialPort);
    select(ports, {item(editor, "Dash Port"), item(editor, "GPS Port")});
    kps::PropertyForm& form = *ports.form();
    EXPECT_EQ(form.title()->GetLabel(), "Serial Port(s)");
    ASSERT_EQ(form.rows().size(), 1u);
    // The two ports have different names, so the shared row shows a marker in place of either one.
    // The cast is unchecked and relies on this row's editor being a text control.
    EXPECT_EQ(static_cast<wxTextCtrl*>(form.rows()[0]->editor())->GetValue(), "{Multiple}");
    EXPECT_NE(form.loggingPicker(), nullptr);
}

TEST_F(SourcePageTest, ParentPropertiesFollowOnRequestForACommonParentUntilHidden)
{
    SetupEditor& editor = fixtureEditor();
    SetupPageKpsSource& ports = page(editor, kTidSerialPort);
    kps::PropertyForm& form = *ports.form();
    // SetValue() on a wx check box sends no event, so one is built with the same state and handled
    // by the box, as a click would do.
    const auto tick = [&](bool checked)
    {
        form.showParentsBox()->SetValue(checked);
        wxCommandEvent event(wxEVT_CHECKBOX, form.showParentsBox()->GetId());
        event.SetInt(checked ? 1 : 0);
        event.SetEventObject(form.showParentsBox());
        form.showParentsBox()->ProcessWindowEvent(event);
        settle();
    };
    select(ports, {item(editor, "Dash Input")});
    EXPECT_TRUE(form.showParentsBox()->IsShown());
    EXPECT_EQ(form.shownParent(), nullptr) << "off until asked";

    tick(true);
    EXPECT_EQ(form.shownParent(), item(editor, "Dash Port"));
    ASSERT_EQ(form.parentRows().size(), 1u);
    EXPECT_EQ(static_cast<wxTextCtrl*>(form.parentRows()[0]->editor())->GetValue(), "Dash Port");
    // Another selection keeps the choice; items of different parents have none in common.
    select(ports, {item(editor, "Dash Input"), item(editor, "Dash Port")});
    EXPECT_TRUE(form.showParentsBox()->GetValue());
    // The input's parent is the port, and the port's own parent lies one level higher, so there is
    // no parent to show. The box stays ticked all the same, and the rows return with the next
    // single selection.
    EXPECT_EQ(form.shownParent(), nullptr);
    EXPECT_TRUE(form.parentRows().empty());

    select(ports, {item(editor, "Dash Input")});
    ASSERT_EQ(form.parentRows().size(), 1u);
    // Called while parent rows are showing, so it has to clear them as well as hide the box.
    form.hideShowParents();
    EXPECT_FALSE(form.showParentsBox()->IsShown());
    EXPECT_FALSE(form.showParentsBox()->IsEnabled());
    EXPECT_TRUE(form.parentRows().empty());
    EXPECT_FALSE(form.title()->GetLabel().empty()) << "the items' own form is shown again";
    // A new selection normally brings the box up to date; after hiding, it must not bring it back.
    select(ports, {item(editor, "GPS Port")});
    EXPECT_FALSE(form.showParentsBox()->IsShown()) << "hidden for good";
}

} // namespace
} // namespace ryn::testing
