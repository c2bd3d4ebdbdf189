/*
 * Joins the temporary folder object to the user settings and to the dialogs that let the user
 * repair a bad setup. The plain functions read the configured base folder on each call and pass it
 * on, so a changed setting counts from the next call. The interactive check loops through check,
 * problem dialog and new setting until nothing is wrong or the user carries on.
 */
#include "shell_tempservices.h"

#include "shell_app.h"
#include "shell_identity.h"
#include "shell_tempfolder.h"

#include "settings_usersettings.h"

#include "ulvo_brindleitem.h"

#include "ulvo_gui_wx_resourceicons.h"
#include "ulvo_gui_wx_taskdialog.h"
#include "ulvo_logging.h"
#include "ulvo_stringarg.h"
#include "ulvo_tempfile.h"

#include <wx/app.h>
#include <wx/dirdlg.h>
#include <wx/weakref.h>

namespace ryn
{

namespace
{

ulvo::String currentTmpDir()
{
    return UserSettings::instance().tempFolder();
}

// The dialog's answer; 0 when it was not shown.
int showTempProblemDialog(wxWindow* parent, const ulvo::String& problems)
{
    // baseFolder gives the folder really in use, which is the system's when the setting is
    // unusable.
    const ulvo::String base = ProgramTempFolder::baseFolder(currentTmpDir());
    if (ulvo::logging::Logger* logger = ulvo::logging::logger())
        logger->write(ulvo::logging::Level::Info, L"OnTempDirError: " + base + L" : " + problems);
    UserSettings& settings = UserSettings::instance();
    // The test follows the logging, so suppressed problems still reach the log. Zero differs from
    // the three button ids, which lets the caller tell it from an answer.
    if (settings.dontShowTempDirProblems)
        return 0;
    if (App* app = App::instance())
        app->closeSplash();

    using ulvo::gui::wx::TaskDialogButton;
    using ulvo::gui::wx::ThemedPngIcon;
    ulvo::gui::wx::TaskDialogInfo info;
    info.caption = ulvo::translate(L"Temporary Folder Problem");
    info.icon = ThemedPngIcon(L"warning.48x48.png");
    info.instruction = ulvo::translate(L"You need to fix a problem with the temporary folder setup.");
    // The problems are appended after the placeholders are filled, so a percent sign in a reported
    // path is not taken for one.
    info.content =
        ulvo::String(ulvo::translate(L"%0 requires a working temporary folder with sufficient free "
                                     L"space\nfor correct operation.\n\nTemporary folder path:\n%1\n\n"
                                     L"Specific error(s):\n"))
            .arg(kAbbreviation)
            .arg(base)
            .toString() +
        problems;
    TaskDialogButton select;
    select.id = kTempSelectFolder;
    select.text = ulvo::translate(L"Select a new temporary folder");
    select.note = ulvo::translate(L"Manually select a new folder and recheck it for problems.");
    select.icon = ThemedPngIcon(L"folder-open.png");
    TaskDialogButton system;
    system.id = kTempUseSystemFolder;
    system.text = ulvo::translate(L"Use system default temporary folder");
    system.note = ulvo::translate(L"Select the default system temporary folder and re-check.");
    system.icon = ThemedPngIcon(L"folder.png");
    TaskDialogButton carryOn;
    carryOn.id = kTempContinue;
    carryOn.text = ulvo::translate(L"Continue anyway");
    carryOn.note =
        ulvo::String(ulvo::translate(L"The temporary folder will not be changed.\nThis may result in %0 "
                                     L"functioning incorrectly.\nOnly choose this option if you are "
                                     L"absolutely sure it is OK."))
            .arg(kAbbreviation)
            .toString();
    carryOn.icon = ThemedPngIcon(L"cross.png");
    info.commandButtons = {select, system, carryOn};
    info.checkBoxText = ulvo::translate(L"Don't show this message again.");

    ulvo::gui::wx::TaskDialog dialog(parent, info);
    const int answer = dialog.ShowModal();
    // The tick counts together with "Continue anyway" alone; with another answer the dialog can
    // appear again on the next check.
    if (answer == kTempContinue && dialog.isCheckBoxChecked())
    {
        settings.dontShowTempDirProblems = true;
        settings.save();
    }
    return answer;
}

// Cancelling gives an empty string, which the caller takes as no change.
ulvo::String chooseTempFolder(wxWindow* parent)
{
    wxDirDialog chooser(parent, ulvo::translate(L"Select Temporary Folder"),
                        ProgramTempFolder::baseFolder(currentTmpDir()));
    return chooser.ShowModal() == wxID_OK ? ulvo::String(chooser.GetPath()) : ulvo::String();
}

// The argument is unused: the check reads the setting again, so the new value must be stored
// before this runs.
void checkNewTempFolder(const ulvo::String&)
{
    checkTempFolderInteractive(wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr);
}

} // namespace

ulvo::String programTempFolder()
{
    return ProgramTempFolder::instance().folder(currentTmpDir());
}

ulvo::String checkTempFolder()
{
    return ProgramTempFolder::instance().check(currentTmpDir());
}

void checkTempFolderInteractive(wxWindow* parent)
{
    // The parent may be destroyed while a dialog is open; the weak reference then turns null
    // instead of dangling.
    const wxWeakRef<wxWindow> watched(parent);
    while (true)
    {
        const ulvo::String problems = checkTempFolder();
        // A null parent from the start is allowed and does not end the loop; a parent that has
        // since vanished does.
        if (problems.empty() || (parent != nullptr && watched.get() == nullptr))
            return;
        // An answer that matches no button, or a cancelled folder choice, changes nothing and
        // leads to another check.
        const int answer = showTempProblemDialog(watched.get(), problems);
        if (answer == 0 || answer == kTempContinue)
            return;
        if (answer == kTempSelectFolder)
        {
            const ulvo::String chosen = chooseTempFolder(watched.get());
            if (!chosen.empty())
                UserSettings::instance().setTempFolder(chosen);
        }
        else if (answer == kTempUseSystemFolder)
            UserSettings::instance().setTempFolder(ulvo::fs::systemTempFolder());
    }
}

// Before this instance has taken a folder there may still be folders of ended instances to remove.
void deleteTempFiles()
{
    ProgramTempFolder::instance().deleteTempFiles(currentTmpDir());
}

ulvo::String makeTempFileName(const ulvo::String& prefix)
{
    return ProgramTempFolder::instance().makeTempFileName(currentTmpDir(), prefix);
}

void setGlobalTempDir()
{
    // This makes the folder and takes its lock if that has not happened yet. Without a folder the
    // library's setting is left as it was.
    const ulvo::String folder = programTempFolder();
    if (!folder.empty())
        BL5_setGlobalTempDir(Brindle5::toUtf16(folder).c_str());
}

void installTempFolderCheck()
{
    UserSettings::setTempFolderCheck(&checkNewTempFolder);
}

} // namespace ryn
