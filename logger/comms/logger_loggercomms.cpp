#include "logger_loggercomms.h"

#include "ulvo_exception.h"
#include "ulvo_guiqueue.h"
#include "ulvo_messagedelegate.h"
#include "ulvo_stringarg.h"

namespace ryn
{

namespace
{

ulvo::String completionText(LoggerResult::Code code)
{
    switch (code)
    {
    case LoggerResult::Success:
        return ulvo::translate(L"Operation succeeded.");
    case LoggerResult::NothingToDownload:
        return ulvo::translate(L"Nothing to download.");
    case LoggerResult::Aborted:
        return ulvo::translate(L"Operation aborted.");
    default:
        return ulvo::translate(L"Operation failed.");
    }
}

} // namespace

LoggerFactory::LoggerFactory(ulvo::String name, ulvo::String binding, ulvo::String identity)
    : name_(std::move(name)), binding_(std::move(binding)), identity_(std::move(identity))
{
}

LoggerFactory::~LoggerFactory() = default;

ulvo::String noLoggerFoundText(bool schemaBased)
{
    ulvo::String text = ulvo::translate(L"No logger was found. The program looked for:") + L"\n";
    if (!schemaBased)
        text += L"- " + ulvo::translate(L"display loggers and the PX10 on USB") + L"\n- " +
                ulvo::translate(L"RK1 and ECU loggers on their USB serial adapters") + L"\n";
    text += L"- " + ulvo::translate(L"logger cards and drives among the mounted drives") + L"\n- " +
            ulvo::translate(L"ECUs and loggers announcing themselves on the Ethernet network") + L"\n\n" +
            ulvo::translate(L"Connect the logger by its USB cable, insert or mount its card, or join it to "
                            L"this computer's network; power it and try again.");
    return text;
}

LoggerComms::LoggerComms(std::int32_t loggerType, ulvo::RCPtr<const LoggerFactory> factory)
    : loggerType_(loggerType), factory_(std::move(factory))
{
    // Guarded by the comms itself: a flush queued before its destruction finds nobody to run.
    flushSignal_.connect(this, [this] { flushToGui(); });
}

LoggerComms::~LoggerComms()
{
    endWorker();
}

void LoggerComms::start()
{
    ensureIdle();
    resultPosted_.store(false);
    ulvo::Thread::start();
}

bool LoggerComms::setSerialNumber(std::int32_t)
{
    return false;
}

bool LoggerComms::uploadSetup(const ulvo::String&)
{
    return false;
}

bool LoggerComms::downloadLog(const ulvo::String&, int, const RunNumbers&)
{
    return false;
}

bool LoggerComms::setLogSetupOverride(const ulvo::String&)
{
    return false;
}

bool LoggerComms::downloadSetup(const ulvo::String&)
{
    return false;
}

bool LoggerComms::eraseLog()
{
    return false;
}

bool LoggerComms::testConnection()
{
    return false;
}

bool LoggerComms::uploadFirmware(const ulvo::String&)
{
    return false;
}

bool LoggerComms::readLogRunList()
{
    return false;
}

bool LoggerComms::connectEcu()
{
    return false;
}

bool LoggerComms::eraseZeroData()
{
    return false;
}

bool LoggerComms::queueAutoZero()
{
    return false;
}

bool LoggerComms::downloadDescriptor()
{
    return false;
}

bool LoggerComms::downloadCalibration()
{
    return false;
}

ulvocom::ICalibration* LoggerComms::calibration() const
{
    return nullptr;
}

bool LoggerComms::downloadEngineHistoryLog(const ulvo::String&)
{
    return false;
}

bool LoggerComms::writeEngineHistoryLog(const ulvo::String&, std::uint16_t)
{
    return false;
}

bool LoggerComms::eraseEnhancedEcuLogSetup()
{
    return false;
}

void LoggerComms::processRawLog(const ulvo::String&, const ulvo::String&)
{
    // A caller that offered raw processing waits for a result: give it one.
    log(ulvo::translate(L"Raw processing is not supported for this logger."));
    postResult(LoggerResult::Failed);
}

LogRunList LoggerComms::logRunList() const
{
    std::lock_guard lock(stateMutex_);
    return logRunList_;
}

bool LoggerComms::supportsEraseLog() const
{
    return false;
}

bool LoggerComms::supportsDownloadSetup() const
{
    return false;
}

bool LoggerComms::supportsUploadSetup() const
{
    return false;
}

bool LoggerComms::supportsFirmwareUpload() const
{
    return false;
}

bool LoggerComms::supportsLogSetupOverride() const
{
    return false;
}

bool LoggerComms::supportsBaseSetup() const
{
    return false;
}

bool LoggerComms::supportsZeroData() const
{
    return false;
}

bool LoggerComms::supportsEngineHistoryLogDownload() const
{
    return false;
}

bool LoggerComms::supportsEngineHistoryLogWrite() const
{
    return supportsEngineHistoryLogDownload();
}

bool LoggerComms::supportsEnhancedEcuLogSetup() const
{
    return false;
}

ulvocom::Ecu* LoggerComms::ecu() const
{
    return nullptr;
}

ulvo::GuardedPtr<ulvocom::Ecu> LoggerComms::liveEcu() const
{
    // Only the ECU families have an ECU object to hand out a reference to.
    return {};
}

LoggerInfo LoggerComms::loggerInfo() const
{
    std::lock_guard lock(stateMutex_);
    return loggerInfo_;
}

ulvo::SYSTEMTIME LoggerComms::loggedTime() const
{
    std::lock_guard lock(stateMutex_);
    return loggedTime_;
}

std::optional<RunZonePair> LoggerComms::timeZone() const
{
    std::lock_guard lock(stateMutex_);
    if (!timeZone_)
        return std::nullopt;
    return *timeZone_;
}

void LoggerComms::setTimeZone(const RunZonePair& zones)
{
    auto copy = std::make_unique<RunZonePair>(zones);
    std::lock_guard lock(stateMutex_);
    timeZone_ = std::move(copy);
}

void LoggerComms::ensureIdle() const
{
    // A run that has given its result only winds down: the next request may be set up, and
    // start waits for that run to end.
    if (isRunning() && !resultPosted_.load())
        throw ulvo::Exception(ulvo::translate(L"LoggerComms is running!"));
}

void LoggerComms::nameWorker(const ulvo::String& family)
{
    ulvo::Thread::setName(ulvo::String(L"Comms:") + family);
}

void LoggerComms::setMessage(const ulvo::String& text)
{
    {
        std::lock_guard lock(messageMutex_);
        pendingMessage_ = text;
    }
    scheduleFlush();
}

void LoggerComms::setProgress(double fraction)
{
    progress_.exchange(static_cast<std::int32_t>(fraction * 1000.0));
    scheduleFlush();
}

void LoggerComms::log(const ulvo::String& text, ulvo::logging::Level level)
{
    ulvo::emitLater(logSignal, text, level);
}

void LoggerComms::logAll(const std::vector<LogLine>& lines)
{
    for (const auto& [text, level] : lines)
        log(text, level);
}

void LoggerComms::postResult(LoggerResult::Code code)
{
    resultPosted_.store(true);
    // The result is made on the GUI thread, where the text hook translates.
    ulvo::SignalProxy<LoggerResult> result(resultSignal);
    ulvo::detail::postDelegate(new ulvo::MessageDelegate1(
        [result](LoggerResult::Code posted) { result(LoggerResult(posted)); }, code));
}

void LoggerComms::finishOperation(LoggerResult::Code code, const std::optional<ulvo::String>& failure)
{
    if (failure)
        code = LoggerResult::Failed;
    const ulvo::String text = failure ? *failure : completionText(code);
    {
        std::lock_guard lock(messageMutex_);
        pendingMessage_ = text;
    }
    // Through the queue the result takes, so that every slot has the final text first.
    ulvo::detail::postDelegate(new ulvo::MessageDelegate0(ulvo::SignalProxy<>(flushSignal_)));
    log(text, ulvo::logging::Level::Info);
    postResult(code);
}

bool LoggerComms::runWork(const std::function<void()>& work, std::optional<ulvo::String>& failure)
{
    try
    {
        work();
        return true;
    }
    catch (const ulvo::Exception& error)
    {
        failure = error.message();
    }
    catch (const std::exception& error)
    {
        failure = ulvo::fromUtf8(error.what());
    }
    catch (...)
    {
        // Whatever ended the work, the caller still waits for a result.
    }
    return false;
}

void LoggerComms::endWorker() noexcept
{
    stop();
}

void LoggerComms::setLogRunList(const LogRunList& list)
{
    std::lock_guard lock(stateMutex_);
    logRunList_ = list;
}

void LoggerComms::setLoggerInfo(const LoggerInfo& info)
{
    std::lock_guard lock(stateMutex_);
    loggerInfo_ = info;
}

void LoggerComms::setLoggedTime(const ulvo::SYSTEMTIME& time)
{
    std::lock_guard lock(stateMutex_);
    loggedTime_ = time;
}

void LoggerComms::scheduleFlush()
{
    if (flushPending_.load() == 0 && flushPending_.exchange(1) == 0)
        ulvo::gui::wx::GuiThreadQueue::postOnce(flushSignal_);
}

void LoggerComms::flushToGui()
{
    flushPending_.store(0);
    ulvo::String text;
    {
        std::lock_guard lock(messageMutex_);
        text.swap(pendingMessage_);
    }
    if (!text.empty())
        messageSignal(text, ulvo::logging::Level::Info);
    progressSignal(progress_.load() / 1000.0);
}

} // namespace ryn
