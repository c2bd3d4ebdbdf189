#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_panel.h"
#include "ulvo_gui_wx_taskbutton.h"
#include "ulvo_gui_wx_taskdialog.h"

#include "gui_pump.h"
#include "modal_answer_hook.h"
#include "scoped_theme_mode.h"
#include "shown_frame_fixture.h"

#include <wx/dcscreen.h>

#include <functional>

namespace
{

namespace uw = ulvo::gui::wx;

class TaskDialogTest : public ShownFrameFixture
{
};

TEST_F(TaskDialogTest, TaskButtonSizeFollowsItsTexts)
{
    auto* plain = new uw::TaskButton(frame, wxID_ANY, {uw::Icon(), "Open as new project", "", ""});
    wxScreenDC dc;
    dc.SetFont(plain->style().titleFont);
    const wxSize title = dc.GetTextExtent("Open as new project");
    EXPECT_EQ(plain->GetMinSize(), wxSize(10 + title.x + 42, 10 + title.y + dc.GetCharHeight() / 2));

    auto* described = new uw::TaskButton(
        frame, wxID_ANY, {uw::Icon(), "Add", "A much longer description line\nand a second", ""});
    EXPECT_GT(described->GetMinSize().y, plain->GetMinSize().y + 5);

    // The button paints all of itself; erasing is swallowed.
    wxEraseEvent erase(described->GetId());
    erase.SetEventObject(described);
    EXPECT_TRUE(described->ProcessWindowEvent(erase));
    EXPECT_FALSE(erase.GetSkipped());

    wxMouseEvent enter(wxEVT_ENTER_WINDOW);
    enter.SetEventObject(described);
    described->ProcessWindowEvent(enter);
    EXPECT_TRUE(described->hovered());
    EXPECT_TRUE(enter.GetSkipped());
    wxMouseEvent leave(wxEVT_LEAVE_WINDOW);
    leave.SetEventObject(described);
    described->ProcessWindowEvent(leave);
    EXPECT_FALSE(described->hovered());
}

TEST_F(TaskDialogTest, CommandButtonsEndTheDialogWithTheirId)
{
    uw::TaskDialogInfo info;
    info.caption = "Drop";
    info.instruction = "How should the logs open?";
    info.commandButtons = {{wxID_OK, "", 0, 0, uw::Icon(), "in the current project"},
                           {5800, "", uw::TaskDialogButton::KeepsOpen, 0, uw::Icon(), ""},
                           {5801, "Separately", 0, 0, uw::Icon(), ""}};
    info.buttons = uw::oneTaskDialogButton(wxID_CANCEL);
    info.checkBoxText = "Do not ask again";
    info.checkBoxValue = true;
    uw::TaskDialog dialog(frame, info);
    EXPECT_TRUE(dialog.isCheckBoxChecked());
    EXPECT_EQ(uw::taskButtonTitle(wxID_OK, ""), wxGetStockLabel(wxID_OK, wxSTOCK_NOFLAGS));
    EXPECT_EQ(uw::taskButtonTitle(5800, ""), "_");
    const AnswerHook hook(
        [](wxDialog* shown)
        {
            click(shown->FindWindow(5800));
            EXPECT_TRUE(shown->IsModal());
            click(shown->FindWindow(5801));
        });
    EXPECT_EQ(dialog.ShowModal(), 5801);
}

TEST_F(TaskDialogTest, HeaderOnlyDialogInTheDarkTheme)
{
    const ScopedThemeMode dark(1);
    uw::TaskDialogInfo info;
    info.instruction = "Firmware";
    info.content = "The logger will restart.";
    info.footer = false;
    info.separator = false;
    auto* dialog = new uw::TaskDialog(frame, info);
    EXPECT_EQ(dialog->footerPanel(), nullptr);
    EXPECT_EQ(dialog->separatorBand(), nullptr);
    EXPECT_EQ(dialog->instructionLabel()->GetForegroundColour(), wxColour(122, 192, 255));
    EXPECT_EQ(dialog->headerPanel()->GetBackgroundColour(), uw::taskDialogHeaderColour());
    EXPECT_FALSE(dialog->isCheckBoxChecked());
    dialog->Destroy();
}

// A window manager that gives the frame its extents only once the dialog shows can leave the client
// short of the contents; the dialog grows back to them.
TEST_F(TaskDialogTest, AShownDialogGrowsBackToItsContents)
{
    uw::TaskDialogInfo info;
    info.instruction = "Use Project Mode?";
    info.content = "Select the mode.\nThe mode can be changed later.";
    info.commandButtons = {{5801, "Use Quick Mode", 0, 0, uw::Icon(), "One\nTwo\nThree"}};
    auto* dialog = new uw::TaskDialog(frame, info);
    const wxSize contents = dialog->GetSizer()->GetMinSize();
    dialog->Show();
    dialog->SetClientSize(contents - wxSize(0, 40));
    EXPECT_TRUE(ulvo::testing::pumpGuiUntil(
        [&] { return dialog->GetClientSize().y >= contents.y && dialog->GetClientSize().x >= contents.x; }));
    dialog->Destroy();
}

} // namespace
