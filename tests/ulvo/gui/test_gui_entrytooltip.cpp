/*
 * Checks that a tool tip handed to setToolTipOnEntry is put on the window when the mouse first
 * enters, not before, and that a later entry leaves a newer tip alone.
 */
#include "ulvo_gui_wx_entrytooltip.h"

#include "shown_frame_fixture.h"

#include <wx/window.h>

namespace
{

class EntryToolTipTest : public ShownFrameFixture
{
protected:
    void enter(wxWindow* window)
    {
        wxMouseEvent event(wxEVT_ENTER_WINDOW);
        event.SetEventObject(window);
        window->GetEventHandler()->ProcessEvent(event);
    }
};

TEST_F(EntryToolTipTest, TheTipIsGivenAtTheFirstEntryAndLaterTipsStay)
{
    auto* window = new wxWindow(frame, wxID_ANY);
    int seen = 0;
    window->Bind(wxEVT_ENTER_WINDOW,
                 [&](wxMouseEvent& event)
                 {
                     ++seen;
                     // Bound before the tip's own handling and skipped, so that both get to see
                     // the entry.
                     event.Skip();
                 });
    ulvo::gui::wx::setToolTipOnEntry(window, L"Reset");
    EXPECT_EQ(window->GetToolTipText(), wxString());
    enter(window);
    EXPECT_EQ(window->GetToolTipText(), wxString(L"Reset"));
    window->SetToolTip(L"Changed");
    enter(window);
    EXPECT_EQ(window->GetToolTipText(), wxString(L"Changed"));
    EXPECT_EQ(seen, 2) << "the window's own entry handling still runs";
}

} // namespace
