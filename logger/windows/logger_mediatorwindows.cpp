#include "logger_mediatorwindows.h"

#include "logger_notification.h"
#include "logger_selectportdialog.h"

#include "install_ortlookup.h"
#include "install_windowprompts.h"

#include "ulvo_entities.h"
#include "ulvo_gui_wx_msgbox.h"
#include "ulvo_gui_wx_resourceicons.h"
#include "ulvo_gui_wx_taskdialog.h"
#include "ulvo_stringarg.h"

#include <wx/app.h>
#include <wx/weakref.h>

namespace ryn
{
namespace
{
wxWindow* topWindow()
{
    return wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
}
} // namespace

std::optional<std::size_t> MediatorWindows::choosePort(const ulvocom::PortList& ports)
{
    wxWeakRef<SelectPortDialog> dialog(new SelectPortDialog(topWindow(), ports));
    const int answer = dialog->ShowModal();
    if (!dialog)
        return std::nullopt;
    const int row = dialog->selectedRow();
    dialog->Destroy();
    if (answer != wxID_OK || row < 0)
        return std::nullopt;
    return std::size_t(row);
}

void MediatorWindows::showMessage(const ulvo::String& text)
{
    ulvo::gui::wx::msgbox::AppMessageBox(text, wxOK | wxICON_INFORMATION, topWindow());
}

void MediatorWindows::showEthernetError(const ulvo::String& text)
{
    ulvo::String body = ulvo::escapeMarkup(text);
    body.Replace(L"\n", L"<br/>");
    showEthernetErrorNotification(L"<b>" + ulvo::translate(L"Ethernet Error") + L"</b><p>" + body + L"</p>");
}

ulvo::gui::wx::TaskDialogInfo MediatorWindows::resetQuestion()
{
    using namespace ulvo::gui::wx;
    TaskDialogInfo info;
    info.caption = ulvo::translate(L"Reset ECU");
    info.icon = ThemedPngIcon(L"power.48x48.png");
    info.instruction = ulvo::translate(L"Reset ECU");
    info.content = ulvo::translate(L"It is recommended to power-down and power-up the ECU.");
    TaskDialogButton reset;
    reset.id = wxID_OK;
    reset.text = ulvo::translate(L"I have reset the ECU");
    reset.icon = ThemedPngIcon(L"tick.png");
    reset.note = ulvo::translate(L"Failure to reset the ECU can lead to unexpected behaviour.");
    info.commandButtons.push_back(reset);
    TaskDialogButton cancel;
    cancel.id = wxID_CANCEL;
    info.buttons.push_back(cancel);
    return info;
}

void MediatorWindows::freezeWindows()
{
    if (m_freezes++ > 0)
        return;
    m_frozen = topWindow();
    if (m_frozen)
        m_frozen->Freeze();
}

void MediatorWindows::thawWindows()
{
    if (m_freezes == 0 || --m_freezes > 0)
        return;
    if (m_frozen)
        m_frozen->Thaw();
    m_frozen = nullptr;
}

bool MediatorWindows::confirmReset()
{
    ulvo::gui::wx::TaskDialog dialog(topWindow(), resetQuestion());
    return dialog.ShowModal() == wxID_OK;
}

bool MediatorWindows::checkInstalledUpdate(ulvocom::InstalledEcu& record)
{
    tqcore::WindowInstallPrompts prompts(topWindow());
    tqcore::InstallContext context;
    context.parent = topWindow();
    context.checkForUpdates = true;
    context.prompts = &prompts;
    return tqcore::CheckInstalledOrtUpdate(context, record);
}

} // namespace ryn
