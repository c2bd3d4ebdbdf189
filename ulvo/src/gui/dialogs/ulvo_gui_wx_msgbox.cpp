#include "ulvo_gui_wx_msgbox.h"

#include "ulvo_gui_app.h"
#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_customdialog.h"
#include "ulvo_gui_wx_dialog.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_panel.h"
#include "ulvo_gui_wx_placement.h"
#include "ulvo_gui_wx_resourceicons.h"
#include "ulvo_gui_wx_richtextedit.h"
#include "ulvo_gui_wx_textedit.h"
#include "ulvo_gui_wx_windowdisabler.h"
#include "ulvo_logging.h"
#include "ulvo_stringarg.h"

#include <gtk/gtk.h>
#include <wx/msgdlg.h>
#include <wx/stockitem.h>
#include <wx/weakref.h>

#include <mutex>
#include <string>

namespace ulvo::gui::wx::msgbox
{

namespace
{

constexpr int messageBoxPlacement = TaskDialogButton::RightPlacement;

thread_local int suppressionDepth = 0;

// Written by any thread whose boxes are suppressed, read by whoever reports afterwards.
std::mutex pendingMutex;
String& pendingText()
{
    static String text;
    return text;
}

void setPendingMessage(const String& message)
{
    const std::lock_guard<std::mutex> lock(pendingMutex);
    // A deep copy: the text must not share a buffer with the caller's thread.
    pendingText() = String(message.wc_str());
}

String displayName()
{
    return wxTheApp != nullptr ? String(wxTheApp->GetAppDisplayName()) : String();
}

void beforeModal()
{
    if (App* app = App::current())
        app->beforeModalDialog();
}

wxWindow* parentOrTop(wxWindow* parent)
{
    return parent != nullptr ? parent : windowInUse();
}

void logInfo(const std::string& prefix, const String& text)
{
    if (logging::Logger* logger = logging::logger())
        logger->write(logging::Level::Info, prefix, text);
}

int showAndDestroy(Dialog* dialog)
{
    const wxWeakRef<Dialog> held(dialog);
    const int result = dialog->ShowModal();
    if (held)
        held->Destroy();
    return result;
}

// The toolkit sizes its box by the message alone, and the window manager cuts a longer title
// short. While one lives, the box of that title is made as wide as its title bar needs: it is
// made inside the box's own modal run, so only a step of its showing can be caught. Its realizing
// comes before it maps; hooks of the show signal run once it is mapped, and it would appear narrow
// and widen later.
class NativeBoxTitleWidth
{
public:
    NativeBoxTitleWidth(const wxString& title, int width)
        : m_title(title.utf8_string()), m_width(width), m_signal(g_signal_lookup("realize", GTK_TYPE_WIDGET))
    {
        m_hook = g_signal_add_emission_hook(m_signal, 0, &NativeBoxTitleWidth::onRealize, this, nullptr);
    }
    ~NativeBoxTitleWidth() { g_signal_remove_emission_hook(m_signal, m_hook); }
    NativeBoxTitleWidth(const NativeBoxTitleWidth&) = delete;
    NativeBoxTitleWidth& operator=(const NativeBoxTitleWidth&) = delete;

private:
    static gboolean onRealize(GSignalInvocationHint*, guint, const GValue* values, gpointer data)
    {
        const auto* self = static_cast<const NativeBoxTitleWidth*>(data);
        auto* realized = static_cast<GObject*>(g_value_get_object(&values[0]));
        if (GTK_IS_MESSAGE_DIALOG(realized))
        {
            const char* title = gtk_window_get_title(GTK_WINDOW(realized));
            if (title != nullptr && self->m_title == title)
                gtk_widget_set_size_request(GTK_WIDGET(realized), self->m_width, -1);
        }
        return TRUE;
    }

