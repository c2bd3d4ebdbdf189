#pragma once
// A question with a header (large icon, instruction, content), a column of command buttons and a
// footer with an optional check box and ordinary buttons. Answers with the pressed button's id.
#include "ulvo_gui_wx_dialog.h"
#include "ulvo_gui_wx_taskdialogbutton.h"

class wxCheckBox;

namespace ulvo::gui::wx
{

class Label;
class Panel;

struct TaskDialogInfo
{
    String caption;
    Icon icon;
    String instruction;
    String content;
    // 0 or more wraps the content at that width.
    int wrapWidth = -1;
    bool wrapToFit = false;
    TaskDialogButtons commandButtons;
    TaskDialogButtons buttons;
    String checkBoxText;
    bool checkBoxValue = false;
    String checkBoxToolTip;
    bool separator = true;
    bool footer = true;
    bool layout = true;
};

class TaskDialog : public Dialog
{
public:
    TaskDialog(wxWindow* parent, const TaskDialogInfo& info);
    ~TaskDialog() override;

    bool isCheckBoxChecked() const;
    Panel* headerPanel() const { return m_header; }
    Panel* footerPanel() const { return m_footer; }
    Panel* separatorBand() const { return m_band; }
    Label* instructionLabel() const { return m_instruction; }

private:
    void makeButton(wxWindow* button, const TaskDialogButton& description);

    Label* m_instruction = nullptr;
    Label* m_content = nullptr;
    wxCheckBox* m_checkBox = nullptr;
    Panel* m_header = nullptr;
    Panel* m_band = nullptr;
    Panel* m_footer = nullptr;
};

// The header and dialog background.
wxColour taskDialogHeaderColour();
// The stock label without mnemonic, or "_" for an id that has none.
String taskButtonTitle(int id, const String& text);

} // namespace ulvo::gui::wx
