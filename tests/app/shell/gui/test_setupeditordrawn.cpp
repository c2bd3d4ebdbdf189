#include "shell_frame_fixture.h"

#include "project_droptarget.h"
#include "setup_editor.h"
#include "setup_page.h"
#include "setup_pagetree.h"
#include "vmf_loggersetupkvt.h"

#include "../../../fixtures/fixture_folder.h"
#include "active_window.h"
#include "modal_answer_hook.h"
#include "on_screen_image.h"
#include "test_window_manager.h"
#include "x_test_keyboard.h"

#include "ulvo_gui_app.h"
#include "ulvo_gui_wx_headerctrl.h"
#include "ulvo_gui_wx_treegrid.h"

#include <gtk/gtk.h>
#include <wx/image.h>
#include <wx/settings.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{

using ulvo::testing::pumpGuiUntil;
using ulvo::testing::XTestKeyboard;

// Ends the new-setup wizard at once with Finish.
class FinishTheWizard : public TestModalHook
{
protected:
    int Enter(wxDialog*) override { return wxID_OK; }
    void Exit(wxDialog*) override {}
};

// How many pixels of the window, as the display shows it, have the colour of text.
int textPixelsOf(wxWindow* window)
{
    GdkWindow* topLevel = gtk_widget_get_window(wxGetTopLevelParent(window)->GetHandle());
    const wxImage image = ulvo::testing::onScreen(
        topLevel, wxSize(gdk_window_get_width(topLevel), gdk_window_get_height(topLevel)));
    gint x = 0;
    gint y = 0;
    gdk_window_get_origin(topLevel, &x, &y);
    const wxRect area = wxRect(window->GetScreenPosition() - wxPoint(x, y), window->GetSize())
                            .Intersect(wxRect(image.GetSize()));
    const wxColour text = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT);
    int count = 0;
    for (int row = area.GetTop(); row <= area.GetBottom(); ++row)
        for (int column = area.GetLeft(); column <= area.GetRight(); ++column)
            if (std::abs(image.GetRed(column, row) - text.Red()) +
                    std::abs(image.GetGreen(column, row) - text.Green()) +
                    std::abs(image.GetBlue(column, row) - text.Blue()) <
                96)
                ++count;
    return count;
}

// Whether the window shows some text (a title, a row, a label) within the wait.
bool drawsText(wxWindow* window)
{
    return pumpGuiUntil([window] { return textPixelsOf(window) >= 20; });
}

// The shown header control inside the window.
wxWindow* shownHeaderIn(wxWindow* window)
{
    for (wxWindow* child : window->GetChildren())
    {
        if (dynamic_cast<UlvoWxHeaderCtrl*>(child) != nullptr && child->IsShownOnScreen())
            return child;
        if (wxWindow* inner = shownHeaderIn(child))
            return inner;
    }
    return nullptr;
}

class SetupEditorDrawnTest : public shelltest::MainFrameFixture
{
protected:
    SetupEditorDrawnTest()
    {
        frame->newProject();
        settle();
        m_setup = m_files.path("expansion.kvt");
        auto kvt = std::make_unique<ryn::LoggerSetupKvt>();
        kvt->newSetup(25);
        m_saved = kvt->save(ulvo::fromUtf8(m_setup.string().c_str()));
    }

    ryn::SetupEditor* shownEditor() const
    {
        const std::vector<ryn::SetupEditor*> editors = frame->setupEditors();
        return editors.size() == 1 && editors.front()->IsShown() ? editors.front() : nullptr;
    }

    // Moves the tree's selection up by the rows, waits for the page the row shows and answers the
    // row's text.
    static std::string upInTheTree(ryn::SetupEditor& editor, int rows)
    {
        const ryn::SetupPage* before = editor.currentPage();
        for (int row = 0; row < rows; ++row)
            XTestKeyboard::tap("Up");
        pumpGuiUntil([&]
                     { return editor.currentPage() != before && editor.currentPage()->IsShownOnScreen(); });
        const ryn::SetupTreeNode* node =
            editor.treeModel().nodeOf(editor.treeGrid()->selectionForModel(&editor.treeModel()).first());
        return node != nullptr ? node->value.displayText().utf8_string() : std::string();
    }

    // Opens an Expansion Logger setup in an editor under a window manager; its Outputs grid's
    // header shows its titles, and the CAN1 and Serial pages, chosen with the keyboard, their own.
    void expectPagesDrawn(const std::function<void()>& open)
    {
        ASSERT_EQ(ulvo::gui::wx::App::themeMode(), 0) << "the system theme";
        ASSERT_TRUE(XTestKeyboard::available());
        const ulvo::testing::TestWindowManager windowManager;
        open();
        settle();
        ryn::SetupEditor* editor = shownEditor();
        ASSERT_NE(editor, nullptr);
        ASSERT_EQ(editor->loggerType(), 25);
        ASSERT_TRUE(pumpGuiUntil([editor] { return ulvo::testing::isActiveOnDisplay(editor); }));
        ASSERT_NE(editor->currentPage(), nullptr);
        wxWindow* header = shownHeaderIn(editor->currentPage());
        ASSERT_NE(header, nullptr) << "the Outputs grid's header";
        EXPECT_TRUE(drawsText(header)) << "the Outputs grid's titles";

        editor->treeGrid()->SetFocus();
        ASSERT_TRUE(pumpGuiUntil([editor] { return ulvo::testing::isActiveWithFocus(editor); }));
        ASSERT_EQ(upInTheTree(*editor, 2), "CAN1");
        EXPECT_TRUE(drawsText(editor->currentPage())) << "the CAN1 page";
        ASSERT_EQ(upInTheTree(*editor, 1), "Serial : 28");
        EXPECT_TRUE(drawsText(editor->currentPage())) << "the Serial page";
        editor->Close(true);
        settle();
    }

    ulvo::testing::FixtureFolder m_files;
    std::filesystem::path m_setup;
    bool m_saved = false;
};

// Under a window manager the editor learns the size of its border only once it shows and is laid
// out again at its real size: the pages and headers laid out in that pass and after it draw, in
// the system theme with its native scroll bars too. The editor opens at its own size, with no
// size stored by an editor before it.
TEST_F(SetupEditorDrawnTest, ASetupFromTheCommandLineDrawsTheOutputsHeaderAndTheSerialAndCanPages)
{
    ASSERT_TRUE(m_saved);
    const ulvo::String path = ulvo::fromUtf8(m_setup.string().c_str());
    expectPagesDrawn([&] { AppDropTarget::handleCommandLineFiles(*frame, wxArrayString(1, &path)); });
}

TEST_F(SetupEditorDrawnTest, ANewSetupFromTheWizardDrawsTheOutputsHeaderAndTheSerialAndCanPages)
{
    expectPagesDrawn(
        [&]
        {
            const FinishTheWizard finish;
            ulvo::gui::wx::Action& action = frame->actions()[FrameAction::LoggerSetupNew];
            ulvo::gui::wx::ActionEventArgs args(action);
            action.trigger(args);
        });
}

} // namespace
