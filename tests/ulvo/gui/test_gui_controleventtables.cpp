#include "ulvo_gui_wx_taskbutton.h"

#include "shown_frame_fixture.h"

namespace
{

namespace uw = ulvo::gui::wx;

using ControlEventTablesTest = ShownFrameFixture;

TEST_F(ControlEventTablesTest, ATaskButtonSwallowsTheEraseAndPassesFocusAndMouseOn)
{
    auto* button = new uw::TaskButton(frame, wxID_ANY, {uw::Icon(), "Open as new project", "", ""});
    wxEraseEvent erase(button->GetId());
    erase.SetEventObject(button);
    EXPECT_TRUE(button->GetEventHandler()->ProcessEvent(erase));

    wxFocusEvent focus(wxEVT_SET_FOCUS, button->GetId());
    focus.SetEventObject(button);
    EXPECT_FALSE(button->GetEventHandler()->ProcessEvent(focus));

    wxMouseEvent enter(wxEVT_ENTER_WINDOW);
    enter.SetEventObject(button);
    EXPECT_FALSE(button->GetEventHandler()->ProcessEvent(enter));
    EXPECT_TRUE(button->hovered());
    wxMouseEvent leave(wxEVT_LEAVE_WINDOW);
    leave.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(leave);
    EXPECT_FALSE(button->hovered());
}

} // namespace
