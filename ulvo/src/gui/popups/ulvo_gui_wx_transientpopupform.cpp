#include "ulvo_gui_wx_transientpopupform.h"

#include "ulvo_gui_app.h"
#include "ulvo_gui_wx_transientwindow.h"

#include <wx/utils.h>

namespace ulvo::gui::wx
{

TransientPopupForm::TransientPopupForm(wxWindow* parent)
    : wxFrame(parent, wxID_ANY, "PopupForm", wxDefaultPosition, wxDefaultSize,
              wxBORDER_NONE | wxFRAME_FLOAT_ON_PARENT | wxFRAME_TOOL_WINDOW, "frame")
{
}

TransientPopupForm::~TransientPopupForm()
{
    App::removeEventFilter(this, &TransientPopupForm::filterEvent);
}

void TransientPopupForm::popup()
{
    Show(true);
    if (!m_filterInstalled && App::current())
    {
        App::addEventFilter(this, &TransientPopupForm::filterEvent);
        m_filterInstalled = true;
    }
    if (App* app = App::current())
        app->focusChanged.connect(this, [this](wxWindow*, wxWindow* gained) { onFocusChanged(gained); });
}

void TransientPopupForm::dismiss()
{
    if (!m_dismissEnabled)
        return;
    if (App* app = App::current())
        app->focusChanged.disconnectReceiver(this);
    App::removeEventFilter(this, &TransientPopupForm::filterEvent);
    m_filterInstalled = false;
    Show(false);
    dismissed();
}

bool TransientPopupForm::isOutside(wxPoint screenPoint) const
{
    return !wxRect(GetScreenPosition(), GetSize()).Contains(screenPoint);
}

int TransientPopupForm::filterEvent(void* self, wxEvent& event)
{
    static_cast<TransientPopupForm*>(self)->filter(event);
    return -1;
}

void TransientPopupForm::filter(wxEvent& event)
{
    const wxEventType type = event.GetEventType();
    // The object may be the application: wxDynamicCast would downcast it before checking.
    auto* window = dynamic_cast<wxWindow*>(event.GetEventObject());
    const bool elsewhere = !isWindowWithin(window, this);
    if (type == wxEVT_LEFT_DOWN || type == wxEVT_MIDDLE_DOWN || type == wxEVT_RIGHT_DOWN)
    {
        const wxPoint position = static_cast<wxMouseEvent&>(event).GetPosition();
        if (elsewhere && isOutside(window ? window->ClientToScreen(position) : position))
            return dismiss();
    }
    // Only the form's own deactivation counts: showing the form may take activation from the
    // window that opened it.
    else if (type == wxEVT_ACTIVATE_APP || (type == wxEVT_ACTIVATE && window == this))
    {
        if (!static_cast<wxActivateEvent&>(event).GetActive())
            return dismiss();
    }
    else if (type == wxEVT_KEY_UP && static_cast<wxKeyEvent&>(event).GetKeyCode() == WXK_ESCAPE)
        return dismiss();
    else if ((type == wxEVT_SIZE || type == wxEVT_MOUSE_CAPTURE_CHANGED) && m_hoverMode != 1 && elsewhere)
        return dismiss();
    if (m_hoverMode == 1)
    {
        const wxPoint mouse = wxGetMousePosition();
        if (mouse != m_lastMouse)
        {
            m_lastMouse = mouse;
            if (isOutside(mouse))
                dismiss();
        }
    }
}

void TransientPopupForm::onFocusChanged(wxWindow* gained)
{
    if (m_hoverMode != 1 && gained && !isWindowWithin(gained, this))
        dismiss();
}

} // namespace ulvo::gui::wx
