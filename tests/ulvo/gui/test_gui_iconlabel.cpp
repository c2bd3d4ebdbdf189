/*
 * Checks that an icon label made of an image child and a text child behaves as one control. A
 * press on the label or on either child must raise its clicked signal, and colours and tooltips
 * set on the label must show up on both children. The tests build the label inside the frame of
 * the fixture, then send events to the parts or query them directly.
 */
#include "ulvo_gui_colours.h"
#include "ulvo_gui_wx_iconlabel.h"

#include "shown_frame_fixture.h"

namespace
{

namespace uw = ulvo::gui::wx;

class IconLabelTest : public ShownFrameFixture
{
};

TEST_F(IconLabelTest, ClickOnAnyPartIsAnnouncedOnceAndGoesOn)
{
    auto* label = new uw::IconLabel(frame, uw::Icon(), "Baud rate changes need a restart");
    int clicks = 0;
    label->clicked.connect([&clicks] { ++clicks; });
    int childSaw = 0;
    label->label()->Bind(wxEVT_LEFT_DOWN,
                         [&childSaw](wxMouseEvent& event)
                         {
                             ++childSaw;
                             // Skip lets the press travel on to other handlers; without it the
                             // search would end here and the label might not count this press.
                             event.Skip();
                         });
    for (wxWindow* part : {static_cast<wxWindow*>(label), static_cast<wxWindow*>(label->image()),
                           static_cast<wxWindow*>(label->label())})
    {
        wxMouseEvent press(wxEVT_LEFT_DOWN);
        press.SetEventObject(part);
        part->GetEventHandler()->ProcessEvent(press);
    }
    EXPECT_EQ(clicks, 3);
    EXPECT_EQ(childSaw, 1);
    EXPECT_GT(label->GetMinSize().GetWidth(), label->label()->GetBestSize().GetWidth());
}

TEST_F(IconLabelTest, ColoursAndTipsReachBothChildren)
{
    auto* label = new uw::IconLabel(frame, uw::Icon(), "Note");
    // The system colour set here must give way to the plain red set next, which background() has
    // to report afterwards.
    label->setBackground(uw::SmartColour(wxSYS_COLOUR_INFOBK));
    EXPECT_TRUE(label->SetBackgroundColour(*wxRED));
    EXPECT_TRUE(label->SetForegroundColour(*wxBLUE));
    for (wxWindow* window : {static_cast<wxWindow*>(label), static_cast<wxWindow*>(label->image()),
                             static_cast<wxWindow*>(label->label())})
    {
        EXPECT_EQ(window->GetBackgroundColour(), *wxRED);
        EXPECT_EQ(window->GetForegroundColour(), *wxBLUE);
    }
    EXPECT_EQ(uw::toWxColour(label->background().colour()), *wxRED);
    label->setToolTipText("More");
    EXPECT_EQ(label->image()->GetToolTipText(), "More");
    EXPECT_EQ(label->label()->GetToolTipText(), "More");
}

} // namespace
