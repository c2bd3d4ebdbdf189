// Writing the setup to disk (save, save as and the routine both end in), extracting a copy into
// a new editor, and the wrapper that turns a command's exception into an error box.
#include "setup_editor.h"

#include "setup_passworddialog.h"

#include "log_file.h"
#include "log_filedialogfilter.h"
#include "settings_usersettings.h"
#include "vmf_file.h"
#include "vmf_loggersetupkvt.h"

#include "ulvo_exception.h"
#include "ulvo_fs.h"
#include "ulvo_gui_wx_filedialog.h"
#include "ulvo_gui_wx_msgbox.h"
#include "ulvo_gui_wx_resourceicons.h"
#include "ulvo_gui_wx_taskdialog.h"
#include "ulvo_stringarg.h"

#include <wx/app.h>
#include <wx/utils.h>

#include <sys/stat.h>
#include <unistd.h>

namespace ryn
{

namespace
{

namespace uw = ulvo::gui::wx;

constexpr int kCloseLogAndOverwrite = 5100;
constexpr int kDontSave = 5101;

void errorBox(const ulvo::String& text)
{
    uw::msgbox::AppErrorBox(text);
}

// The separator goes in only once there is text before it, so the notices "a" and "b" become "a",
// a blank line and "b", with nothing at either end.
ulvo::String joinedNotices(const std::vector<ulvo::String>& notices)
{
    ulvo::String text;
    for (const ulvo::String& notice : notices)
        text += (text.empty() ? L"" : L"\n\n") + notice;
    return text;
}

// The file the save was for, then whatever the setup or the exception said about it.
void failedWriteBox(const ulvo::String& path, const std::vector<ulvo::String>& reasons)
{
    ulvo::String text = ulvo::translate("Failed to write file.") + L"\n\n" + path;
    if (!reasons.empty())
        text += L"\n\n" + joinedNotices(reasons);
    errorBox(text);
}

// A file without any write permission counts as read-only also for a user whom the system lets
// write anyway; a missing file is read-only when its folder cannot take it.
bool isTargetReadOnly(const ulvo::String& path)
{
    const std::string narrow = path.utf8_string();
    struct stat status
    {
    };
    // Mode 0444 has no bit in common with 0222 and counts as read-only at once; 0644 does, so
    // access decides for the current user. Anything but a regular file is not called read-only
    // here and is left to the write itself.
    if (::stat(narrow.c_str(), &status) == 0)
        return S_ISREG(status.st_mode) &&
               ((status.st_mode & 0222) == 0 || ::access(narrow.c_str(), W_OK) != 0);
    const ulvo::String folder = ulvo::fs::parentPath(path);
    // A bare file name has no parent path, so the current folder is tested. If the folder does not
    // exist either, stat fails, the answer is false, and the write has to report the problem.
    const std::string narrowFolder = (folder.empty() ? ulvo::String(".") : folder).utf8_string();
    return ::stat(narrowFolder.c_str(), &status) == 0 && ::access(narrowFolder.c_str(), W_OK) != 0;
}

// True when the user lets the log at the path be closed for the save.
bool askToCloseLog(wxWindow* parent, const ulvo::String& path)
{
    uw::TaskDialogInfo info;
    info.caption = ulvo::translate("Save Setup");
    info.instruction = ulvo::translate("Close the log file to allow the setup to be saved?");
    info.content = ulvo::String(ulvo::translate("Log file '%0' is already open in %1.\nIt needs to be closed "
                                                "before it can be overwritten."))
                       .arg(ulvo::fs::fileName(path))
                       .arg("RYN");
    info.icon = uw::ThemedPngIcon("question.48x48.png");
    uw::TaskDialogButton close;
    close.id = kCloseLogAndOverwrite;
    close.text = ulvo::translate("Close the log and overwrite");
    close.icon = uw::ThemedPngIcon("tick.png");
    close.note = ulvo::translate("The file will be reopened once the setup has been saved.");
    uw::TaskDialogButton keep;
    keep.id = kDontSave;
    keep.text = ulvo::translate("Don't save the setup");
    keep.icon = uw::ThemedPngIcon("cross.png");
    keep.note = ulvo::translate("The setup will not be saved and the log file will be left open.");
    info.commandButtons = {close, keep};
    uw::TaskDialog dialog(parent, info);
    // Closing the dialog in any other way counts as a refusal, since only the one id gives true.
    return dialog.ShowModal() == kCloseLogAndOverwrite;
}

} // namespace

bool SetupEditor::saveSetup()
{
    const LoggerSetup* attached = setup();
    if (attached == nullptr)
        return false;
    const ulvo::String own = attached->fileName();
    // A setup that never had a file, or whose file has since disappeared, goes through the file
    // dialog instead.
    if (!own.empty() && ulvo::fs::exists(own))
        return saveSetupTo(own);
    return saveSetupAs();
}

bool SetupEditor::saveSetupAs()
{
    const LoggerSetup* attached = setup();
    if (attached == nullptr)
    {
        errorBox(ulvo::translate("Internal Error: Invalid reference to setup"));
        return false;
    }
    ulvo::String title;
    ulvo::String filter;
    ulvo::String folder;
    if (m_logFileMode)
    {
        const ulvo::String ext = ulvo::fs::extension(attached->fileName());
        title = ulvo::translate("Save Log File");
        // The filter offers just the log's present extension: if that is ".abc", it reads "Log
        // Files *.abc|*.abc".
        filter = ulvo::translate(ulvo::String("Log Files *") + ext + "|*" + ext);
        folder = UserSettings::instance().logFolder();
    }
    else
    {
        title = ulvo::translate("Save Setup File");
        // Type code 0 means there is no filter for one file type. The general setup filter steps
        // in then, and also when fileTypeFilter returns nothing.
        if (const std::uint32_t type = attached->fileTypeCode(); type != 0)
            filter = fileTypeFilter(static_cast<std::int32_t>(type));
        if (filter.empty())
            filter = setupFileDialogFilter(0);
        folder = UserSettings::instance().setupsFolder();
    }
    uw::FileDialogSettings dialog;
    dialog.message = title;
    dialog.directory = folder;
    dialog.path = attached->fileName();
    dialog.wildcard = filter;
    dialog.style = wxFD_SAVE | wxFD_OVERWRITE_PROMPT;
    if (!dialog.show(this))
        return false;
    return saveSetupTo(dialog.path);
}

// Both save commands end here. The editor's saved state changes only after a successful write;
// each failure returns false and leaves the modified flag, the path and the recent setups as they
// were.
bool SetupEditor::saveSetupTo(const ulvo::String& path)
{
    // Declared outside the try block so that the handler knows whether a log has to be reopened.
    // It becomes true only with a host present, which is why m_host is used there without another
    // check.
    bool logClosed = false;
    std::vector<ulvo::String> notices;
    try
    {
        // Tested before the log question, so that no log is closed for a file that cannot be
        // written anyway.
        if (isTargetReadOnly(path))
        {
            errorBox(ulvo::translate("File is read only."));
            return false;
        }
        if (m_host != nullptr && !m_host->isPathFreeOfLogs(path))
        {
            if (!askToCloseLog(this, path) || !m_host->closeLogAtPath(path))
                return false;
            logClosed = true;
        }
        const bool written = writeSetup(path);
        // Fetched before the result is looked at, because the notices serve both outcomes: as
        // reasons in the failure box, or as a warning after a successful save.
        notices = saveNotices();
        if (!written)
        {
            // The file is as it was: the user gets the log back that was closed for the save.
            if (logClosed)
                m_host->reopenLogAtPath(path);
            failedWriteBox(path, notices);
            return false;
        }
    }
    catch (const std::exception& error)
    {
        if (logClosed)
            m_host->reopenLogAtPath(path);
        failedWriteBox(path, {ulvo::fromCodePage(error.what(), 65001)});
        return false;
    }
    setModified(false);
    // Marks the current point of the undo history as the one that matches the file.
    m_savedRevision = m_history->getRevision();
    rememberLastSetup();
    const ulvo::String previous = m_path;
    // Receivers get the new and the previous path, and m_path still holds the previous one while
    // they run.
    m_setupSaved(path, previous);
    m_path = path;
    if (m_host != nullptr)
        m_host->addRecentSetup(path);
    // Shown last, so the save is fully recorded before this box waits for the user.
    if (!notices.empty())
        uw::msgbox::AppWarningBox(joinedNotices(notices), wxOK, this);
    return true;
}

std::vector<ulvo::String> SetupEditor::saveNotices() const
{
    const LoggerSetupKvt* kvt = kvtSetup();
    return kvt != nullptr ? kvt->saveNotices() : std::vector<ulvo::String>();
}

bool SetupEditor::writeSetup(const ulvo::String& path)
{
    LoggerSetup* attached = setup();
    if (attached == nullptr)
        return false;
    wxBusyCursor busy;
    return attached->save(path);
}

// Works on a clone, so the new editor owns its setup and this editor's stays untouched.
void SetupEditor::extractSetup()
{
    runCommandReportingErrors(
        [this]
        {
            LoggerSetup* attached = setup();
            if (attached == nullptr || !requestAccess(this, attached->accessControl(), "extract_setup"))
                return;
            std::unique_ptr<LoggerSetup> copy = attached->clone();
            if (!copy)
            {
                errorBox(ulvo::translate("Failed to extract setup"));
                return;
            }
            openExtractedSetup(std::move(copy));
        });
}

// Passes on the wrapper's result: true only when an exception was reported. A refused access or a
// failed clone returns from the lambda normally and so gives false.
bool SetupEditor::extractSetupFromLog(LogFile& log)
{
    return runCommandReportingErrors(
        [this, &log]
        {
            wxWindow* top = wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr;
            if (!log.isLoaded())
                throw ulvo::Exception(ulvo::translate("Log not loaded"));
            if (!requestAccess(top, log.getVmfFile(), "extract_setup"))
                return;
            const std::shared_ptr<LoggerSetup> stored = log.createLoggerSetup();
            // The log hands out a shared setup, but an editor needs sole ownership, hence the
            // clone.
            std::unique_ptr<LoggerSetup> copy = stored ? stored->clone() : nullptr;
            if (!copy)
            {
                errorBox(ulvo::translate("Failed to extract setup"));
                return;
            }
            openExtractedSetup(std::move(copy));
        });
}

// The new editor stays open only if its setup is saved at once; cancelling the file dialog or a
// failed write destroys it again.
void SetupEditor::openExtractedSetup(std::unique_ptr<LoggerSetup> setup)
{
    wxWindow* top = wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr;
    ulvo::GuardedPtr<SetupEditor> extracted(new SetupEditor(top, m_host));
    extracted->setSetup(std::move(setup));
    extracted->Show();
    const bool saved = extracted->saveSetupAs();
    // The save runs modal dialogs, during which the window may go away, so the guarded pointer is
    // tested before Destroy.
    if (!saved && extracted)
        extracted->Destroy();
}

// Mind the direction of the result: false means the command ran through, true that it threw and an
// error box was shown. No exception of the command gets past the last handler.
bool runCommandReportingErrors(const std::function<void()>& command)
{
    try
    {
        command();
        return false;
    }
    catch (const ulvo::Exception& error)
    {
        errorBox(error.message());
    }
    catch (const std::exception& error)
    {
        // Code page 65001 is UTF-8, so the exception's bytes are read as UTF-8 text.
        errorBox(ulvo::fromCodePage(error.what(), 65001));
    }
    catch (...)
    {
        errorBox(ulvo::translate("Unspecified Exception"));
    }
    return true;
}

} // namespace ryn
