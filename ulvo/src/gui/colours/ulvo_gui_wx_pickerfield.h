#pragma once
// What the colour and gradient pickers share around their name field: its keys, the wheel over an
// open completion list, and a dialog shown at the size it last closed with OK.
#include <wx/gdicmn.h>

#include <functional>

class wxDialog;
class wxKeyEvent;
class wxMouseEvent;
class wxWindow;

namespace ulvo::gui::wx
{

class AutoCompleteHandler;
class TextEdit;

struct PickerField
{
    wxWindow& picker;
    AutoCompleteHandler& completion;
    TextEdit& text;
    bool passTab = true;
    // Escape: back to the value the picker had.
    std::function<void()> restore;
    // Alt+Up, Alt+Down, F2 and F4.
    std::function<void()> openDialog;
};

// Escape dismisses the completions, restores and selects the text; other keys go to an open
// completion list; plain Up and Down are swallowed; Tab moves on to the next control when the
// field passes it; the rest are skipped on.
void pickerKeyDown(const PickerField& field, wxKeyEvent& event);

// Scrolls an open completion list by whole wheel steps; `remainder` keeps the part of a step.
void pickerMouseWheel(AutoCompleteHandler& completion, int& remainder, wxMouseEvent& event);

// Shows `dialog` modally at `remembered` when that is set. On OK with the dialog still alive,
// `accepted` reads it and its size is remembered. The dialog is destroyed either way.
void showPickerDialog(wxDialog* dialog, wxSize& remembered, const std::function<void()>& accepted);

} // namespace ulvo::gui::wx
