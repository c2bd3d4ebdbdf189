#pragma once
// Keys every combo box treats alike.
class wxKeyEvent;
class wxWindow;

namespace ulvo::gui::wx
{

// The printable character an unmodified key types, for selection by initial letter; 0 for none.
// Letters arrive in upper case.
wchar_t comboInitialKey(const wxKeyEvent& event);
// Tab and Shift+Tab move the focus on; with other modifiers the key is only swallowed.
void comboTabKey(wxWindow& combo, const wxKeyEvent& event);
// Enter without listeners to its signal moves on as Tab would.
void navigateForwardFrom(wxWindow& combo);

} // namespace ulvo::gui::wx
