#include "ulvo_gui_wx_radiobutton.h"

#include "ulvo_gui_app.h"
#include "ulvo_gui_colours.h"

#include <wx/settings.h>

namespace ulvo::gui::wx
{

RadioButton::RadioButton(wxWindow* parent, const String& label, long style)
    : wxRadioButton(parent, wxID_ANY, label, wxDefaultPosition, wxDefaultSize, style, wxDefaultValidator,
                    wxS("radioButton"))
{
    SetOwnForegroundColour(SystemColour(wxSYS_COLOUR_BTNTEXT));
    if (App::themeMode() == 1)
        SetBackgroundColour(SystemColour(wxSYS_COLOUR_BTNFACE));
    Bind(wxEVT_RADIOBUTTON, &RadioButton::onClicked, this);
}

bool RadioButton::Enable(bool enable)
{
    if (!wxRadioButton::Enable(enable))
        return false;
    Refresh();
    return true;
}

void RadioButton::SetValue(bool value)
{
    if (value == GetValue())
        return;
    wxRadioButton::SetValue(value);
    valueSet(GetValue());
}

void RadioButton::onClicked(wxCommandEvent& event)
{
    event.Skip();
    const GuardedPtr<RadioButton> self(this);
    clicked();
    if (self)
        clickedValue(GetValue());
}

} // namespace ulvo::gui::wx
