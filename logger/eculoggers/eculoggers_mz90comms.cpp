/*
 * Carries out one recorded request at a time. A request method stores an operation with its path,
 * start() launches the worker, and run() takes the request through to a result. Where the unit is
 * needed, the worker waits in the stage runner while the GUI thread first synchronises with the
 * unit and then runs the transaction made for the operation. endStage() passes the outcome back as
 * a result code, and the worker converts a downloaded log or setup only after a success. Work
 * files are deleted before the result is announced, and the result signal then closes the
 * connection.
 */
#include "eculoggers_mz90comms.h"

#include "eculoggers_mz90basesetup.h"
#include "eculoggers_mz90rawlog.h"

#include "export_mz90.h"
#include "legacy_mz90processor.h"
#include "log_protectedsession.h"
#include "vmf_loggersetupkvt.h"

#include "ulvocom_blobfilestream.h"
#include "ulvocom_connectedecu.h"
#include "ulvocom_ecucalxfer.h"
#include "ulvocom_eculogtransactions.h"
#include "ulvocom_ecuvaluetransactions.h"
#include "ulvocom_errortext.h"
#include "ulvocom_option.h"
#include "ulvocom_parameter.h"
#include "ulvocom_portlist.h"

#include "ulvo_exception.h"
#include "ulvo_fs_file.h"
#include "ulvo_messagedelegate.h"
#include "ulvo_stringarg.h"
#include "ulvo_tempfile.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace ryn
{

namespace
{

constexpr int kConnectReason = 0;
// The value write of the log reset: one value, with the write options the reset takes.
constexpr std::uint8_t kResetFlagByte = 31;
constexpr int kResetMode = 2;
constexpr ulvocom::EcuError kNothingToDownload = 12;

// The processor's continue query pairs a plain function with an untyped pointer, so the pointer
// passed along has to be a std::atomic<bool>; both conversions pass the running flag.
bool continueWhileRunning(void* userData)
{
    return static_cast<const std::atomic<bool>*>(userData)->load();
}

// Binary mode keeps the bytes unchanged on Windows, where text mode would alter line ends. An
// empty file gives an empty vector, not an error.
std::vector<std::uint8_t> readWholeFile(const ulvo::String& path)
{
    std::ifstream in(std::filesystem::path(path.utf8_string()), std::ios::binary);
    if (!in)
        throw ulvo::Exception(ulvo::translate(L"Failed to open file: %1").arg(path));
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// An empty path means that the run never named such a file; runOperation clears the names for this
// purpose.
void deleteIfNamed(const ulvo::String& path)
{
    if (!path.empty())
        ulvo::fs::deleteFile(path);
}

} // namespace

// Members are initialised in the order of their declaration, so wake_ has to stay declared before
// runner_, which is built with it.
MZ90Comms::MZ90Comms(ulvo::RCPtr<const LoggerFactory> factory)
    : LoggerComms(kLoggerType, std::move(factory)), runner_(stateMutex(), wake_, runningFlag())
{
    MZ90CommsMediator::closeAllConnections();
    mediator_ = new MZ90CommsMediator(this);
    // These two connections frame an operation: the runner's signal opens the GUI stage, and the
    // result signal releases the unit.
    runner_.startSignal.connect(this, [this] { beginEcuStage(); });
    resultSignal.connect(this, [this](const LoggerResult&) { onResult(); });
}

// The worker executes this class's run() on this class's members, so it has to be ended here; by
// the time of the base destructor those members would be gone.
MZ90Comms::~MZ90Comms()
{
    mediator_->closeConnection();
    // The stop ends a GUI stage still queued or under way before the join waits for the worker.
    endWorker();
}

void MZ90Comms::setPort(const ulvo::String& portText)
{
    // The idle check comes first because the mediator's factory is replaced below, which must not
    // happen under a running operation.
    ensureIdle();
    port_ = portText;
    mediator_->portText = portText;
    ulvocom::PortDescriptor entry;
    ulvocom::PortList::fromXml(entry, portText);
    mediator_->setCommsFactory(MZ90CommsMediator::makeFtdiFactory(entry));
}

void MZ90Comms::start()
{
    ensureIdle();
    mediator_->registerMediator();
    {
        // The lock covers only this block and is given up before the base class starts the worker,
        // whose run() takes the same mutex.
        std::lock_guard lock(stateMutex());
        // An override serves a single run: it moves from the pending field to the active one and
        // the pending field is emptied, so a later start without a new override runs with none.
        override_ = pendingOverride_;
        pendingOverride_.clear();
        if (operation_ == NoOperation)
            throw ulvo::Exception(ulvo::translate(L"MZ90 command not initialized."));
    }
    LoggerComms::start();
}

// Holds one request only, so a second request before start() replaces the first. The operation is
// not cleared after a run, so another start() without a new request repeats it.
void MZ90Comms::record(Operation operation, const ulvo::String& argument)
{
    ensureIdle();
    std::lock_guard lock(stateMutex());
    operation_ = operation;
    argumentPath_ = argument;
}

// Like the other request methods, this only records; true tells that an operation is now waiting
// for start().
bool MZ90Comms::uploadSetup(const ulvo::String& setupPath)
{
    record(UploadSetupOperation, setupPath);
    return true;
}

bool MZ90Comms::downloadLog(const ulvo::String& destination, int, const RunNumbers&)
{
    record(DownloadLogOperation, destination);
    return true;
}

bool MZ90Comms::setLogSetupOverride(const ulvo::String& setupPath)
{
    // There is no idle check, since a run under way reads override_ and not this field; a path set
    // meanwhile waits for the next start().
    std::lock_guard lock(stateMutex());
    pendingOverride_ = setupPath;
    return false;
}

bool MZ90Comms::downloadSetup(const ulvo::String& destination)
{
    record(DownloadSetupOperation, destination);
    return true;
}

bool MZ90Comms::eraseLog()
{
    record(EraseLogOperation, {});
    return true;
}

bool MZ90Comms::testConnection()
{
    return false;
}

bool MZ90Comms::connectEcu()
{
    record(ConnectEcuOperation, {});
    return true;
}

bool MZ90Comms::downloadDescriptor()
{
    record(DownloadDescriptorOperation, {});
    // Dropped after record() has passed its idle check, so that a run that fails cannot leave an
    // earlier setup to be taken as its result.
    baseSetup_.reset();
    return true;
}

// Ownership goes to the caller, so a second call gives null until another descriptor download has
// built a setup.
std::unique_ptr<LoggerSetup> MZ90Comms::takeSetup()
{
    return std::move(baseSetup_);
}

void MZ90Comms::processRawLog(const ulvo::String& input, const ulvo::String& output)
{
    // The output path takes the argument's place, as a download's destination does, so the shared
    // conversion code finds it there.
    record(ProcessRawLogOperation, output);
    {
        std::lock_guard lock(stateMutex());
        rawLogPath_ = input;
    }
    // Unlike the other requests this one starts itself, and the input path has to be stored before
    // that because the worker reads it.
    start();
}

// Erasing counts as supported until a loaded definition says otherwise, so the answer can change
// once the unit is connected.
bool MZ90Comms::supportsEraseLog() const
{
    const ulvocom::Ort* definition = mediator_->ort();
    return !definition || !optionIsZero(*definition, L"Log Enable Erase");
}

ulvocom::Ecu* MZ90Comms::ecu() const
{
    return mediator_->ecu();
}

ulvocom::ICalibration* MZ90Comms::calibration() const
{
    const ulvocom::Ecu* unit = ecu();
    return unit ? unit->calibration().get() : nullptr;
}

void MZ90Comms::onStopRequest()
{
    // Transactions are aborted while their connection still exists, and the runner is stopped
    // last.
    mediator_->abortActiveTransactions();
    mediator_->closeConnection();
    runner_.stop();
}

void MZ90Comms::run()
{
    nameWorker(L"MZ90");
    Operation operation = NoOperation;
    {
        std::lock_guard lock(stateMutex());
        operation = operation_;
        // Reset for each run; a value left from an earlier one could make a failure delete a
        // destination that this run never wrote.
        destinationTouched_ = false;
    }
    // Failed is the starting value, so an exception out of runOperation leaves a failed result
    // beside its text.
    LoggerResult::Code result = LoggerResult::Failed;
    std::optional<ulvo::String> failure;
    try
    {
        result = runOperation(operation);
    }
    catch (const std::exception& error)
    {
        // The library's own exceptions carry a translated message; the text of other standard
        // exceptions is read as UTF-8.
        const auto* ours = dynamic_cast<const ulvo::Exception*>(&error);
        failure = ours ? ours->message() : ulvo::fromUtf8(error.what());
    }
    // Cleaning up comes before finishOperation, so whoever reacts to the result no longer meets
    // the work files.
    deleteWorkFiles(operation, failure ? LoggerResult::Failed : result);
    setProgress(1.0);
    finishOperation(result, failure);
}

LoggerResult::Code MZ90Comms::runOperation(Operation operation)
{
    {
        std::lock_guard lock(stateMutex());
        // Clearing the names keeps deleteWorkFiles from acting on paths of an earlier run. For a
        // raw log conversion the path was set just before the start and has to survive.
        if (operation != ProcessRawLogOperation)
            rawLogPath_.clear();
        setupWorkPath_.clear();
    }
    if (operation == UploadSetupOperation)
    {
        // The setup is generated before the unit is contacted, so one that cannot be read or
        // exported ends the run without a transaction. Converted rates do not stop the upload.
        if (generateSetupFile(argumentPath_) == SetupOutcome::Failed)
            return LoggerResult::Failed;
    }
    else if (operation == DownloadLogOperation)
    {
        const ulvo::String name = ulvo::fs::makeTempFileName(L"mz90logd");
        std::lock_guard lock(stateMutex());
        rawLogPath_ = name;
    }
    else if (operation == DownloadSetupOperation)
    {
        const ulvo::String name = ulvo::fs::makeTempFileName(L"mz90kvtpd");
        std::lock_guard lock(stateMutex());
        setupWorkPath_ = name;
    }
    // runStage() blocks the worker until the GUI stage ends and returns the code given to
    // endStage(). A raw log conversion needs no unit and skips it.
    const LoggerResult::Code staged =
        operation == ProcessRawLogOperation ? LoggerResult::Success : runner_.runStage();
    // Only a stage that ended well hands its files on: a failed or aborted transfer never
    // reaches the processor.
    if (staged != LoggerResult::Success)
        return staged;
    if (operation == DownloadLogOperation || operation == ProcessRawLogOperation)
        return processDownloadedLog(operation);
    if (operation == DownloadSetupOperation)
        return processDownloadedSetup();
    return staged;
}

// The destination is deleted only if a conversion had begun. When a download fails to connect, the
// flag is still false and a file already at that path stays. The same flag protects an upload,
// where argumentPath_ is the user's own setup.
void MZ90Comms::deleteWorkFiles(Operation operation, LoggerResult::Code result)
{
    std::lock_guard lock(stateMutex());
    // A raw log given to processRawLog is the caller's own file.
    if (operation != ProcessRawLogOperation)
        deleteIfNamed(rawLogPath_);
    deleteIfNamed(setupWorkPath_);
    if (result != LoggerResult::Success && destinationTouched_)
        deleteIfNamed(argumentPath_);
}

void MZ90Comms::beginEcuStage()
{
    // The stage may have been queued before a stop and arrive after it, in which case there is
    // nothing left to begin.
    if (!isRunning())
        return;
    try
    {
        // Every operation with the unit begins with a synchronisation; the erase and setup
        // transactions are made from the definition that the mediator then holds.
        if (!runTransaction(makeSynchronizeTxn(), &MZ90Comms::onConnected))
            failToInitiate();
    }
    catch (const ulvo::Exception& error)
    {
        reportAndEndStage(error.message(), LoggerResult::Failed);
    }
}

void MZ90Comms::onConnected(ulvocom::EcuError code)
{
    if (code != 0)
    {
        reportAndEndStage(ulvo::translate(L"Failed to connect: %0").arg(ulvocom::ecuErrorText(code)),
                          LoggerResult::Failed);
        return;
    }
    // Queued, so that the connection's transaction is released before the next one starts.
    const ulvo::GuardedPtr<MZ90Comms> self(this);
    // The guarded pointer becomes null if this object is destroyed while the call is queued, so a
    // late call does nothing.
    ulvo::detail::postDelegate(new ulvo::MessageDelegate0(
        [self]
        {
            if (MZ90Comms* comms = self.get())
                comms->startOperation();
        }));
}

// Makes the transaction for the recorded operation and runs it. A null transaction, whether from a
// refusal or an exception, ends the stage as a failure to initiate, with the particular reason
// already in the log.
void MZ90Comms::startOperation()
{
    if (!isRunning())
        return;
    ulvocom::EcuTransactionPtr transaction;
    try
    {
        switch (operation_)
        {
        case DownloadLogOperation:
            transaction = makeDownloadLogTxn();
            break;
        case EraseLogOperation:
            transaction = makeEraseLogTxn();
            break;
        case UploadSetupOperation:
            transaction = makeWriteSetupTxn();
            break;
        case DownloadSetupOperation:
            transaction = makeReadSetupTxn();
            break;
        case ConnectEcuOperation:
        case DownloadDescriptorOperation:
            // The synchronisation that led here is usually all that these two operations need, so
            // they end at once; a second one runs only if the calibration is still not
            // synchronised.
            if (const ulvocom::Ecu* connected = ecu(); connected && connected->calibrationSynchronized())
            {
                endStage(operation_ == DownloadDescriptorOperation ? buildSetupFromEcu()
                                                                   : LoggerResult::Success);
                return;
            }
            transaction = makeSynchronizeTxn();
            break;
        // A raw log conversion never comes here, since it skips the GUI stage.
        default:
            endStage(LoggerResult::Failed);
            return;
        }
    }
    catch (const ulvo::Exception& error)
    {
        log(error.message());
        transaction = nullptr;
    }
    if (!runTransaction(transaction, &MZ90Comms::onOperationComplete))
        failToInitiate();
}

void MZ90Comms::onOperationComplete(ulvocom::EcuError code)
{
    // Tested before the general failure: code 12 gives NothingToDownload, any other code but 0
    // gives Failed, and 0 goes on to success.
    if (code == kNothingToDownload)
        reportAndEndStage(ulvo::translate(L"Nothing to download."), LoggerResult::NothingToDownload);
    // What failed in words, as the Ethernet link says it; the number alone told the user nothing.
    else if (code != 0)
        reportAndEndStage(ulvo::translate(L"Failed: %0").arg(ulvocom::errorText(code)), LoggerResult::Failed);
    else
        endStage(operation_ == DownloadDescriptorOperation ? buildSetupFromEcu() : LoggerResult::Success);
}

void MZ90Comms::onTransactionMessage(const ulvo::String& text, int level)
{
    // Every message is shown as the current status, but those of detail level are kept out of the
    // log.
    setMessage(text);
    if (level != ulvocom::CommsMsgDetail)
        log(text);
}

void MZ90Comms::onResult()
{
    // The unit is released after every operation.
    mediator_->abortActiveTransactions();
    mediator_->closeConnection();
}

// False means only that there was no transaction to run. The completion is a member pointer, so
// the same wiring serves the connection and the operation after it.
bool MZ90Comms::runTransaction(const ulvocom::EcuTransactionPtr& transaction, Completion completion)
{
    if (!transaction)
        return false;
    ulvocom::EcuOperationSignals signals;
    signals.completed->connect(this, [this, completion](ulvocom::EcuError code, std::int32_t)
                               { (this->*completion)(code); });
    signals.progress->connect(this, [this](double fraction, std::int32_t) { setProgress(fraction); });
    signals.message->connect(this, [this](const ulvo::String& text, int level, std::int32_t)
                             { onTransactionMessage(text, level); });
    // A transaction that does not get under way still reports its outcome through `completed`.
    mediator_->runImmediately(ulvo::GuardedPtr<ulvocom::EcuTransaction>(transaction.get()), signals);
    return true;
}

void MZ90Comms::failToInitiate()
{
    reportAndEndStage(ulvo::translate(L"Failed to initiate command."), LoggerResult::Failed);
}

// The code given here becomes the return value of runStage() on the worker, which decides whether
// a conversion follows.
void MZ90Comms::endStage(LoggerResult::Code code)
{
    runner_.wakeWorkerLater(code);
}

void MZ90Comms::reportAndEndStage(const ulvo::String& text, LoggerResult::Code code)
{
    setMessage(text);
    log(text);
    endStage(code);
}

ulvocom::EcuTransactionPtr MZ90Comms::makeSynchronizeTxn()
{
    return ulvocom::EcuTransactionPtr(new ulvocom::EcuSynchronizeCal(kConnectReason));
}

ulvocom::EcuTransactionPtr MZ90Comms::makeDownloadLogTxn()
{
    return ulvocom::EcuTransactionPtr(new ulvocom::EcuDownloadLog(rawLogPath_, 0));
}

// Erasing is done by writing 1 to the "Log Reset" parameter. An empty pointer means refused.
ulvocom::EcuTransactionPtr MZ90Comms::makeEraseLogTxn()
{
    const ulvocom::Ort* definition = mediator_->ort();
    if (!definition)
        return {};
    if (optionIsZero(*definition, L"Log Enable Erase"))
    {
        log(ulvo::translate(L"Log erase is not enabled in the ECU."));
        return {};
    }
    ulvocom::Parameter* reset = definition->findParameter(L"Log Reset");
    if (!reset)
    {
        log(ulvo::translate(L"Could not find Log Reset parameter."));
        return {};
    }
    // The 1.0 is a real value and goes through the parameter's own conversion, so the raw number
    // written depends on its scaling.
    return ulvocom::EcuTransactionPtr(new ulvocom::EcuWriteValues(
        reset, {reset->realToRaw(ulvocom::Var::fromDouble(1.0))}, 1, kResetFlagByte, kResetMode));
}

// Returns a copy of the first blob with the matching name. A missing definition and a missing blob
// end in the same message and an empty result.
std::optional<ulvocom::Ort::Blob> MZ90Comms::findLogSetupBlob()
{
    if (const ulvocom::Ort* definition = mediator_->ort())
        for (const ulvocom::Ort::Blob& blob : definition->blobs())
            if (blob.name == ulvo::String(L"ulvo_log_setup"))
                return blob;
    const ulvo::String text = ulvo::translate(L"Could not find ulvo_log_setup binary object.");
    setMessage(text);
    log(text);
    return std::nullopt;
}

ulvocom::EcuTransactionPtr MZ90Comms::makeWriteSetupTxn()
{
    const std::optional<ulvocom::Ort::Blob> blob = findLogSetupBlob();
    if (!blob)
        return {};
    // The dereference holds because findLogSetupBlob() finds a blob only in a loaded definition.
    const ulvocom::Ort& definition = *mediator_->ort();
    // Both options have to allow the write: erasing, because an erase normally goes ahead of it,
    // and setup changes. An option that the definition lacks refuses nothing.
    if (optionIsZero(definition, L"Log Enable Erase"))
    {
        log(ulvo::translate(L"Log erase is not enabled in the ECU."));
        return {};
    }
    if (optionIsZero(definition, L"Log Enable Setup"))
    {
        log(ulvo::translate(L"Log setup changes are not enabled in the ECU."));
        return {};
    }
    // The file read here was generated by the worker before it handed over the stage.
    const ulvocom::EcuTransactionPtr write(
        new ulvocom::EcuWriteBlob(*blob, ulvocom::BlobFileStream::openForReading(setupWorkPath_)));
    if (supportsEraseLog())
        if (ulvocom::EcuTransactionPtr erase = makeEraseLogTxn())
        {
            // The write is chained behind the erase, so the erase is returned as the head to run.
            // Without a "Log Reset" parameter no erase can be made and the write goes alone.
            ulvocom::EcuTransaction::setNext(*erase, write);
            return erase;
        }
    return write;
}

ulvocom::EcuTransactionPtr MZ90Comms::makeReadSetupTxn()
{
    const std::optional<ulvocom::Ort::Blob> blob = findLogSetupBlob();
    if (!blob)
        return {};
    return ulvocom::EcuTransactionPtr(
        new ulvocom::EcuReadBlob(*blob, ulvocom::BlobFileStream::createForWriting(setupWorkPath_)));
}

// A missing option gives false, so callers treat it as permission. "Log Enable Erase" reading 0
// gives true and blocks the erase; reading 1 or being absent gives false.
bool MZ90Comms::optionIsZero(const ulvocom::Ort& definition, const wchar_t* name)
{
    const ulvocom::Option* option = definition.findOption(name);
    return option && option->readReal(ulvocom::Dimensions()).toDouble() == 0.0;
}

// Exports the setup at the given path to a new temporary image, named by setupWorkPath_. It serves
// both the upload and the override of a log's setup.
MZ90Comms::SetupOutcome MZ90Comms::generateSetupFile(const ulvo::String& source)
{
    log(ulvo::translate(L"Reading setup."));
    ProtectedSession session;
    if (session.openPath(source) != 0 || !session.root())
        return SetupOutcome::Failed;
    const ulvo::String image = ulvo::fs::makeTempFileName(L"mz90kvtp");
    {
        // The name is stored before the export, so deleteWorkFiles also removes an image that was
        // only partly written.
        std::lock_guard lock(stateMutex());
        setupWorkPath_ = image;
    }
    log(ulvo::translate(L"Generating setup..."));
    // Stays at -1 if the export throws, which then falls through to the general error below after
    // the session is closed.
    int status = -1;
    try
    {
        session.setCurrent(session.root());
        status = exportMz90Setup(session, image);
    }
    catch (const ulvo::Exception& error)
    {
        log(error.message());
    }
    session.close();
    if (status == 0)
        return SetupOutcome::Written;
    // This status still leaves a usable image. With a fastest rate of 1000 Hz, for example, the
    // limit is 10 Hz, so a 5 Hz rate is programmed as 10 Hz.
    if (status == 15)
    {
        log(ulvo::translate(
            L"Setup contains rates slower than 100 times slower than the fastest rate. Such rates "
            L"have been converted to 100 times slower than the fastest rate in the programmed setup."));
        return SetupOutcome::WrittenWithConvertedRates;
    }
    log(ulvo::translate(L"An error occurred generating the setup."));
    return SetupOutcome::Failed;
}

void MZ90Comms::connectProcessor(legacy::MZ90Processor& processor)
{
    // The handlers hold a guarded pointer and test it at each call, so a signal that outlives this
    // object reaches nothing.
    const ulvo::GuardedPtr<MZ90Comms> self(this);
    processor.progressSignal.connect(
        [self](double fraction)
        {
            if (MZ90Comms* comms = self.get())
                comms->setProgress(fraction);
        });
    processor.messageSignal.connect(
        [self](const ulvo::String& text)
        {
            if (MZ90Comms* comms = self.get())
                comms->log(text);
        });
}

// The running flag is tested first, because a stop can make the processor give up; that is to be
// reported as aborted and not as a failed conversion.
LoggerResult::Code MZ90Comms::conversionResult(bool converted) const
{
    if (!isRunning())
        return LoggerResult::Aborted;
    return converted ? LoggerResult::Success : LoggerResult::Failed;
}

LoggerResult::Code MZ90Comms::processDownloadedSetup()
{
    legacy::MZ90Processor processor;
    connectProcessor(processor);
    log(ulvo::translate(L"Processing Setup"));
    // Set before the processor runs, so that partial output of a failed or aborted conversion is
    // deleted too.
    destinationTouched_ = true;
    // The cast only satisfies the query's untyped pointer; the callback turns it back to const and
    // does no more than load the flag.
    const legacy::ContinueQuery query{&continueWhileRunning, const_cast<std::atomic<bool>*>(&runningFlag())};
    return conversionResult(processor.processSetup(setupWorkPath_, argumentPath_, query));
}

LoggerResult::Code MZ90Comms::processDownloadedLog(Operation operation)
{
    legacy::MZ90Processor processor;
    connectProcessor(processor);
    // Without an override the processor reads the raw log itself, and nothing extra has to be
    // deleted.
    Mz90OverrideInput input{rawLogPath_, false};
    if (!override_.empty())
    {
        log(ulvo::translate(L"Writing Log Setup Override"));
        // Stricter than the upload: an override whose rates had to be converted ends the run as
        // failed.
        if (generateSetupFile(override_) != SetupOutcome::Written)
            return LoggerResult::Failed;
        const std::vector<std::uint8_t> image = readWholeFile(setupWorkPath_);
        try
        {
            // Only a log downloaded in this run may be changed in place, since it is a temporary
            // file. A log given by the caller is left alone and a copy is made instead.
            input = placeMz90SetupOverride(rawLogPath_, image, operation == DownloadLogOperation,
                                           [] { return ulvo::fs::makeTempFileName(L"mz90logtmp"); });
        }
        catch (const Mz90RawLogHeaderError& error)
        {
            log(error.message());
            return LoggerResult::Failed;
        }
    }
    log(ulvo::translate(L"Processing Log"));
    // Set only after the override is in place, so a refused override leaves an existing
    // destination file untouched.
    destinationTouched_ = true;
    const legacy::ContinueQuery query{&continueWhileRunning, const_cast<std::atomic<bool>*>(&runningFlag())};
    const bool converted = processor.processLog(input.path, argumentPath_, query);
    // No work path names the copy, so deleteWorkFiles would not find it; it is removed as soon as
    // the processor has returned.
    if (input.isCopy)
        ulvo::fs::deleteFile(input.path);
    return conversionResult(converted);
}

// Runs once the calibration is synchronised. The result waits in baseSetup_ for takeSetup(); on
// failure the field stays empty.
LoggerResult::Code MZ90Comms::buildSetupFromEcu()
{
    baseSetup_.reset();
    const ulvocom::Ecu* connected = ecu();
    const ulvocom::Ort* definition = connected ? connected->definition() : nullptr;
    if (!connected || !definition)
    {
        const ulvo::String text =
            ulvo::translate(connected ? L"ORT is not loaded." : L"ECU object is invalid.");
        setMessage(text);
        log(text);
        return LoggerResult::Failed;
    }
    baseSetup_ = buildMz90BaseSetup(*definition);
    return LoggerResult::Success;
}

} // namespace ryn
