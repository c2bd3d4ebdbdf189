/*
 * Tests the font lists, the dialog built on them and the selector that opens it. The list tests
 * work on the models alone and compare row texts after sorting or moving. The dialog tests operate
 * the widgets and read the outcome from the preview font and selection(). The selector test goes
 * through chooseFont, where a hook operates the modal dialog and the accepted choice comes back
 * through the changed signal.
 */
#include "ulvo_gui_wx_checkbox.h"
#include "ulvo_gui_wx_fontdialog.h"
#include "ulvo_gui_wx_fontlists.h"
#include "ulvo_gui_wx_fontselector.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_modelgrid.h"
#include "ulvo_gui_wx_spinbox.h"
#include "ulvo_modelproxysort.h"

#include "modal_answer_hook.h"
#include "shown_frame_fixture.h"

#include <vector>

namespace
{

namespace uw = ulvo::gui::wx;
using ulvo::String;

// Reads column 0 in the order of the model passed in, so a sorting proxy gives the sorted texts
// and its source the unsorted ones.
std::vector<String> rowTexts(const ulvo::Model& model)
{
    std::vector<String> texts;
    for (int row = 0; row < model.rowCount(); ++row)
        texts.push_back(model.text(model.index(row, 0), ulvo::RoleText));
    return texts;
}

class FontListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The order matters: the tests address styles by row, with 1 as bold and 3 as bold italic.
        for (const uw::FontStyle style :
             {uw::FontStyle{90, 400}, uw::FontStyle{90, 700}, uw::FontStyle{93, 400}, uw::FontStyle{93, 700}})
            styles.append(style);
    }
    uw::FontStyleModel styles;
};

TEST_F(FontListTest, StyleRowsFindAndSortByTheirText)
{
    EXPECT_EQ(rowTexts(styles), (std::vector<String>{"Normal", "Bold", "Italic", "Bold Italic"}));
    EXPECT_EQ(styles.text(styles.index(3, 0), ulvo::RoleToolTip), "Bold Italic");
    EXPECT_EQ(styles.find("bold italic", ulvo::RoleText, false).row(), 3);
    // The last argument asks for matching case, so the lower-case text that found row 3 above now
    // finds nothing.
    EXPECT_FALSE(styles.find("bold italic", ulvo::RoleText, true).isValid());
    EXPECT_FALSE(uw::FontStyleModel().find("Normal", ulvo::RoleText, false).isValid());

    ulvo::ModelProxySort sorted;
    sorted.setSourceModel(&styles);
    sorted.setSort(0, ulvo::ModelSortMode::Ascending);
    EXPECT_EQ(rowTexts(sorted), (std::vector<String>{"Bold", "Bold Italic", "Italic", "Normal"}));
    sorted.setSort(0, ulvo::ModelSortMode::Descending);
    EXPECT_EQ(rowTexts(sorted), (std::vector<String>{"Normal", "Italic", "Bold Italic", "Bold"}));
}

TEST(FontFaceList, RowsMoveAsABlockAndOneRowDoesNotStepAlone)
{
    uw::FontFaceModel faces;
    const auto reset = [&faces] {
        faces.assign(std::vector<String>{"A", "B", "C", "D", "E", "F", "G", "H"});
    };
    const auto rows = [&faces](std::initializer_list<int> list)
    {
        ulvo::ModelSelection selection;
        for (const int row : list)
            selection.add(faces.index(row, 0));
        return selection;
    };
    reset();
    // The target counts rows as they stand before the move. B and C go in front of F at row 5, and
    // since both came from above it the block starts at 5 - 2 = 3, which is the value returned.
    EXPECT_EQ(faces.moveRowsTo(rows({1, 2}), 5), 3);
    EXPECT_EQ(rowTexts(faces), (std::vector<String>{"A", "D", "E", "B", "C", "F", "G", "H"}));
    reset();
    // A target of -1 means the end: six rows remain ahead of the block, so it starts at 6.
    EXPECT_EQ(faces.moveRowsTo(rows({0, 1}), -1), 6);
    EXPECT_EQ(rowTexts(faces), (std::vector<String>{"C", "D", "E", "F", "G", "H", "A", "B"}));
    reset();
    EXPECT_EQ(faces.moveRowsTo(ulvo::ModelSelection(), 2), -1);
    // Row 0 can't move up, so row 3 must stay too; a partial move would change the distance
    // between the selected rows.
    EXPECT_FALSE(faces.moveRows(rows({0, 3}), -1));
    EXPECT_EQ(rowTexts(faces).front(), "A");
    EXPECT_TRUE(faces.moveRows(rows({2, 3}), 1));
    EXPECT_EQ(rowTexts(faces), (std::vector<String>{"A", "B", "E", "C", "D", "F", "G", "H"}));
    faces.removeAt(0);
    EXPECT_EQ(rowTexts(faces).front(), "B");
}

class FontDialogTest : public ShownFrameFixture
{
protected:
    // Supplies the face and style wherever a selection leaves them at default. It differs from the
    // serif face so that the preview shows which of the two is in use.
    wxFont base{wxFontInfo(10).FaceName("DejaVu Sans")};

