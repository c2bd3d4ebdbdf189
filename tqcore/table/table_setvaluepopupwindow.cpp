#include "table_setvaluepopupwindow.h"

#include "ulvo_gui_app.h"
#include "ulvo_gui_colours.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_textedit.h"

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/sizer.h>

namespace tqcore
{

namespace
{

constexpr long popupStyle = wxFRAME_TOOL_WINDOW | wxFRAME_NO_TASKBAR | wxBORDER_SIMPLE | wxWANTS_CHARS;

bool isButtonPress(wxEventType type)
{
    return type == wxEVT_LEFT_DOWN || type == wxEVT_MIDDLE_DOWN || type == wxEVT_RIGHT_DOWN;
}

bool isEscape(const wxEvent& event)
{
    const wxEventType type = event.GetEventType();
    // The hook comes first: stopping it there keeps the key from the window that has the focus.
    return (type == wxEVT_CHAR_HOOK || type == wxEVT_KEY_DOWN) &&
           static_cast<const wxKeyEvent&>(event).GetKeyCode() == WXK_ESCAPE;
}

bool isDeactivation(const wxEvent& event)
{
    return event.GetEventType() == wxEVT_ACTIVATE_APP &&
           !static_cast<const wxActivateEvent&>(event).GetActive();
}

wxPoint screenPosition(const wxMouseEvent& event)
{
    if (auto* window = wxDynamicCast(event.GetEventObject(), wxWindow))
        return window->ClientToScreen(event.GetPosition());
    return event.GetPosition();
}

} // namespace

SetValuePopupWindow::SetValuePopupWindow(wxWindow* parent, wxWindow* ownerView,
                                         const ulvo::GuardedPtr<ulvo::GuardedObject>& ownerGuard, Apply apply,
                                         const ulvo::String& initialText, const ulvo::String& title)
    : Frame(parent, title, popupStyle), m_ownerView(ownerView), m_ownerGuard(ownerGuard),
      m_apply(std::move(apply))
{
    auto* heading = new ulvo::gui::wx::Label(this, title);
    heading->SetFont(heading->GetFont().Bold());
    m_edit = new ulvo::gui::wx::TextEdit(this, initialText);

    auto* box = new wxBoxSizer(wxVERTICAL);
    box->Add(heading, 0, wxEXPAND | wxALL, 5);
    box->Add(m_edit, 0, wxEXPAND | wxALL, 5);
    SetSizerAndFit(box);

    m_edit->enterPressed.connect(this, [this](const ulvo::String& text) { onEnter(text); });
    Bind(wxEVT_PAINT, &SetValuePopupWindow::onPaint, this);
    focusEdit();
}

SetValuePopupWindow::~SetValuePopupWindow()
{
    setFilterInstalled(false);
}

void SetValuePopupWindow::popup()
{
    Show(true);
    focusEdit();
    setFilterInstalled(true);
}

void SetValuePopupWindow::focusEdit()
{
    // Taking the focus selects the whole text, which the next key would replace.
    m_edit->SetFocus();
    m_edit->SetInsertionPointEnd();
}

void SetValuePopupWindow::onPaint(wxPaintEvent&)
{
    // GTK draws no border round an undecorated top-level window; filled sides, since an
    // outlined rectangle blends its corners.
    wxPaintDC dc(this);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(ulvo::gui::wx::SystemColour(wxSYS_COLOUR_BTNSHADOW)));
    const wxSize size = GetClientSize();
    for (const wxRect& side : {wxRect(0, 0, size.x, 1), wxRect(0, size.y - 1, size.x, 1),
                               wxRect(0, 0, 1, size.y), wxRect(size.x - 1, 0, 1, size.y)})
        dc.DrawRectangle(side);
}

void SetValuePopupWindow::onEnter(const ulvo::String& text)
{
    if (m_ownerGuard.valid() && m_apply && !text.empty())
        m_apply(text);
    close();
}

void SetValuePopupWindow::setFilterInstalled(bool install)
{
    if (install && !m_filterInstalled && ulvo::gui::wx::App::current())
    {
        ulvo::gui::wx::App::addEventFilter(this, &SetValuePopupWindow::filterEvent);
        m_filterInstalled = true;
    }
    else if (!install && m_filterInstalled)
    {
        ulvo::gui::wx::App::removeEventFilter(this, &SetValuePopupWindow::filterEvent);
        m_filterInstalled = false;
    }
}

int SetValuePopupWindow::filterEvent(void* self, wxEvent& event)
{
    return static_cast<SetValuePopupWindow*>(self)->filter(event);
}

int SetValuePopupWindow::filter(wxEvent& event)
{
    if (isButtonPress(event.GetEventType()))
    {
        // The press still acts where it was made.
        if (!GetScreenRect().Contains(screenPosition(static_cast<wxMouseEvent&>(event))))
            close();
        return -1;
    }
    if (isEscape(event))
    {
        close();
        return 1;
    }
    // Clicks in other programs never reach the filter.
    if (isDeactivation(event))
        close();
    return -1;
}

void SetValuePopupWindow::close()
{
    if (m_closed)
        return;
    m_closed = true;
    setFilterInstalled(false);
    // The window that opened the pop-up may go before the deferred destruction comes.
    wxWindow* top = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    if (top && top != this && GetParent() != top)
        Reparent(top);
    if (m_ownerGuard.valid() && m_ownerView)
        m_ownerView->SetFocus();
    Destroy();
}

} // namespace tqcore
