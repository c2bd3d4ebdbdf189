/*
 * Keeps the panel's two smart colours in step with the colours wxWidgets holds for the window, and
 * paints background, handler drawing and frame in that order. setBackground and setForeground
 * store a source and hand its present colour to the base class; later changes arrive in
 * onColourChanged and take the same way. The constructors share create, whose observer
 * registrations the destructor undoes. layoutLater posts the layout as a delegate instead of
 * running it in place.
 */
#include "ulvo_gui_wx_panel.h"

#include "ulvo_gui_app.h"
#include "ulvo_gui_colours.h"
#include "ulvo_messagedelegateserver.h"

#include <wx/dcclient.h>

namespace ulvo::gui::wx
{

Panel::Panel(wxWindow* parent, long style)
{
    create(parent, style, wxS("panel"));
}

Panel::Panel(wxWindow* parent, long style, const wxString& name)
{
    create(parent, style, name);
}

Panel::Panel(wxWindow* parent, const wxString& name)
{
    create(parent, 0, name);
}

Panel::~Panel()
{
    m_background.removeObserver(this);
    m_foreground.removeObserver(this);
}

void Panel::create(wxWindow* parent, long style, const wxString& name)
{
    wxPanel::Create(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, App::adjustBorderStyle(style), name);
    // Through the overrides: the panel starts with fixed copies of the system colours.
    SetBackgroundColour(toWxColour(m_background.colour()));
    SetForegroundColour(toWxColour(m_foreground.colour()));
    m_background.addObserver(this);
    m_foreground.addObserver(this);
    // The signal names the losing window first and onFocusChanged the gaining one, hence the swap.
    // With no App yet, no connection is made.
    if (App* app = App::current())
        app->focusChanged.connect(this,
                                  [this](wxWindow* lost, wxWindow* gained) { onFocusChanged(gained, lost); });
    // Both handlers are virtual, so a derived class's override gets these events without binding
    // again.
    Bind(wxEVT_ERASE_BACKGROUND, &Panel::onEraseBackground, this);
    Bind(wxEVT_PAINT, &Panel::onPaint, this);
}

void Panel::setBackground(const SmartColour& colour)
{
    m_background = colour;
    wxPanel::SetBackgroundColour(toWxColour(m_background.colour()));
    Refresh();
}

void Panel::setForeground(const SmartColour& colour)
{
    m_foreground = colour;
    wxPanel::SetForegroundColour(toWxColour(m_foreground.colour()));
    Refresh();
}

bool Panel::SetBackgroundColour(const wxColour& colour)
{
    m_background = SmartColour(colour);
    const bool changed = wxPanel::SetBackgroundColour(colour);
    Refresh();
    return changed;
}

bool Panel::SetForegroundColour(const wxColour& colour)
{
    m_foreground = SmartColour(colour);
    const bool changed = wxPanel::SetForegroundColour(colour);
    Refresh();
    return changed;
}

// Applied past the overrides, which would fix the colours and stop the panel following their
// source after the first change.
void Panel::onColourChanged(IColourSource*)
{
    wxPanel::SetBackgroundColour(toWxColour(m_background.colour()));
    wxPanel::SetForegroundColour(toWxColour(m_foreground.colour()));
    Refresh();
}

void Panel::setInheritColours(bool inherit)
{
    m_inheritColours = inherit;
    m_inheritBgCol = inherit;
    m_inheritFgCol = inherit;
}

// Asks the direct parent for its plain GetBackgroundColour, so a parent that itself inherits is
// not followed further up.
wxColour Panel::effectiveBackgroundColour() const
{
    if (m_inheritColours && GetParent())
        return GetParent()->GetBackgroundColour();
    return toWxColour(m_background.colour());
}

bool Panel::AcceptsFocus() const
{
    return m_focusMode == -1 ? wxPanel::AcceptsFocus() : m_focusMode == 0;
}

bool Panel::AcceptsFocusFromKeyboard() const
{
    return m_focusMode == -1 ? wxPanel::AcceptsFocusFromKeyboard() : m_focusMode == 0;
}

bool Panel::HasFocus() const
{
    if (!m_focusIncludesChildren)
        return wxPanel::HasFocus();
    // Climbs from the focused window, so focus in a child at any depth counts. When FindFocus
    // gives null the loop never starts and the answer is false.
    for (const wxWindow* window = FindFocus(); window; window = window->GetParent())
    {
        if (window == this)
            return true;
    }
    return false;
}

void Panel::setPaintHandler(PaintHandler handler)
{
    m_paintHandler = std::move(handler);
    Refresh();
}

void Panel::layoutLater()
{
    if (m_layoutPending)
        return;
    // The panel may be destroyed before the delegate runs; the guarded pointer then yields null
    // and nothing is laid out.
    const GuardedPtr<Panel> self(this);
    // Without an application nothing will run it; a later request may find one.
    m_layoutPending = MessageDelegateServer::instance().post(new MessageDelegate0(
        [self]
        {
            if (Panel* panel = self.get())
            {
                // Cleared before Layout, so a request made during the layout posts a new one.
                panel->m_layoutPending = false;
                panel->Layout();
            }
        }));
}

void Panel::DoEnable(bool enable)
{
    wxPanel::DoEnable(enable);
    Refresh();
}

void Panel::onFocusChanged(wxWindow*, wxWindow*)
{
    // The border asks HasFocus itself, so m_focusIncludesChildren has its say here too.
    m_themedBorder.focusChanged(*this);
}

void Panel::onEraseBackground(wxEraseEvent& event)
{
    if (GetBackgroundStyle() == wxBG_STYLE_PAINT)
        return;
    wxDC* dc = event.GetDC();
    if (!dc)
    {
        event.Skip();
        return;
    }
    dc->SetBackground(wxBrush(effectiveBackgroundColour()));
    dc->Clear();
}

void Panel::onPaint(wxPaintEvent& event)
{
    if (!m_paintHandler && !m_themedBorder.enabled)
    {
        event.Skip();
        return;
    }
    wxPaintDC dc(this);
    dc.SetBackground(wxBrush(effectiveBackgroundColour()));
    if (m_paintHandler)
        m_paintHandler(dc);
    // Last, so that the frame lies over what the handler drew at the edge.
    m_themedBorder.paint(*this, dc);
}

} // namespace ulvo::gui::wx