    std::string m_title;
    int m_width;
    guint m_signal;
    gulong m_hook = 0;
};

// Nor is the program's own box narrower than its title.
void fitTitle(CustomDialog& dialog)
{
    dialog.mainSizer()->SetMinSize(wxSize(dialog.titleBarWidth(), -1));
}

// The art for the icon flags of a message-box style.
Icon styleIcon(long style)
{
    return messageBoxIcon(
        static_cast<int>(style & (wxICON_WARNING | wxICON_ERROR | wxICON_QUESTION | wxICON_INFORMATION)));
}

} // namespace

MsgBoxToggleButton::MsgBoxToggleButton(wxWindow* parent, const String& collapsed, const String& expanded)
    : Button(parent, collapsed), m_collapsed(collapsed), m_expanded(expanded)
{
}

void MsgBoxToggleButton::onClick(wxCommandEvent& event)
{
    m_isExpanded = !m_isExpanded;
    SetLabel(m_isExpanded ? m_expanded : m_collapsed);
    toggled(m_isExpanded);
    Button::onClick(event);
}

void ShowControlClosure::operator()(bool show) const
{
    if (!m_control)
        return;
    wxSizer* sizer = m_control->GetContainingSizer();
    if (sizer == nullptr)
    {
        m_control->Show(show);
        return;
    }
    sizer->Show(m_control.get(), show, false);
    wxWindow* parent = m_control->GetParent();
    if (wxSizer* top = parent->GetSizer())
        top->SetSizeHints(parent);
    parent->Layout();
}

std::vector<MessageBoxButtonChoice> messageBoxButtons(long style)
{
    struct Row
    {
        long flag;
        int id;
        long makesDefault;
    };
    static constexpr Row table[] = {
        {wxYES, wxID_YES, 0},           {wxOK, wxID_OK, 0},
        {wxNO, wxID_NO, wxNO_DEFAULT},  {wxCANCEL, wxID_CANCEL, static_cast<long>(wxCANCEL_DEFAULT)},
        {wxAPPLY, wxID_APPLY, 0},       {wxCLOSE, wxID_CLOSE, 0},
        {wxHELP, wxID_HELP, 0},         {wxFORWARD, wxID_FORWARD, 0},
        {wxBACKWARD, wxID_BACKWARD, 0}, {wxRESET, wxID_RESET, 0},
        {wxMORE, wxID_MORE, 0},         {wxSETUP, wxID_SETUP, 0},
    };
    std::vector<MessageBoxButtonChoice> buttons;
    bool anyDefault = false;
    for (const Row& row : table)
    {
        if ((style & row.flag) == 0)
            continue;
        const bool isDefault = row.makesDefault != 0 && (style & row.makesDefault) != 0;
        anyDefault = anyDefault || isDefault;
        buttons.push_back({row.id, isDefault});
    }
    // As the native box: Return answers with the first button unless the style names another.
    if (!anyDefault && !buttons.empty())
        buttons.front().isDefault = true;
    return buttons;
}

String messageBoxIconName(long style)
{
    if ((style & wxICON_WARNING) != 0)
        return "warning.48x48.png";
    if ((style & wxICON_ERROR) != 0)
        return "error.48x48.png";
    if ((style & wxICON_QUESTION) != 0)
        return "question.48x48.png";
    if ((style & wxICON_INFORMATION) != 0)
        return "info.48x48.png";
    if ((style & wxICON_AUTH_NEEDED) != 0)
        return "lock.48x48.png";
    if ((style & wxICON_NONE) != 0)
        return String();
    if ((style & wxYES) != 0)
        return "question.48x48.png";
    return "info.48x48.png";
}

String customBoxTitle(const String& caption, const String& name)
{
    if (caption.empty())
        return name;
    if (caption.Contains(name))
        return caption;
    return caption + " - " + name;
}

int AppMessageBox(const String& message, const String& caption, long style, wxWindow* parent)
{
    if (logging::Logger* logger = logging::logger())
    {
        if ((style & wxICON_ERROR) != 0)
            logger->write(logging::Level::Error, "AppMessageBox: Error: ", message);
        else if ((style & wxICON_WARNING) != 0)
            logger->write(logging::Level::Warning, "AppMessageBox: Warning: ", message);
        else
            logger->write(logging::Level::Info, "AppMessageBox: Message: ", message);
    }
    // Nobody would see the box: its text waits for whoever reports, and the answer is Cancel.
    if (MessageBoxesSuppressed() != 0)
    {
        setPendingMessage(message);
        return wxID_CANCEL;
    }
    if (App::themeMode() == 1)
    {
        TaskDialogButtons buttons;
        for (const MessageBoxButtonChoice& choice : messageBoxButtons(style))
        {
            TaskDialogButton button;
            button.id = choice.id;
            button.text = wxGetStockLabel(choice.id, wxSTOCK_WITH_MNEMONIC);
            button.flags = choice.isDefault ? TaskDialogButton::Default : 0;
            button.style = messageBoxPlacement;
            buttons.push_back(button);
        }
        const String iconName = messageBoxIconName(style);
        const Icon icon = iconName.empty() ? Icon() : ThemedPngIcon(iconName);
        return AppCustomMessageBox(message, icon, buttons, parent, caption);
    }
    beforeModal();
    wxWindow* owner = parentOrTop(parent);
    auto* dialog = new wxMessageDialog(owner, message, caption, style);
    const wxWeakRef<wxMessageDialog> held(dialog);
    int result = wxID_CANCEL;
    {
        const WindowDisabler disabler(owner);
        const NativeBoxTitleWidth width(caption, owner != nullptr ? titleBarWidth(*owner, caption) : 0);
        result = dialog->ShowModal();
    }
    if (held)
        held->Destroy();
    return result;
}

int AppMessageBox(const String& message, long style, wxWindow* parent)
{
    return AppMessageBox(message, displayName(), style, parent);
}

int AppCustomMessageBox(const String& message, const Icon& icon, const TaskDialogButtons& buttons,
                        wxWindow* parent, const String& caption)
{
    logInfo("AppCustomMessageBox: ", caption + ": " + message);
    beforeModal();
    auto* dialog = new CustomDialog(parentOrTop(parent), customBoxTitle(caption, displayName()), message);
    dialog->useMessageBoxLook();
    fitTitle(*dialog);
    if (!icon.isEmpty())
        dialog->addIcon(icon);
    dialog->addButtons(buttons);
    dialog->Centre(wxBOTH);
    return showAndDestroy(dialog);
}

int AppDetailedMessageBox(const String& message, const String& details, const Icon& icon,
                          const TaskDialogButtons& buttons, bool collapsible)
{
    logInfo("AppDetailedMessageBox: ", message);
    beforeModal();
    auto* dialog = new CustomDialog(parentOrTop(nullptr), displayName(), message);
    fitTitle(*dialog);
    if (!icon.isEmpty())
        dialog->addIcon(icon);
    if (details.empty())
        dialog->addButtons(buttons);
    else if (collapsible)
    {
        auto* toggle =
            new MsgBoxToggleButton(dialog->buttonPanel(), translate("Details >>"), translate("Details <<"));
        dialog->leftGroup()->Add(toggle, 0, wxRIGHT, 5);
        TaskDialogButtons placed = buttons;
        for (TaskDialogButton& button : placed)
            button.style = messageBoxPlacement;
        dialog->addButtons(placed);
        auto* text = new RichTextEdit(dialog, details, wxTE_MULTILINE | wxTE_READONLY);
        text->Hide();
        dialog->contentSizer()->Add(text, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 5);
        if (wxSizerItem* row = dialog->contentSizer()->GetItem(static_cast<size_t>(0)))
            row->SetProportion(0);
        toggle->toggled.connect(ShowControlClosure(text));
    }
    else
    {
        wxBoxSizer* row = dialog->newRow(1, wxEXPAND | wxALL);
        row->Add(new RichTextEdit(dialog, details, wxTE_MULTILINE | wxTE_READONLY), 1, wxEXPAND | wxALL, 5);
        dialog->addButtons(buttons);
        // Details shown from the start get room to be read; otherwise the box fits its text, and
        // opening the details grows it.
        dialog->setFitOnShow(false);
        dialog->SetSize(ScaleSizeForDpi(dialog, wxSize(540, 320)));
    }
    dialog->Centre(wxBOTH);
    return showAndDestroy(dialog);
}

int AppCustomMessageBox(const String& message, long style, const TaskDialogButtons& buttons,
                        const String& caption)
{
    return AppCustomMessageBox(message, styleIcon(style), buttons, nullptr, caption);
}

int AppDetailedMessageBox(const String& message, const String& details, long style,
                          const TaskDialogButtons& buttons, bool collapsible)
{
    return AppDetailedMessageBox(message, details, styleIcon(style), buttons, collapsible);
}

String AppGetTextFromUser(const wxString& message)
{
    return AppGetTextFromUser(message, wxString(), messageBoxIcon(wxICON_QUESTION));
}

String AppGetTextFromUser(const wxString& message, const wxString& defaultValue, const Icon& icon,
                          wxWindow* parent, const String& caption)
{
    beforeModal();
    const String title = caption.empty() ? displayName() : String(caption + " - " + displayName());
    CustomDialog dialog(parentOrTop(parent), title, message);
    if (!icon.isEmpty())
        dialog.addIcon(icon);
    wxBoxSizer* row = dialog.newRow(1, wxEXPAND);
    auto* edit = new TextEdit(&dialog, defaultValue);
    row->Add(edit, 1, wxALL, 5);
    dialog.newRow(0, wxEXPAND)->AddStretchSpacer();
    dialog.newRow(0, wxEXPAND)->Add(new LabelDivider(&dialog, String()), 1);
    dialog.addButton(wxID_OK, String(), TaskDialogButton::Default, TaskDialogButton::CentrePlacement);
    dialog.addButton(wxID_CANCEL, String(), 0, TaskDialogButton::CentrePlacement);
    const wxWeakRef<wxWindow> focusTarget(edit);
    dialog.CallAfter(
        [focusTarget, edit]
        {
            if (!focusTarget)
                return;
            edit->SetFocus();
            edit->SelectAll();
        });
    edit->enterPressed.connect(&dialog, [&dialog] { dialog.accept(); });
    const int result = dialog.ShowModal();
    return result == wxID_OK ? String(edit->GetValue()) : String();
}

int AppErrorBox(const String& message, wxWindow* parent)
{
    if (MessageBoxesSuppressed() != 0)
    {
        setPendingMessage(message);
        return wxID_CANCEL;
    }
    return AppMessageBox(message, displayName(), wxOK | wxICON_ERROR, parent);
}

int AppWarningBox(const String& message, long style, wxWindow* parent)
{
    if (MessageBoxesSuppressed() != 0)
    {
        setPendingMessage(message);
        return wxID_CANCEL;
    }
    return AppMessageBox(message, displayName(), style | wxICON_WARNING, parent);
}

int MessageBoxesSuppressed()
{
    return suppressionDepth;
}

String pendingMessage()
{
    const std::lock_guard<std::mutex> lock(pendingMutex);
    return String(pendingText().wc_str());
}

SuppressMessageBoxes::SuppressMessageBoxes()
{
    if (suppressionDepth == 0)
        setPendingMessage(String());
    ++suppressionDepth;
}

SuppressMessageBoxes::~SuppressMessageBoxes()
{
    --suppressionDepth;
}

} // namespace ulvo::gui::wx::msgbox
