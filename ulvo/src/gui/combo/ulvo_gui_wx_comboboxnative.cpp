/*
 * Connects the platform's combo box to the library's signals. A choice by the user arrives through
 * onChosen and one made by code or keys through SetSelection; both end in updateSelection, which
 * compares the index with the last recorded one and calls onSelectionChanged when they differ. A
 * slot may destroy the box, so the announcing code holds a guarded pointer and tests it after a
 * signal returns. Searches by text or letter go to the shared plain functions, which read the
 * items through itemTexts.
 */
#include "ulvo_gui_wx_comboboxnative.h"

#include "ulvo_gui_app.h"
#include "ulvo_gui_colours.h"
#include "ulvo_gui_wx_combokeys.h"
#include "ulvo_gui_wx_themedborder.h"

#include <algorithm>

namespace ulvo::gui::wx
{

// clang-format off
wxBEGIN_EVENT_TABLE(ComboBoxNative, wxComboBox)
    EVT_COMBOBOX(wxID_ANY, ComboBoxNative::onChosen)
    EVT_TEXT_ENTER(wxID_ANY, ComboBoxNative::onTextEnter)
    EVT_KEY_DOWN(ComboBoxNative::onKeyDown)
    EVT_LEAVE_WINDOW(ComboBoxNative::onLeave)
wxEND_EVENT_TABLE()
    // clang-format on

