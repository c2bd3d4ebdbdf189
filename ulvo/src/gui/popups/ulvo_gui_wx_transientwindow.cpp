#include "ulvo_gui_wx_transientwindow.h"

#include "ulvo_gui_app.h"

#include <gtk/gtk.h>
#include <wx/display.h>

#include <algorithm>

namespace ulvo::gui::wx
{

namespace
{

bool isButtonPress(wxEventType type)
{
    return type == wxEVT_LEFT_DOWN || type == wxEVT_MIDDLE_DOWN || type == wxEVT_RIGHT_DOWN;
}

bool isButtonPressOrDoubleClick(wxEventType type)
{
    return isButtonPress(type) || type == wxEVT_LEFT_DCLICK || type == wxEVT_MIDDLE_DCLICK ||
           type == wxEVT_RIGHT_DCLICK;
}

bool isWatchedMouseEvent(wxEventType type)
{
    return isButtonPressOrDoubleClick(type) || type == wxEVT_LEFT_UP || type == wxEVT_MIDDLE_UP ||
           type == wxEVT_RIGHT_UP || type == wxEVT_MOTION || type == wxEVT_ENTER_WINDOW ||
           type == wxEVT_LEAVE_WINDOW || type == wxEVT_MOUSEWHEEL;
}

bool isDeactivation(const wxEvent& event)
{
    return event.GetEventType() == wxEVT_ACTIVATE_APP &&
           !static_cast<const wxActivateEvent&>(event).GetActive();
}

bool isCaptureOrSizeChange(wxEventType type)
{
    return type == wxEVT_MOUSE_CAPTURE_CHANGED || type == wxEVT_SIZE;
}

// A mouse position in screen coordinates when the event comes from a window.
wxPoint screenPosition(const wxMouseEvent& event)
{
    if (auto* window = wxDynamicCast(event.GetEventObject(), wxWindow))
        return window->ClientToScreen(event.GetPosition());
    return event.GetPosition();
}

bool insideScreenRect(const wxWindow& window, wxPoint point)
{
    const wxPoint origin = window.GetScreenPosition();
    const wxSize size = window.GetSize();
    return point.x >= origin.x && point.y >= origin.y && point.x - origin.x < size.x &&
           point.y - origin.y < size.y;
}

// Another window moved the capture or changed its size: pop-ups close unless it is their own.
bool changedOutside(const wxEvent& event, const wxWindow* popup)
{
    auto* window = wxDynamicCast(event.GetEventObject(), wxWindow);
    return window != popup && !isWindowWithin(window, popup);
}

void installFilter(void* context, App::EventFilter filter)
{
    if (App::current())
        App::addEventFilter(context, filter);
}

} // namespace

bool isWindowWithin(const wxWindow* window, const wxWindow* root)
{
    for (; window; window = window->GetParent())
    {
        if (window == root)
            return true;
    }
    return false;
}

// clang-format off
wxBEGIN_EVENT_TABLE(TransientWindow, wxPopupWindow)
    EVT_KEY_DOWN(TransientWindow::onKey)
    EVT_KEY_UP(TransientWindow::onKey)
    EVT_CHAR(TransientWindow::onKey)
wxEND_EVENT_TABLE()
    // clang-format on

