/*
 * Paints a caption button and decides whether a mouse release runs its action. The caption
 * supplies the rectangle and the hot and pressed flags; paint and release act on them. Each icon
 * slot caches one coloured bitmap, valid for one scale and one colour, and rebuilds it on the next
 * request after either changes.
 */
#include "dock_button.h"

#include "ulvo_gui_colours.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_iconcolours.h"

#include <wx/app.h>
#include <wx/dc.h>
#include <wx/event.h>

namespace
{

int iconScalePercent(wxWindow* window)
{
    if (!window && wxTheApp)
        window = wxTheApp->GetTopWindow();
    // 96 dpi is 100 percent, so 144 dpi gives 150.
    return static_cast<int>(ulvo::gui::wx::GetWindowDpi(window) * 100 / 96);
}

} // namespace

DockButton::DockButton(const ulvo::gui::wx::Icon& icon, ClickAction clickAction)
    : m_clickAction(std::move(clickAction))
{
    m_icon.icon = icon;
}

DockButton::DockButton(const ulvo::gui::wx::Icon& icon, const ulvo::gui::wx::Icon& toggledIcon,
                       ToggleAction toggleAction)
    : m_toggleAction(std::move(toggleAction))
{
    m_icon.icon = icon;
    m_toggledIcon.icon = toggledIcon;
}

DockButton::~DockButton() = default;

void DockButton::IconSlot::setColour(const wxColour& newColour)
{
    // The caption sets the colour on every paint; without this test the bitmap would be rebuilt
    // each time. Two invalid colours count as equal, and RGBA values are compared only when both
    // are valid.
    if (colour.IsOk() == newColour.IsOk() && (!colour.IsOk() || colour.GetRGBA() == newColour.GetRGBA()))
        return;
    colour = newColour;
    bitmap = wxBitmap();
    // No real scale is 0, so the next bitmapFor rebuilds the bitmap.
    percent = 0;
}

wxBitmap DockButton::IconSlot::bitmapFor(wxWindow* window)
{
    if (icon.isEmpty())
        return {};
    const int scale = iconScalePercent(window);
    if (scale != percent)
    {
        bitmap =
            ulvo::gui::wx::ColourizeBitmap(icon.source()->bitmap(scale), colour.IsOk() ? colour : *wxBLACK);
        percent = scale;
    }
    return bitmap;
}

void DockButton::setColour(const wxColour& colour)
{
    m_colour = colour;
    m_icon.setColour(colour);
    m_toggledIcon.setColour(colour);
}

void DockButton::setToggled(bool toggled)
{
    // Signals even when the value stays the same, and does not run the toggle action.
    m_toggled = toggled;
    m_changed();
}

void DockButton::setShown(bool shown)
{
    m_shown = shown;
    m_changed();
}

void DockButton::release(const wxMouseEvent& event)
{
    if (!m_pressed)
        return;
    // The press is used up before the position test, so letting go outside the button cancels it.
    m_pressed = false;
    if (!m_rect.Contains(event.GetPosition()))
        return;
    // The action may drop the last reference to this button, as closing a pane does.
    const DockButtonRef keepAlive(this);
    if (m_toggleAction)
    {
        // The state flips first, so the action receives the new value. m_changed stays silent
        // here.
        m_toggled = !m_toggled;
        m_toggleAction(m_toggled);
    }
    if (m_clickAction)
        m_clickAction();
}

wxBitmap DockButton::currentBitmap(wxWindow* window)
{
    if (m_toggled && !m_toggledIcon.icon.isEmpty())
        return m_toggledIcon.bitmapFor(window);
    return m_icon.bitmapFor(window);
}

void DockButton::paint(wxDC& dc, wxWindow* window, const wxColour& background)
{
    const wxColour highlight =
        ulvo::gui::wx::mixColours(ulvo::gui::wx::contrastingTextColour(m_colour), background, 0.2);
    dc.SetPen(*wxTRANSPARENT_PEN);
    // Pressed under the mouse gets the fixed colour, one of the two alone the mixed highlight,
    // neither no background.
    if (m_pressed && m_hot)
    {
        dc.SetBrush(wxBrush(wxColour(102, 153, 204)));
        dc.DrawRectangle(m_rect);
    }
    else if (m_pressed || m_hot)
    {
        dc.SetBrush(wxBrush(highlight));
        dc.DrawRectangle(m_rect);
    }
    const wxBitmap bitmap = currentBitmap(window);
    if (bitmap.IsOk())
        dc.DrawBitmap(bitmap, m_rect.x, m_rect.y, true);
}