    ComboBoxNative::ComboBoxNative(wxWindow* parent)
    : wxComboBox(parent, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, 0, nullptr, wxCB_READONLY,
                 wxDefaultValidator, wxS("comboBox"))
{
    if (App::themeMode() != 0)
    {
        applyExplorerTheme(this);
        SetBackgroundColour(SystemColour(wxSYS_COLOUR_WINDOW));
        SetForegroundColour(SystemColour(wxSYS_COLOUR_WINDOWTEXT));
    }
    Refresh();
}

ComboBoxNative::~ComboBoxNative() = default;

void ComboBoxNative::SetSelection(int index)
{
    // The count is cast to int because an unsigned comparison would turn -1 into a huge number and
    // reject it as past the end.
    if (index >= static_cast<int>(GetCount()))
        return;
    wxComboBox::SetSelection(index < 0 ? wxNOT_FOUND : index);
    updateSelection();
}

// Recording the new index at the end keeps later comparisons right: after quietly moving from item
// 0 to item 2, a user's choice of 0 is announced, while choosing 2 again is not.
void ComboBoxNative::setValueQuietly(const String& text)
{
    // GTK reports the selection it makes for the text as a choice.
    m_quiet = true;
    SetValue(text);
    m_quiet = false;
    m_lastIndex = GetSelection();
}

String ComboBoxNative::currentText() const
{
    // A GtkComboBox without a text field keeps showing its last text when nothing is selected.
    if (HasFlag(wxCB_READONLY))
        return itemText(GetSelection());
    return String(GetValue());
}

void ComboBoxNative::Clear()
{
    // This removes the items as well as the text; clearText then brings the recorded index up to
    // date and announces -1 if an item was selected before.
    wxComboBox::Clear();
    clearText();
}

void ComboBoxNative::clearText()
{
    // A list without a text field has no text of its own: no selection shows nothing.
    if (HasFlag(wxCB_READONLY))
        wxComboBox::SetSelection(wxNOT_FOUND);
    else
        SetValue(wxString());
    updateSelection();
}

void ComboBoxNative::Append(const std::vector<String>& texts)
{
    wxArrayString array;
    array.reserve(texts.size());
    for (const String& text : texts)
        array.push_back(text);
    wxComboBox::Append(array);
}

void ComboBoxNative::Append(const std::vector<String>& texts, const std::vector<void*>& values)
{
    wxArrayString array;
    array.reserve(texts.size());
    for (const String& text : texts)
        array.push_back(text);
    std::vector<void*> data(values);
    // The base class reads one pointer per text, so the copy is made exactly that long: three
    // texts with two values give the third item null, and surplus values are dropped.
    data.resize(texts.size(), nullptr);
    wxComboBox::Append(array, data.data());
}

std::vector<String> ComboBoxNative::items() const
{
    std::vector<String> texts;
    texts.reserve(GetCount());
    for (unsigned int i = 0; i < GetCount(); ++i)
        texts.emplace_back(GetString(i));
    return texts;
}

String ComboBoxNative::itemText(int index) const
{
    if (index < 0 || index >= static_cast<int>(GetCount()))
        return String();
    return GetString(static_cast<unsigned int>(index));
}

void* ComboBoxNative::itemClientObject(int index) const
{
    // The test for untyped data comes first because wxWidgets allows GetClientData only on a
    // control whose items carry such data.
    if (!HasClientUntypedData() || index < 0 || index >= static_cast<int>(GetCount()))
        return nullptr;
    return GetClientData(static_cast<unsigned int>(index));
}

ComboItemTexts ComboBoxNative::itemTexts() const
{
    // The lambda keeps a pointer to this box, so the result must not outlive it; the searches use
    // it up within the call.
    return {static_cast<int>(GetCount()), [this](int index) { return itemText(index); }};
}

int ComboBoxNative::findClosestItem(const String& text) const
{
    return wx::findClosestItem(itemTexts(), text);
}

void ComboBoxNative::selectClosestItem(const String& text)
{
    const int index = findClosestItem(text);
    if (index != -1)
        SetSelection(index);
}

int ComboBoxNative::findItemByInitial(wchar_t character) const
{
    return wx::findItemByInitial(itemTexts(), GetSelection(), character);
}

void ComboBoxNative::selectItemByInitial(wchar_t character)
{
    const int index = findItemByInitial(character);
    if (index != -1)
        SetSelection(index);
}

void ComboBoxNative::moveSelection(int delta)
{
    const int count = static_cast<int>(GetCount());
    // Clamping stops at the ends instead of wrapping: with five items, 4 + 1 stays at 4 and
    // announces nothing. From no selection (-1), a step either way lands on item 0.
    if (count > 0)
        SetSelection(std::clamp(GetSelection() + delta, 0, count - 1));
}

void ComboBoxNative::selectNextWrapping()
{
    const int count = static_cast<int>(GetCount());
    if (count == 0)
        return;
    if (GetSelection() == count - 1)
        SetSelection(0);
    else
        moveSelection(1);
}

void ComboBoxNative::updateSelection()
{
    if (m_quiet)
        return;
    GuardedPtr<ComboBoxNative> self(this);
    const int index = GetSelection();
    if (index != m_lastIndex)
    {
        // The index is recorded before the signals go out, so a slot that calls back into the box
        // compares with the new index and does not announce the same change again.
        m_lastIndex = index;
        onSelectionChanged(index);
    }
    if (self)
        Refresh();
}

void ComboBoxNative::onSelectionChanged(int index)
{
    GuardedPtr<ComboBoxNative> self(this);
    indexChanged(index);
    if (!self)
        return;
    // The text is read anew for this signal and the next, so if a slot of indexChanged selects
    // another item, the later signals carry that item's text rather than the one for the index
    // passed in.
    valueChanged(currentText());
    if (!self)
        return;
    itemChanged(currentText(), itemClientObject(GetSelection()));
}

void ComboBoxNative::onChosen(wxCommandEvent&)
{
    updateSelection();
}

void ComboBoxNative::onTextEnter(wxCommandEvent&)
{
    if (enterPressed.hasConnections())
    {
        enterPressed();
        return;
    }
    navigateForwardFrom(*this);
}

void ComboBoxNative::onKeyDown(wxKeyEvent& event)
{
    const int code = event.GetKeyCode();
    if (HasFlag(wxCB_READONLY))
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
        enterPressed();
        return;
    case WXK_UP:
        moveSelection(-1);
        return;
    default:
        event.Skip();
    }
}

void ComboBoxNative::onLeave(wxMouseEvent& event)
{
    Refresh(true);
    event.Skip();
}

} // namespace ulvo::gui::wx
