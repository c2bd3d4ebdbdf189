// Saving a display-logger setup made by the New Setup wizard, as a user does it.
#include "px10_pages_fixture.h"

#include "px10pages_alarmspage.h"
#include "setup_newsetupwizard.h"

#include "active_window.h"
#include "modal_answer_hook.h"
#include "test_window_manager.h"
#include "x_test_keyboard.h"

#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_filedialog.h"
#include "ulvo_gui_wx_msgbox.h"
#include "ulvo_gui_wx_numberedits.h"

#include <wx/listbox.h>

#include <filesystem>

namespace ryn::testing
{
namespace
{

namespace uw = ulvo::gui::wx;
using ulvo::testing::pumpGuiUntil;
using ulvo::testing::XTestKeyboard;

// Picks the type in the wizard's list and presses Finish, from inside its modal loop.
void finishWithType(wxDialog* dialog, std::uint16_t type)
{
    auto* wizard = dynamic_cast<NewSetupWizard::Wizard*>(dialog);
    ASSERT_NE(wizard, nullptr);
    const auto& rows = wizard->typePage()->rows();
    // The row is found by its type, so the order of the wizard's list does not matter.
    const auto found =
        std::find_if(rows.begin(), rows.end(),
                     [type](const NewSetupWizard::NewLoggerType& row) { return row.type == type; });
    ASSERT_NE(found, rows.end());
    wxListBox* list = wizard->typePage()->list();
    list->SetSelection(static_cast<int>(found - rows.begin()));
    // SetSelection sends no event, so the wizard would not learn of the choice. The event is made
    // by hand and carries the row that was just selected.
    wxCommandEvent picked(wxEVT_LISTBOX, list->GetId());
    picked.SetEventObject(list);
    picked.SetInt(list->GetSelection());
    list->GetEventHandler()->ProcessEvent(picked);
    // This click takes a button; the fixture's click for check boxes is a member and cannot be
    // seen from a free function.
    click(wizard->nextButton());
}

// Logger > New Logger Setup... > Sensor Hub > Finish, a limit typed, Save As: with no base
// fragment installed the setup is still saved, and the user learns what is missing and where
// it is looked for.
TEST_F(Px10PageTest, ANewSensorHubSetupSavesWithoutABaseAndNamesTheMissingFile)
{
    ASSERT_TRUE(XTestKeyboard::available());
    // Removed before the wizard makes its setup, so that the new setup finds no base fragment to
    // take.
    std::filesystem::remove(px10->path("setup/px10frags/px10/Standard.px10df"));
    // The window manager gives the editor the keyboard, as on a desktop.
    const ulvo::testing::TestWindowManager windowManager;
    // The editor starts with another logger type, 25, so finding 23 afterwards shows that the
    // wizard replaced the setup.
    SetupEditor& editor = shown(kvtSetup(25));
    editor.SetSize(wxSize(1100, 700));
    {
        // The hook lives in this block alone, so it answers the wizard and not the dialogs that
        // come with saving.
        AnswerHook wizard([](wxDialog* dialog) { finishWithType(dialog, 23); });
        ASSERT_TRUE(editor.showNewSetupWizard());
    }
    settle();
    ASSERT_NE(editor.kvtSetup(), nullptr);
    ASSERT_EQ(editor.kvtSetup()->loggerType(), 23);

    const auto& nodes = editor.treeModel().root().children();
    ASSERT_GE(nodes.size(), 5u);
    // The nodes run comms, screens, conditions, alarms, limits, so the limits page is at index 4
    // and at least five nodes are needed.
    auto* limits = dynamic_cast<SetupPX10Limits*>(editor.showNodePage(nodes[4].get()));
    ASSERT_NE(limits, nullptr);
    settle();
    editor.Raise();
    limits->edit(SetupPX10Limits::RpmMax)->SetFocus();
    // The keys go to whichever window holds the keyboard focus, so nothing is typed until the
    // editor has it.
    ASSERT_TRUE(pumpGuiUntil([&] { return ulvo::testing::isActiveWithFocus(&editor); }));
    // Selects the old value, so that the digits replace it instead of being added to it.
    XTestKeyboard::tapWith("Control_L", "a");
    for (const char* key : {"9", "5", "0", "0", "Tab"})
        XTestKeyboard::tap(key);
    // Taken from the editor after the wizard has run, because the setup the editor started with
    // has been replaced.
    LegacySetup& typed = *editor.kvtSetup()->legacySetup();
    ASSERT_TRUE(pumpGuiUntil([&] { return typed.rpmMax == 9500; })) << typed.rpmMax;

    // The name has no extension, and the setup is loaded again below from exactly this path.
    const std::string file = sandbox / "hub";
    std::vector<std::string> wildcards;
    // Answers the Save As dialog with the path and notes its file filter. One entry in the list
    // afterwards means that the user was asked once.
    uw::ScopedFileDialogRunner dialogs(
        [&](uw::FileDialog& dialog)
        {
            wildcards.push_back(dialog.GetWildcard().utf8_string());
            uw::FileDialogChoice choice;
            choice.result = wxID_OK;
            choice.path = ulvo::testing::pathText(file);
            return choice;
        });
    // Keeps the message box from opening and holds its text for pendingMessage(). The missing base
    // is a notice and not a failure: saveSetupAs() must still return true.
    uw::msgbox::SuppressMessageBoxes quiet;
    ASSERT_TRUE(editor.saveSetupAs());
    ASSERT_EQ(wildcards.size(), 1u);
    EXPECT_EQ(wildcards[0].rfind("Setup Files (*.kvt;*.kpsetup)|*.kvt;*.kpsetup|", 0), 0u) << wildcards[0];
    EXPECT_EQ(uw::msgbox::pendingMessage(),
              "No base PX10 fragment: no \"*.px10df\" file in\n    " + px10->path("setup/px10frags/px10") +
                  "\nThe setup keeps its settings, but the display gets no screens until a PX10 Setup "
                  "is chosen on the PX10/Comms page.");
    EXPECT_FALSE(editor.isModified());

    // Loaded into a fresh object, so the type and the limit can only come from the file.
    LoggerSetupKvt reopened;
    ASSERT_TRUE(reopened.load(ulvo::testing::pathText(file)));
    ASSERT_NE(reopened.legacySetup(), nullptr);
    EXPECT_EQ(reopened.loggerType(), 23);
    EXPECT_EQ(reopened.legacySetup()->rpmMax, 9500);
}

TEST_F(Px10PageTest, ABuildThatStopsSaysWhyBesideTheFile)
{
    SetupEditor& editor = shown(kvtSetup(23));
    LegacySetup& setup = *editor.kvtSetup()->legacySetup();
    // 127 entries of -1, which stands for a position not displayed, and one real screen make a
    // list of 128. The build refuses it although a single screen would be shown, so the length of
    // the list counts and not the number of real screens.
    setup.selectedScreens = std::vector<int>(127, -1);
    setup.selectedScreens.push_back(128);
    const std::string file = sandbox / "many.kvt";
    uw::msgbox::SuppressMessageBoxes quiet;
    EXPECT_FALSE(editor.saveSetupTo(ulvo::testing::pathText(file)));
    EXPECT_EQ(uw::msgbox::pendingMessage(), "Failed to write file.\n\n" + file + "\n\nToo many PX10 screens");
    // A build that stops must not leave an empty or half-written file under the chosen name.
    EXPECT_FALSE(std::filesystem::exists(file));
}

} // namespace
} // namespace ryn::testing
