/*
 * Carries out one operation at a time on an ECU over ethernet, shared between a worker thread and
 * the GUI thread. A request method records the operation and its path, and start() launches the
 * worker. The worker prepares a setup if one is to be sent, sleeps while the GUI thread connects
 * and runs the transactions, then converts what they left in temporary files. During a run the
 * temporary paths are set under the state mutex. Schema loggers and other units differ in their
 * ECU files, transactions and converters, and the kind may only be settled once connected.
 */
#include "eculoggers_ethernetecucomms.h"

#include "eculoggers_ethernetrules.h"
#include "mediator_mediatorui.h"

#include "kpd_processor.h"
#include "log_logrunlistfile.h"
#include "loggers_combined.h"
#include "setup_issuelist.h"
#include "setup_loggersetupkps.h"
#include "setup_setupfile.h"

#include "ulvo_exception.h"
#include "ulvo_fs_file.h"
#include "ulvo_fs_query.h"
#include "ulvo_messagedelegate.h"
#include "ulvo_stringarg.h"
#include "ulvo_tempfile.h"
#include "ulvocom_connectedecu.h"
#include "ulvocom_dimensions.h"
#include "ulvocom_ecucalxfer.h"
#include "ulvocom_ecuconnect.h"
#include "ulvocom_ecuehltransactions.h"
#include "ulvocom_ecufiletransactions.h"
#include "ulvocom_eculogtransactions.h"
#include "ulvocom_eculogfile.h"
#include "ulvocom_errortext.h"
#include "ulvocom_option.h"
#include "ulvocom_ort.h"

#include <wx/app.h>

#include <chrono>
#include <thread>

