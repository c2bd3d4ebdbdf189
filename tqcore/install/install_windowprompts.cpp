#include "install_windowprompts.h"

#include "install_guardedactions.h"
#include "install_installecusearchflow.h"
#include "install_installedecupanel.h"
#include "install_ortlookup.h"
#include "settings_usersettings.h"
#include "ulvo_fs_path.h"
#include "ulvo_gui_wx_filedialog.h"
#include "ulvo_gui_wx_msgbox.h"
#include "ulvo_gui_wx_notification.h"
#include "ulvo_gui_wx_progressdialog.h"
#include "ulvo_gui_wx_resourceicons.h"
#include "ulvo_gui_wx_taskdialog.h"
#include "ulvo_gui_wx_toaster.h"
#include "ulvo_gui_wx_windowdisabler.h"
#include "ulvo_stringarg.h"
#include "ulvocom_ecuinstall.h"

#include <chrono>
#include <future>
#include <memory>

#include <wx/app.h>

namespace tqcore
{

namespace
{

namespace gw = ulvo::gui::wx;

ulvo::String displayName()
{
    return wxTheApp ? ulvo::String(wxTheApp->GetAppDisplayName()) : ulvo::String(L"Ulvo Ryndesk");
}

gw::TaskDialogButton commandButton(int id, const ulvo::String& text, const char* icon,
                                   const ulvo::String& note)
{
    gw::TaskDialogButton button;
    button.id = id;
    button.text = text;
    button.icon = gw::LoadPngIcon(icon);
    button.note = note;
    return button;
}

gw::TaskDialogButton cancelButton()
{
    gw::TaskDialogButton cancel;
    cancel.id = kAnswerCancel;
    return cancel;
}

int ask(wxWindow* parent, gw::TaskDialogInfo info)
{
    info.caption = displayName();
    gw::TaskDialog dialog(parent, info);
    return dialog.ShowModal();
}

void notifyInstalled(wxWindow* parent, const ulvo::String& message, const ulvo::String& installed)
{
    if (gw::NotificationController::instance().hasMainWindow())
    {
        if (const auto shown =
                gw::showInfoNotification(ulvo::translate(L"Installed ECU Definition<br/>%0").arg(installed)))
            shown->setTimeout(5000);
        return;
    }
    wxWindow* owner = wxTheApp && wxTheApp->GetTopWindow() ? wxTheApp->GetTopWindow() : parent;
    if (!owner)
        return;
    auto* toaster = new gw::SimpleToaster(owner);
    toaster->setText(ulvo::translate(L"Installed ECU Definition"), message);
    toaster->setIcon(gw::LoadPngIcon("tick.png"));
    toaster->setPlacement(wxSize(0, 0), 160);
    toaster->setDestroyWhenHidden(true);
    toaster->fitContent();
    toaster->useToastOpacity();
    toaster->showAnimated(300, 0);
    toaster->startAutoHide();
}

} // namespace

bool InstallEcuWithProgress(wxWindow* parent, const ulvo::String& path, ulvocom::InstalledEcu* out,
                            std::uint32_t accept)
{
    // The loader must accept the file before the store takes it.
    DefinitionLoadCheck check{path, {}};
    if (path.empty() || checkDefinitionLoads(parent, check) || !check.definition)
        return false;
    ulvo::GuardedPtr<gw::ProgressDialog> dialog(
        new gw::ProgressDialog(parent, displayName(), gw::ProgressDialog::NoHeading));
    dialog->setMessage(ulvo::translate(L"Installing %0...").arg(ulvo::fs::fileName(path)));
    dialog->setProgress(-1);
    ulvocom::InstalledEcu record;
    record.original_path = path;
    ulvo::String error;
    auto task = std::async(std::launch::async,
                           [&record, &error]
                           {
                               try
                               {
                                   ulvocom::EcuInstall::install(&record);
                               }
                               catch (const ulvo::Exception& failure)
                               {
                                   error = failure.message();
                               }
                               catch (const std::exception& failure)
                               {
                                   error = ulvo::fromUtf8(failure.what());
                               }
                           });
    dialog->Show();
    // Only the progress dialog takes events while the store works.
    while (task.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready)
        if (dialog)
            ulvo::gui::wx::safeYield(dialog.get());
    task.get();
    if (error.empty() && out)
        *out = record;
    if (dialog)
    {
        dialog->setDetail(ulvo::translate(L"Source: %0").arg(path));
        if (!error.empty())
        {
            dialog->setMessage(ulvo::translate(L"Installation Failed"));
            dialog->setDetail(error);
            dialog->setProgress(1);
            dialog->showErrorState();
            dialog->Layout();
        }
        else
        {
            const ulvo::String message =
                ulvo::translate(L"Successfully installed %0.").arg(record.identity.toString());
            dialog->setMessage(message);
            dialog->setProgress(1);
            dialog->complete();
            if (accept != 0)
                notifyInstalled(parent, message, record.identity.toString());
        }
    }
    return error.empty();
}

bool InstallZorAzainition(wxWindow* parent, const ulvo::String& path, bool notify)
{
    return InstallEcuWithProgress(parent, path, nullptr, notify ? 1 : 0);
}

int WindowInstallPrompts::askSelectDefinition(const ulvo::String& currentLabel)
{
    gw::TaskDialogInfo info;
    info.icon = gw::LoadPngIcon("ecu.48x48.png");
    info.instruction = ulvo::translate(L"Select ECU Definition File");
    info.content =
        ulvo::translate(L"The ECU does not support automatic identification.\nIt is important to select "
                        L"the correct ecu definition\nfile for the connected ECU or data corruption may "
                        L"occur.");
    info.commandButtons.push_back(commandButton(kAnswerChooseInstalled,
                                                ulvo::translate(L"Choose from Installed"), "package.png",
                                                ulvo::translate(L"Select an installed ECU definition file")));
    info.commandButtons.push_back(commandButton(
        kAnswerLoadFile, ulvo::translate(L"Load from file"), "folder-open.png",
        ulvo::translate(L"The ECU definition file will be installed and used for the connection.")));
    if (!currentLabel.empty())
        info.commandButtons.push_back(
            commandButton(kAnswerUseCurrent, currentLabel, "history.png",
                          ulvo::translate(L"This is the currently loaded ECU Definition.")));
    info.buttons.push_back(cancelButton());
    return ask(m_parent, info);
}

int WindowInstallPrompts::askInstallDecision(const InstallDecisionQuestion& question)
{
    gw::TaskDialogInfo info;
    info.icon = gw::LoadPngIcon("cog.48x48.png");
    info.instruction = ulvo::translate(L"Install ECU Definition File");
    info.content = question.content;
    info.commandButtons.push_back(
        commandButton(kAnswerLoadFile, ulvo::translate(L"Choose file"), "folder-open.png",
                      ulvo::translate(L"Select an ECU definition file from a folder")));
    info.commandButtons.push_back(
        commandButton(kAnswerSearch, question.searchLabel, "search.png",
                      ulvo::translate(L"Search for compatible ECU definition file")));
    if (!question.baseLabel.empty())
        info.commandButtons.push_back(
            commandButton(kAnswerUseBase, question.baseLabel, "arrow-forward.png",
                          ulvo::translate(L"Extended model signals/data will not be available")));
    info.buttons.push_back(cancelButton());
    return ask(m_parent, info);
}

int WindowInstallPrompts::askReinstall(const ulvo::String& originalPath)
{
    gw::TaskDialogInfo info;
    info.icon = gw::LoadPngIcon("question.48x48.png");
    info.instruction = ulvo::translate(L"Re-install ECU definition file?");
    info.content =
        ulvo::translate(L"Original file:\n%0\nhas been modified since it was installed.").arg(originalPath);
    info.commandButtons.push_back(
        commandButton(kAnswerOk, ulvo::translate(L"Re-install"), "tick.png",
                      ulvo::translate(L"The original file will be installed over the top\nof the old one.")));
    info.commandButtons.push_back(commandButton(
        kAnswerCancel, ulvo::translate(L"Do not install this time"), "cross.png",
        ulvo::translate(
            L"The file will not be re-installed but you will be asked again\nnext time it is loaded.")));
    info.commandButtons.push_back(
        commandButton(kAnswerDoNotAskAgain, ulvo::translate(L"Do not install or ask again."), "delete.png",
                      ulvo::translate(L"The file will not be installed and you will never "
                                      L"be asked\nagain unless you re-install the file "
                                      L"manually.")));
    gw::TaskDialog dialog(m_parent,
                          [&]
                          {
                              info.caption = ulvo::translate(L"Update Installed ECU Definition");
                              return info;
                          }());
    return dialog.ShowModal();
}

bool WindowInstallPrompts::chooseDefinitionFile(const ulvo::String& title, ulvo::String& path)
{
    UserSettings& settings = UserSettings::instance();
    gw::FileDialog dialog(m_parent, title, settings.getLastFolder(L"ort"), ulvo::String(),
                          ZorAzainitionFileFilter(3), wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    const gw::FileDialogChoice choice = gw::runFileDialogModal(dialog);
    if (choice.result != wxID_OK || choice.path.empty())
        return false;
    if (!choice.directory.empty())
    {
        settings.setLastFolder(L"ort", choice.directory);
        settings.save();
    }
    path = choice.path;
    return true;
}

bool WindowInstallPrompts::pickInstalled(const ulvocom::EcuIdentity* preselect, ulvocom::InstalledEcu& picked)
{
    InstalledEcuPickerDlg picker(m_parent);
    if (preselect)
        picker.panel()->selectIdentity(*preselect);
    if (picker.ShowModal() != wxID_OK)
        return false;
    const ulvocom::InstalledEcu* selected = picker.panel()->selectedEcu();
    if (!selected)
        return false;
    picked = *selected;
    return true;
}

int WindowInstallPrompts::runSearchWizard(const ulvocom::EcuIdentity& identity, bool startAtResults,
                                          ulvo::String& path)
{
    // Deleted here, not when hidden: the answer and the chosen row are read after the run.
    std::unique_ptr<InstallEcuSearchFlow> flow(new InstallEcuSearchFlow(m_parent));
    flow->setDestroyOnClose(false);
    int code = kAnswerCancel;
    if (startAtResults)
        code = flow->runForIdentity(identity);
    else
    {
        flow->setIdentity(identity);
        code = flow->run();
    }
    if (code == kAnswerOk)
        path = flow->selectedPath();
    return code;
}

bool WindowInstallPrompts::installWithProgress(const ulvo::String& path, ulvocom::InstalledEcu* out,
                                               bool notify)
{
    return InstallEcuWithProgress(m_parent, path, out, notify ? 1 : 0);
}

void WindowInstallPrompts::showError(const ulvo::String& message)
{
    gw::msgbox::AppMessageBox(message, displayName(), wxOK | wxICON_WARNING, m_parent);
}

} // namespace tqcore
