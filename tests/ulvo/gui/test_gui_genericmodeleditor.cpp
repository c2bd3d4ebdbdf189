/*
 * Puts a model editor with its grid, header and buttons on a shown frame and checks which buttons
 * are enabled, how the sort order is saved and restored, and how rows are moved and removed. Every
 * test starts from the same three rows in the fixture's model, which the editors use through a
 * pointer. Results are read either from that model or from the grid's model, which shows the rows
 * in sorted order. An editor needs create() before setModel(), since the calls after it work on
 * the windows made there.
 */
#include "ulvo_elementmodel.h"
#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_genericmodeleditor.h"
#include "ulvo_gui_wx_headerview.h"
#include "ulvo_gui_wx_iconsourcesvg.h"
#include "ulvo_gui_wx_modelgrid.h"
#include "ulvo_modelproxysort.h"

#include "shown_frame_fixture.h"

#include <wx/sizer.h>

#include <vector>

namespace
{

namespace uw = ulvo::gui::wx;
using Editor = uw::GenericModelEditor;
using ulvo::String;

struct Row
{
    String name;
    String kind;
    int rate;
};

class RowTraits : public ulvo::ModelTraits<Row>
{
public:
    RowTraits()
    {
        addColumn("Name").textFunction = [](const Row& r) { return r.name; };
        // Tags the column just added, so it has to come before the next addColumn(). The tag turns
        // up in the saved state as the key of the column's width, w="7:".
        columns().back().tag = 7;
        addColumn("Kind").textFunction = [](const Row& r) { return r.kind; };
        addColumn("Rate").textFunction = [](const Row& r) { return String::Format("%d", r.rate); };
    }
    // Differs from the text functions in the rate column alone, which it pads to three digits: 20
    // gives "020" here and "20" there.
    String getDisplayText(const Row& r, int column) const override
    {
        return column == 0 ? r.name : column == 1 ? r.kind : String(String::Format("%03d", r.rate));
    }
};

using RowModel = ulvo::DequeModel<Row, RowTraits>;

class GenericModelEditorTest : public ShownFrameFixture
{
protected:
    // The base class goes first because it makes the frame. The rows are in no sorted order, so a
    // sort shows: by name they become a, b, c, and by falling rate c, b, a.
    void SetUp() override
    {
        ShownFrameFixture::SetUp();
        for (const Row& row : {Row{"b", "x", 20}, Row{"a", "y", 10}, Row{"c", "z", 30}})
            model.append(row);
    }

    // Reads through the general model interface, so it serves the plain model and the sorted view
    // of the grid alike.
    static std::vector<String> firstColumn(const ulvo::Model& shown)
    {
        std::vector<String> texts;
        for (int row = 0; row < shown.rowCount(); ++row)
            texts.push_back(shown.text(shown.index(row, 0), ulvo::RoleText));
        return texts;
    }

