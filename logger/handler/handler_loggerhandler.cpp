/*
 * Runs logger operations one at a time, with the link in m_comms as the mark that one is in
 * progress. prepareComms finds a logger and creates the link, startOperation wires its signals to
 * a progress dialog and starts it, and the slot given for that step receives the result.
 * checkResult then either keeps the link for a further step or ends the operation. However an
 * operation finishes, endOperation has to run, because a link left in m_comms makes prepareComms
 * refuse the next one. Detector events come in beside this and lead to notifications.
 */
#include "handler_loggerhandler.h"

#include "handler_factoryfor.h"

#include "logger_factoryicon.h"
#include "logger_selectdialog.h"
#include "project_mainframeservices.h"
#include "settings_usersettings.h"
#include "workspace_statusbar.h"

#include "ulvo_entities.h"
#include "ulvo_fs_file.h"
#include "ulvo_gui_wx_msgbox.h"
#include "ulvo_gui_wx_notification.h"
#include "ulvo_gui_wx_resourceicons.h"
#include "ulvo_gui_wx_windowdisabler.h"
#include "ulvo_logging.h"

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/utils.h>

#include <map>

namespace ryn
{
namespace
{

const wchar_t* const kCaption = L"Ulvo Ryndesk";

ulvo::gui::wx::Icon bitmapIcon(const wchar_t* name)
{
    return ulvo::gui::wx::ThemedPngIcon(name);
}

void writeLog(ulvo::logging::Level level, const ulvo::String& text)
{
    // Without a logger installed the text is dropped.
    if (ulvo::logging::Logger* log = ulvo::logging::logger())
        log->write(level, ulvo::toUtf8(text));
}

// The logger used last while it is still found, else the first one found: the list never opens
// with nothing to take when there is a logger in it.
void preselect(LoggerSelectDialog& dialog, const LoggerFactoryList& found,
               const ulvo::RCPtr<const LoggerFactory>& used)
{
    // The list must not be empty, since front() is taken when the old choice is not in it. Both
    // callers return early on an empty search.
    dialog.selectFactory(used);
    if (!dialog.hasValidSelection())
        dialog.selectFactory(found.front());
}

} // namespace

LoggerHandler::LoggerHandler(AppMainFrameServices& frame) : m_frame(frame)
{
    connectDetector();
}

LoggerHandler::LoggerHandler(AppMainFrameServices& frame, ulvo::gui::wx::AnimTimer& timer,
                             std::uint16_t announcementPort,
                             const std::optional<platform::DeviceWatchSources>& devices)
    : m_frame(frame), m_detector(timer, announcementPort, devices)
{
    connectDetector();
}

LoggerHandler::~LoggerHandler()
{
    // Set before endOperation so that the link is destroyed here and now. The deferred route would
    // leave it alive after the handler it reports to.
    m_destroying = true;
    m_baseSetupCallback = nullptr;
    m_logRunsSelected.reset();
    m_selected = nullptr;
    endOperation();
}

ulvo::String& LoggerHandler::lastRawFolder()
{
    // One value shared by all handlers, empty at program start. The caller gets a reference and
    // stores the new folder through it.
    static ulvo::String folder;
    return folder;
}

void LoggerHandler::connectDetector()
{
    m_logRunsSelected = std::make_shared<ulvo::Signal<LoggerComms::RunNumbers, bool>>();
    m_eraseRequested.connect(this, [this](bool reuse) { runLogErase(reuse); });
    m_detector.arrivedSignal.connect(
        this, [this](std::uint16_t code, const ulvo::String& name, const ulvo::String& location)
        { showLoggerNotification(this, name, code, location); });
    m_detector.removedSignal.connect(this,
                                     [this](std::uint16_t, const ulvo::String&, const ulvo::String& location)
                                     { hideLoggerNotification(this, location); });
    m_detector.errorSignal.connect(this, [this](const ulvo::String& text) { onLoggerDetectorError(text); });
    // Firewall reports are turned into text and end up in onLoggerDetectorError too, so both
    // sources share one notification.
    m_detector.firewallStatus.connect(this, [this](const ulvocom::UEthernetFirewallStatus& status)
                                      { onFirewallStatus(status); });
    m_logRunsSelected->connect(this, [this](const LoggerComms::RunNumbers& runs, bool erase)
                               { downloadLogRuns(runs, erase); });
}

bool LoggerHandler::runCommand(const std::string& name)
{
    // Built once, on the first call. The bool results of the commands are dropped, so a true
    // return means the name was known, not that the operation succeeded: a cancelled selectLogger
    // still gives true.
    static const std::map<std::string, void (*)(LoggerHandler&)> commands = {
        {"selectLogger", [](LoggerHandler& h) { h.selectLogger(); }},
        {"downloadLog", [](LoggerHandler& h) { h.downloadLog(); }},
        {"eraseLog", [](LoggerHandler& h) { h.confirmErase(); }},
        {"downloadSetup", [](LoggerHandler& h) { h.downloadSetup(); }},
        {"extractSetup", [](LoggerHandler& h) { h.extractSetupFromLog(); }},
        {"uploadSetup", [](LoggerHandler& h) { h.uploadSetup(); }},
        {"uploadFirmware", [](LoggerHandler& h) { h.uploadFirmware(); }},
        {"clearZeroData", [](LoggerHandler& h) { h.clearZeroData(); }},
        {"queueAutoZero", [](LoggerHandler& h) { h.queueAutoZero(); }},
        {"eraseEnhancedEcuLogSetup", [](LoggerHandler& h) { h.eraseEnhancedEcuLogSetup(); }},
        {"processRawLog", [](LoggerHandler& h) { h.processRawLog(); }},
    };
    const auto found = commands.find(name);
    if (found == commands.end())
        return false;
    found->second(*this);
    return true;
}

LoggerFactoryList LoggerHandler::searchLoggers()
{
    const wxBusyCursor busy;
    // A source that has been set replaces the full search entirely, and its list is returned even
    // when empty.
    if (m_factorySource)
        return m_factorySource();
    LoggerFactoryList list;
    findLoggers(list, false);
    return list;
}

int LoggerHandler::chooseLogger()
{
    const LoggerFactoryList found = searchLoggers();
    if (found.empty())
    {
        m_selected = nullptr;
        return kNoLoggerReachable;
    }
    // A single logger is taken without asking. With two or more the dialog decides.
    if (found.size() == 1)
    {
        m_selected = found.front();
        return wxID_OK;
    }
    LoggerSelectDialog dialog(m_frame.frameWindow(), found);
    preselect(dialog, found, m_selected);
    // Cleared only after preselect has read the old choice, and before the dialog opens, so that
    // cancelling leaves nothing selected.
    m_selected = nullptr;
    if (dialog.ShowModal() == wxID_OK)
        m_selected = dialog.selectedFactory();
    // OK pressed with no factory selected counts as a cancel, so wxID_OK guarantees that
    // m_selected is set.
    return m_selected ? wxID_OK : wxID_CANCEL;
}

bool LoggerHandler::selectLogger()
{
    const LoggerFactoryList found = searchLoggers();
    if (found.empty())
    {
        m_selected = nullptr;
        sayNoLoggerFound();
        return false;
    }
    // Unlike chooseLogger, this opens the list even for a single logger, so the user can see and
    // confirm what was found.
    LoggerSelectDialog dialog(m_frame.frameWindow(), found);
    preselect(dialog, found, m_selected);
    m_selected = nullptr;
    if (dialog.ShowModal() == wxID_OK)
        m_selected = dialog.selectedFactory();
    return m_selected != nullptr;
}

bool LoggerHandler::createSelectedComms()
{
    // With nothing selected m_comms stays as it was, so this relies on the caller having checked
    // that no link exists.
    if (m_selected)
        m_comms = m_selected->createComms();
    if (!m_comms)
        return false;
    setMaxDownload(*m_comms);
    // Closed only once there is a link; after a failed attempt the notification stays.
    ulvo::gui::wx::NotificationController::instance().closeByKey(LoggerNotification::kKey);
    return true;
}

bool LoggerHandler::prepareComms()
{
    // One link at a time: a second would replace the running one and destroy it under its worker.
    if (m_comms)
    {
        ulvo::gui::wx::msgbox::AppMessageBox(ulvo::translate(L"An operation is already in progress!"),
                                             kCaption, wxOK | wxICON_EXCLAMATION, m_frame.frameWindow());
        return false;
    }
    const int first = chooseLogger();
    if (first == wxID_CANCEL)
        return false;
    // Nothing found: no list to choose from, but where the search looked.
    if (first == kNoLoggerReachable)
    {
        sayNoLoggerFound();
        return false;
    }
    // Example: the first link fails, chooseLogger searches again, the second fails too, and
    // selectLogger shows the list. A choice there starts over with attempt 0. The loop ends only
    // with a link made or with the user cancelling or nothing found.
    for (;;)
    {
        // A logger the search finds but that makes no link twice goes to the dialog.
        for (int attempt = 0;; ++attempt)
        {
            if (createSelectedComms())
                return true;
            // Forgets the logger that made no link, so the next search does not put it forward as
            // the one used last.
            m_selected = nullptr;
            if (attempt > 0)
                break;
            const int answer = chooseLogger();
            if (answer == wxID_CANCEL)
                return false;
            // No message here, because selectLogger searches once more and reports an empty result
            // itself.
            if (answer == kNoLoggerReachable)
                break;
        }
        if (!selectLogger())
            return false;
    }
}

void LoggerHandler::sayNoLoggerFound()
{
    ulvo::gui::wx::msgbox::AppMessageBox(noLoggerFoundText(false), kCaption, wxOK | wxICON_INFORMATION,
                                         m_frame.frameWindow());
}

bool LoggerHandler::selectLoggerAt(std::uint16_t code, const ulvo::String& location)
{
    if (m_comms)
    {
        ulvo::gui::wx::msgbox::AppMessageBox(ulvo::translate(L"An operation is already in progress!"),
                                             kCaption, wxOK | wxICON_EXCLAMATION, m_frame.frameWindow());
        return false;
    }
    // The earlier selection is replaced even when no factory is found, so a false return here
    // leaves nothing selected.
    m_selected = factoryFor(code, location);
    return m_selected != nullptr;
}

ulvo::gui::wx::Icon LoggerHandler::iconFor(std::uint16_t code, const ulvo::String& location)
{
    if (const ulvo::RCPtr<const LoggerFactory> factory = factoryFor(code, location))
        return loggerIcon(factory.get());
    // Reached when no factory came back. Code 30, for example, is in the Display family, yet gets
    // this icon when its search finds nothing.
    switch (code)
    {
    case 11:
    case 20:
        return loggerIcon(LoggerIconName{L"icon_nws4_png", false});
    case 29:
    case 30:
    case 32:
    case 33:
    case 37:
    case 38:
        return loggerIcon(LoggerIconName{L"icon_hv34_png", false});
    default:
        return bitmapIcon(L"connect.png");
    }
}

void LoggerHandler::setMaxDownload(LoggerComms& comms) const
{
    const int megabytes = UserSettings::instance().loggerMaxDownloadMb();
    // Zero or a negative setting leaves the link's own limit alone. The cast comes before the
    // shift because 4096 MB is 4294967296 bytes, one more than 32 bits can hold.
    if (megabytes > 0)
        comms.setMaxDownloadBytes(std::uint64_t(megabytes) << 20);
}

void LoggerHandler::startOperation(const ulvo::String& title,
                                   void (LoggerHandler::*slot)(const LoggerResult&))
{
    // A link may be started again for its next step. Dropping the handler's earlier slots keeps
    // the previous step's slot from running on the new result.
    m_comms->resultSignal.disconnectReceiver(this);
    m_resultArrived = false;
    // Connected ahead of the step's slot, so the flag is already set when that slot closes the
    // dialog and checkLostResult looks at it.
    m_comms->resultSignal.connect(this, [this](const LoggerResult&) { m_resultArrived = true; });
    m_comms->resultSignal.connect(this, [this, slot](const LoggerResult& result) { (this->*slot)(result); });
    // The dialog is wired up before start, so it is listening when the worker sends its first
    // progress or message.
    m_progress = showProgressDialog(title, *m_comms);
    m_comms->start();
}

ulvo::GuardedPtr<LoggerProgressDialog> LoggerHandler::showProgressDialog(const ulvo::String& title,
                                                                         LoggerComms& comms)
{
    // Removes entries whose dialog has been destroyed, which keeps the list from growing with each
    // operation.
    std::erase_if(m_progressDialogs, [](const auto& dialog) { return !dialog; });
    wxWindow* parent = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    if (!parent)
        parent = m_frame.frameWindow();
    auto* dialog = new LoggerProgressDialog(parent, title, loggerIcon(comms.factory().get()));
    connectStatusBar(comms);
    comms.messageSignal.connect(this, [this](const ulvo::String& text, ulvo::logging::Level)
                                { m_frame.setStatusText(text); });
    ulvo::GuardedPtr<LoggerProgressDialog> guarded(dialog);
    comms.progressSignal.connect(dialog, [dialog](double fraction) { dialog->setProgress(fraction); });
    comms.logSignal.connect(dialog, [dialog](const ulvo::String& text, ulvo::logging::Level level)
                            { dialog->setMessage(text, level); });
    comms.messageSignal.connect(dialog, [dialog](const ulvo::String& text, ulvo::logging::Level)
                                { dialog->setDetail(text); });
    // The dialog can outlive the link, so this pointer is compared with the current link and
    // followed only when they match.
    LoggerComms* link = &comms;
    dialog->aborted.connect(this,
                            [this, link]
                            {
                                if (m_comms.get() == link)
                                    link->requestStop();
                            });
    watchForLostResult(*dialog);
    dialog->Show();
    m_progressDialogs.push_back(guarded);
    return guarded;
}

void LoggerHandler::connectStatusBar(LoggerComms& comms)
{
    auto* frame = dynamic_cast<wxFrame*>(m_frame.frameWindow());
    auto* bar = frame ? dynamic_cast<StatusBar*>(frame->GetStatusBar()) : nullptr;
    // A frame without this kind of status bar simply shows no progress there.
    if (!bar)
        return;
    // A link restarted for its next step keeps one connection to the bar.
    comms.progressSignal.disconnectReceiver(bar);
    comms.resultSignal.disconnectReceiver(bar);
    comms.progressSignal.connect(bar, [bar](double fraction) { bar->setProgress(fraction); });
    comms.resultSignal.connect(bar, [bar](const LoggerResult&) { bar->hideProgress(); });
}

// A worker that ended without a result would keep the handler busy for good.
void LoggerHandler::watchForLostResult(LoggerProgressDialog& dialog)
{
    ulvo::GuardedPtr<LoggerHandler> self(this);
    const LoggerComms* link = m_comms.get();
    const LoggerProgressDialog* shown = &dialog;
    // Put off until the closing event has been handled. By then the handler may be gone, hence the
    // guarded pointer; the two raw pointers are only compared.
    const auto check = [self, link, shown]
    {
        wxTheApp->CallAfter(
            [self, link, shown]
            {
                // Only the dialog of the operation still running speaks for it.
                if (self && self->m_progress.get() == shown)
                    self->checkLostResult(link);
            });
    };
    dialog.Bind(wxEVT_SHOW,
                [check](wxShowEvent& event)
                {
                    // Passes the event on so that the normal handling still happens. For the close
                    // event below, that is what lets the dialog go away.
                    event.Skip();
                    if (!event.IsShown())
                        check();
                });
    // Hiding and closing may both trigger the check for one dialog. The second is harmless: once
    // the first has ended the operation, m_comms no longer matches.
    dialog.Bind(wxEVT_CLOSE_WINDOW,
                [check](wxCloseEvent& event)
                {
                    event.Skip();
                    check();
                });
}

void LoggerHandler::checkLostResult(const LoggerComms* comms)
{
    // Nothing to do when the operation is over, another link has taken its place, or the result
    // came in normally.
    if (!m_comms || m_comms.get() != comms || m_resultArrived)
        return;
    m_comms->stop();
    // A result the ending worker posted arrives before this.
    ulvo::GuardedPtr<LoggerHandler> self(this);
    wxTheApp->CallAfter(
        [self, comms]
        {
            // Everything is tested again because events ran in between: the result may have
            // arrived, or the handler or link may have gone.
            if (!self || self->m_comms.get() != comms || self->m_resultArrived)
                return;
            writeLog(ulvo::logging::Level::Warning, ulvo::translate(L"Operation ended without a result."));
            self->closeProgressDialog();
            self->endOperation();
        });
}

bool LoggerHandler::checkResult(const LoggerResult& result)
{
    if (m_progress)
        m_progress->onResult(result);
    // True means the link is still there and the caller may go on to its next step. On false the
    // operation has already ended, so the caller must return without touching m_comms. An abort
    // also closes the dialog, while a failure leaves it open with the result it was just given.
    switch (result.code())
    {
    case LoggerResult::Aborted:
        closeProgressDialog();
        endOperation();
        return false;
    case LoggerResult::Success:
    case LoggerResult::PossibleCorruption:
        return true;
    default:
        endOperation();
        return false;
    }
}

void LoggerHandler::onOperationComplete(const LoggerResult& result)
{
    ulvo::gui::wx::safeYield(nullptr);
    // The return value is not needed, as this is the last step either way. After a failure
    // endOperation runs twice, which does no harm: the link is already released and deleted files
    // are skipped.
    checkResult(result);
    closeProgressDialog();
    endOperation();
}

void LoggerHandler::closeProgressDialog()
{
    // The dialog may have been closed and destroyed already. The true argument forces the close,
    // so the dialog cannot veto it.
    if (m_progress)
        m_progress->Close(true);
}

void LoggerHandler::stopWorker()
{
    if (m_comms)
        m_comms->stop();
}

void LoggerHandler::stopComms()
{
    // The worker is stopped first, before endOperation deletes the temporary files.
    stopWorker();
    endOperation();
}

void LoggerHandler::endOperation()
{
    // Destroying a link waits for its worker; a link whose own result signal is being emitted
    // goes once that emission has returned.
    if (m_comms && wxTheApp && !m_destroying)
        wxTheApp->CallAfter([gone = std::shared_ptr<LoggerComms>(std::move(m_comms))] {});
    // Does the destroying when there is no application object or the handler itself is being
    // destroyed; otherwise m_comms is already empty.
    m_comms.reset();
    // The paths are kept, and the existence test makes repeated calls harmless. A downloaded file
    // worth keeping has to be saved elsewhere before this point.
    for (const ulvo::String* path : {&m_downloadPath, &m_setupPath})
        if (!path->empty() && wxFileExists(*path))
            ulvo::fs::deleteFile(*path);
}

void LoggerHandler::refuse(const ulvo::String& text, bool warning)
{
    ulvo::gui::wx::msgbox::AppMessageBox(text, kCaption, wxOK | (warning ? wxICON_EXCLAMATION : wxICON_ERROR),
                                         m_frame.frameWindow());
    // Ended after the box is closed, so while it is open an existing link still keeps a new
    // operation from starting.
    endOperation();
}

void LoggerHandler::onLoggerDetectorError(const ulvo::String& text)
{
    // Empty text means the trouble is over. It is handled before the setting is read, so a
    // notification already on screen closes even if the user has since turned them off.
    if (text.empty())
    {
        closeEthernetErrorNotification();
        return;
    }
    if (!UserSettings::instance().firewallNotificationEnabled())
        return;
    // The error text is escaped because it is placed inside markup; a stray angle bracket in it
    // would otherwise be read as a tag.
    const ulvo::String markup = L"<b>" + ulvo::translate(L"Ethernet Error") + L"</b><p>" +
                                ulvo::escapeMarkup(text) + L"</p><p><a href=\"app://notagain\">" +
                                ulvo::translate(L"Do not show again") + L"</a></p>";
    showEthernetErrorNotification(markup);
    if (const auto shown = currentEthernetErrorNotification())
    {
        shown->linkHandler = [](const ulvo::String& link)
        {
            if (link != L"app://notagain")
                return;
            // Saved at once, so the choice outlasts this run and later errors stop at the setting
            // test above.
            UserSettings::instance().setFirewallNotificationEnabled(false);
            UserSettings::instance().save();
        };
        shown->setTimeout(15000);
    }
}

void LoggerHandler::onFirewallStatus(const ulvocom::UEthernetFirewallStatus& status)
{
    ulvo::String text;
    // Example: firewall on, port allowed but restricted gives the warning. With the firewall off
    // the port flags do not matter, and only a query error is reported. With neither, the text
    // stays empty and the call below closes an earlier notification.
    if (status.firewallEnabled && (!status.portAllowed || status.portRestricted))
        text = ulvo::translate(L"A firewall may be blocking ethernet ECU discovery.\n\n"
                               L"Please review your system firewall configuration.");
    else if (!status.errorText.empty())
        text = ulvo::translate(L"An error occurred whilst querying the firewall:\n\n") + status.errorText;
    onLoggerDetectorError(text);
}

void showSuccessNotification(const ulvo::String& title, const ulvo::String& body)
{
    auto& controller = ulvo::gui::wx::NotificationController::instance();
    // Removes the previous success message, so a new one replaces it instead of stacking up.
    controller.closeByKey("Success");
    auto shown = std::make_shared<ulvo::gui::wx::Notification>();
    shown->icon = bitmapIcon(L"tick.png");
    shown->message = L"<b>" + ulvo::escapeMarkup(title) + L"</b><p>" + ulvo::escapeMarkup(body) + L"</p>";
    shown->key = "Success";
    controller.add(shown);
    shown->setTimeout(6000);
}

} // namespace ryn
