/*
 * Tests a spin control put together from a text part and a button part, in which the value -1 is
 * shown as the word Auto. The helpers set up a part or an event and then call the control's
 * handlers directly, so a result is there as soon as they return. Announced values are collected
 * in order from the moment the control is built.
 */
#include "ulvo_gui_wx_spinctrlgeneric.h"

#include "shown_frame_fixture.h"

#include <vector>

namespace
{

namespace uw = ulvo::gui::wx;

class SpinWithAutoTest : public ShownFrameFixture
{
protected:
    void SetUp() override
    {
        ShownFrameFixture::SetUp();
        spin = new uw::SpinWithAuto(frame);
        spin->valueChanged.connect([this](int value) { announced.push_back(value); });
    }

    void type(const char* text)
    {
        // ChangeValue raises no text event and leaves the text marked as unmodified, so MarkDirty
        // is needed to make it look typed before the commit.
        spin->textPart()->ChangeValue(text);
        spin->textPart()->MarkDirty();
        spin->onTextCommit();
    }
    void pressButton(wxEventType type, int position)
    {
        wxSpinEvent event(type, spin->buttonPart()->GetId());
        event.SetPosition(position);
        spin->onSpinButton(event);
    }

    uw::SpinWithAuto* spin = nullptr;
    std::vector<int> announced;
};

TEST_F(SpinWithAutoTest, MinusOneIsAuto)
{
    EXPECT_EQ(spin->GetValue(), -1);
    EXPECT_EQ(spin->textPart()->GetValue(), "Auto");
    spin->SetValue(12);
    EXPECT_EQ(spin->GetTextValue(), "12");
    spin->SetValue(wxString("Auto"));
    EXPECT_EQ(spin->GetValue(), -1);
    // The accepted values run from -1 to 256. DoSetValue refuses what lies outside, whereas typed
    // text is clamped: 300 becomes 256 further down.
    EXPECT_FALSE(spin->DoSetValue(257));
    EXPECT_FALSE(spin->DoSetValue(-2));
    EXPECT_EQ(spin->GetValue(), -1);
    EXPECT_TRUE(spin->IsShown());
}

TEST_F(SpinWithAutoTest, ReportsThePartsStateNotItsHiddenWindow)
{
    EXPECT_TRUE(spin->IsEnabled());
    EXPECT_TRUE(spin->IsShown());
    spin->Disable();
    EXPECT_FALSE(spin->IsEnabled());
    EXPECT_FALSE(spin->textPart()->IsEnabled());
    spin->Enable();
    EXPECT_TRUE(spin->IsEnabled());
    EXPECT_TRUE(spin->buttonPart()->IsEnabled());
    // The control itself stays enabled here; it reports false because its parent is disabled.
    frame->Disable();
    EXPECT_FALSE(spin->IsEnabled());
    frame->Enable();
}

TEST_F(SpinWithAutoTest, TypedTextIsTakenOverOnCommit)
{
    const std::pair<const char*, const char*> cases[] = {
        {"7", "7"}, {"300", "256"}, {"Auto", "Auto"}, {"0x10", "16"}, {"abc", "16"}, {"auto", "16"},
    };
    // The cases share one control and their order matters. Refused text falls back to the value
    // before it, so abc and the lower-case auto show the 16 left by 0x10, and that 16 is announced
    // again for both.
    for (const auto& [typed, shown] : cases)
    {
        type(typed);
        EXPECT_EQ(spin->textPart()->GetValue(), shown) << typed;
    }
    EXPECT_EQ(announced, (std::vector<int>{7, 256, -1, 16, 16, 16}));
}

TEST_F(SpinWithAutoTest, ButtonStepsWithItsAccelerationAndClamps)
{
    pressButton(wxEVT_SPIN_UP, 1);
    EXPECT_EQ(spin->GetValue(), 0);
    pressButton(wxEVT_SPIN_UP, 4);
    EXPECT_EQ(spin->GetValue(), 3);
    // The position is not the step itself: 4 moved the value from 0 to 3, and -2 moves it from 3
    // to 2.
    pressButton(wxEVT_SPIN_DOWN, -2);
    EXPECT_EQ(spin->GetValue(), 2);
    pressButton(wxEVT_SPIN_DOWN, -30);
    EXPECT_EQ(spin->GetValue(), -1);
    // The button wrapping round its own range changes nothing.
    pressButton(wxEVT_SPIN_UP, 32000);
    pressButton(wxEVT_SPIN_UP, -32000);
    EXPECT_EQ(spin->GetValue(), -1);
    EXPECT_EQ(announced.front(), 0);
}

TEST_F(SpinWithAutoTest, PartsFillTheControlsRectangle)
{
    spin->SetSize(10, 20, 120, 30);
    const wxRect text = spin->textPart()->GetRect();
    const wxRect button = spin->buttonPart()->GetRect();
    // GetRect is relative to the parent, and (10, 20) is the control's own position in the frame,
    // so the parts lie in the frame's coordinates and not inside the control.
    EXPECT_EQ(text.GetPosition(), wxPoint(10, 20));
    EXPECT_EQ(button.GetRight(), 10 + 120 - 1);
    EXPECT_EQ(text.width + 2 + button.width, 120);
    delete spin;
    spin = nullptr;
}

} // namespace