    // Belongs to the fixture, so it outlives the editors, which are local to the test bodies and
    // hold its address.
    RowModel model;
};

constexpr int kButtons = Editor::kAddButton | Editor::kRemoveButton | Editor::kUpButton | Editor::kDownButton;

TEST_F(GenericModelEditorTest, EnabledButtonsFollowFlagsEditabilityAndSorting)
{
    struct Case
    {
        int style;
        bool editable;
        bool addEnabled;
        bool sorted;
        // add, remove, up, down
        std::vector<int> enabled;
    };
    // -1: no such button.
    const Case cases[] = {
        {kButtons, true, true, false, {1, 1, 1, 1}},
        {kButtons, false, true, false, {0, 0, 0, 0}},
        {kButtons, true, false, false, {0, 1, 1, 1}},
        {Editor::kAddButton | Editor::kDownButton, true, true, false, {1, -1, -1, 1}},
        {kButtons | Editor::kHeader | Editor::kSorted, true, true, false, {1, 1, 1, 1}},
        {kButtons | Editor::kHeader | Editor::kSorted, true, true, true, {1, 1, 0, 0}},
    };
    for (const Case& c : cases)
    {
        Editor editor;
        frame->SetSizer(editor.create(frame, c.style), true);
        editor.setModel(&model);
        editor.setEditable(c.editable);
        editor.setAddEnabled(c.addEnabled);
        if (c.sorted)
            editor.header()->setSortIndicator(1, UlvoWxHeaderSortUp);
        const uw::Button* buttons[] = {editor.addButton(), editor.removeButton(), editor.upButton(),
                                       editor.downButton()};
        for (std::size_t i = 0; i < 4; ++i)
        {
            // Folds three states into one number, so that a missing button (-1) is told apart from
            // a disabled one (0).
            const int state = buttons[i] ? (buttons[i]->IsEnabled() ? 1 : 0) : -1;
            EXPECT_EQ(state, c.enabled[i]) << "style " << c.style << " button " << i;
        }
        // Empties the frame for the next case. The sizer is deleted first, then the windows it
        // arranged, while the editor that made them is still alive.
        frame->SetSizer(nullptr, true);
        frame->DestroyChildren();
    }
}

TEST_F(GenericModelEditorTest, HeaderClickSortOrderAndClearingComeBackFromTheState)
{
    Editor editor;
    frame->SetSizer(editor.create(frame, kButtons | Editor::kHeader | Editor::kSorted), true);
    editor.setModel(&model);
    frame->Layout();
    ASSERT_NE(editor.header(), nullptr);
    ASSERT_NE(editor.sortProxy(), nullptr);
    // Sorts by rate, falling: 30, 20, 10 puts the names in the order c, b, a.
    editor.header()->setSortIndicator(2, UlvoWxHeaderSortDown);
    EXPECT_EQ(firstColumn(*editor.grid()->model()), (std::vector<String>{"c", "b", "a"}));
    const String sorted = editor.saveState();
    EXPECT_NE(sorted.Find("<sortmode>Descending</sortmode>"), wxNOT_FOUND) << sorted;
    EXPECT_NE(sorted.Find("<tagged_gridcols "), wxNOT_FOUND) << sorted;
    EXPECT_NE(sorted.Find("w=\"7:"), wxNOT_FOUND) << sorted;

    // Moves the sort to another column before restoring, as otherwise the state from above would
    // have nothing to change. The state by name is kept for the last part of the test.
    editor.header()->setSortIndicator(0, UlvoWxHeaderSortUp);
    const String byName = editor.saveState();
    editor.restoreState(sorted);
    EXPECT_EQ(editor.header()->GetItemSort(2), UlvoWxHeaderSortDown);
    EXPECT_EQ(editor.header()->GetItemSort(0), UlvoWxHeaderSortNone);
    EXPECT_EQ(firstColumn(*editor.grid()->model()), (std::vector<String>{"c", "b", "a"}));
    EXPECT_FALSE(editor.upButton()->IsEnabled());

    String cleared = sorted;
    // A sort column of -1 stands for no sort. Restoring it has to clear the arrow left on column 2
    // and turn the move buttons on again.
    cleared.Replace("<sortcol>2</sortcol>", "<sortcol>-1</sortcol>");
    editor.restoreState(cleared);
    EXPECT_EQ(editor.header()->GetItemSort(2), UlvoWxHeaderSortNone);
    EXPECT_TRUE(editor.upButton()->IsEnabled());

    // Broken or foreign texts leave the editor as it was.
    editor.restoreState(byName);
    // An empty text, one that is no XML and one with another root element. The sort by name
    // restored just before has to survive all three.
    for (const char* text : {"", "not xml", "<other/>"})
        editor.restoreState(text);
    EXPECT_EQ(editor.header()->GetItemSort(0), UlvoWxHeaderSortUp);
}

TEST_F(GenericModelEditorTest, MovesAndRemovesThroughTheModel)
{
    Editor editor;
    frame->SetSizer(editor.create(frame, kButtons | Editor::kRemoveThroughModel), true);
    editor.setModel(&model);
    // Row 1 holds "a". moveUp() swaps it with "b" and the cursor follows it to row 0, so remove()
    // then takes "a" and leaves b and c.
    editor.setSelection(ulvo::ModelSelection(model.index(1, 0)));
    editor.moveUp();
    EXPECT_EQ(firstColumn(model), (std::vector<String>{"a", "b", "c"}));
    EXPECT_EQ(editor.grid()->cursorIndex().row(), 0);
    editor.remove();
    EXPECT_EQ(firstColumn(model), (std::vector<String>{"b", "c"}));

    // A second editor on the same model, with moves forbidden and without kRemoveThroughModel.
    // Both calls must leave the rows alone: removing through the model has to be asked for by its
    // flag.
    Editor still;
    auto* other = new wxPanel(frame);
    other->SetSizer(still.create(other, kButtons | Editor::kNoMoves), true);
    still.setModel(&model);
    still.setSelection(ulvo::ModelSelection(model.index(1, 0)));
    still.moveUp();
    still.remove();
    EXPECT_EQ(firstColumn(model), (std::vector<String>{"b", "c"}));
}

TEST_F(GenericModelEditorTest, LayoutWithoutButtonsAndIconOnlyButtons)
{
    Editor bare;
    wxBoxSizer* outer = bare.create(frame, Editor::kHeader);
    EXPECT_EQ(outer->GetItemCount(), 1u);
    EXPECT_EQ(outer->GetItem(std::size_t{0})->GetWindow(), bare.grid());
    frame->SetSizer(outer, true);

    Editor iconic;
    auto* panel = new wxPanel(frame);
    // The icons are set before create(), which makes the buttons. The add button gets an icon, so
    // its label is empty and the word moves to the tool tip; the remove button gets an empty icon
    // and keeps its text.
    iconic.setIcons(uw::IconFromSvgPath("m 2,7 12,0 0,2 -12,0 z"), uw::Icon());
    panel->SetSizer(
        iconic.create(panel, Editor::kAddButton | Editor::kRemoveButton | Editor::kButtonsBelowRight), true);
    EXPECT_EQ(iconic.addButton()->GetLabel(), "");
    EXPECT_EQ(iconic.addButton()->GetToolTipText(), "Add");
    EXPECT_EQ(iconic.removeButton()->GetLabel(), "&Remove");
    // Grid, gap, then the row of buttons under it.
    EXPECT_EQ(panel->GetSizer()->GetItemCount(), 3u);
    EXPECT_EQ(static_cast<wxBoxSizer*>(panel->GetSizer())->GetOrientation(), wxVERTICAL);
}

} // namespace
