#pragma once
// A button of the program's question dialogs, and the instruction look they share.
#include "ulvo_icon.h"
#include "ulvo_string.h"

#include <wx/colour.h>
#include <wx/font.h>

#include <vector>

class wxWindow;

namespace ulvo::gui::wx
{

struct TaskDialogButton
{
    enum Flags
    {
        Default = 1,
        KeepsOpen = 2,
    };
    // Placements: 512 (right) for message boxes, 2304 (centred) for prompts.
    static constexpr int RightPlacement = 0x200;
    static constexpr int CentrePlacement = 0x900;

    int id = 0;
    // Empty: the toolkit's stock label of the id.
    String text;
    int flags = 0;
    int style = CentrePlacement;
    Icon icon;
    String note;
};

using TaskDialogButtons = std::vector<TaskDialogButton>;

TaskDialogButtons oneTaskDialogButton(int id, const String& text = String(),
                                      int flags = TaskDialogButton::Default);

wxColour taskDialogInstructionColour();
// The theme has no instruction font here: the dialog's font, larger.
wxFont taskDialogInstructionFont(const wxWindow* window, const wxFont& font);

} // namespace ulvo::gui::wx
