#pragma once
// The push button of every dialog: the owner-drawn button with an optional icon on the left of
// its label, the theme's colours and a `clicked` signal; and the standard OK and Cancel buttons
// with the stock icons the program sets at start-up.
#include "ulvo_guarded.h"
#include "ulvo_gui_wx_buttonbase.h"
#include "ulvo_icon.h"
#include "ulvo_signal.h"
#include "ulvo_string.h"

namespace ulvo::gui::wx
{

class Button : public ButtonBase, public GuardedObject
{
public:
    Button();
    Button(wxWindow* parent, const String& label, long style = 0, wxWindowID id = wxID_ANY);
    // An empty label makes an image-only button.
    Button(wxWindow* parent, const Icon& icon, const String& label, long style = 0, wxWindowID id = wxID_ANY);

    bool AcceptsFocus() const override { return m_acceptsFocus; }

    Signal0 clicked;

protected:
    // Emits `clicked` when anybody listens; otherwise the click goes on to the parents, so
    // dialogs see wxID_OK and the others.
    virtual void onClick(wxCommandEvent& event);

    bool m_acceptsFocus = true;

private:
    void setIcon(const Icon& icon);
    void applyThemeColours();

    Icon m_icon;

    wxDECLARE_DYNAMIC_CLASS(Button);
};

// Empty until the program sets them; then the stock buttons show them.
Icon& okButtonIcon();
Icon& cancelButtonIcon();

Button* CreateOkButton(wxWindow* parent);
Button* CreateCancelButton(wxWindow* parent);

} // namespace ulvo::gui::wx