namespace ryn
{

namespace
{

using Level = ulvo::logging::Level;

// ECU file numbers of the unit.
constexpr int kFirmwareFile = 2;
// The log setup lives in file 7 on a unit that is not a schema logger and in file 10 on one that
// is.
constexpr int kEcuLogSetupFile = 7;
constexpr int kSchemaSetupFile = 10;
constexpr int kSchemaLogFile = 11;
constexpr int kLoggerInfoFile = 12;
constexpr int kRunListFile = 13;
constexpr int kDescriptorFile = 14;
constexpr int kConnectForData = 8;
// Not treated as a failure: a run list request ends with an empty list, and other operations end
// as NothingToDownload.
constexpr ulvocom::EcuError kEthernetNothingToDownload = 12;

ulvo::String tr(const wchar_t* text)
{
    return ulvo::translate(text);
}

ulvo::String exceptionText(const std::exception& error)
{
    // The program's own exceptions carry their text as a ulvo::String, which is taken as it is;
    // the text of others is read as UTF-8.
    if (const auto* own = dynamic_cast<const ulvo::Exception*>(&error))
        return own->message();
    return ulvo::fromUtf8(error.what());
}

void deleteIfSet(const ulvo::String& path)
{
    // An empty path belongs to a file the operation did not need, and a named file may never have
    // been written.
    if (!path.empty() && ulvo::fs::exists(path))
        ulvo::fs::deleteFile(path);
}

bool identifiesSchemaLogger(const LoggerFactory* factory)
{
    // Without a factory the answer is no, so the constructor falls back to the plain ethernet ECU
    // type.
    return factory && isSchemaLoggerIdentity(factory->identity());
}

} // namespace

void EthernetEcuComms::NoReplyHandler::onEcuSilent()
{
    m_owner.onNoReply();
}

EthernetEcuComms::EthernetEcuComms(ulvo::RCPtr<const LoggerFactory> factory)
    : LoggerComms(identifiesSchemaLogger(factory.get()) ? kSchemaLoggerType : kEthernetEcuType, factory),
      m_mediator(new EthernetEcuCommsMediator(&m_noReplyHandler)),
      m_runner(stateMutex(), m_wake, runningFlag())
{
    m_runner.startSignal.connect(this, [this] { beginEcuStage(); });
    // Whatever the outcome, a posted result drops the connection, so it is not held open between
    // operations.
    resultSignal.connect(this,
                         [this](LoggerResult)
                         {
                             m_mediator->abortActiveTransactions();
                             m_mediator->closeConnection();
                         });
    // Fixed for the life of the object. isSchemaLogger() can still answer yes later, when a loaded
    // definition names the unit as one.
    m_schemaLogger = loggerType() == kSchemaLoggerType;
    m_mediator->setSchemaLogger(m_schemaLogger);
}

EthernetEcuComms::~EthernetEcuComms()
{
    if (m_mediator)
        m_mediator->closeConnection();
    // The worker executes this class's run() and uses its members, so it must have ended before
    // they are destroyed.
    endWorker();
}

void EthernetEcuComms::setTarget(const ulvo::String& portDescription)
{
    ensureIdle();
    m_portText = portDescription;
    prepareRequest();
}

void EthernetEcuComms::prepareRequest()
{
    ensureIdle();
    // Old connections are closed, and this object's own is waited for, before the port is set, so
    // that the new request does not meet one still in use.
    EthernetEcuMediator::closeAllConnections();
    m_mediator->closeConnectionAndWait();
    // The definition is wanted when the factory has not settled the kind: isSchemaLogger() then
    // looks in it for KpsVersion.
    m_mediator->setLoadOrt(!m_schemaLogger);
    m_mediator->setPort(m_portText);
}

bool EthernetEcuComms::record(Operation operation, const ulvo::String& argument)
{
    prepareRequest();
    m_operation = operation;
    m_argumentPath = argument;
    // Only a first answer. startOperation() works it out again after the connect, which may have
    // loaded a definition.
    m_schemaNow = isSchemaLogger();
    return true;
}

bool EthernetEcuComms::uploadSetup(const ulvo::String& setupPath)
{
    return record(UploadSetup, setupPath);
}

bool EthernetEcuComms::downloadLog(const ulvo::String& destination, int, const RunNumbers& runs)
{
    record(DownloadLog, destination);
    // An empty selection reads the whole log as one file. The selection has an effect on schema
    // loggers only.
    m_selectedRuns = runs;
    return true;
}

bool EthernetEcuComms::downloadSetup(const ulvo::String& destination)
{
    return record(DownloadSetup, destination);
}

bool EthernetEcuComms::eraseLog()
{
    return record(EraseLog, {});
}

bool EthernetEcuComms::testConnection()
{
    return false;
}

bool EthernetEcuComms::uploadFirmware(const ulvo::String& firmwarePath)
{
    record(UploadFirmware, firmwarePath);
    // Dropped so that takeSetup() cannot hand out a base setup built before this firmware was
    // sent.
    m_baseSetup.reset();
    return true;
}

bool EthernetEcuComms::readLogRunList()
{
    // A false return records nothing, so the operation asked for before still stands.
    if (!isSchemaLogger())
        return false;
    record(ReadLogRunList, {});
    m_setupPath.clear();
    return true;
}

bool EthernetEcuComms::connectEcu()
{
    return record(ConnectEcu, {});
}

bool EthernetEcuComms::downloadCalibration()
{
    // For a schema logger the test stops before connectEcu(), so nothing is recorded. For other
    // units the calibration comes with the synchronising done by the connect operation.
    return !isSchemaLogger() && connectEcu();
}

bool EthernetEcuComms::downloadDescriptor()
{
    record(DownloadDescriptor, {});
    m_baseSetup.reset();
    return true;
}

std::unique_ptr<LoggerSetup> EthernetEcuComms::takeSetup()
{
    ensureIdle();
    // Ownership goes to the caller: a second call gives null until another descriptor has been
    // downloaded.
    return std::move(m_baseSetup);
}

bool EthernetEcuComms::downloadEngineHistoryLog(const ulvo::String& destination)
{
    return record(DownloadEngineHistoryLog, destination);
}

bool EthernetEcuComms::writeEngineHistoryLog(const ulvo::String& source, std::uint16_t value)
{
    record(WriteEngineHistoryLog, source);
    // Kept as given; the mask is applied when the transaction is made.
    m_engineHistoryValue = value;
    return true;
}

bool EthernetEcuComms::eraseEnhancedEcuLogSetup()
{
    return record(EraseEnhancedSetup, {});
}

void EthernetEcuComms::processRawLog(const ulvo::String& input, const ulvo::String& output)
{
    record(ProcessRawLog, output);
    // runOperation() clears the temporary paths for the other operations but not for this one, so
    // the input set here reaches the converter. It is the caller's file, and
    // deleteTemporaryFiles() leaves it alone.
    m_logDataPath = input;
    start();
}

bool EthernetEcuComms::supportsEraseLog() const
{
    const ulvocom::Ort* definition = m_mediator->ort();
    const ulvocom::Option* option = definition ? definition->findOption(L"Log Enable Erase") : nullptr;
    // A missing definition or a missing option counts as yes; only an option that reads as zero
    // says no.
    return !option || option->readReal(ulvocom::Dimensions(), m_mediator->ecu()).toDouble() != 0;
}

bool EthernetEcuComms::supportsDownloadSetup() const
{
    // This and the three answers below go by the type fixed at construction, so connecting to a
    // unit does not change them.
    return m_schemaLogger;
}

bool EthernetEcuComms::supportsUploadSetup() const
{
    return m_schemaLogger;
}

bool EthernetEcuComms::supportsFirmwareUpload() const
{
    return m_schemaLogger;
}

bool EthernetEcuComms::supportsBaseSetup() const
{
    return m_schemaLogger;
}

ulvocom::Ecu* EthernetEcuComms::ecu() const
{
    return m_mediator->ecu();
}

ulvo::GuardedPtr<ulvocom::Ecu> EthernetEcuComms::liveEcu() const
{
    // The guard gives null once the ECU object is gone, so a caller may hold it for longer than
    // the connection lasts.
    return ulvo::GuardedPtr<ulvocom::Ecu>(m_mediator->ecu());
}

ulvocom::ICalibration* EthernetEcuComms::calibration() const
{
    const ulvocom::Ecu* unit = ecu();
    // Null without an ECU. The plain pointer carries no ownership, so it must not be kept beyond
    // the unit's own calibration.
    return unit ? unit->calibration().get() : nullptr;
}

void EthernetEcuComms::start()
{
    ensureIdle();
    // A request method has to come first; without one the worker would have nothing to do.
    if (m_operation == None)
        throw ulvo::Exception(tr(L"EthernetEcu command not initialized."));
    LoggerComms::start();
}

bool EthernetEcuComms::isSchemaLogger() const
{
    // The type is tested first because a schema logger does not load a definition. A unit opened
    // as a plain ECU switches to the schema path when its definition carries KpsVersion.
    if (m_schemaLogger)
        return true;
    const ulvocom::Ort* definition = m_mediator->ort();
    return definition && definition->identity().has("KpsVersion");
}

bool EthernetEcuComms::shouldContinue()
{
    // processCombinedLog() hands this object to processEcuLogFile(), which can ask here whether to
    // go on; a stop turns the answer to false.
    return runningFlag().load();
}

void EthernetEcuComms::message(const ulvo::String& text)
{
    log(text, Level::Info);
}

void EthernetEcuComms::progress(double fraction)
{
    setProgress(fraction);
}

ulvo::String EthernetEcuComms::noReplyNotice()
{
    // The console base: this area links no window library.
    const wxAppConsole* app = wxAppConsole::GetInstance();
    // Without an application object the program name stays empty, and no null pointer is followed.
    const ulvo::String program = app ? ulvo::String(app->GetAppDisplayName()) : ulvo::String();
    return ulvo::String(
               tr(L"No replies from ethernet ECU.\n\nThis may be because:\n1) Outbound traffic being "
                  L"blocked by a firewall.\n2) The ECU is physically disconnected (or powered off).\n3) "
                  L"The ECU does not have a serial number and its IP address changed.\n\nPlease review "
                  L"your system firewall / internet security settings\nto ensure that %0 is not being "
                  L"blocked.\n"))
        .arg(program);
}

void EthernetEcuComms::onNoReply()
{
    // The notice comes up once for this object, so a unit that stays silent does not pile up
    // messages.
    if (m_noReplyShown)
        return;
    m_noReplyShown = true;
    if (MediatorUi* ui = mediatorUi())
        ui->showEthernetError(noReplyNotice());
}

void EthernetEcuComms::onStopRequest()
{
    m_stageResult = LoggerResult::Aborted;
    m_mediator->abortActiveTransactions();
    m_mediator->closeConnection();
    // Comes last, after the transactions were told to end: it wakes the worker, which goes on to
    // delete the temporary files they were writing.
    m_runner.stop();
}

// ---- Worker ----

void EthernetEcuComms::run()
{
    nameWorker(L"EthernetEcu");
    LoggerResult::Code code = LoggerResult::Failed;
    std::optional<ulvo::String> failure;
    try
    {
        code = runOperation();
    }
    catch (const std::exception& error)
    {
        failure = exceptionText(error);
    }
    // Removes an incomplete output, but keeps one with possible corruption since part of its data
    // may be good. The last test matters: for an upload the argument is the user's own source file
    // and must survive a failure.
    if (code != LoggerResult::Success && code != LoggerResult::PossibleCorruption && writesArgumentPath())
        deleteIfSet(m_argumentPath);
    // Reached after an exception too, because it was caught above, so the temporary files are
    // dealt with before the result goes out.
    deleteTemporaryFiles();
    if (failure)
    {
        log(*failure, Level::Error);
        code = LoggerResult::Failed;
    }
    const ulvo::String text = code == LoggerResult::Success             ? tr(L"Operation succeeded.")
                              : code == LoggerResult::NothingToDownload ? tr(L"Nothing to download.")
                              : code == LoggerResult::Aborted           ? tr(L"Operation aborted.")
                                                                        : tr(L"Operation failed.");
    const Level level = code == LoggerResult::Success ? Level::Info
                        : code == LoggerResult::NothingToDownload || code == LoggerResult::Aborted
                            ? Level::Warning
                            : Level::Error;
    setProgress(1.0);
    setMessage(text);
    log(text, level);
    // Posted last: its handler closes the connection, and a listener may ask for the next
    // operation, so the clean-up and the final texts must be done by then.
    postResult(code);
}

LoggerResult::Code EthernetEcuComms::runOperation()
{
    if (m_operation != ProcessRawLog)
    {
        // The GUI thread sets these paths under the same mutex. Clearing them keeps a file name
        // from an earlier operation from being converted or deleted as if it belonged to this one.
        std::lock_guard lock(stateMutex());
        m_logDataPath.clear();
        m_setupPath.clear();
        m_loggerInfoPath.clear();
        m_descriptorPath.clear();
        m_runListPath.clear();
        m_runFiles.clear();
    }
    if (m_operation == UploadSetup)
    {
        if (!prepareSetupFile(m_argumentPath))
            return LoggerResult::Failed;
        // The upload transaction reads this file later on the GUI thread, so its absence is caught
        // here, before any connection is made.
        if (!ulvo::fs::isRegularFile(m_setupPath))
        {
            log(tr(L"Did not generate setup"), Level::Error);
            return LoggerResult::Failed;
        }
    }
    LoggerResult::Code code = LoggerResult::Success;
    // A raw conversion needs no ECU: it skips the GUI stage and goes on with Success.
    if (m_operation != ProcessRawLog)
        code = m_runner.runStage();
    // A stop can arrive just after the stage ended well, so the flag is looked at before the
    // stage's own result.
    if (!runningFlag().load())
        return LoggerResult::Aborted;
    if (code != LoggerResult::Success)
        return code;
    switch (m_operation)
    {
    case DownloadLog:
    case ProcessRawLog:
        return convertDownloadedLog();
    case DownloadSetup:
        return processDownloadedSetup();
    case ReadLogRunList:
        return readRunListResult();
    // The remaining operations did all their work on the ECU during the stage, so its result is
    // final.
    default:
        return code;
    }
}

bool EthernetEcuComms::prepareSetupFile(const ulvo::String& source)
{
    log(tr(L"Reading setup."));
    if (!m_schemaNow)
    {
        // This program writes no ECU log setup of a unit that is not schema-based.
        log(tr(L"An error occurred generating the setup."), Level::Error);
        return false;
    }
    kps::SetupFile setup;
    try
    {
        // A non-zero return is turned into an exception, so a load that returns an error and one
        // that throws a ulvo::Exception end in the same message.
        if (setup.load(source) != 0)
            throw ulvo::Exception(setup.lastError());
    }
    catch (const ulvo::Exception&)
    {
        log(tr(L"Failed to load setup file."), Level::Error);
        return false;
    }
    log(tr(L"Generating setup..."));
    ulvo::String target = ulvo::fs::makeTempFileName(L"eculogsetup");
    {
        std::lock_guard lock(stateMutex());
        m_setupPath = target;
    }
    kps::IssueList issues;
    // The save is tried only when the preparation succeeded. Both steps add to the same issue
    // list, which is logged when either of them fails.
    if (setup.prepareForLogger(issues) && setup.save(target, issues))
        return true;
    for (const kps::Issue& issue : issues.issues())
        log(issue.text, issue.severity);
    log(tr(L"Failed to prepare setup for logger."), Level::Error);
    return false;
}

LoggerResult::Code EthernetEcuComms::convertDownloadedLog()
{
    try
    {
        // Caught at this level so that the text gets its error prefix; run() would log it bare.
        return processDownloadedLog();
    }
    catch (const std::exception& error)
    {
        log(ulvo::String(tr(L"Error: %0")).arg(exceptionText(error)), Level::Error);
        return LoggerResult::Failed;
    }
}

LoggerResult::Code EthernetEcuComms::processDownloadedLog()
{
    log(tr(L"Processing Log"));
    // The download has already moved the progress, and the conversion counts from zero again.
    setProgress(0);
    const LoggerResult::Code code = m_schemaNow ? processSchemaLog() : processCombinedLog();
    // A stop during the conversion turns success into Aborted, which makes run() delete the
    // output. Other codes pass through unchanged.
    if (code == LoggerResult::Success && !runningFlag().load())
        return LoggerResult::Aborted;
    return code;
}

LoggerResult::Code EthernetEcuComms::processSchemaLog()
{
    LoggerInfo info;
    readLoggerInfoText(info, m_loggerInfoPath);
    setLoggerInfo(info);
    KPDProcessor processor;
    if (const auto zones = timeZone())
        processor.setTimeZoneConverter(std::make_shared<const logger::TimeZoneConverter>(*zones));
    processor.setMessageHandler([this](const ulvo::String& text, Level level) { log(text, level); });
    processor.setProgressHandler([this](double fraction) { setProgress(fraction); });
    processor.setContinueCallback([this] { return runningFlag().load(); });
    logger::ProcessRequest request;
    request.loggerInfoPath = m_loggerInfoPath;
    // A path in m_logDataPath is the whole log or a raw input file; when it is empty, the chosen
    // runs were read into m_runFiles. makeSchemaDownloadTxn() fills one and clears the other, so
    // the two are not mixed.
    request.runFiles = m_logDataPath.empty() ? m_runFiles : std::vector<ulvo::String>{m_logDataPath};
    request.setupPath = m_setupPath;
    request.descriptorPath = m_descriptorPath;
    request.outputPath = m_argumentPath;
    log(tr(L"Processing Data (KPD)"));
    if (!processor.process(request))
        return LoggerResult::Failed;
    // Asked only after processing succeeded, so an output exists; the separate code lets run()
    // keep it.
    if (!processor.corruptionFlag())
        return LoggerResult::Success;
    logCorruption(request.runFiles);
    return LoggerResult::PossibleCorruption;
}

void EthernetEcuComms::logCorruption(const std::vector<ulvo::String>& rawFiles)
{
    std::vector<LogLine> lines{
        {tr(L"Warning: log data corruption detected."), Level::Warning},
        {tr(L"Some data may have been extracted from the file but it could be truncated and/or invalid"),
         Level::Warning},
        {tr(L"Offline recovery by technical support may be possible from the raw data files in some cases."),
         Level::Warning},
        {tr(L"Raw data files:"), Level::Warning}};
    for (const ulvo::String& file : rawFiles)
        lines.push_back({file, Level::Warning});
    // Each of these adds a heading and a path. With two raw files the list has 4 + 2 + 6 = 12
    // lines.
    for (const auto& [title, path] :
         {std::pair{L"Setup:", &m_setupPath}, std::pair{L"Descriptor:", &m_descriptorPath},
          std::pair{L"Logger Info:", &m_loggerInfoPath}})
    {
        lines.push_back({tr(title), Level::Warning});
        lines.push_back({*path, Level::Warning});
    }
    logAll(lines);
}

LoggerResult::Code EthernetEcuComms::processCombinedLog()
{
    LoggerInfo info;
    ulvocom::Ecu* unit = m_mediator->ecu();
    // A raw conversion runs without connecting, so there may be no unit; the serial number then
    // keeps its default.
    if (unit)
        info.serialNumber = ecuSerialNumberText(unit->serialNumber());
    if (const ulvocom::Ort* definition = m_mediator->ort())
    {
        info.titleLine = definition->name().utf8_string();
        info.version = definition->version().utf8_string();
        info.identity = definition->identity().toJson();
    }
    // The page layout is fixed for this kind of log and is not asked from the unit.
    info.eccSize = 24;
    info.pageSize = 2048;
    setLoggerInfo(info);
    std::unique_ptr<logger::LoggerProcessor> processor =
        logger::createProcessorForCombinedFile(m_logDataPath);
    // No processor for a combined file means the log goes to the ECU library's own converter. An
    // exception from it is caught in convertDownloadedLog(), and a stop is noticed in
    // processDownloadedLog().
    if (!processor)
    {
        ulvocom::processEcuLogFile(m_logDataPath, m_argumentPath, unit, this);
        return LoggerResult::Success;
    }
    if (const auto zones = timeZone())
        processor->setTimeZoneConverter(std::make_shared<const logger::TimeZoneConverter>(*zones));
    processor->setLoggerSerial(info);
    processor->setMessageHandler([this](const ulvo::String& text, Level level) { log(text, level); });
    processor->setProgressHandler([this](double fraction) { setProgress(fraction); });
    processor->setContinueCallback([this] { return runningFlag().load(); });
    log(tr(L"Processing Data"));
    return processor->processCombined(m_logDataPath, m_argumentPath) ? LoggerResult::Success
                                                                     : LoggerResult::Failed;
}

LoggerResult::Code EthernetEcuComms::processDownloadedSetup()
{
    LoggerResult::Code code = LoggerResult::Success;
    // A schema setup has to be converted into the requested file, while that of another unit is
    // copied as it was read.
    if (m_schemaNow)
    {
        log(tr(L"Processing Setup..."));
        try
        {
            KPDProcessor().convertSetupFile(m_setupPath, m_argumentPath);
            log(tr(L"Setup extracted successfully"));
        }
        catch (const std::exception& error)
        {
            log(ulvo::String(tr(L"Error: %0")).arg(exceptionText(error)), Level::Error);
            code = LoggerResult::Failed;
        }
    }
    else if (!ulvo::fs::copyFile(m_setupPath, m_argumentPath, true))
    {
        code = LoggerResult::Failed;
    }
    // A stop outranks either outcome, and run() then removes what was written.
    return runningFlag().load() ? code : LoggerResult::Aborted;
}

LoggerResult::Code EthernetEcuComms::readRunListResult()
{
    // A unit without a run list already stored an empty one.
    if (m_runListPath.empty())
        return LoggerResult::Success;
    LogRunList list;
    if (!readLogRunListFile(m_runListPath, list))
        return LoggerResult::Failed;
    // Set only after the file was read successfully, so a failed read does not replace the list
    // held before.
    setLogRunList(list);
    return LoggerResult::Success;
}

bool EthernetEcuComms::writesArgumentPath() const
{
    // The operations whose argument is an output. One added later that writes to its argument
    // belongs here, or its partial output stays behind after a failure; one that reads its
    // argument must stay out, or run() would delete the source.
    return m_operation == DownloadLog || m_operation == DownloadSetup || m_operation == ProcessRawLog ||
           m_operation == DownloadEngineHistoryLog;
}

void EthernetEcuComms::deleteTemporaryFiles()
{
    // Here the log data path is the caller's raw file, not a temporary one.
    if (m_operation == ProcessRawLog)
        return;
    std::lock_guard lock(stateMutex());
    for (const ulvo::String* path :
         {&m_logDataPath, &m_setupPath, &m_runListPath, &m_loggerInfoPath, &m_descriptorPath})
        deleteIfSet(*path);
    for (const ulvo::String& path : m_runFiles)
        deleteIfSet(path);
}

// ---- GUI stage ----

void EthernetEcuComms::postToGui(void (EthernetEcuComms::*step)())
{
    // The guard is looked at when the queued call runs, so a step whose object was destroyed in
    // the meantime does nothing.
    const ulvo::GuardedPtr<EthernetEcuComms> self(this);
    ulvo::detail::postDelegate(new ulvo::MessageDelegate0(
        [self, step]
        {
            if (EthernetEcuComms* comms = self.get())
                (comms->*step)();
        }));
}

void EthernetEcuComms::beginEcuStage()
{
    // The stop that cleared the flag wakes the worker itself, so the stage needs no ending here.
    if (!runningFlag().load())
        return;
    m_stageResult = LoggerResult::Failed;
    m_chainRefused = false;
    // The connect reason follows from this: DownloadLog gives true and connects with 8, ConnectEcu
    // gives false and connects with 0.
    const bool forData = m_operation != ConnectEcu && m_operation != DownloadEngineHistoryLog &&
                         m_operation != WriteEngineHistoryLog;
    const int reason = forData ? kConnectForData : 0;
    ulvocom::EcuTransactionPtr connect;
    // A schema logger is only connected. Other units also synchronise their calibration in this
    // step, which is why startOperation() may find a ConnectEcu request already fulfilled.
    if (isSchemaLogger())
        connect = ulvocom::EcuTransactionPtr(new ulvocom::EcuConnect(reason));
    else
        connect = ulvocom::EcuTransactionPtr(new ulvocom::EcuSynchronizeCal(reason));
    runTransaction(connect, true);
}

bool EthernetEcuComms::runTransaction(const ulvocom::EcuTransactionPtr& transaction, bool connecting)
{
    ulvocom::EcuOperationSignals signals;
    // Both transactions of a stage are wired here; the captured flag sends the end of the connect
    // to onConnected() and that of the operation to onOperationComplete().
    signals.completed->connect(this, [this, connecting](ulvocom::EcuError code, std::int32_t)
                               { connecting ? onConnected(code) : onOperationComplete(code); });
    signals.progress->connect(this, [this](double fraction, std::int32_t) { setProgress(fraction); });
    signals.message->connect(this, [this](const ulvo::String& text, int level, std::int32_t)
                             { onTransactionMessage(text, level); });
    return m_mediator->runImmediately(ulvo::GuardedPtr<ulvocom::EcuTransaction>(transaction.get()), signals);
}

void EthernetEcuComms::onConnected(ulvocom::EcuError code)
{
    if (code != 0)
    {
        // Ends the stage at once: the recorded operation is not tried on a unit that did not
        // connect.
        failStage(ulvo::String(tr(L"Failed to connect: %0")).arg(ulvocom::errorText(code)));
        return;
    }
    // After the connect transaction was released.
    postToGui(&EthernetEcuComms::startOperation);
}

void EthernetEcuComms::failStage(const ulvo::String& text)
{
    setMessage(text);
    log(text, Level::Error);
    endStage(LoggerResult::Failed);
}

void EthernetEcuComms::endStage(LoggerResult::Code result)
{
    m_stageResult = result;
    // Each path through the GUI steps must come here unless a stop has been made, or the worker
    // sleeps on in runStage().
    m_runner.wakeWorkerLater(result);
}

void EthernetEcuComms::startOperation()
{
    if (!runningFlag().load())
        return;
    static const std::pair<Operation, const wchar_t*> kStatusLines[] = {
        {DownloadLog, L"Begin download..."},
        {EraseLog, L"Begin erase..."},
        {DownloadEngineHistoryLog, L"Download Engine History Log..."},
        {WriteEngineHistoryLog, L"Write Engine History Log..."},
        {EraseEnhancedSetup, L"Erasing enhanced logger setup..."},
        {ReadLogRunList, L"Getting log run list..."},
    };
    {
        // The definition the connect loaded may name the unit a schema logger.
        const bool schema = isSchemaLogger();
        std::lock_guard lock(stateMutex());
        // The worker picks its converter by this after the stage, so it has to be settled before
        // the operation begins.
        m_schemaNow = schema;
    }
    for (const auto& [operation, line] : kStatusLines)
        if (operation == m_operation)
            log(tr(line));
    if (m_operation == ConnectEcu)
    {
        const ulvocom::Ecu* unit = m_mediator->ecu();
        // The connect step may have synchronised the calibration already, and then a second pass
        // is spared. Otherwise makeOperationTransaction() makes another synchronising transaction.
        if (unit && unit->calibrationSynchronized())
        {
            endStage(LoggerResult::Success);
            return;
        }
    }
    ulvocom::EcuTransactionPtr transaction;
    try
    {
        transaction = makeOperationTransaction();
    }
    catch (const std::exception& error)
    {
        log(exceptionText(error), Level::Error);
    }
    // Covers both an exception above and an operation that this unit or its missing definition
    // does not allow; in each case makeOperationTransaction() left no transaction to run.
    if (!transaction)
    {
        failStage(tr(L"Failed to initiate command."));
        return;
    }
    runTransaction(transaction, false);
}

ulvocom::EcuTransactionPtr EthernetEcuComms::makeOperationTransaction()
{
    using ulvocom::EcuTransactionPtr;
    const bool schema = isSchemaLogger();
    switch (m_operation)
    {
    case DownloadLog:
        return makeDownloadLogTxn();
    case EraseLog:
        return makeEraseLogTxn();
    case UploadSetup:
        return EcuTransactionPtr(
            new ulvocom::EcuWriteEcuFile(schema ? kSchemaSetupFile : kEcuLogSetupFile, m_setupPath));
    case DownloadSetup:
        // Read into a temporary file, which processDownloadedSetup() converts or copies to the
        // requested path once the worker is awake.
        newTemporaryPath(m_setupPath, schema ? L"kps" : L"ethkvtpd");
        return EcuTransactionPtr(
            new ulvocom::EcuReadEcuFile(schema ? kSchemaSetupFile : kEcuLogSetupFile, m_setupPath));
    case ConnectEcu:
        // Without a definition the calibration is not synchronised, and the empty pointer ends the
        // stage as failed.
        if (!m_mediator->ort())
            return {};
        return EcuTransactionPtr(new ulvocom::EcuSynchronizeCal(0));
    case DownloadDescriptor:
        if (!schema)
            return {};
        newTemporaryPath(m_descriptorPath, L"kpb");
        return EcuTransactionPtr(new ulvocom::EcuReadEcuFile(kDescriptorFile, m_descriptorPath));
    case DownloadEngineHistoryLog:
        // The history goes to a temporary file first; onOperationComplete() moves it to the
        // requested path when the download has succeeded.
        newTemporaryPath(m_logDataPath, L"ethehl");
        return EcuTransactionPtr(new ulvocom::EcuDownloadEngineHistoryLog(m_logDataPath));
    case WriteEngineHistoryLog:
        // The value goes out combined with the mask by exclusive or, cut to 16 bits: 0 is sent as
        // the mask's low 16 bits, and a value equal to the mask as 0.
        return EcuTransactionPtr(new ulvocom::EcuWriteEngineHistoryLog(
            m_argumentPath, std::uint16_t(m_engineHistoryValue ^ kEngineHistoryMask)));
    case EraseEnhancedSetup:
        return EcuTransactionPtr(new ulvocom::EcuEraseEcuFile(schema ? kSchemaSetupFile : kEcuLogSetupFile));
    case ReadLogRunList:
        if (!schema)
            return {};
        newTemporaryPath(m_runListPath, L"kpr");
        return EcuTransactionPtr(new ulvocom::EcuReadEcuFile(kRunListFile, m_runListPath));
    case UploadFirmware:
        return EcuTransactionPtr(new ulvocom::EcuWriteEcuFile(kFirmwareFile, m_argumentPath));
    default:
        return {};
    }
}

void EthernetEcuComms::newTemporaryPath(ulvo::String& path, const wchar_t* prefix)
{
    // The name is made before the lock is taken, so the mutex is held for the assignment alone and
    // not for work on the file system.
    const ulvo::String name = ulvo::fs::makeTempFileName(prefix);
    std::lock_guard lock(stateMutex());
    path = name;
}

ulvocom::EcuTransactionPtr EthernetEcuComms::makeEraseLogTxn()
{
    const ulvocom::Ort* definition = m_mediator->ort();
    if (!definition)
        return {};
    // Asked again after the connect, because an earlier answer may have been given with no
    // definition loaded.
    if (!supportsEraseLog())
    {
        log(tr(L"Log erase is not enabled in the ECU."), Level::Error);
        return {};
    }
    // The log of a schema logger is an ECU file and is erased as one; other units have a
    // transaction of their own for it.
    if (isSchemaLogger())
        return ulvocom::EcuTransactionPtr(new ulvocom::EcuEraseEcuFile(kSchemaLogFile));
    return ulvocom::EcuTransactionPtr(new ulvocom::EcuEraseLog);
}

ulvocom::EcuTransactionPtr EthernetEcuComms::makeDownloadLogTxn()
{
    if (isSchemaLogger())
        return makeSchemaDownloadTxn();
    newTemporaryPath(m_logDataPath, L"ethlogd");
    return ulvocom::EcuTransactionPtr(new ulvocom::EcuDownloadLog(m_logDataPath, 0));
}

ulvocom::EcuTransactionPtr EthernetEcuComms::makeSchemaDownloadTxn()
{
    using ulvocom::EcuTransactionPtr;
    newTemporaryPath(m_setupPath, L"kps");
    newTemporaryPath(m_runListPath, L"kpr");
    newTemporaryPath(m_loggerInfoPath, L"kpi");
    newTemporaryPath(m_descriptorPath, L"kpb");
    const EcuTransactionPtr first(new ulvocom::EcuReadEcuFile(kLoggerInfoFile, m_loggerInfoPath));
    // Information, descriptor and setup are read ahead of the log data, because processSchemaLog()
    // passes all of them to the processor along with it.
    std::vector<EcuTransactionPtr> chain{
        first, EcuTransactionPtr(new ulvocom::EcuReadEcuFile(kDescriptorFile, m_descriptorPath)),
        EcuTransactionPtr(new ulvocom::EcuReadEcuFile(kSchemaSetupFile, m_setupPath))};
    // With no selection the whole log file is the fourth and last read. With chosen runs the
    // fourth is the run list, and the reads of the runs are added behind it later.
    if (m_selectedRuns.empty())
    {
        {
            std::lock_guard lock(stateMutex());
            m_runFiles.clear();
        }
        newTemporaryPath(m_logDataPath, L"kpd");
        chain.emplace_back(new ulvocom::EcuReadEcuFile(kSchemaLogFile, m_logDataPath));
    }
    else
    {
        {
            std::lock_guard lock(stateMutex());
            m_logDataPath.clear();
        }
        const EcuTransactionPtr runList(new ulvocom::EcuReadEcuFile(kRunListFile, m_runListPath));
        const ulvo::GuardedPtr<EthernetEcuComms> self(this);
        // Where the runs lie is known only from the list, so their reads are planned when it has
        // arrived. A failed list read adds none, and the guard covers an object destroyed while
        // the chain was running.
        runList->finishedSignal().connect(
            [self](ulvocom::EcuError code, ulvocom::EcuTransaction* read)
            {
                if (EthernetEcuComms* comms = self.get(); comms && code == 0)
                    comms->addRunReads(*read);
            });
        chain.push_back(runList);
    }
    // Links from the back: with four transactions i goes 3, 2, 1, joining 2 to 3, then 1 to 2,
    // then 0 to 1. Only the first is returned, and the rest are reached through these links.
    for (std::size_t i = chain.size() - 1; i > 0; --i)
        ulvocom::EcuTransaction::setNext(*chain[i - 1], chain[i]);
    return first;
}

void EthernetEcuComms::addRunReads(ulvocom::EcuTransaction& runListRead)
{
    LogRunList list;
    std::vector<EthernetRunRead> reads;
    try
    {
        if (!readLogRunListFile(m_runListPath, list))
            throw ulvo::Exception(tr(L"Failed to read the log run list."));
        reads = planEthernetRunReads(list, m_selectedRuns, maxDownloadBytes());
    }
    catch (const ulvo::Exception& error)
    {
        log(error.message(), Level::Error);
        // With no run reads added, the chain can still finish without an error code; this flag
        // makes onOperationComplete() end the stage as failed.
        m_chainRefused = true;
        return;
    }
    ulvocom::EcuTransaction* previous = &runListRead;
    for (const EthernetRunRead& read : reads)
    {
        const ulvo::String path = ulvo::fs::makeTempFileName(read.prefix);
        {
            std::lock_guard lock(stateMutex());
            // Stored in the order the reads are linked, so the processor gets the run files in the
            // order of the plan.
            m_runFiles.push_back(path);
        }
        const ulvocom::EcuTransactionPtr partial(
            new ulvocom::EcuReadEcuFilePartial(path, read.start, read.length));
        ulvocom::EcuTransaction::setNext(*previous, partial);
        // The next read is hung behind this one: a plan of two reads gives run list, first read,
        // second read. The plain pointer relies on the link just made to keep the transaction
        // alive after partial goes out of scope.
        previous = partial.get();
    }
}

void EthernetEcuComms::onOperationComplete(ulvocom::EcuError code)
{
    // A unit without a run list counts as a success with an empty list. Clearing the path tells
    // readRunListResult() that there is no file to open.
    if (code == kEthernetNothingToDownload && m_operation == ReadLogRunList)
    {
        setLogRunList(LogRunList());
        {
            std::lock_guard lock(stateMutex());
            m_runListPath.clear();
        }
        log(tr(L"Logger does not support log run list."), Level::Error);
        endStage(LoggerResult::Success);
        return;
    }
    // Tested ahead of the general failure below, so an empty log gives a warning and not an error.
    if (code == kEthernetNothingToDownload)
    {
        setMessage(tr(L"Nothing to download."));
        log(tr(L"Nothing to download."), Level::Warning);
        endStage(LoggerResult::NothingToDownload);
        return;
    }
    if (code != 0)
    {
        failStage(ulvo::String(tr(L"Failed: %0")).arg(ulvocom::errorText(code)));
        return;
    }
    if (m_chainRefused)
    {
        endStage(LoggerResult::Failed);
        return;
    }
    // Success is assumed first; the move and the base setup below can only lower it to Failed.
    m_stageResult = LoggerResult::Success;
    if (m_operation == DownloadEngineHistoryLog &&
        !ulvo::fs::moveFile(m_logDataPath, m_argumentPath, ulvo::fs::kMoveResetPermissions))
        m_stageResult = LoggerResult::Failed;
    // Must come before the stage ends: the worker, once awake, deletes the temporary descriptor
    // file that this reads.
    if (m_operation == DownloadDescriptor)
        buildBaseSetup();
    endStage(m_stageResult);
}

void EthernetEcuComms::buildBaseSetup()
{
    if (m_descriptorPath.empty())
    {
        log(tr(L"Descriptor file not specified for base setup."), Level::Error);
        m_stageResult = LoggerResult::Failed;
        return;
    }
    if (!ulvo::fs::isRegularFile(m_descriptorPath))
    {
        log(ulvo::String(tr(L"Descriptor file \"%0\" does not exist.")).arg(m_descriptorPath), Level::Error);
        m_stageResult = LoggerResult::Failed;
        return;
    }
    try
    {
        // Built in a local and handed over only when loaded, so a descriptor that throws leaves
        // m_baseSetup empty, as downloadDescriptor() had made it.
        auto setup = std::make_unique<LoggerSetupKps>();
        setup->loadDescriptorFile(m_descriptorPath);
        m_baseSetup = std::move(setup);
    }
    catch (const ulvo::Exception& error)
    {
        log(ulvo::String(tr(L"Could not load descriptor file \"%0\": %1"))
                .arg(m_descriptorPath)
                .arg(error.message()),
            Level::Error);
        m_stageResult = LoggerResult::Failed;
    }
    catch (const std::exception&)
    {
        setMessage(tr(L"Failed to load base setup"));
        log(tr(L"Failed to load base setup"), Level::Error);
        m_stageResult = LoggerResult::Failed;
    }
}

void EthernetEcuComms::onTransactionMessage(const ulvo::String& text, int level)
{
    setMessage(text);
    // A level that is none of these three reaches the status message but not the log.
    if (level == ulvocom::CommsMsgInfo)
        log(text, Level::Info);
    else if (level == ulvocom::CommsMsgWarning)
        log(text, Level::Warning);
    else if (level == ulvocom::CommsMsgError)
        log(text, Level::Error);
}

} // namespace ryn
