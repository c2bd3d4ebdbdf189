/*
 * Opens the test dialog through the editor's own command and checks that the editor keeps a single
 * dialog and binds it to whatever setup it edits. SetUp registers the dialog and its transaction
 * factory for the whole process, so TearDown has to clear both before the next test.
 */
#include "../../editor/gui/setup_editor_fixture.h"
#include "setuptest_dialog.h"

#include "ulvo_gui_wx_action.h"
#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_richtextedit.h"

namespace
{

using ryn::SetupTestDialog;

class SetupTestFromEditor : public ryn::testing::SetupEditorTest
{
protected:
    void SetUp() override
    {
        SetupEditorTest::SetUp();
        ryn::registerSetupTestDialog();
    }
    // The registered calibration sync would connect the next test's dialog to a real port.
    void TearDown() override
    {
        // The registration's calibration synchronisation would connect later tests' dialogs to
        // the machine's own ports.
        ryn::registerSetupTestWindow({});
        SetupTestDialog::setTransactionFactory({});
        SetupEditorTest::TearDown();
    }
    static SetupTestDialog* openDialog(ryn::SetupEditor& editor)
    {
        // The dialog is a child of the editor, so a search through the children finds it even
        // while it is hidden. Null means that it was not opened.
        for (wxWindow* child : editor.GetChildren())
            if (auto* dialog = dynamic_cast<SetupTestDialog*>(child))
                return dialog;
        return nullptr;
    }
};

TEST_F(SetupTestFromEditor, TestSetupOpensOneDialogBoundToTheEditedSetup)
{
    ryn::SetupEditor& editor = shown(ryn::testing::kvtSetup(25));
    ASSERT_TRUE(editor.action("testSetup")->isEnabled());
    editor.testSetup();
    settle();
    SetupTestDialog* dialog = openDialog(editor);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_FALSE(dialog->createLogButton()->IsEnabled());
    EXPECT_EQ(dialog->page()->grid(ryn::SetupTestPage::kAllInputs)->model()->rowCount(),
              editor.kvtSetup()->inputs().count());
    // This line has to survive hiding and showing, which proves that the second testSetup reuses
    // the dialog along with its state.
    dialog->onCommsMessage(L"kept", 0);
    dialog->accept();
    settle();
    editor.testSetup();
    settle();
    EXPECT_EQ(openDialog(editor), dialog);
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_EQ(dialog->messageLog()->GetValue().utf8_string(), "kept\n");
}

TEST_F(SetupTestFromEditor, SchemaSetupsOfferCreateLogAndReplacingTheSetupRebinds)
{
    ryn::SetupEditor& editor = shown(ryn::testing::kpsSetup());
    ASSERT_TRUE(editor.action("testSetup")->isEnabled());
    editor.testSetup();
    settle();
    SetupTestDialog* dialog = openDialog(editor);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->createLogButton()->IsEnabled());
    // testSetup is not called again: the open dialog must follow the new setup by itself. Going
    // from a schema setup to a KVT one shows in the button, which turns disabled, and in the row
    // count.
    editor.setSetup(ryn::testing::kvtSetup(25));
    settle();
    EXPECT_FALSE(dialog->createLogButton()->IsEnabled());
    EXPECT_EQ(dialog->page()->grid(ryn::SetupTestPage::kAllInputs)->model()->rowCount(),
              editor.kvtSetup()->inputs().count());
}

} // namespace
