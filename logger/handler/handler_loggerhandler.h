#pragma once
// The main frame's one controller of logger work: which logger is selected, the one link of the
// running operation, its progress dialog, and each operation's steps from the command to the
// saved file. GUI thread only; every dialog stands over the frame.
#include "logger_detector.h"
#include "logger_findloggers.h"
#include "logger_loggercomms.h"
#include "logger_notification.h"
#include "logger_progressdialog.h"

#include "ulvo_guarded.h"
#include "ulvo_signal.h"
#include "ulvo_string.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class AppMainFrameServices;
class wxWindow;

namespace ulvo::gui::wx
{
class AnimTimer;
class TaskDialog;
} // namespace ulvo::gui::wx

namespace ryn
{
class LoggerSetup;
class LoggerSetupKps;

// chooseLogger's answer when no logger is within reach.
inline constexpr int kNoLoggerReachable = -3;

class LoggerHandler : public LoggerSelectionTarget
{
public:
    using FactorySource = std::function<LoggerFactoryList()>;
    // The setup the logger produced (none when the read failed) and the operation's result.
    using BaseSetupCallback = std::function<void(std::unique_ptr<LoggerSetup>, const LoggerResult&)>;
    // The engine history log tool's own result signal; a tool that has gone receives nothing.
    using ResultSignal = ulvo::Signal<LoggerResult>;

    explicit LoggerHandler(AppMainFrameServices& frame);
    // The detector on the given timer and port, watching the given devices (none: no devices).
    LoggerHandler(AppMainFrameServices& frame, ulvo::gui::wx::AnimTimer& timer,
                  std::uint16_t announcementPort, const std::optional<platform::DeviceWatchSources>& devices);
    ~LoggerHandler() override;
    LoggerHandler(const LoggerHandler&) = delete;
    LoggerHandler& operator=(const LoggerHandler&) = delete;

    // Runs a frame command by its logged name; false for a name that is not the handler's.
    bool runCommand(const std::string& name);

    // Selection.
    bool selectLogger();
    int chooseLogger();
    bool prepareComms();
    bool selectLoggerAt(std::uint16_t code, const ulvo::String& location) override;
    ulvo::gui::wx::Icon iconFor(std::uint16_t code, const ulvo::String& location) override;

    // Log download and erase.
    void downloadLog() override;
    bool confirmErase();

    // Setups.
    void uploadSetup();
    bool programSetupFile(const ulvo::String& setupPath, const ulvo::String& uploadPath);
    void downloadSetup();
    void extractSetupFromLog();
    ulvo::String loadSetupFromLog(const ulvo::String& logPath);
    void makeBaseSetupFromLogger(BaseSetupCallback callback);

    // Single-step operations.
    void uploadFirmware();
    bool clearZeroData();
    bool queueAutoZero();
    bool writeEngineHistoryLog(const ulvo::String& source, std::uint16_t value,
                               const std::weak_ptr<ResultSignal>& caller);
    bool downloadEngineHistoryLog(const ulvo::String& destination, const std::weak_ptr<ResultSignal>& caller);
    bool eraseEnhancedEcuLogSetup();
    void processRawLog();

    void onLoggerDetectorError(const ulvo::String& text);
    void onFirewallStatus(const ulvocom::UEthernetFirewallStatus& status);

    bool busy() const { return m_comms != nullptr; }
    LoggerComms* comms() const { return m_comms.get(); }
    LoggerDetector& detector() { return m_detector; }
    const ulvo::RCPtr<const LoggerFactory>& selectedLogger() const { return m_selected; }
    LoggerProgressDialog* currentProgressDialog() const { return m_progress.get(); }
    const ulvo::String& downloadPath() const { return m_downloadPath; }
    // Asks for a folder (parent, message, start); the toolkit's folder selector when empty.
    using FolderChooser = std::function<ulvo::String(wxWindow*, const ulvo::String&, const ulvo::String&)>;
    void setFolderChooser(FolderChooser chooser) { m_folderChooser = std::move(chooser); }
    // Where the searches look; the full search when empty.
    void setFactorySource(FactorySource source) { m_factorySource = std::move(source); }

