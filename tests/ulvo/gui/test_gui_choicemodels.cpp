/*
 * Checks the models that offer colours to choose from: the tree with its entries and groups, the
 * flat completion list, the single-group models, and the entries that apply a value to a target
 * SmartColour. The models share one recent list, which the fixture empties around each test. Many
 * checks turn on the difference between a colour that follows a group member, its source, and one
 * that holds fixed bytes.
 */
#include "ulvo_colourgroups.h"
#include "ulvo_gui_wx_choicemodels.h"

#include "modal_answer_hook.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/colordlg.h>

#include <vector>

namespace
{

namespace uw = ulvo::gui::wx;
using uw::SmartColour;

class ColourChoicesTest : public ::testing::Test
{
protected:
    // The list is reached through a static call and outlives a test, so entries left by one test
    // would shift rows in the next.
    void SetUp() override { uw::RecentChoices<SmartColour>::list().clear(); }
    void TearDown() override { uw::RecentChoices<SmartColour>::list().clear(); }

    // Gives a colour whose source is a member of the named group, unlike SmartColour(wxColour),
    // which has bytes but no source.
    static SmartColour named(const char* name)
    {
        return SmartColour(uw::namedGroup().member(uw::namedGroup().findByName(name)));
    }
    static std::vector<ulvo::String> topRows(const uw::ColourModel& model)
    {
        std::vector<ulvo::String> rows;
        for (int row = 0; row < model.rowCount(); ++row)
            rows.push_back(model.text(model.index(row, 0), 5));
        return rows;
    }
};

TEST_F(ColourChoicesTest, TreeListsTheEntriesThenTheGroupsWithTheirMembersAsChildren)
{
    uw::ColourModel model;
    EXPECT_EQ(topRows(model), (std::vector<ulvo::String>{"Custom...", "Default", "Recent", "System", "Named",
                                                         "Preferences"}));
    // SetUp emptied the recent list, so this group has a row of its own but no children.
    const ulvo::ModelIndex recent = model.index(2, 0);
    EXPECT_EQ(model.rowCount(recent), 0);
    EXPECT_FALSE(model.hasChildren(recent));
    EXPECT_FALSE(model.index(0, 0, recent).isValid());

    const ulvo::ModelIndex namedRow = model.index(4, 0);
    EXPECT_TRUE(model.hasChildren(namedRow));
    EXPECT_EQ(model.rowCount(namedRow), uw::namedGroup().count());
    const ulvo::ModelIndex alice = model.index(0, 0, namedRow);
    ASSERT_TRUE(alice.isValid());
    EXPECT_TRUE(alice.holdsReference());
    EXPECT_EQ(model.text(alice, 5), "AliceBlue");
    EXPECT_EQ(model.text(alice, 6), "");
    EXPECT_EQ(model.parent(alice), namedRow);
    EXPECT_FALSE(model.parent(namedRow).isValid());
    EXPECT_EQ(model.rowCount(alice), 0);
    // Valid rows run from 0 to count - 1, so count is the first one past the end. The top level
    // has six rows, which makes 6 the same case there.
    EXPECT_FALSE(model.index(uw::namedGroup().count(), 0, namedRow).isValid());
    EXPECT_FALSE(model.index(6, 0).isValid());
    EXPECT_EQ(model.flags(alice), 5u);
}

TEST_F(ColourChoicesTest, RecentListMovesRepeatsToTheFrontAndKeepsTen)
{
    uw::ColourModel model;
    const SmartColour red = named("Red");
    const ulvo::ModelIndex added = model.addRecent(red);
    EXPECT_EQ(added, model.index(0, 0, model.index(2, 0)));
    EXPECT_EQ(model.text(added, 5), "Red");
    model.addRecent(named("Blue"));
    model.addRecent(red);
    auto& recent = uw::RecentChoices<SmartColour>::list();
    // Adding Red, Blue, Red leaves Red, Blue: the repeat moves to the front instead of taking a
    // third place.
    ASSERT_EQ(recent.size(), 2u);
    EXPECT_EQ(recent.front(), red);

    // Equal bytes but no source: another entry.
    model.addRecent(SmartColour(wxColour(255, 0, 0)));
    EXPECT_EQ(recent.size(), 3u);

    recent.clear();
    // Eleven distinct colours, with red 0 to 10, go into a list that keeps ten. The oldest, red 0,
    // drops out, so the front is 10 and the back is 1.
    for (int i = 0; i < 11; ++i)
        model.addRecent(SmartColour(wxColour(i, 0, 0)));
    ASSERT_EQ(recent.size(), 10u);
    EXPECT_EQ(recent.front().colour().red, 10);
    EXPECT_EQ(recent.back().colour().red, 1);
    EXPECT_EQ(model.rowCount(model.index(2, 0)), 10);
}

TEST_F(ColourChoicesTest, CompletionRowsRunThroughRecentThenTheGroups)
{
    uw::ColourModelAutoComplete empty;
    EXPECT_EQ(empty.text(ulvo::ModelIndex(0, 0), 5), "Scrollbar");

    for (const char* name : {"Red", "Lime", "Blue"})
        uw::RecentChoices<SmartColour>::add(named(name));
    uw::ColourModelAutoComplete model;
    EXPECT_EQ(model.text(ulvo::ModelIndex(0, 0), 5), "Blue");
    EXPECT_EQ(model.text(ulvo::ModelIndex(3, 0), 5), "Scrollbar");
    // Rows 0 to 2 are the recent colours, newest first, and row 3 starts the system group.
    // AliceBlue is member 0 of the named group, so row 34 implies 31 system colours; one more
    // would move it to row 35.
    EXPECT_EQ(model.text(ulvo::ModelIndex(34, 0), 5), "AliceBlue");
    EXPECT_EQ(model.itemAt(ulvo::ModelIndex(34, 0)), named("AliceBlue"));
    const int rows = model.rowCount();
    EXPECT_EQ(rows,
              3 + uw::systemGroup().count() + uw::namedGroup().count() + uw::preferencesGroup().count());
    EXPECT_EQ(model.text(ulvo::ModelIndex(rows, 0), 5), "");
    EXPECT_EQ(model.text(ulvo::ModelIndex(-1, 0), 5), "");
    EXPECT_EQ(model.itemAt(ulvo::ModelIndex(rows, 0)), SmartColour());
}

TEST_F(ColourChoicesTest, GroupModelsFindTheirValues)
{
    uw::ChoiceGroupModels<SmartColour> models;
    uw::makeGroupModels(models);
    ASSERT_EQ(models.size(), 4u);
    EXPECT_TRUE(models[0]->group().isRecent());
    EXPECT_FALSE(models[2]->group().isRecent());
    // The lookup matches by source, so the row equals the member's position in its group.
    EXPECT_EQ(models[2]->indexOf(named("Gray")).row(), uw::namedGroup().findByName("Gray"));
    EXPECT_FALSE(models[2]->indexOf(SmartColour(wxColour(128, 128, 128))).isValid())
        << "a fixed colour follows no member";
    EXPECT_EQ(models[2]->itemAt(ulvo::ModelIndex(-1, 0)), SmartColour());
}

TEST_F(ColourChoicesTest, DefaultAndGenericEntriesApplyTheirValues)
{
    uw::ColourModel model;
    SmartColour target(wxColour(1, 2, 3));
    target.setSource(uw::namedGroup().member(0));
    // The colour expected below is the one the target was built with, so setSource must keep those
    // bytes for the default entry to bring back.
    EXPECT_TRUE(model.defaultGroup().apply(nullptr, 0, target));
    EXPECT_EQ(target.colour(), (uw::Colour{1, 2, 3, 255}));

    // Number 1 is the named group here, though the same group sits at position 2 in the list
    // makeGroupModels fills. Inside this test the variable hides the fixture's named().
    uw::ColourModelGroupGeneric named(1);
    EXPECT_FALSE(named.apply(nullptr, -1, target));
    EXPECT_TRUE(named.apply(nullptr, 0, target));
    EXPECT_EQ(target.source(), uw::namedGroup().member(0));
}

TEST_F(ColourChoicesTest, CancellingTheColourDialogLeavesTheTarget)
{
    uw::ColourModel model;
    SmartColour target(wxColour(9, 8, 7));
    // Cancel runs first because accepting overwrites the target; in the other order, cancelling
    // would find green instead of 9, 8, 7.
    for (const bool accept : {false, true})
    {
        AnswerHook answer(
            [accept](wxDialog* dialog)
            {
                auto* colours = dynamic_cast<wxColourDialog*>(dialog);
                ASSERT_NE(colours, nullptr);
                // The toolkit's dialog here is the GTK colour selection dialog.
                G_GNUC_BEGIN_IGNORE_DEPRECATIONS
                const GdkRGBA green{0.0, 1.0, 0.0, 1.0};
                // Green is selected on both turns and before the response is sent, so cancelling
                // is tested with a different colour pending in the dialog. Components run from 0.0
                // to 1.0, so 1.0 comes back as 255.
                gtk_color_selection_set_current_rgba(
                    GTK_COLOR_SELECTION(gtk_color_selection_dialog_get_color_selection(
                        GTK_COLOR_SELECTION_DIALOG(dialog->GetHandle()))),
                    &green);
                G_GNUC_END_IGNORE_DEPRECATIONS
                gtk_dialog_response(GTK_DIALOG(dialog->GetHandle()),
                                    accept ? GTK_RESPONSE_OK : GTK_RESPONSE_CANCEL);
            });
        EXPECT_EQ(model.picker().apply(nullptr, 0, target), accept);
        EXPECT_EQ(target.colour(), accept ? (uw::Colour{0, 255, 0, 255}) : (uw::Colour{9, 8, 7, 255}));
    }
}

} // namespace
