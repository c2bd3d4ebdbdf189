// The project's palette command in the real program: one "Colour Palette" window per project,
// with the layer row of the project's layers, gone with its project.
#include "shell_frame_fixture.h"

#include "palette_dialog.h"
#include "project_appproject.h"

#include <wx/toplevel.h>

namespace
{

// Leaves out dialogs in wxPendingDelete: wxWidgets defers the deletion of a destroyed top-level
// window, so a closed one could otherwise still be counted.
std::vector<ryn::PaletteDialog*> openPaletteDialogs()
{
    std::vector<ryn::PaletteDialog*> found;
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<ryn::PaletteDialog*>(window);
            dialog && !wxPendingDelete.Member(dialog))
            found.push_back(dialog);
    return found;
}

class PaletteDialogInFrameTest : public shelltest::MainFrameFixture
{
protected:
    PaletteDialogInFrameTest()
    {
        frame->newProject();
        settle();
    }
};

TEST_F(PaletteDialogInFrameTest, TheProjectKeepsOneDialogUntilItsCloseBox)
{
    AppProject& project = *frame->project();
    project.showPaletteDialog();
    settle();
    ASSERT_EQ(openPaletteDialogs().size(), 1u);
    ryn::PaletteDialog* dialog = openPaletteDialogs().front();
    EXPECT_TRUE(dialog->IsShown());
    // Compares addresses: the dialog works on the project's own palette, not on a copy.
    EXPECT_EQ(&dialog->palette(), &project.palette());
    EXPECT_NE(dialog->layerSpin(), nullptr);
    EXPECT_NE(dialog->layerPanel(), nullptr);

    // Finishing with OK keeps the dialog, so the next command must show the same object again.
    // Close() further down ends it, and the command then has to make a new one.
    dialog->finish(wxID_OK);
    project.showPaletteDialog();
    settle();
    ASSERT_EQ(openPaletteDialogs().size(), 1u);
    EXPECT_EQ(openPaletteDialogs().front(), dialog);
    EXPECT_TRUE(dialog->IsShown());

    dialog->Close();
    settle();
    EXPECT_TRUE(openPaletteDialogs().empty());
    project.showPaletteDialog();
    settle();
    ASSERT_EQ(openPaletteDialogs().size(), 1u);

    // The dialog is open at this point, so closing the project is what has to remove it.
    ASSERT_TRUE(frame->closeProject());
    settle();
    EXPECT_TRUE(openPaletteDialogs().empty());
}

} // namespace
