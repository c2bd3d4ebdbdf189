/*
 * Checks the conditions page: the logging mode text, the form for the selected conditions, and
 * adding, removing and enabling conditions as named undo steps. Edits go through the collection
 * editor or its model, or straight into the setup. The tests then call updateFromSetup() before
 * they read the mode text or the form. The starting point is a fixture with an enabled condition
 * Start and a disabled condition Stop.
 */
#include "kps_pages_fixture.h"

#include "kpspages_conditionspage.h"

#include "setup_mathseditor.h"

#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_iconlabel.h"
#include "ulvo_gui_wx_label.h"

#include <wx/checkbox.h>
#include <wx/textctrl.h>

namespace ryn::testing
{
namespace
{

class ConditionsPageTest : public KpsPageTest
{
protected:
    SetupPageKpsConditions& page(SetupEditor& editor)
    {
        auto* made = new SetupPageKpsConditions(&editor);
        made->SetSize(900, 500);
        settle();
        return *made;
    }
    static std::string mode(SetupPageKpsConditions& page)
    {
        return page.modeLabel()->label()->GetLabel().utf8_string();
    }
    // The cast holds because the collection of this page is built on a ConditionsModel. Names come
    // back in row order, which the tests rely on when they address a condition by its row.
    static std::vector<std::string> names(SetupPageKpsConditions& page)
    {
        std::vector<std::string> rows;
        kps::ConditionsModel& model = static_cast<kps::ConditionsModel&>(page.collection().model());
        for (int row = 0; row < model.rowCount(); ++row)
            rows.push_back(model.text(model.index(row, 0), ulvo::RoleText).utf8_string());
        return rows;
    }
};

TEST_F(ConditionsPageTest, TheModeFollowsTheEnabledConditionsAndTheBoxIsANamedStep)
{
    SetupEditor& editor = fixtureEditor();
    SetupPageKpsConditions& conditions = page(editor);
    EXPECT_EQ(names(conditions), (std::vector<std::string>{"Start", "Stop"}));
    // Only enabled conditions count. Start alone gives this text, ticking Stop in row 1 gives the
    // start/stop text, and unticking Start in row 0 leaves Stop alone.
    EXPECT_EQ(mode(conditions), "Log until power-off when start condition is met");

    kps::ItemTreeModel& model = conditions.collection().model();
    ASSERT_TRUE(model.setData(model.index(1, 0), ulvo::RoleCheckState, ulvo::Variant(true)));
    EXPECT_EQ(lastStep(editor), "Enable Condition Stop");
    // The check box writes to the setup through the model, and the label is read only after a
    // refresh.
    conditions.updateFromSetup();
    EXPECT_EQ(mode(conditions), "Logging enabled by start/stop conditions");
    ASSERT_TRUE(model.setData(model.index(0, 0), ulvo::RoleCheckState, ulvo::Variant(false)));
    EXPECT_EQ(lastStep(editor), "Disable Condition Start");
    conditions.updateFromSetup();
    EXPECT_EQ(mode(conditions), "Log from power-on until stop condition is met");
}

TEST_F(ConditionsPageTest, TheFormShowsTheSelectionAndWarnsOfADisabledConditionWithMaths)
{
    SetupEditor& editor = fixtureEditor();
    SetupPageKpsConditions& conditions = page(editor);
    const BL5_Item stop = item(editor, "Stop");
    conditions.collection().setSelection({stop});
    conditions.updateFromSetup();
    EXPECT_EQ(static_cast<wxTextCtrl*>(conditions.nameRow().editor())->GetValue(), "Stop");
    EXPECT_TRUE(conditions.nameRow().editor()->IsEnabled());
    // The warning needs a condition that is disabled and has an expression. Stop is disabled but
    // has none yet, so the warning appears only once value 4007 is set.
    EXPECT_FALSE(conditions.warning()->IsShown()) << "no expression yet";

    change(editor, "Edit Maths", [&] { BL5_setUtf8(stop, 4007, "Speed > 10"); });
    conditions.updateFromSetup();
    EXPECT_TRUE(conditions.warning()->IsShown());
    EXPECT_EQ(conditions.mathsEditor()->textEdit()->GetValue(), "Speed > 10");

    conditions.collection().setSelection({stop, item(editor, "Start")});
    conditions.updateFromSetup();
    EXPECT_FALSE(conditions.nameRow().editor()->IsEnabled());
    EXPECT_FALSE(conditions.warning()->IsShown());
    // Start is enabled and Stop is not, so the box can show neither state. Their expressions
    // differ as well, which gives the placeholder in the maths editor.
    EXPECT_EQ(static_cast<wxCheckBox*>(conditions.enabledRow().editor())->Get3StateValue(),
              wxCHK_UNDETERMINED);
    EXPECT_EQ(conditions.mathsEditor()->textEdit()->GetValue(), "{Multiple}");
}

TEST_F(ConditionsPageTest, AddIsOneStepWithAUniqueNameAndUndoTakesItAway)
{
    SetupEditor& editor = fixtureEditor();
    SetupPageKpsConditions& conditions = page(editor);
    kps::CollectionEditor& collection = conditions.collection();
    EXPECT_TRUE(collection.addButton()->IsShown());
    EXPECT_EQ(collection.addButton()->GetLabel(), "Add Condition");
    const int before = file(editor)->undoPosition();
    // Two adds in a row show that the second name avoids the first, that the selection moves to
    // the newest item, and that each add moves the undo position by exactly one.
    collection.add(collection.addActions().front());
    collection.add(collection.addActions().front());
    EXPECT_EQ(names(conditions), (std::vector<std::string>{"Start", "Stop", "Condition 1", "Condition 2"}));
    EXPECT_EQ(collection.selectedItems(), std::vector<BL5_Item>{item(editor, "Condition 2")});
    EXPECT_EQ(file(editor)->undoPosition(), before + 2);
    EXPECT_EQ(step(editor, before + 1), "Add Condition to Test Logger");

    // Takes back only the second add. Condition 1 has to stay, while Condition 2, which was
    // selected, has to leave both the rows and the selection.
    file(editor)->setUndoPosition(before + 1);
    conditions.updateFromSetup();
    EXPECT_EQ(names(conditions), (std::vector<std::string>{"Start", "Stop", "Condition 1"}));
    EXPECT_TRUE(collection.selectedItems().empty()) << "the undone item stayed selected";
}

TEST_F(ConditionsPageTest, RemovingTheSelectionIsOneNamedStep)
{
    SetupEditor& editor = fixtureEditor();
    SetupPageKpsConditions& conditions = page(editor);
    conditions.collection().setSelection({item(editor, "Start"), item(editor, "Stop")});
    // Both conditions go in one call under one step name. With none left the mode falls back to
    // its text for no conditions.
    conditions.collection().removeSelected();
    conditions.updateFromSetup();
    EXPECT_TRUE(names(conditions).empty());
    EXPECT_EQ(lastStep(editor), "Remove Condition(s)");
    EXPECT_EQ(mode(conditions), "Logging always enabled");
}

TEST_F(ConditionsPageTest, AConditionEntryTheUserMayNotEditHidesAddAndRemove)
{
    // The argument makes a setup whose condition entry may not be edited. That hides the two
    // buttons but does not lock the fields of conditions that already exist.
    SetupEditor& editor = fixtureEditor(false);
    SetupPageKpsConditions& conditions = page(editor);
    EXPECT_FALSE(conditions.collection().addButton()->IsShown());
    EXPECT_FALSE(conditions.collection().removeButton()->IsShown());
    conditions.collection().setSelection({item(editor, "Start")});
    conditions.updateFromSetup();
    EXPECT_TRUE(conditions.nameRow().editor()->IsEnabled()) << "existing conditions stay editable";
}

TEST_F(ConditionsPageTest, AMissingHelpIdFailsTheConstruction)
{
    SetupEditor& editor = fixtureEditor();
    // The id is erased before the page is made because the constructor is what looks it up. When a
    // constructor throws, the new-expression frees the memory itself, so there is no pointer to
    // clean up.
    ulvo::helpMap().erase("SetupPageKpsConditions/grid");
    EXPECT_THROW(new SetupPageKpsConditions(&editor), ulvo::HelpIdNotFoundException);
}

} // namespace
} // namespace ryn::testing
