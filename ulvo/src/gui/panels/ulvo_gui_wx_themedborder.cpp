/*
 * Has the native renderer draw a complete text field, clipped to a thin ring so that the content
 * inside stays untouched. focusChanged asks for a repaint when the focus state flips, and paint
 * reads the state afresh.
 */
#include "ulvo_gui_wx_themedborder.h"

#include "ulvo_gui_wx_dpi.h"

#include <wx/dc.h>
#include <wx/region.h>
#include <wx/renderer.h>
#include <wx/window.h>

namespace ulvo::gui::wx
{
namespace
{

// The width of the edit frame that stays visible; the renderer fills the rest as the field's
// background, which belongs to the window's content.
constexpr unsigned kThemedFrameWidth = 2;

int themedBorderFlags(const wxWindow& window)
{
    // Focus is tested first, so a focused window is never drawn as disabled.
    if (window.HasFocus())
        return wxCONTROL_FOCUSED;
    return window.IsEnabled() ? 0 : int(wxCONTROL_DISABLED);
}

} // namespace

void ThemedBorder::focusChanged(wxWindow& window)
{
    if (!enabled)
        return;
    const bool focused = window.HasFocus();
    if (focused == lastFocusState)
        return;
    lastFocusState = focused;
    redrawFrame(&window);
}

void ThemedBorder::paint(wxWindow& window, wxDC& dc) const
{
    if (!enabled)
        return;
    const wxRect whole(window.GetClientSize());
    const int inset = static_cast<int>(ScaleForDpi(&window, kThemedFrameWidth));
    // With an inset of 2, a client area of 100 by 24 keeps its inner 96 by 20 out of the clip.
    wxRegion frame(whole);
    frame.Subtract(wxRect(whole).Deflate(inset));
    dc.SetDeviceClippingRegion(frame);
    wxRendererNative::Get().DrawTextCtrl(&window, dc, whole, themedBorderFlags(window));
    // Lifts all clipping from the context, including any the caller had set.
    dc.DestroyClippingRegion();
}

void redrawFrame(wxWindow* window)
{
    window->Refresh();
}

wxSize treeExpanderSize(const wxWindow* window)
{
    return ScaleSizeForDpi(window, wxSize(10, 10));
}

void drawTreeExpander(wxWindow* window, wxDC& dc, const wxRect& rect, int flags)
{
    wxRendererNative::Get().DrawTreeItemButton(window, dc, rect, flags);
}

} // namespace ulvo::gui::wx