    uw::FontSelection serifBold() const
    {
        uw::FontSelection selection;
        selection.font = wxFont(wxFontInfo(10).FaceName("DejaVu Serif"));
        selection.defaultFace = false;
        selection.defaultStyle = false;
        selection.weight = 700;
        return selection;
    }

    static void toggle(uw::CheckBox* box)
    {
        // SetValue raises no wxEVT_CHECKBOX, so the event is sent by hand, after the change so
        // that handlers reading the box see its new state.
        box->SetValue(!box->GetValue());
        wxCommandEvent event(wxEVT_CHECKBOX, box->GetId());
        event.SetEventObject(box);
        event.SetInt(box->GetValue() ? 1 : 0);
        box->GetEventHandler()->ProcessEvent(event);
    }
};

TEST_F(FontDialogTest, OpensOnTheSelectionAndEnablesByTheSwitches)
{
    uw::FontDialog dialog(frame, "Gauge font", serifBold(), base);
    ASSERT_GT(dialog.faces().count(), 0);
    const ulvo::Model* shown = dialog.faceGrid()->model();
    const ulvo::ModelIndex current = dialog.faceGrid()->cursorIndex();
    ASSERT_TRUE(current.isValid());
    EXPECT_EQ(shown->text(current, ulvo::RoleText), "DejaVu Serif");
    EXPECT_EQ(dialog.styleGrid()->cursorIndex().row(), 1);
    EXPECT_TRUE(dialog.faceGrid()->IsEnabled());
    EXPECT_EQ(dialog.preview()->GetFont().GetFaceName(), "DejaVu Serif");
    EXPECT_EQ(dialog.preview()->GetFont().GetWeight(), wxFONTWEIGHT_BOLD);
    // The preview opens at 14 points although the selection's font has 10.
    EXPECT_EQ(dialog.preview()->GetFont().GetPointSize(), 14);

    toggle(dialog.defaultFaceBox());
    EXPECT_FALSE(dialog.faceGrid()->IsEnabled());
    EXPECT_EQ(dialog.preview()->GetFont().GetFaceName(), "DejaVu Sans");
    // Switching the default face off again brings back the earlier choice, so the dialog must keep
    // it while the default is in force.
    toggle(dialog.defaultFaceBox());
    EXPECT_TRUE(dialog.faceGrid()->IsEnabled());
    EXPECT_EQ(dialog.preview()->GetFont().GetFaceName(), "DejaVu Serif");

    dialog.sizeBox()->SetValue(30);
    dialog.sizeBox()->valueChanged(30);
    EXPECT_EQ(dialog.preview()->GetFont().GetPointSize(), 30);
    EXPECT_EQ(dialog.selection().weight, 700);

    // Row 2 holds italic with weight 400, so choosing it replaces the bold weight as well as the
    // style.
    dialog.onStyleRow(dialog.styles().index(2, 0));
    EXPECT_EQ(dialog.selection().style, wxFONTSTYLE_ITALIC);
    EXPECT_EQ(dialog.selection().weight, 400);
}

TEST_F(FontDialogTest, UnlistedStyleLeavesNoCurrentRowAndFacesAreSorted)
{
    uw::FontSelection selection = serifBold();
    // No style row has weight 600, and the dialog must not select a near match such as bold.
    selection.weight = 600;
    uw::FontDialog dialog(frame, "Font", selection, base);
    EXPECT_FALSE(dialog.styleGrid()->cursorIndex().isValid());
    const std::vector<String> faces = rowTexts(*dialog.faceGrid()->model());
    for (std::size_t i = 1; i < faces.size(); ++i)
        EXPECT_LE(ulvo::compareNoCase(faces[i - 1], faces[i]), 0) << faces[i];
}

TEST_F(FontDialogTest, SelectorTakesTheDialogsChoiceOnOk)
{
    auto* selector = new uw::FontSelector(frame, "Font", uw::defaultGuiFont(), base);
    EXPECT_EQ(selector->display()->GetValue(), "Default: DejaVu Sans (Normal)");
    std::vector<uw::FontSelection> changes;
    selector->changed.connect([&changes](const uw::FontSelection& s) { changes.push_back(s); });

    // The hook must exist before chooseFont, which shows the dialog modally and returns only after
    // it has closed.
    const AnswerHook choose(
        [&](wxDialog* modal)
        {
            auto* dialog = dynamic_cast<uw::FontDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            // Only the style leaves its default. The face stays on it, which is why the text below
            // keeps "Default: DejaVu Sans" and changes just the part in brackets.
            toggle(dialog->defaultStyleBox());
            dialog->onStyleRow(dialog->styles().index(3, 0));
            dialog->accept();
        });
    selector->chooseFont();
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_FALSE(changes[0].defaultStyle);
    EXPECT_EQ(selector->display()->GetValue(), "Default: DejaVu Sans (Bold Italic)");
}

} // namespace
