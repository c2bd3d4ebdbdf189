#include "trackmap_printprogressdialog.h"

#include "ulvo_gui_wx_label.h"

#include "scoped_ulvo_app.h"
#include "shown_frame_fixture.h"

#include <gtest/gtest.h>
#include <wx/sizer.h>
#include <wx/utils.h>

#include <cstdlib>

namespace
{

using ryn::TrackPrintProgressDialog;

class TrackPrintProgressDialogTest : public ShownFrameFixture
{
protected:
    void TearDown() override
    {
        if (dialog)
            dialog->Destroy();
        ShownFrameFixture::TearDown();
    }

    // The program's application, so that the dialog takes the system's colours.
    ScopedUlvoApp app;
    TrackPrintProgressDialog* dialog = nullptr;
};

TEST_F(TrackPrintProgressDialogTest, ShowsItsLabelWholeWithoutButtons)
{
    dialog = new TrackPrintProgressDialog(frame);
    dialog->Show();
    settle();
    EXPECT_EQ(dialog->GetTitle(), "Rendering Track");
    const long style = dialog->GetWindowStyleFlag();
    for (const long flag : {wxCAPTION, wxSYSTEM_MENU, wxCLOSE_BOX, wxRESIZE_BORDER})
        EXPECT_TRUE(style & flag) << flag;
    ASSERT_NE(dialog->label(), nullptr);
    EXPECT_EQ(dialog->label()->GetLabel(), "Rendering Track...");
    EXPECT_EQ(dialog->GetChildren().size(), 1u) << "the label alone, no buttons";

    // The label fits inside the client area with the border round it.
    const wxRect label = dialog->label()->GetRect();
    const wxSize client = dialog->GetClientSize();
    EXPECT_GT(label.x, 0);
    EXPECT_GT(label.y, 0);
    EXPECT_LE(label.GetRight(), client.x - 1 - label.x);
    EXPECT_LE(label.GetBottom(), client.y - 1 - label.y);
    EXPECT_GE(label.width, dialog->label()->GetBestSize().x);

    // The label grows with the dialog.
    dialog->SetSize(dialog->GetSize() + wxSize(80, 40));
    settle();
    EXPECT_GT(dialog->label()->GetSize().x, label.width);

    // A picture of the screen for a person to look at.
    if (const char* shot = std::getenv("RYN_TRACK_PRINT_SHOT"))
    {
        dialog->SetSize(dialog->GetSize() - wxSize(80, 40));
        settle();
        EXPECT_EQ(wxExecute(wxString("import -window root ") + shot, wxEXEC_SYNC), 0);
    }
}

} // namespace
