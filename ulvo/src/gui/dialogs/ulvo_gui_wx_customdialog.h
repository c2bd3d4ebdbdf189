#pragma once
// The program's generic message dialog: an optional icon, a message that may open with a
// heading, rows of extra controls and buttons in three groups at the bottom. The id of the
// button that closed it is its result.
#include "ulvo_gui_wx_dialog.h"
#include "ulvo_gui_wx_taskdialogbutton.h"

#include <wx/sizer.h>

namespace ulvo::gui::wx
{

class Button;
class Panel;

class CustomDialog : public Dialog
{
public:
    CustomDialog(wxWindow* parent, const String& title, const String& message);

    void addIcon(const Icon& icon);
    wxBoxSizer* currentRow();
    wxBoxSizer* newRow(int proportion, int flags);
    wxWindow* addToRow(wxWindow* window, int proportion = 0, int flags = 0, int border = 0);
    void addStretch();
    void addButtons(const TaskDialogButtons& buttons);
    Button* addButton(int id, const String& text, int flags, int style, const Icon& icon = Icon());
    // Every button to the right, at least 86 pixels wide.
    void useMessageBoxLook();
    void setFitOnShow(bool fit) { m_fitOnShow = fit; }

    int ShowModal() override;
    void accept() override;
    void reject() override;

    wxBoxSizer* mainSizer() const { return m_main; }
    wxBoxSizer* contentSizer() const { return m_content; }
    Panel* buttonPanel() const { return m_buttonPanel; }
    wxBoxSizer* leftGroup() const { return m_left; }
    wxBoxSizer* centreGroup() const { return m_centre; }
    wxBoxSizer* rightGroup() const { return m_right; }

private:
    void addMessage(const String& message);
    wxBoxSizer* groupFor(int style) const;

    wxBoxSizer* m_main = nullptr;
    wxBoxSizer* m_content = nullptr;
    wxBoxSizer* m_row = nullptr;
    Panel* m_buttonPanel = nullptr;
    wxBoxSizer* m_strip = nullptr;
    wxBoxSizer* m_left = nullptr;
    wxBoxSizer* m_centre = nullptr;
    wxBoxSizer* m_right = nullptr;
    bool m_messageBoxLook = false;
    bool m_fitOnShow = true;
};

// Splits "heading\n\nbody"; the heading is empty unless the first line break opens a blank line.
std::pair<String, String> splitHeading(const String& message);

// The art-provider name for a message-box icon flag (wxICON_WARNING and so on); warning otherwise.
String messageBoxIconName(int kind);
Icon messageBoxIcon(int kind);

// Under the product name, over the window in use.
int showCustomMessage(const String& message, const Icon& icon, const TaskDialogButtons& buttons);
int askCustomQuestion(const String& message, const TaskDialogButtons& buttons);
// `text` holds the edited text afterwards, whichever button ended the prompt.
int promptCustomText(const String& title, const String& message, String& text, const Icon& icon,
                     const TaskDialogButtons& buttons);

} // namespace ulvo::gui::wx
