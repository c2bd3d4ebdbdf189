/*
 * Implements a themed push button and the two standard dialog buttons built from it. The
 * constructors create the control, bind the click handler, set the icon if there is one and then
 * apply the colours. The OK and Cancel factories read shared icons at the moment of the call, so
 * an icon must be assigned before the button is made for it to appear.
 */
#include "ulvo_gui_wx_button.h"

#include "ulvo_gui_app.h"
#include "ulvo_gui_colours.h"
#include "ulvo_gui_wx_iconwrappers.h"
#include "ulvo_stringarg.h"

#include <wx/bitmap.h>
#include <wx/settings.h>

namespace ulvo::gui::wx
{
namespace
{

const wxString kButtonName = wxS("button");

Button* makeStockButton(wxWindow* parent, const Icon& icon, const String& label, wxWindowID id)
{
    if (icon.isEmpty())
        return new Button(parent, label, 0, id);
    return new Button(parent, icon, label, 0, id);
}

} // namespace

wxIMPLEMENT_DYNAMIC_CLASS(Button, ButtonBase);

Button::Button()
{
    Bind(wxEVT_BUTTON, &Button::onClick, this);
}

Button::Button(wxWindow* parent, const String& label, long style, wxWindowID id)
    : ButtonBase(parent, id, label, wxDefaultPosition, wxDefaultSize, style, wxDefaultValidator, kButtonName)
{
    Bind(wxEVT_BUTTON, &Button::onClick, this);
    applyThemeColours();
}

// With an empty label and a stock id, ButtonBase::Create still fills in the stock text;
// wxBU_NOTEXT is what keeps that text from being measured and drawn.
Button::Button(wxWindow* parent, const Icon& icon, const String& label, long style, wxWindowID id)
    : ButtonBase(parent, id, label, wxDefaultPosition, wxDefaultSize,
                 label.empty() ? style | wxBU_NOTEXT : style, wxDefaultValidator, kButtonName)
{
    Bind(wxEVT_BUTTON, &Button::onClick, this);
    // The icon comes before the colours, because applyThemeColours changes the margins only when
    // it finds an image.
    setIcon(icon);
    applyThemeColours();
}

void Button::setIcon(const Icon& icon)
{
    m_icon = icon;
    SetBitmapLabel(icon.isEmpty() ? wxBitmapBundle() : wxBitmapBundle(icon.getBitmap(this)));
    // A source may find no picture (a file type the desktop has no icon for).
    if (!GetBitmap().IsOk())
        return;
    SetBitmapPosition(wxLEFT);
    // This must follow SetBitmapLabel: the first image a button receives is stored as its normal
    // one, whatever its state.
    SetBitmapDisabled(DisabledIcon(icon).getBitmap(this));
}

void Button::applyThemeColours()
{
    if (GetBitmap().IsOk() && !GetLabel().empty())
        SetBitmapMargins(-3, -3);
    if (App::themeMode() == 1)
    {
        SetForegroundColour(SystemColour(wxSYS_COLOUR_BTNTEXT));
        SetBackgroundColour(SystemColour(wxSYS_COLOUR_BTNFACE));
    }
}

void Button::onClick(wxCommandEvent& event)
{
    if (clicked.hasConnections())
        clicked();
    else
        event.Skip();
}

Icon& okButtonIcon()
{
    static Icon icon;
    return icon;
}

Icon& cancelButtonIcon()
{
    static Icon icon;
    return icon;
}

Button* CreateOkButton(wxWindow* parent)
{
    return makeStockButton(parent, okButtonIcon(), translate("&Ok"), wxID_OK);
}

Button* CreateCancelButton(wxWindow* parent)
{
    return makeStockButton(parent, cancelButtonIcon(), translate("&Cancel"), wxID_CANCEL);
}

} // namespace ulvo::gui::wx
