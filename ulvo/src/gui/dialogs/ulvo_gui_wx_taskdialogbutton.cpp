/*
 * Makes one-button lists for question dialogs and supplies the instruction line's colour and font.
 */
#include "ulvo_gui_wx_taskdialogbutton.h"

#include "ulvo_gui_app.h"

namespace ulvo::gui::wx
{

TaskDialogButtons oneTaskDialogButton(int id, const String& text, int flags)
{
    TaskDialogButton button;
    button.id = id;
    button.text = text;
    button.flags = flags;
    button.style = TaskDialogButton::CentrePlacement;
    return {button};
}

wxColour taskDialogInstructionColour()
{
    return App::themeMode() == 1 ? wxColour(122, 192, 255) : wxColour(0, 51, 153);
}

wxFont taskDialogInstructionFont(const wxWindow*, const wxFont& font)
{
    // Changes a copy, and replaces an invalid font first because SetPointSize needs a valid one.
    wxFont larger = font.IsOk() ? font : *wxNORMAL_FONT;
    larger.SetPointSize(12);
    return larger;
}

} // namespace ulvo::gui::wx
