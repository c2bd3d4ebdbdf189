/*
 * Checks which window lies under a screen point when siblings overlap, and in which order a
 * parent's children are stacked. A shown frame is needed, because the stacking is that of real
 * windows, and both answers have to follow a Raise.
 */
#include "ulvo_gui_wx_stackedchildren.h"

#include "shown_frame_fixture.h"

#include <gtest/gtest.h>
#include <wx/panel.h>
#include <wx/stattext.h>

#include <vector>

namespace
{

using ulvo::gui::wx::childrenTopFirst;
using ulvo::gui::wx::findWindowAtPoint;

// Two panels that overlap, the second made after the first, and a label made last that draws into
// the frame where the second panel covers it.
class StackedChildrenTest : public ShownFrameFixture
{
protected:
    void SetUp() override
    {
        ShownFrameFixture::SetUp();
        first = new wxPanel(frame, wxID_ANY, wxPoint(10, 10), wxSize(150, 100));
        second = new wxPanel(frame, wxID_ANY, wxPoint(80, 60), wxSize(150, 100));
        label = new wxStaticText(frame, wxID_ANY, "covered", wxPoint(200, 120));
        settle();
    }

    wxPanel* first = nullptr;
    wxPanel* second = nullptr;
    wxStaticText* label = nullptr;
};

TEST_F(StackedChildrenTest, OverlappingSiblingsAreFoundTopFirstAndARaiseChangesWhich)
{
    const wxPoint inBoth = second->ClientToScreen(wxPoint(10, 10));
    const wxPoint overLabel = label->ClientToScreen(wxPoint(2, 2));
    // Were the label not under the second panel, the checks below would prove nothing, so the test
    // stops here.
    ASSERT_TRUE(second->GetScreenRect().Contains(overLabel));
    EXPECT_EQ(childrenTopFirst(*frame), (std::vector<wxWindow*>{second, first, label}));
    EXPECT_EQ(findWindowAtPoint(inBoth), second);
    EXPECT_EQ(findWindowAtPoint(overLabel), second);

    first->Raise();
    settle();
    EXPECT_EQ(childrenTopFirst(*frame), (std::vector<wxWindow*>{first, second, label}));
    EXPECT_EQ(findWindowAtPoint(inBoth), first);
    // This is (220, 150) in the frame, outside the first panel, which ends at (160, 110). Raising
    // that one takes over only the shared area. Bare frame then gives the frame itself, and a
    // point off the screen gives null.
    EXPECT_EQ(findWindowAtPoint(second->ClientToScreen(wxPoint(140, 90))), second);
    EXPECT_EQ(findWindowAtPoint(frame->ClientToScreen(wxPoint(300, 250))), frame);
    EXPECT_EQ(findWindowAtPoint(wxPoint(-5000, -5000)), nullptr);
}

} // namespace