    // The folder the last folder-based raw processing chose, for this run of the program.
    static ulvo::String& lastRawFolder();

private:
    void connectDetector();
    LoggerFactoryList searchLoggers();
    // The box that says where the search looked and how to connect a logger.
    void sayNoLoggerFound();
    bool createSelectedComms();
    // Steps 4 to 6 of every operation's start.
    void startOperation(const ulvo::String& title, void (LoggerHandler::*slot)(const LoggerResult&));
    ulvo::GuardedPtr<LoggerProgressDialog> showProgressDialog(const ulvo::String& title, LoggerComms& comms);
    // The main frame's status bar follows the link's progress until its result.
    void connectStatusBar(LoggerComms& comms);
    void watchForLostResult(LoggerProgressDialog& dialog);
    void checkLostResult(const LoggerComms* comms);
    bool checkResult(const LoggerResult& result);
    void onOperationComplete(const LoggerResult& result);
    void closeProgressDialog();
    void stopWorker();
    void stopComms();
    // Destroys the link and the temporary files of its operation.
    void endOperation();
    void refuse(const ulvo::String& text, bool warning);
    void setMaxDownload(LoggerComms& comms) const;

    void onLogRunListComplete(const LoggerResult& result);
    void downloadLogRuns(const LoggerComms::RunNumbers& runs, bool erase);
    void onLogDownloadComplete(const LoggerResult& result);
    void completeDownload(const LoggerResult& result);
    ulvo::String defaultLogFolder() const;
    ulvo::String buildNotes(const ulvo::String& notesXml) const;
    bool saveDownloadedFile(const ulvo::String& source, std::int32_t type, const ulvo::String& title,
                            ulvo::String folder, ulvo::String& text, ulvo::String& meta, ulvo::String& chosen,
                            bool& reopen);
    ulvo::String chooseSavePath(std::int32_t type, const ulvo::String& title, ulvo::String& folder,
                                ulvo::String& text, ulvo::String& meta);
    void saveCsvLog(const ulvo::String& source);
    void openSavedLog(const ulvo::String& path, bool reopen);
    bool askEraseAfterDownload(bool possibleCorruption);
    std::unique_ptr<ulvo::gui::wx::TaskDialog> makeEraseDialog(bool withCheckBox, bool possibleCorruption);
    void runLogErase(bool reuse);
    void onLogEraseComplete(const LoggerResult& result);

    bool doUploadSetup(const ulvo::String& setupPath, const ulvo::String& uploadPath);
    bool checkSetupForLogger(LoggerSetup& setup, const ulvo::String& setupPath,
                             const ulvo::String& uploadPath, bool& retried, bool& retryResult);
    void onDescriptorRead(const LoggerResult& result, std::shared_ptr<LoggerSetup> setup,
                          ulvo::String uploadPath);
    void verifyKpsDescriptorAndProgramSetup(LoggerSetupKps& base, LoggerSetupKps& setup,
                                            ulvo::String uploadPath);
    bool convertSetupForLogger(LoggerSetupKps& base, LoggerSetupKps& setup, ulvo::String& uploadPath);
    void onSetupUploadComplete(const LoggerResult& result);
    void onSetupDownloadComplete(const LoggerResult& result);
    bool saveDownloadedSetup(const ulvo::String& source, ulvo::String& chosen);
    void onBaseSetupReady(const LoggerResult& result);

    void onFirmwareUploadComplete(const LoggerResult& result);
    bool runZeroData(const ulvo::String& question, bool (LoggerComms::*request)(), const ulvo::String& title);
    bool startEngineHistoryLog(bool supported, bool accepted, const ulvo::String& title,
                               const ulvo::String& refused, const ulvo::String& unsupported,
                               const std::weak_ptr<ResultSignal>& caller);
    void onEnhancedEcuLogSetupErased(const LoggerResult& result);

    AppMainFrameServices& m_frame;
    std::unique_ptr<LoggerComms> m_comms;
    std::vector<ulvo::GuardedPtr<LoggerProgressDialog>> m_progressDialogs;
    ulvo::GuardedPtr<LoggerProgressDialog> m_progress;
    ulvo::String m_downloadPath;
    ulvo::String m_setupPath;
    ulvo::Signal<bool> m_eraseRequested;
    LoggerDetector m_detector;
    ulvo::RCPtr<const LoggerFactory> m_selected;
    std::shared_ptr<ulvo::Signal<LoggerComms::RunNumbers, bool>> m_logRunsSelected;
    BaseSetupCallback m_baseSetupCallback;
    FactorySource m_factorySource;
    FolderChooser m_folderChooser;
    // Set by the first slot of each link's result signal: the result has arrived.
    bool m_resultArrived = false;
    // The last download ended with possible corruption: its erase is always asked.
    bool m_possibleCorruption = false;
    bool m_destroying = false;
};

void showSuccessNotification(const ulvo::String& title, const ulvo::String& body);

} // namespace ryn
