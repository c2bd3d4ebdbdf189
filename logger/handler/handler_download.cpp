// Log download and erase: the run choice, the downloaded file recognised, completed with what the
// logger reported, saved under a confirmed name, the erase offer and the opened log.
#include "handler_loggerhandler.h"

#include "browse_logsaveprompts.h"
#include "dialogs_logrunlist.h"
#include "log_filetypes.h"
#include "log_logfilekind.h"
#include "log_notes.h"
#include "project_appproject.h"
#include "project_lognotes.h"
#include "project_mainframeservices.h"
#include "settings_usersettings.h"

#include "ulvo_exception.h"
#include "ulvo_fs_file.h"
#include "ulvo_fs_path.h"
#include "ulvo_gui_wx_msgbox.h"
#include "ulvo_gui_wx_notification.h"
#include "ulvo_gui_wx_resourceicons.h"
#include "ulvo_gui_wx_taskdialog.h"
#include "ulvo_gui_wx_windowdisabler.h"
#include "ulvo_messagedelegate.h"
#include "ulvo_tempfile.h"

#include <wx/filename.h>

namespace ryn
{
namespace
{

const wchar_t* const kDownloadCaption = L"Ulvo Ryndesk";
constexpr std::uint16_t kDisplayLoggerType = 23;

ulvo::gui::wx::TaskDialogButton taskButton(int id, const wchar_t* text, const wchar_t* icon = nullptr,
                                           const wchar_t* note = nullptr)
{
    ulvo::gui::wx::TaskDialogButton button;
    button.id = id;
    button.text = ulvo::translate(text);
    if (icon)
        button.icon = ulvo::gui::wx::ThemedPngIcon(icon);
    if (note)
        button.note = ulvo::translate(note);
    return button;
}

int errorBox(wxWindow* parent, const ulvo::String& text, long buttons = wxOK)
{
    return ulvo::gui::wx::msgbox::AppMessageBox(text, kDownloadCaption, buttons | wxICON_ERROR, parent);
}

ulvo::String folderOf(const ulvo::String& path)
{
    return wxFileName(path).GetPath();
}

} // namespace

void LoggerHandler::downloadLog()
{
    if (!prepareComms())
        return;
    m_downloadPath = ulvo::fs::makeTempFileName(L"rynlog");
    if (m_comms->readLogRunList())
        startOperation(ulvo::translate(L"Download Log Run List"), &LoggerHandler::onLogRunListComplete);
    else
    {
        m_comms->downloadLog(m_downloadPath, 0, {});
        startOperation(ulvo::translate(L"Download Log"), &LoggerHandler::onLogDownloadComplete);
    }
}

void LoggerHandler::onLogRunListComplete(const LoggerResult& result)
{
    if (!checkResult(result))
        return;
    try
    {
        const LogRunList runs = m_comms->logRunList();
        stopWorker();
        closeProgressDialog();
        if (runs.runs.empty())
        {
            ulvo::gui::wx::msgbox::AppMessageBox(ulvo::translate(L"No log runs to download"),
                                                 kDownloadCaption, wxOK | wxICON_INFORMATION,
                                                 m_frame.frameWindow());
            endOperation();
            return;
        }
        LogRunListDialog dialog(m_frame.frameWindow(), ulvo::translate(L"Select Log Run to Download"));
        dialog.setLogRuns(runs);
        if (dialog.ShowModal() != wxID_OK)
        {
            endOperation();
            return;
        }
        LoggerComms::RunNumbers numbers;
        dialog.markedRunNumbers(numbers);
        const RunZonePair zones = dialog.conversionZones();
        if (zones.source)
            m_comms->setTimeZone(zones);
        ulvo::emitLater(*m_logRunsSelected, numbers, dialog.eraseAfterDownload());
    }
    catch (const std::exception&)
    {
        endOperation();
        throw;
    }
}

void LoggerHandler::downloadLogRuns(const LoggerComms::RunNumbers& runs, bool erase)
{
    if (!m_comms)
        return;
    m_comms->downloadLog(m_downloadPath, erase ? 1 : 0, runs);
    startOperation(ulvo::translate(L"Download Log"), &LoggerHandler::onLogDownloadComplete);
}

void LoggerHandler::onLogDownloadComplete(const LoggerResult& result)
{
    if (!checkResult(result))
        return;
    try
    {
        completeDownload(result);
    }
    catch (const ulvo::Exception& error)
    {
        endOperation();
        errorBox(m_frame.frameWindow(), error.message());
    }
    catch (const std::exception&)
    {
        endOperation();
        throw;
    }
}

void LoggerHandler::completeDownload(const LoggerResult& result)
{
    m_possibleCorruption = result.code() == LoggerResult::PossibleCorruption;
    if (!m_possibleCorruption)
        closeProgressDialog();
    wxWindow* parent = m_frame.frameWindow();
    if (!wxFileExists(m_downloadPath) || wxFileName::GetSize(m_downloadPath) == 0)
    {
        ulvo::gui::wx::msgbox::AppMessageBox(ulvo::translate(L"The log was empty"), kDownloadCaption,
                                             wxOK | wxICON_EXCLAMATION, parent);
        endOperation();
        return;
    }
    const LogFileKind kind = LogFileKind::fromFile(m_downloadPath);
    if (kind.type == 0)
    {
        errorBox(parent, ulvo::translate(L"Could not resolve log file type"));
        endOperation();
        return;
    }
    if (kind.type == FileTypeCsv)
    {
        saveCsvLog(m_downloadPath);
        endOperation();
        return;
    }
    if (!kind.hasLogData)
    {
        ulvo::gui::wx::msgbox::AppMessageBox(ulvo::translate(L"The log was empty"), kDownloadCaption,
                                             wxOK | wxICON_EXCLAMATION, parent);
        endOperation();
        return;
    }
    ulvo::String text;
    ulvo::String meta;
    readLogNotes(m_downloadPath, text, meta);
    meta = buildNotes(meta);
    ulvo::String chosen;
    bool reopen = false;
    if (!saveDownloadedFile(m_downloadPath, kind.type, ulvo::translate(L"Save Log"), defaultLogFolder(), text,
                            meta, chosen, reopen))
    {
        endOperation();
        return;
    }
    UserSettings& settings = UserSettings::instance();
    ++settings.logFileCounter;
    settings.setLogFolder(folderOf(chosen));
    settings.save();
    if (!writeLogNotes(chosen, text, meta))
        errorBox(parent, ulvo::translate(L"Failed to save file."));
    if (!m_comms || m_comms->loggerType() == kDisplayLoggerType ||
        !askEraseAfterDownload(m_possibleCorruption))
        endOperation();
    openSavedLog(chosen, reopen);
}

ulvo::String LoggerHandler::defaultLogFolder() const
{
    if (AppProject* project = m_frame.currentProject())
    {
        const ulvo::String folder = project->logsFolder();
        if (!folder.empty() && ulvo::fs::createDirectories(folder))
            return folder;
    }
    return UserSettings::instance().logFolder();
}

ulvo::String LoggerHandler::buildNotes(const ulvo::String& notesXml) const
{
    LogNotes notes;
    notes.loadXml(notesXml);
    notes.createDefault();
    notes.stampCreated();
    notes.stampApplication();
    const ulvo::String type = L"notes/main/logger/type";
    if (notes.valueAt(type).empty())
        notes.setValueAt(type, loggerTypeName(std::uint16_t(m_comms->loggerType())));
    const ulvo::SYSTEMTIME logged = m_comms->loggedTime();
    if (logged.wYear != 0)
        notes.setDateLogged(logged);
    const LoggerInfo info = m_comms->loggerInfo();
    notes.setValueIfEmpty(L"notes/main/logger/serial", ulvo::fromUtf8(info.serialNumber.c_str()));
    // Only keys the notes hold take these.
    const auto fill = [&notes](const wchar_t* path, const ulvo::String& value)
    { notes.setValueIfEmpty(path, value); };
    fill(L"notes/main/logger/life_timer", ulvo::String::Format(L"%u", info.lifeTimer) + L" mins");
    fill(L"notes/main/logger/odometer_km", ulvo::String::Format(L"%g", info.odometerKm));
    fill(L"notes/main/logger/boot_version", ulvo::fromUtf8(info.bootVersion.c_str()));
    fill(L"notes/main/logger/name", ulvo::fromUtf8(info.titleLine.c_str()));
    fill(L"notes/main/logger/version", ulvo::fromUtf8(info.version.c_str()));
    ulvo::String xml;
    notes.toXml(xml);
    return xml;
}

ulvo::String LoggerHandler::chooseSavePath(std::int32_t type, const ulvo::String& title, ulvo::String& folder,
                                           ulvo::String& text, ulvo::String& meta)
{
    return browseSaveLogOfType(m_frame.frameWindow(), title, type, ulvo::String(), folder, text, meta);
}

bool LoggerHandler::saveDownloadedFile(const ulvo::String& source, std::int32_t type,
                                       const ulvo::String& title, ulvo::String folder, ulvo::String& text,
                                       ulvo::String& meta, ulvo::String& chosen, bool& reopen)
{
    wxWindow* parent = m_frame.frameWindow();
    chosen = chooseSavePath(type, title, folder, text, meta);
    while (!chosen.empty())
    {
        AppProject* project = m_frame.currentProject();
        LogFile* open = project ? project->findLogFile(chosen) : nullptr;
        int answer = wxID_OK;
        if (open)
        {
            ulvo::gui::wx::TaskDialogInfo info;
            info.caption = ulvo::translate(L"Overwrite Log");
            info.instruction = ulvo::translate(L"Overwrite currently loaded log?");
            info.content = ulvo::translate(L"The log file being saved is already open in %0.\n"
                                           L"It will have to be closed before saving.");
            info.content.Replace(L"%0", L"RYN");
            info.icon = ulvo::gui::wx::ThemedPngIcon(L"warning.48x48.png");
            info.commandButtons = {taskButton(wxID_OK, L"Continue", L"go.png",
                                              L"The log file will be closed, overwritten and re-opened."),
                                   taskButton(wxID_SAVE, L"Pick Another Name", L"saveas.png")};
            info.buttons = {taskButton(wxID_CANCEL, L"&Cancel")};
            ulvo::gui::wx::TaskDialog dialog(parent, info);
            answer = dialog.ShowModal();
            if (answer == wxID_OK)
            {
                project->closeLogFile(open);
                reopen = true;
            }
            else if (answer != wxID_SAVE)
            {
                chosen.clear();
                return false;
            }
        }
        if (answer == wxID_OK)
        {
            // The download waits in a file of the user's alone; the saved log is made as any other.
            if (ulvo::fs::moveFile(source, chosen, ulvo::fs::kMoveResetPermissions))
                return true;
            if (errorBox(parent, ulvo::translate(L"Failed to save file.\n\nSave under a different name?"),
                         wxYES_NO) != wxID_YES)
            {
                chosen.clear();
                return false;
            }
        }
        chosen = chooseSavePath(type, title, folder, text, meta);
    }
    return false;
}

void LoggerHandler::saveCsvLog(const ulvo::String& source)
{
    UserSettings& settings = UserSettings::instance();
    ulvo::String folder = settings.csvFolder();
    ulvo::fs::createDirectories(folder);
    const ulvo::String path =
        browseSaveCsvLog(m_frame.frameWindow(), ulvo::translate(L"Save CSV Log"), ulvo::String(), folder);
    if (path.empty())
        return;
    if (!ulvo::fs::moveFile(source, path, ulvo::fs::kMoveResetPermissions))
    {
        errorBox(m_frame.frameWindow(), ulvo::translate(L"Failed to save file."));
        return;
    }
    settings.setCsvFolder(folderOf(path));
    settings.save();
}

void LoggerHandler::openSavedLog(const ulvo::String& path, bool reopen)
{
    UserSettings& settings = UserSettings::instance();
    if (settings.quickModeEnabled)
    {
        endOperation();
        if (settings.downloadReplace)
            m_frame.openLogFileReplace(path);
        else
            m_frame.openLogFile(path);
        return;
    }
    if (reopen)
        m_frame.openLogFile(path);
    else
        m_frame.openLogFileAsked(path);
    // A closed dialog is only hidden, and raising it would show it again.
    if (m_progress && m_progress->IsShown())
        m_progress->Raise();
}

std::unique_ptr<ulvo::gui::wx::TaskDialog> LoggerHandler::makeEraseDialog(bool withCheckBox,
                                                                          bool possibleCorruption)
{
    ulvo::gui::wx::TaskDialogInfo info;
    info.caption = ulvo::translate(L"Erase Log");
    info.instruction = ulvo::translate(L"Erase Log?");
    info.content =
        ulvo::translate(L"Any logged data will be removed from the logger.\nThe setup will remain intact.");
    if (possibleCorruption)
        info.content += L"\n" + ulvo::translate(L"The download reported possible corruption.");
    info.icon = ulvo::gui::wx::ThemedPngIcon(L"recycle.48.48.png");
    info.commandButtons = {
        taskButton(wxID_SAVE, L"Don't Erase", L"save.png", L"Leave existing data on the logger."),
        taskButton(wxID_DELETE, L"Erase Log", L"cross.png", L"Clear any logged data on the logger.")};
    info.buttons = {taskButton(wxID_CANCEL, L"&Cancel")};
    if (withCheckBox)
        info.checkBoxText = ulvo::translate(L"Do this action every time a log is downloaded.");
    return std::make_unique<ulvo::gui::wx::TaskDialog>(m_frame.frameWindow(), info);
}

bool LoggerHandler::askEraseAfterDownload(bool possibleCorruption)
{
    if (m_comms && !m_comms->supportsEraseLog())
        return false;
    UserSettings& settings = UserSettings::instance();
    // A download that may be corrupt is never erased without asking.
    if (!possibleCorruption)
    {
        if (settings.eraseLogMode == EraseLogAlwaysErase)
        {
            m_eraseRequested(true);
            return true;
        }
        if (settings.eraseLogMode == EraseLogAlwaysKeep)
            return false;
    }
    const std::unique_ptr<ulvo::gui::wx::TaskDialog> dialog = makeEraseDialog(true, possibleCorruption);
    const int answer = dialog->ShowModal();
    const bool remember = dialog->isCheckBoxChecked();
    if (answer == wxID_DELETE)
    {
        if (remember)
        {
            settings.eraseLogMode = EraseLogAlwaysErase;
            settings.save();
        }
        m_eraseRequested(true);
        return true;
    }
    if (answer == wxID_SAVE && remember)
    {
        settings.eraseLogMode = EraseLogAlwaysKeep;
        settings.save();
    }
    return false;
}

bool LoggerHandler::confirmErase()
{
    const std::unique_ptr<ulvo::gui::wx::TaskDialog> dialog = makeEraseDialog(false, false);
    if (dialog->ShowModal() != wxID_DELETE)
        return false;
    m_eraseRequested(false);
    return true;
}

void LoggerHandler::runLogErase(bool reuse)
{
    stopWorker();
    if (!(reuse && m_comms) && !prepareComms())
        return;
    if (!m_comms->supportsEraseLog())
    {
        refuse(ulvo::translate(L"Erase log not supported on this logger"), false);
        return;
    }
    m_comms->eraseLog();
    startOperation(ulvo::translate(L"Erase Log"), &LoggerHandler::onLogEraseComplete);
}

void LoggerHandler::onLogEraseComplete(const LoggerResult& result)
{
    checkResult(result);
    closeProgressDialog();
    ulvo::gui::wx::safeYield(nullptr);
    endOperation();
    auto& controller = ulvo::gui::wx::NotificationController::instance();
    controller.closeByKey("LogErased");
    if (result.code() != LoggerResult::Success)
        return;
    auto shown = std::make_shared<ulvo::gui::wx::Notification>();
    shown->icon = ulvo::gui::wx::ThemedPngIcon(L"recycle.png");
    shown->message = L"<b>" + ulvo::translate(L"Log Erased") + L"</b><p>" +
                     ulvo::translate(L"Log file erased from the logger.") + L"</p>";
    shown->key = "LogErased";
    shown->actions.emplace_back(ulvo::translate(L"Ask to erase next time"),
                                []
                                {
                                    UserSettings& settings = UserSettings::instance();
                                    settings.eraseLogMode = EraseLogAlwaysAsk;
                                    settings.save();
                                });
    controller.add(shown);
    shown->setTimeout(10000);
}

} // namespace ryn
