#include "ulvo_gui_wx_listviewcombopopup.h"

#include "ulvo_gui_app.h"
#include "ulvo_gui_colours.h"

#include <algorithm>

namespace ulvo::gui::wx
{

// clang-format off
wxBEGIN_EVENT_TABLE(ListViewComboPopup, wxListBox)
    EVT_MOTION(ListViewComboPopup::onMouseMove)
    EVT_LEFT_DOWN(ListViewComboPopup::onLeftDown)
    EVT_LEFT_UP(ListViewComboPopup::onLeftUp)
    EVT_KEY_DOWN(ListViewComboPopup::onKeyDown)
wxEND_EVENT_TABLE()
    // clang-format on

    ListViewComboPopup::~ListViewComboPopup() = default;

void ListViewComboPopup::Init()
{
    m_valueIndex = -1;
    m_hoverIndex = -1;
}

bool ListViewComboPopup::Create(wxWindow* parent)
{
    const bool created = wxListBox::Create(parent, 1, wxPoint(0, 0), wxDefaultSize, 0, nullptr, wxLB_SINGLE,
                                           wxDefaultValidator, wxS("listBox"));
    SetExtraStyle(GetExtraStyle() | wxWS_EX_PROCESS_IDLE);
    if (App::themeMode() == 1)
    {
        SetBackgroundColour(SystemColour(wxSYS_COLOUR_WINDOW));
        SetForegroundColour(SystemColour(wxSYS_COLOUR_WINDOWTEXT));
    }
    return created;
}

void ListViewComboPopup::select(int index)
{
    SetSelection(index < 0 ? wxNOT_FOUND : index);
    m_valueIndex = GetSelection();
}

void ListViewComboPopup::SetStringValue(const wxString& text)
{
    select(FindString(text, true));
}

wxString ListViewComboPopup::GetStringValue() const
{
    return m_valueIndex < 0 ? wxString() : GetString(m_valueIndex);
}

wxSize ListViewComboPopup::DoGetBestSize() const
{
    if (m_bestSize == wxDefaultSize)
        m_bestSize = wxListBox::DoGetBestSize();
    return m_bestSize;
}

wxSize ListViewComboPopup::GetAdjustedSize(int minWidth, int, int maxHeight)
{
    const wxSize best = GetBestSize();
    return wxSize(std::max(minWidth, best.x), std::min(best.y, maxHeight));
}

void ListViewComboPopup::hover(int index)
{
    SetSelection(index);
    m_hoverIndex = index;
}

void ListViewComboPopup::choose()
{
    Dismiss();
    valueChosen();
}

void ListViewComboPopup::onMouseMove(wxMouseEvent& event)
{
    const int index = HitTest(event.GetPosition());
    if (index != wxNOT_FOUND)
        hover(index);
    event.Skip();
}

void ListViewComboPopup::onLeftDown(wxMouseEvent&)
{
    select(m_hoverIndex);
}

void ListViewComboPopup::onLeftUp(wxMouseEvent&)
{
    choose();
}

void ListViewComboPopup::onKeyDown(wxKeyEvent& event)
{
    if (event.HasAnyModifiers() || event.ShiftDown())
    {
        event.Skip();
        return;
    }
    switch (event.GetKeyCode())
    {
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        select(m_hoverIndex);
        choose();
        return;
    case WXK_UP:
    case WXK_DOWN:
    {
        const int count = static_cast<int>(GetCount());
        if (count == 0)
            return;
        const int step = event.GetKeyCode() == WXK_UP ? -1 : 1;
        hover(std::clamp(GetSelection() + step, 0, count - 1));
        return;
    }
    default:
        event.Skip();
    }
}

} // namespace ulvo::gui::wx