    TransientWindow::TransientWindow(wxWindow* owner, wxWindow* parent)
    : wxPopupWindow(parent, wxBORDER_SIMPLE | wxWANTS_CHARS), m_owner(owner), m_focusRoot(this)
{
}

TransientWindow::TransientWindow(wxWindow* parent) : wxPopupWindow(parent, wxBORDER_NONE), m_focusRoot(this)
{
}

TransientWindow::~TransientWindow()
{
    App::removeEventFilter(this, &TransientWindow::filterEvent);
}

void TransientWindow::popup()
{
    Show(true);
    installFilter(this, &TransientWindow::filterEvent);
    if (App* app = App::current())
        app->focusChanged.connect(this, [this](wxWindow* previous, wxWindow* current)
                                  { onFocusChanged(previous, current); });
}

void TransientWindow::dismiss()
{
    if (HasCapture())
        ReleaseMouse();
    if (App* app = App::current())
        app->focusChanged.disconnectReceiver(this);
    App::removeEventFilter(this, &TransientWindow::filterEvent);
    Show(false);
    if (m_onDismissed.function)
        m_onDismissed.function(m_onDismissed.context);
}

int TransientWindow::filterEvent(void* self, wxEvent& event)
{
    auto* popup = static_cast<TransientWindow*>(self);
    const wxEventType type = event.GetEventType();
    if (isButtonPress(type))
    {
        if (!insideScreenRect(*popup, screenPosition(static_cast<wxMouseEvent&>(event))))
            popup->dismiss();
    }
    else if (isDeactivation(event))
        popup->dismiss();
    else if (isCaptureOrSizeChange(type) && changedOutside(event, popup))
        popup->dismiss();
    return -1;
}

void TransientWindow::onFocusChanged(wxWindow*, wxWindow* current)
{
    if (current && !isWindowWithin(current, m_focusRoot) &&
        !(m_focusHome && isWindowWithin(current, m_focusHome)))
        dismiss();
}

void TransientWindow::onKey(wxKeyEvent& event)
{
    bool handled = false;
    if (m_owner)
        handled = m_owner->GetEventHandler()->ProcessEvent(event);
    event.Skip(!handled);
    if (!handled && event.GetKeyCode() == WXK_ESCAPE)
    {
        event.Skip(false);
        dismiss();
    }
}

TransientFrame::TransientFrame(wxWindow* parent)
    : wxFrame(parent, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
              wxBORDER_NONE | wxFRAME_FLOAT_ON_PARENT | wxFRAME_TOOL_WINDOW | wxFRAME_NO_TASKBAR, "frame"),
      closed(std::make_shared<Signal<TransientFrame*>>())
{
    // The window that opened the frame keeps the keyboard: keys reach the frame through the
    // application's filters.
    if (GtkWidget* widget = GetHandle(); widget && GTK_IS_WINDOW(widget))
    {
        gtk_window_set_accept_focus(GTK_WINDOW(widget), FALSE);
        gtk_window_set_focus_on_map(GTK_WINDOW(widget), FALSE);
    }
    Bind(wxEVT_CLOSE_WINDOW, &TransientFrame::onClose, this);
}

TransientFrame::~TransientFrame()
{
    setFilterInstalled(false);
}

void TransientFrame::popup()
{
    Show(true);
}

void TransientFrame::dismiss()
{
    if (Close(false))
        setFilterInstalled(false);
}

void TransientFrame::setFilterInstalled(bool install)
{
    if (install && !m_filterInstalled)
    {
        installFilter(this, &TransientFrame::callFilter);
        m_filterInstalled = App::current() != nullptr;
    }
    else if (!install && m_filterInstalled)
    {
        App::removeEventFilter(this, &TransientFrame::callFilter);
        m_filterInstalled = false;
    }
}

bool TransientFrame::Show(bool show)
{
    if (IsShown() && !show)
        announceClosed();
    const bool result = wxFrame::Show(show);
    if (show)
        m_closedAnnounced = false;
    setFilterInstalled(show);
    return result;
}

bool TransientFrame::Destroy()
{
    if (IsShown())
        announceClosed();
    return wxFrame::Destroy();
}

void TransientFrame::announceClosed()
{
    // Destroying hides the frame too: the second notice is dropped, so owners that destroy the
    // frame from the first one are not called again.
    if (m_closedAnnounced)
        return;
    m_closedAnnounced = true;
    const std::shared_ptr<Signal<TransientFrame*>> signal = closed;
    (*signal)(this);
}

void TransientFrame::onClose(wxCloseEvent&)
{
    // A shown frame announces itself while it hides or goes.
    if (!IsShown())
    {
        const std::shared_ptr<Signal<TransientFrame*>> signal = closed;
        (*signal)(this);
    }
    if (m_destroyOnClose)
        Destroy();
    else
        Show(false);
}

int TransientFrame::callFilter(void* self, wxEvent& event)
{
    return static_cast<TransientFrame*>(self)->filterEvent(event);
}

int TransientFrame::filterEvent(wxEvent& event)
{
    if (!IsShown())
        return -1;
    const wxEventType type = event.GetEventType();
    if (isWatchedMouseEvent(type))
    {
        // The hooks see the position in screen coordinates.
        wxMouseEvent mouse(static_cast<wxMouseEvent&>(event));
        mouse.SetPosition(screenPosition(mouse));
        if (isButtonPressOrDoubleClick(type) && !insideScreenRect(*this, mouse.GetPosition()))
        {
            dismiss();
            return -1;
        }
        return onMouseEvent(mouse);
    }
    if (type == wxEVT_KEY_DOWN)
    {
        auto& key = static_cast<wxKeyEvent&>(event);
        if (key.GetKeyCode() == WXK_ESCAPE || key.GetKeyCode() == WXK_CANCEL)
        {
            dismiss();
            return 1;
        }
        return onKeyDown(key);
    }
    if (type == wxEVT_KEY_UP)
        return onKeyUp(static_cast<wxKeyEvent&>(event));
    if (isDeactivation(event) || (isCaptureOrSizeChange(type) && changedOutside(event, this)))
        dismiss();
    return -1;
}

int TransientFrame::onMouseEvent(wxMouseEvent&)
{
    return -1;
}

int TransientFrame::onKeyDown(wxKeyEvent&)
{
    return -1;
}

int TransientFrame::onKeyUp(wxKeyEvent&)
{
    return -1;
}

wxRect popupRect(const std::vector<wxRect>& displayAreas, const wxRect& anchor, int minimumWidth, int height)
{
    wxRect area;
    if (!displayAreas.empty())
    {
        const auto holder =
            std::find_if(displayAreas.begin(), displayAreas.end(),
                         [&](const wxRect& display) { return display.Contains(anchor.GetTopLeft()); });
        area = holder != displayAreas.end() ? *holder : displayAreas.front();
    }
    const int width = std::max({minimumWidth, anchor.width, 200});
    const int below = area.y + area.height - (anchor.y + anchor.height) + 1;
    const int above = anchor.y - area.y;
    const bool goesAbove = above > below;
    const int shown = std::max(0, std::min(height, std::max(above, below)));
    int x = anchor.x;
    if (x + width > area.x + area.width - 1)
        x = area.x + area.width - 1 - width;
    x = std::max(x, area.x);
    const int y = goesAbove ? anchor.y - shown : anchor.y + anchor.height - 1;
    return wxRect(x, y, width, shown);
}

void positionPopup(wxWindow* window, int height, const wxRect& anchor)
{
    std::vector<wxRect> areas;
    for (unsigned i = 0; i < wxDisplay::GetCount(); ++i)
        areas.push_back(wxDisplay(i).GetClientArea());
    window->SetSize(popupRect(areas, anchor, window->GetMinWidth(), height), wxSIZE_AUTO);
    window->Layout();
}

} // namespace ulvo::gui::wx
