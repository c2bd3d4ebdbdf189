#include "ulvo_gui_wx_spinbutton.h"

#include "ulvo_gui_colours.h"
#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_iconsourcesvg.h"

#include <wx/sizer.h>

namespace ulvo::gui::wx
{
namespace
{

// Made once, on first use, and shared by every spin button.
const Icon& spinArrowIcon(bool up)
{
    static const Icon upIcon =
        IconFromSvgPath("M 8,4 H 2 L 5,1 Z", SystemColour(wxSYS_COLOUR_BTNTEXT), SvgBounds{0, 0, 10, 5});
    static const Icon downIcon =
        IconFromSvgPath("M 2,1 H 8 L 5,4 Z", SystemColour(wxSYS_COLOUR_BTNTEXT), SvgBounds{0, 0, 10, 5});
    return up ? upIcon : downIcon;
}

} // namespace

SpinButton::SpinButton(wxWindow* parent, long style)
    : Panel(parent, style), m_up(new Button(this, spinArrowIcon(true), String())),
      m_down(new Button(this, spinArrowIcon(false), String()))
{
    for (Button* button : {m_up, m_down})
        button->SetMinSize(ScaleSizeForDpi(this, wxSize(16, 5)));
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(m_up, 1, wxEXPAND, 0);
    column->Add(m_down, 1, wxEXPAND, 0);
    SetSizer(column);
    m_up->clicked.connect(this, [this] { stepped(1); });
    m_down->clicked.connect(this, [this] { stepped(-1); });
}

void SpinButton::setFocusMode(int mode)
{
    Panel::setFocusMode(mode == -1 ? 0 : mode);
}

} // namespace ulvo::gui::wx
