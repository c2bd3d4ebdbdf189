#pragma once
// The base of every logger link: one operation at a time on its own worker thread. A caller asks
// a capability, records one request, connects to the four public signals and calls start; the
// worker reports status text, progress, log lines and finally a result, all delivered on the GUI
// thread. The records an operation leaves (run list, logger information, logged time) are read
// once the result has arrived.
#include "logger_loggerfactory.h"
#include "logger_loggerresult.h"

#include "log_loggerinfo.h"
#include "log_logrunlist.h"
#include "log_runzones.h"

#include "ulvo_datetime.h"
#include "ulvo_guarded.h"
#include "ulvo_logging.h"
#include "ulvo_refcount.h"
#include "ulvo_signal.h"
#include "ulvo_string.h"
#include "ulvo_thread.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace ulvocom
{
class Ecu;
class ICalibration;
} // namespace ulvocom

namespace ryn
{

class LoggerSetup;

class LoggerComms : public ulvo::Thread
{
public:
    using LogLine = std::pair<ulvo::String, ulvo::logging::Level>;
    using RunNumbers = std::vector<std::int32_t>;

    static constexpr std::uint64_t defaultMaxDownloadBytes = std::uint64_t{512} << 20;

    LoggerComms(std::int32_t loggerType, ulvo::RCPtr<const LoggerFactory> factory);
    ~LoggerComms() override = 0;

    ulvo::Signal2<ulvo::String, ulvo::logging::Level> logSignal;
    // The latest status text, always at level Info.
    ulvo::Signal2<ulvo::String, ulvo::logging::Level> messageSignal;
    ulvo::Signal1<double> progressSignal;
    ulvo::Signal1<LoggerResult> resultSignal;

    // Refuses while an operation runs, then starts the worker.
    void start() override;

    // Requests: true when the operation was recorded and start may follow, false when this
    // logger does not offer it. Each throws "LoggerComms is running!" while an operation runs.
    virtual bool setSerialNumber(std::int32_t serialNumber);
    virtual bool uploadSetup(const ulvo::String& setupPath);
    // `runs` holds the chosen run numbers; empty means every run.
    virtual bool downloadLog(const ulvo::String& destination, int eraseAfterwards, const RunNumbers& runs);
    virtual bool setLogSetupOverride(const ulvo::String& setupPath);
    virtual bool downloadSetup(const ulvo::String& destination);
    virtual bool eraseLog();
    virtual bool testConnection();
    virtual bool uploadFirmware(const ulvo::String& firmwarePath);
    virtual bool readLogRunList();
    virtual bool connectEcu();
    virtual bool eraseZeroData();
    virtual bool queueAutoZero();
    virtual bool downloadDescriptor();
    // The setup downloadDescriptor made; the caller owns it and the link keeps none. The setup
    // type lives above this library, so each family hands over its own.
    virtual std::unique_ptr<LoggerSetup> takeSetup() = 0;
    // Reads the connected ECU's calibration; only the links that talk to an ECU offer it.
    virtual bool downloadCalibration();
    // The calibration of the ECU the last operation talked to, held by the link: a caller that
    // keeps it takes a copy. Null without one.
    virtual ulvocom::ICalibration* calibration() const;
    virtual bool downloadEngineHistoryLog(const ulvo::String& destination);
    virtual bool writeEngineHistoryLog(const ulvo::String& source, std::uint16_t value);
    virtual bool eraseEnhancedEcuLogSetup();
    // Converts files copied off a logger on the caller's thread and posts the result.
    virtual void processRawLog(const ulvo::String& input, const ulvo::String& output);
    virtual LogRunList logRunList() const;

    virtual bool supportsEraseLog() const;
    virtual bool supportsDownloadSetup() const;
    virtual bool supportsUploadSetup() const;
    virtual bool supportsFirmwareUpload() const;
    virtual bool supportsLogSetupOverride() const;
    virtual bool supportsBaseSetup() const;
    virtual bool supportsZeroData() const;
    virtual bool supportsEngineHistoryLogDownload() const;
    virtual bool supportsEngineHistoryLogWrite() const;
    virtual bool supportsEnhancedEcuLogSetup() const;

    virtual ulvocom::Ecu* ecu() const;
    // Empty once the ECU object has gone.
    virtual ulvo::GuardedPtr<ulvocom::Ecu> liveEcu() const;

    LoggerInfo loggerInfo() const;
    ulvo::SYSTEMTIME loggedTime() const;
    // The zones the user chose for the run times; none until chosen.
    std::optional<RunZonePair> timeZone() const;
    void setTimeZone(const RunZonePair& zones);

    std::int32_t loggerType() const noexcept { return loggerType_; }
    const ulvo::RCPtr<const LoggerFactory>& factory() const noexcept { return factory_; }

    // The largest download a link reads off its logger before it refuses.
    void setMaxDownloadBytes(std::uint64_t bytes) noexcept { maxDownloadBytes_.store(bytes); }
    std::uint64_t maxDownloadBytes() const noexcept { return maxDownloadBytes_.load(); }

protected:
    // Throws "LoggerComms is running!" while an operation runs and has not given its result.
    void ensureIdle() const;
    // Worker threads are named "Comms:<family>".
    static void nameWorker(const ulvo::String& family);

    // Callable from the worker at any rate: at most one delivery waits for the GUI thread, and it
    // carries the latest text and progress.
    void setMessage(const ulvo::String& text);
    void setProgress(double fraction);
    // Log lines are never merged; each reaches the GUI thread in order, before a later result.
    void log(const ulvo::String& text, ulvo::logging::Level level = ulvo::logging::Level::Info);
    void logAll(const std::vector<LogLine>& lines);
    void postResult(LoggerResult::Code code);
    // The end of every run: the status text of the code (or of the exception that ended the
    // work), delivered with the progress ahead of the log line and the result.
    void finishOperation(LoggerResult::Code code, const std::optional<ulvo::String>& failure = std::nullopt);
    // Runs an operation's work on the worker; false when an exception ended it, with the
    // exception's text in `failure` when it had one.
    static bool runWork(const std::function<void()>& work, std::optional<ulvo::String>& failure);
    // Stops and joins the worker; the destructor of each class that defines work calls it, so that
    // the worker never runs in a half-destroyed object.
    void endWorker() noexcept;

    // Guards the records above and, in the links that hand work to the GUI thread, the state
    // their worker and GUI stage share.
    std::mutex& stateMutex() const noexcept { return stateMutex_; }

    void setLogRunList(const LogRunList& list);
    void setLoggerInfo(const LoggerInfo& info);
    void setLoggedTime(const ulvo::SYSTEMTIME& time);

private:
    void scheduleFlush();
    void flushToGui();

    std::int32_t loggerType_;
    mutable std::mutex stateMutex_;
    LogRunList logRunList_;
    ulvo::Signal0 flushSignal_;
    std::atomic<std::int32_t> flushPending_{0};
    std::atomic<std::int32_t> progress_{0};
    ulvo::String pendingMessage_;
    std::mutex messageMutex_;
    ulvo::SYSTEMTIME loggedTime_{};
    LoggerInfo loggerInfo_;
    ulvo::RCPtr<const LoggerFactory> factory_;
    std::unique_ptr<RunZonePair> timeZone_;
    std::atomic<std::uint64_t> maxDownloadBytes_{defaultMaxDownloadBytes};
    // Set once the worker posted its result: the run is ending.
    std::atomic<bool> resultPosted_{false};
};

} // namespace ryn
