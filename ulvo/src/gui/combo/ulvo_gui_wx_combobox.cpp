#include "ulvo_gui_wx_combobox.h"

#include "ulvo_gui_app.h"
#include "ulvo_gui_colours.h"
#include "ulvo_gui_wx_combokeys.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_listviewcombopopup.h"
#include "ulvo_gui_wx_themedborder.h"

#include <wx/dcbuffer.h>
#include <wx/settings.h>
#include <wx/textctrl.h>

#include <algorithm>

namespace ulvo::gui::wx
{

namespace
{

// Shared by every combo box, so a high-resolution wheel acts per whole notch.
int comboWheelRemainder = 0;

long comboBoxStyle(long style)
{
    return App::adjustTextBorderStyle(style) | wxTE_PROCESS_ENTER;
}

} // namespace

// clang-format off
wxBEGIN_EVENT_TABLE(ComboBox, wxComboCtrl)
    EVT_TEXT(wxID_ANY, ComboBox::onText)
    EVT_MOUSEWHEEL(ComboBox::onMouseWheel)
    EVT_KEY_DOWN(ComboBox::onKeyDown)
    EVT_LEAVE_WINDOW(ComboBox::onLeave)
wxEND_EVENT_TABLE()
    // clang-format on

    ComboBox::ComboBox(wxWindow* parent, long style)
    : wxComboCtrl(parent, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, comboBoxStyle(style),
                  wxDefaultValidator, wxS("comboBox"))
{
    init();
}

ComboBox::ComboBox(wxWindow* parent, const String& value, const std::vector<String>& items, long style)
    : ComboBox(parent, style)
{
    Append(items);
    SetStringSelection(value);
}

ComboBox::~ComboBox() = default;

void ComboBox::init()
{
    if (App::themeMode() != 0)
    {
        applyExplorerTheme(this);
        SetBackgroundColour(SystemColour(wxSYS_COLOUR_WINDOW));
        SetForegroundColour(SystemColour(wxSYS_COLOUR_WINDOWTEXT));
        if (wxTextCtrl* field = GetTextCtrl())
            field->SetForegroundColour(SystemColour(wxSYS_COLOUR_WINDOWTEXT));
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        Bind(wxEVT_PAINT, &ComboBox::onPaint, this);
    }
    SetExtraStyle(GetExtraStyle() | wxWS_EX_PROCESS_IDLE);

    m_popup = new ListViewComboPopup();
    SetPopupControl(m_popup);
    m_popup->SetBackgroundColour(GetBackgroundColour());
    m_popup->SetForegroundColour(GetForegroundColour());
    m_popup->valueChosen.connect(this, [this] { takeChosenValue(); });
    SetBackgroundColour(SystemColour(wxSYS_COLOUR_WINDOW));

    if (wxTextCtrl* field = GetTextCtrl())
    {
        field->Bind(wxEVT_TEXT_ENTER, &ComboBox::onTextEnter, this);
        field->Bind(wxEVT_LEAVE_WINDOW, &ComboBox::onLeave, this);
    }
    if (wxWindow* button = GetButton())
        button->Bind(wxEVT_LEAVE_WINDOW, &ComboBox::onLeave, this);
    Bind(wxEVT_TEXT_ENTER, &ComboBox::onTextEnter, this);
    repaintLater.connect(this,
                         [this]
                         {
                             Refresh(true);
                             Update();
                         });
    queueRepaint();
}

void ComboBox::queueRepaint()
{
    App::postToGuiThread(repaintLater);
}

void ComboBox::Append(const std::vector<String>& texts)
{
    wxArrayString array;
    array.reserve(texts.size());
    for (const String& text : texts)
        array.push_back(text);
    m_popup->Append(array);
    m_popup->itemsChanged();
}

void ComboBox::Append(const String& text, void* value)
{
    m_popup->Append(text, value);
    m_popup->itemsChanged();
}

void ComboBox::Append(const std::vector<String>& texts, const std::vector<void*>& values)
{
    wxArrayString array;
    array.reserve(texts.size());
    for (const String& text : texts)
        array.push_back(text);
    std::vector<void*> data(values);
    data.resize(texts.size(), nullptr);
    m_popup->Append(array, data.data());
    m_popup->itemsChanged();
}

unsigned int ComboBox::GetCount() const
{
    return m_popup->GetCount();
}

int ComboBox::GetSelection() const
{
    return m_popup->currentIndex();
}

void ComboBox::SetSelection(int index)
{
    if (index == m_popup->currentIndex())
        return;
    if (index < 0)
    {
        m_popup->select(-1);
        SetText(wxString());
    }
    else if (index < static_cast<int>(GetCount()))
    {
        m_popup->select(index);
        SetText(m_popup->GetString(index));
    }
    else
        return;
    updateSelection();
}

void ComboBox::SetStringSelection(const String& text)
{
    m_popup->SetStringValue(text);
    const int current = m_popup->currentIndex();
    bool changed = false;
    if (isReadOnly())
    {
        SetText(m_popup->GetStringValue());
        changed = current != m_lastIndex;
    }
    else
    {
        changed = text != String(GetValue());
        SetText(text);
    }
    m_lastIndex = current;
    if (changed)
        onSelectionChanged(m_lastIndex);
}

void ComboBox::Clear()
{
    m_popup->Clear();
    m_popup->select(-1);
    m_popup->itemsChanged();
    SetStringSelection(String());
}

bool ComboBox::selectValue(void* value)
{
    const int current = m_popup->currentIndex();
    if (current >= 0 && itemValue(current) == value)
        return true;
    for (int i = 0; i < static_cast<int>(GetCount()); ++i)
        if (itemValue(i) == value)
        {
            SetSelection(i);
            return true;
        }
    return false;
}

void* ComboBox::itemValue(int index) const
{
    if (!m_popup->HasClientUntypedData() || index < 0 || index >= static_cast<int>(GetCount()))
        return nullptr;
    return m_popup->GetClientData(index);
}

String ComboBox::itemText(int index) const
{
    if (index < 0 || index >= static_cast<int>(GetCount()))
        return String();
    return m_popup->GetString(index);
}

void ComboBox::setHint(const String& hint)
{
    m_hint = hint;
    SetHint(hint);
    Refresh();
}

wxSize ComboBox::itemsBestSize() const
{
    MeasuringDC dc = MakeMeasuringDC(GetFont());
    int widest = 0;
    for (int i = 0; i < static_cast<int>(GetCount()); ++i)
        widest = std::max(widest, TextWidth(dc, m_popup->GetString(i)));
    // Overlay scroll bars report no arrow; the drop button then gives the room instead.
    int arrow = wxSystemSettings::GetMetric(wxSYS_HSCROLL_ARROW_X, this);
    if (arrow <= 0)
        arrow = const_cast<ComboBox*>(this)->GetButtonSize().x;
    return wxSize(widest + static_cast<int>(ScaleForDpi(this, static_cast<unsigned>(arrow))) + 8,
                  DefaultTextHeight() + 8);
}

void ComboBox::fitToItems()
{
    SetInitialSize(itemsBestSize());
}

void ComboBox::setMinSizeToItems()
{
    SetMinSize(itemsBestSize());
}

ComboItemTexts ComboBox::itemTexts() const
{
    return {static_cast<int>(GetCount()), [this](int index) { return itemText(index); }};
}

int ComboBox::findClosestItem(const String& text) const
{
    return wx::findClosestItem(itemTexts(), text);
}

void ComboBox::selectClosestItem(const String& text)
{
    const int index = findClosestItem(text);
    if (index != -1)
        SetSelection(index);
}

int ComboBox::findItemByInitial(wchar_t character) const
{
    return wx::findItemByInitial(itemTexts(), GetSelection(), character);
}

void ComboBox::selectItemByInitial(wchar_t character)
{
    const int index = findItemByInitial(character);
    if (index != -1)
        SetSelection(index);
}

void ComboBox::moveSelection(int delta)
{
    const int count = static_cast<int>(GetCount());
    if (count > 0)
        SetSelection(std::clamp(GetSelection() + delta, 0, count - 1));
}

void ComboBox::selectNextWrapping()
{
    const int count = static_cast<int>(GetCount());
    if (count == 0)
        return;
    if (GetSelection() == count - 1)
        SetSelection(0);
    else
        moveSelection(1);
}

void ComboBox::enableDoubleClickCycling()
{
    if (m_doubleClickWindow)
        m_doubleClickWindow->Unbind(wxEVT_LEFT_DCLICK, &ComboBox::onDoubleClick, this);
    m_doubleClickWindow = GetTextCtrl() ? static_cast<wxWindow*>(GetTextCtrl()) : this;
    m_doubleClickWindow->Bind(wxEVT_LEFT_DCLICK, &ComboBox::onDoubleClick, this);
}

void ComboBox::onDoubleClick(wxMouseEvent&)
{
    selectNextWrapping();
}

bool ComboBox::Show(bool show)
{
    if (show)
        queueRepaint();
    return wxComboCtrl::Show(show);
}

void ComboBox::updateSelection()
{
    const int index = m_popup->currentIndex();
    if (index == m_lastIndex)
        return;
    m_lastIndex = index;
    onSelectionChanged(index);
}

void ComboBox::takeChosenValue()
{
    // The drop-down sets the text when it closes; a choice made while it was not shown has not.
    const String chosen = m_popup->GetStringValue();
    if (chosen != String(GetValue()))
        SetText(chosen);
    updateSelection();
}

void ComboBox::onSelectionChanged(int index)
{
    GuardedPtr<ComboBox> self(this);
    indexChanged(index);
    if (!self)
        return;
    valueChanged(String(GetValue()));
    if (!self)
        return;
    itemChanged(String(GetValue()), itemValue(m_popup->currentIndex()));
}

void ComboBox::onText(wxCommandEvent& event)
{
    event.Skip();
    updateSelection();
}

void ComboBox::onTextEnter(wxCommandEvent&)
{
    if (enterPressed.hasConnections())
    {
        enterPressed();
        return;
    }
    navigateForwardFrom(*this);
}

void ComboBox::onMouseWheel(wxMouseEvent& event)
{
    const int delta = event.GetWheelDelta();
    if (delta <= 0)
        return;
    comboWheelRemainder += event.GetWheelRotation();
    if (std::abs(comboWheelRemainder) < delta)
        return;
    const int notches = comboWheelRemainder / delta;
    comboWheelRemainder %= delta;
    moveSelection(-notches);
}

void ComboBox::onKeyDown(wxKeyEvent& event)
{
    // The combo keeps the focus while its list is open; the list's own keys apply then.
    if (IsPopupShown())
    {
        event.Skip();
        return;
    }
    const int code = event.GetKeyCode();
    if (isReadOnly())
    {
        const wchar_t character = comboInitialKey(event);
        if (character != 0)
            selectItemByInitial(character);
    }
    switch (code)
    {
    case WXK_TAB:
        comboTabKey(*this, event);
        return;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        m_popup->select(m_popup->currentIndex());
        enterPressed();
        return;
    case WXK_UP:
        moveSelection(-1);
        return;
    case WXK_DOWN:
        if (event.GetModifiers() == wxMOD_ALT)
            Popup();
        else
            moveSelection(1);
        return;
    default:
        event.Skip();
    }
}

void ComboBox::onLeave(wxMouseEvent& event)
{
    queueRepaint();
    if (event.GetEventObject() == this)
        Refresh();
    event.Skip();
}

void ComboBox::paintFace(wxDC& dc)
{
    ComboFace face;
    face.rect = wxRect(GetClientSize());
    face.buttonWidth = GetButtonSize().x;
    face.state = comboHoverFocusState(*this) | (IsPopupShown() ? kComboDropped : 0);
    face.text = String(GetValue());
    face.hint = m_hint;
    face.outline = GetWindowBorderSize() != wxSize(0, 0);
    paintComboFace(dc, *this, face);
}

void ComboBox::onPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    paintFace(dc);
}

} // namespace ulvo::gui::wx
