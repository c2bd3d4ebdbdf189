#include "views_markerfilterdialog.h"

#include "scoped_ulvo_app.h"
#include "shown_frame_fixture.h"

#include "ulvo_gui_wx_checkbox.h"

namespace
{

class MarkerFilterDialogTest : public ShownFrameFixture
{
protected:
    void TearDown() override
    {
        if (dialog)
            dialog->Destroy();
        ShownFrameFixture::TearDown();
    }

    // As the toolkit reports a user's click on the box.
    static void clickBox(ulvo::gui::wx::CheckBox& box, wxCheckBoxState state)
    {
        box.Set3StateValue(state);
        wxCommandEvent click(wxEVT_CHECKBOX, box.GetId());
        click.SetEventObject(&box);
        click.SetInt(state);
        box.ProcessWindowEvent(click);
    }

    ScopedUlvoApp app;
    ryn::MarkerFilterDialog* dialog = nullptr;
};

TEST_F(MarkerFilterDialogTest, BoxesFollowTheFlagsAndSelectAll)
{
    dialog = new ryn::MarkerFilterDialog(frame, 0);
    EXPECT_EQ(dialog->flags(), 0u);
    EXPECT_EQ(dialog->allBox().Get3StateValue(), wxCHK_UNDETERMINED);
    clickBox(dialog->allBox(), wxCHK_CHECKED);
    EXPECT_EQ(dialog->flags(), 1023u);
    clickBox(dialog->flagBox(3), wxCHK_UNCHECKED);
    EXPECT_EQ(dialog->flags(), 1023u & ~8u);
    EXPECT_EQ(dialog->allBox().Get3StateValue(), wxCHK_UNDETERMINED);
    clickBox(dialog->allBox(), wxCHK_UNCHECKED);
    EXPECT_EQ(dialog->flags(), 0u);
    dialog->Destroy();

    dialog = new ryn::MarkerFilterDialog(frame, 1 | 4 | 512 | 1024);
    EXPECT_EQ(dialog->flags(), 517u) << "unnamed bits have no box";
    EXPECT_TRUE(dialog->flagBox(9).GetValue());
    EXPECT_FALSE(dialog->flagBox(1).GetValue());
}

} // namespace
