#pragma once
// The native radio button with signals for the user's clicks and for the program's changes, in
// the theme's text colour. GTK's dark variant paints it in the dark theme.
#include "ulvo_guarded.h"
#include "ulvo_signal.h"
#include "ulvo_string.h"

#include <wx/radiobut.h>

namespace ulvo::gui::wx
{

class RadioButton : public wxRadioButton, public GuardedObject
{
public:
    RadioButton(wxWindow* parent, const String& label, long style = 0);

    bool Enable(bool enable = true) override;
    // The same value again emits nothing.
    void SetValue(bool value) override;

    // Also for a click on the button already selected.
    Signal0 clicked;
    Signal1<bool> clickedValue;
    Signal1<bool> valueSet;

private:
    void onClicked(wxCommandEvent& event);
};

} // namespace ulvo::gui::wx
