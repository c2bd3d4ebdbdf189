/*
 * Checks that two frames get their keyboard focus back after being disabled for a while, once
 * through a scoped disabler and once through a safe yield. Both frames first get a focused text
 * field; then each way runs to its end, and the enabled state and the focus widgets are compared
 * with the start.
 */
#include "ulvo_gui_wx_windowdisabler.h"

#include "shown_frame_fixture.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <functional>

namespace
{

namespace uw = ulvo::gui::wx;

class WindowDisablerTest : public ShownFrameFixture
{
protected:
    // A shown frame whose keyboard focus is in the second of two fields.
    wxTextCtrl* focusedField(wxFrame* window)
    {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(new wxTextCtrl(window, wxID_ANY));
        // Focus goes to the second field so that focus merely falling back to the first one is not
        // mistaken for a restored one.
        auto* second = new wxTextCtrl(window, wxID_ANY);
        sizer->Add(second);
        window->SetSizer(sizer);
        window->Layout();
        second->SetFocus();
        settle();
        return second;
    }
    static GtkWidget* focusOf(wxWindow* window)
    {
        // GTK remembers a focus widget per top-level window, even for an inactive one, so both
        // frames can be checked although only one has the keyboard.
        return gtk_window_get_focus(GTK_WINDOW(window->GetHandle()));
    }
};

// The toolkit takes the focus from a window it disables: once enabled again the window would take
// no key.
TEST_F(WindowDisablerTest, TheWindowsItDisabledHaveTheirFocusBackAfter)
{
    auto* other = new wxFrame(nullptr, wxID_ANY, "other", wxDefaultPosition, wxSize(300, 200));
    other->Show();
    wxTextCtrl* field = focusedField(frame);
    wxTextCtrl* otherField = focusedField(other);
    // Without this starting state the comparisons in the loop would say nothing about restoring.
    ASSERT_EQ(focusOf(frame), field->GetHandle());
    const struct
    {
        const char* name;
        std::function<void()> run;
    } ways[] = {
        {"all but the other window",
         [&]
         {
             // The disabler lives only until the lambda returns, so the checks inside see the
             // disabled state and those in the loop the state after its end.
             const uw::WindowDisabler disabler(other);
             EXPECT_FALSE(frame->IsEnabled());
             EXPECT_TRUE(other->IsEnabled());
         }},
        {"a safe yield", [] { uw::safeYield(nullptr); }},
    };
    for (const auto& way : ways)
    {
        // Adds the name of the way to failures in this round, as both rounds share the same
        // checks.
        SCOPED_TRACE(way.name);
        way.run();
        EXPECT_TRUE(frame->IsEnabled() && other->IsEnabled());
        EXPECT_EQ(focusOf(frame), field->GetHandle());
        EXPECT_EQ(focusOf(other), otherField->GetHandle());
    }
    other->Destroy();
    runPosted();
}

} // namespace
