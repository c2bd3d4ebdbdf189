/*
 * Turns key events into a search letter or a focus move, the same way for different combo boxes.
 */
#include "ulvo_gui_wx_combokeys.h"

#include <wx/event.h>
#include <wx/window.h>

#include <cwctype>

namespace ulvo::gui::wx
{

wchar_t comboInitialKey(const wxKeyEvent& event)
{
    // Shift counts as a modifier here, so a shifted letter selects nothing.
    if (event.HasAnyModifiers())
        return 0;
    // The Unicode key keeps non-Latin layouts; the key code is all older events carry.
    const int code = event.GetKeyCode();
    wchar_t character = 0;
    if (event.GetUnicodeKey() != WXK_NONE)
        character = static_cast<wchar_t>(event.GetUnicodeKey());
    else if (code >= 0 && code <= 255)
        character = static_cast<wchar_t>(code);
    // The printable test drops control characters such as Tab, Enter and Escape, which also have
    // codes up to 255.
    return character != 0 && std::iswprint(static_cast<wint_t>(character)) ? character : 0;
}

void comboTabKey(wxWindow& combo, const wxKeyEvent& event)
{
    const int modifiers = event.GetModifiers();
    if (modifiers != wxMOD_NONE && modifiers != wxMOD_SHIFT)
        return;
    combo.Navigate(
        wxNavigationKeyEvent::FromTab |
        (modifiers == wxMOD_SHIFT ? wxNavigationKeyEvent::IsBackward : wxNavigationKeyEvent::IsForward));
}

// Sending the event through the box's handler lets its parents move the focus, with the box as the
// starting point.
void navigateForwardFrom(wxWindow& combo)
{
    wxNavigationKeyEvent navigation;
    navigation.SetDirection(true);
    navigation.SetEventObject(&combo);
    combo.GetEventHandler()->ProcessEvent(navigation);
}

} // namespace ulvo::gui::wx
