#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_dialog.h"

#include "shown_frame_fixture.h"

#include <wx/bitmap.h>

namespace
{

namespace uw = ulvo::gui::wx;

void clickStandardButton(wxWindow* button)
{
    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
    event.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(event);
}

uw::Icon solidIcon(const wxColour& colour)
{
    wxImage image(16, 16);
    image.SetRGB(wxRect(0, 0, 16, 16), colour.Red(), colour.Green(), colour.Blue());
    image.InitAlpha();
    return uw::Icon(wxBitmap(image));
}

class ButtonTest : public ShownFrameFixture
{
protected:
    void TearDown() override
    {
        uw::okButtonIcon().clear();
        ShownFrameFixture::TearDown();
    }
};

TEST_F(ButtonTest, AClickWithoutSlotsReachesTheDialogAndASlotKeepsIt)
{
    auto* dialog = new uw::Dialog(frame, "dialog");
    int accepted = 0;
    dialog->accepted.connect([&accepted] { ++accepted; });
    uw::Button* ok = uw::CreateOkButton(dialog);
    dialog->Show();

    clickStandardButton(ok);
    EXPECT_EQ(accepted, 1) << "the dialog ends through its own OK handling";

    dialog->Show();
    int clicked = 0;
    ok->clicked.connect([&clicked] { ++clicked; });
    clickStandardButton(ok);
    EXPECT_EQ(clicked, 1);
    EXPECT_EQ(accepted, 1) << "the slot took the click";
    dialog->Destroy();
}

TEST_F(ButtonTest, IconButtonsShowTheIconAndItsGreyCopy)
{
    auto* both = new uw::Button(frame, solidIcon(*wxRED), "Go");
    EXPECT_TRUE(both->GetBitmap().IsOk());
    EXPECT_EQ(both->GetBitmapMargins(), wxSize(-3, -3));
    const wxImage disabled = both->GetBitmapDisabled().ConvertToImage();
    ASSERT_TRUE(disabled.IsOk());
    EXPECT_NE(wxColour(disabled.GetRed(8, 8), disabled.GetGreen(8, 8), disabled.GetBlue(8, 8)), *wxRED);

    auto* imageOnly = new uw::Button(frame, solidIcon(*wxRED), "");
    EXPECT_TRUE(imageOnly->HasFlag(wxBU_NOTEXT));
    EXPECT_EQ(imageOnly->GetBitmapMargins(), wxSize(0, 0));
}

TEST_F(ButtonTest, StockButtonsTakeTheirIconOnceTheProgramSetsIt)
{
    uw::Button* before = uw::CreateOkButton(frame);
    EXPECT_EQ(before->GetId(), wxID_OK);
    EXPECT_EQ(before->GetLabel(), "&Ok");
    EXPECT_FALSE(before->GetBitmap().IsOk());

    uw::okButtonIcon() = solidIcon(*wxGREEN);
    EXPECT_TRUE(uw::CreateOkButton(frame)->GetBitmap().IsOk());
    EXPECT_EQ(uw::CreateCancelButton(frame)->GetId(), wxID_CANCEL);
}

TEST(ButtonClass, IsRegisteredUnderButtonBase)
{
    const wxClassInfo* info = wxClassInfo::FindClass("Button");
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->IsKindOf(wxClassInfo::FindClass("ButtonBase")));
}

} // namespace
