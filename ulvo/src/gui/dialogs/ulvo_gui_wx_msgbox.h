#pragma once
// Every modal message and simple text prompt of the program: the text is logged first, the splash
// goes away, and the native box (light theme) or the program's own dialog (dark theme) asks. A
// thread running a batch can suppress its boxes and collect the last error as a pending message.
#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_taskdialogbutton.h"
#include "ulvo_icon.h"
#include "ulvo_string.h"

#include <wx/defs.h>
#include <wx/weakref.h>

class wxWindow;

namespace ulvo::gui::wx::msgbox
{

// Returns the id of the button that ended the box.
int AppMessageBox(const String& message, const String& caption, long style = wxOK,
                  wxWindow* parent = nullptr);
// Under the application's display name.
int AppMessageBox(const String& message, long style = wxOK, wxWindow* parent = nullptr);
int AppCustomMessageBox(const String& message, const Icon& icon, const TaskDialogButtons& buttons,
                        wxWindow* parent = nullptr, const String& caption = String());
// With the toolkit's art for the style's icon flags.
int AppCustomMessageBox(const String& message, long style, const TaskDialogButtons& buttons,
                        const String& caption = String());
int AppDetailedMessageBox(const String& message, const String& details, const Icon& icon,
                          const TaskDialogButtons& buttons, bool collapsible);
int AppDetailedMessageBox(const String& message, const String& details, long style,
                          const TaskDialogButtons& buttons, bool collapsible);
// The entered text after OK, else the empty text. The short form asks with the question art.
String AppGetTextFromUser(const wxString& message);
String AppGetTextFromUser(const wxString& message, const wxString& defaultValue, const Icon& icon = Icon(),
                          wxWindow* parent = nullptr, const String& caption = String());

// While the calling thread suppresses boxes these keep the message as the pending one and answer
// Cancel without showing anything.
int AppErrorBox(const String& message, wxWindow* parent = nullptr);
int AppWarningBox(const String& message, long style = wxOK, wxWindow* parent = nullptr);

// The calling thread's suppression depth.
int MessageBoxesSuppressed();
// The last message a suppressed box did not show, whichever thread it came from.
String pendingMessage();

class SuppressMessageBoxes
{
public:
    // The outermost scope of a thread starts with no pending message.
    SuppressMessageBoxes();
    ~SuppressMessageBoxes();
    SuppressMessageBoxes(const SuppressMessageBoxes&) = delete;
    SuppressMessageBoxes& operator=(const SuppressMessageBoxes&) = delete;
};

// Shows or hides the details under the button.
class MsgBoxToggleButton : public Button
{
public:
    MsgBoxToggleButton(wxWindow* parent, const String& collapsed, const String& expanded);

    bool isExpanded() const { return m_isExpanded; }

    Signal<bool> toggled;

protected:
    void onClick(wxCommandEvent& event) override;

private:
    String m_collapsed;
    String m_expanded;
    bool m_isExpanded = false;
};

// Shows or hides one control, through its sizer when it has one so the dialog refits.
class ShowControlClosure
{
public:
    explicit ShowControlClosure(wxWindow* control) : m_control(control) {}
    void operator()(bool show) const;

private:
    wxWeakRef<wxWindow> m_control;
};

struct MessageBoxButtonChoice
{
    int id;
    bool isDefault;
};
// The buttons the dark-theme box shows for a style, in their order.
std::vector<MessageBoxButtonChoice> messageBoxButtons(long style);
// The resource name of the dark-theme box's icon; empty for none.
String messageBoxIconName(long style);
// "caption - name" unless the caption is empty (the name alone) or already names the program.
String customBoxTitle(const String& caption, const String& displayName);

} // namespace ulvo::gui::wx::msgbox
