#include "logger_massstoragecomms.h"

#include "logger_clockfile.h"

#include "log_logrunlistfile.h"
#include "log_protectedsession.h"
#include "process_loggerprocessor.h"
#include "setup_loggersetupkps.h"

#include "ulvo_exception.h"
#include "ulvo_fs_atomicfile.h"
#include "ulvo_fs_file.h"
#include "ulvo_fs_query.h"
#include "ulvo_stringarg.h"
#include "ulvo_tempfile.h"

#include <algorithm>
#include <string>
#include <unordered_set>

namespace ryn
{

namespace
{

// The worker's name shows the family to debuggers and crash reports.
constexpr const wchar_t* kWorkerFamily = L"Drive";

bool isSelected(const LoggerComms::RunNumbers& runs, std::int64_t run)
{
    return std::find(runs.begin(), runs.end(), run) != runs.end();
}

// Nanoseconds between two file times (100 ns ticks); 0 when the second is not later.
std::int64_t fileTimeSpan(std::uint64_t from, std::uint64_t to)
{
    return to > from ? static_cast<std::int64_t>(to - from) * 100 : 0;
}

// The run's ".nfo" file beside its log file.
ulvo::String companionName(const LogFileEntry& file)
{
    return ulvo::fs::fileName(ulvo::fs::removeExtension(file.path)) + L".nfo";
}

bool writeWholeFile(const ulvo::String& path, const void* bytes, std::size_t count)
{
    ulvo::fs::AtomicFile file(path);
    return file.write(bytes, count) && file.commit(true);
}

// Deletes the temporary file the operation made, whatever ended it.
struct TemporaryFile
{
    explicit TemporaryFile(ulvo::String path) : path(std::move(path)) {}
    ~TemporaryFile()
    {
        if (!path.empty())
            ulvo::fs::deleteFile(path);
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    ulvo::String path;
};

} // namespace

MassStorageLoggerComms::MassStorageLoggerComms(std::int32_t loggerType,
                                               ulvo::RCPtr<const LoggerFactory> factory)
    : LoggerComms(loggerType, std::move(factory))
{
}

MassStorageLoggerComms::~MassStorageLoggerComms()
{
    endWorker();
}

void MassStorageLoggerComms::start()
{
    ensureIdle();
    if (driveRoot_.empty())
        throw ulvo::Exception(ulvo::translate(L"Cannot access logger storage - device not selected."));
    if (operation_ == NoOperation)
        throw ulvo::Exception(ulvo::translate(L"Logger command not initialized."));
    LoggerComms::start();
}

bool MassStorageLoggerComms::record(Operation operation)
{
    ensureIdle();
    result_ = LoggerResult::Success;
    operation_ = operation;
    return true;
}

bool MassStorageLoggerComms::setSerialNumber(std::int32_t)
{
    return false;
}

bool MassStorageLoggerComms::uploadSetup(const ulvo::String& setupPath)
{
    record(ProgramSetupOperation);
    argument_ = setupPath;
    return true;
}

bool MassStorageLoggerComms::downloadLog(const ulvo::String& destination, int, const RunNumbers& runs)
{
    record(DownloadLogOperation);
    argument_ = destination;
    selectedRuns_ = runs;
    return true;
}

bool MassStorageLoggerComms::downloadSetup(const ulvo::String& destination)
{
    record(DownloadSetupOperation);
    argument_ = destination;
    return true;
}

bool MassStorageLoggerComms::eraseLog()
{
    record(EraseLogOperation);
    argument_.clear();
    return true;
}

bool MassStorageLoggerComms::testConnection()
{
    return false;
}

bool MassStorageLoggerComms::uploadFirmware(const ulvo::String& firmwarePath)
{
    record(WriteFirmwareOperation);
    argument_ = firmwarePath;
    return true;
}

bool MassStorageLoggerComms::readLogRunList()
{
    return record(ReadRunListOperation);
}

bool MassStorageLoggerComms::eraseZeroData()
{
    return record(EraseZeroDataOperation);
}

bool MassStorageLoggerComms::queueAutoZero()
{
    return record(QueueAutoZeroOperation);
}

bool MassStorageLoggerComms::downloadDescriptor()
{
    record(ReadBaseSetupOperation);
    argument_.clear();
    baseSetup_.reset();
    return true;
}

std::unique_ptr<LoggerSetup> MassStorageLoggerComms::takeSetup()
{
    return std::move(baseSetup_);
}

void MassStorageLoggerComms::processRawLog(const ulvo::String& input, const ulvo::String& output)
{
    setMessage(ulvo::translate(L"Processing Log"));
    rawProcessing_.store(true);
    rawFolder_ = input;
    DriveListing listing;
    LoggerResult::Code code = LoggerResult::Failed;
    if (listing.read(input, &rawProcessing_))
        code = processLogFiles(listing.logFiles(logFilePrefix(), logFileExtension()),
                               listing.pathOf(setupFileName()), output, listing.pathOf(infoFileName()));
    result_ = code;
    dropFailedOutput(output);
    postResult(code);
}

bool MassStorageLoggerComms::supportsEraseLog() const
{
    return true;
}

bool MassStorageLoggerComms::supportsDownloadSetup() const
{
    return true;
}

bool MassStorageLoggerComms::supportsUploadSetup() const
{
    return true;
}

bool MassStorageLoggerComms::supportsFirmwareUpload() const
{
    return !firmwareFileName().empty();
}

bool MassStorageLoggerComms::supportsBaseSetup() const
{
    return !baseFileName().empty();
}

bool MassStorageLoggerComms::supportsZeroData() const
{
    return !zeroFileName().empty();
}

void MassStorageLoggerComms::setDrive(const ulvo::String& root)
{
    ensureIdle();
    result_ = LoggerResult::Success;
    driveRoot_ = root;
    // The names as the model gives them; each operation finds them on the drive in any case.
    resolvePaths(DriveListing(root));
}

ulvo::String MassStorageLoggerComms::logFileExtension() const
{
    return L"bin";
}

ulvo::String MassStorageLoggerComms::logFilePrefix() const
{
    return L"log_";
}

bool MassStorageLoggerComms::keepGoing() const noexcept
{
    return rawProcessing_.load() || runningFlag().load();
}

void MassStorageLoggerComms::prepareProcessor(logger::LoggerProcessor& processor, bool report)
{
    if (const auto zones = timeZone())
        processor.setTimeZoneConverter(std::make_shared<const logger::TimeZoneConverter>(*zones));
    if (!report)
        return;
    processor.setMessageHandler([this](const ulvo::String& text, ulvo::logging::Level level)
                                { log(text, level); });
    processor.setProgressHandler([this](double fraction) { setProgress(fraction); });
    processor.setContinueCallback([this] { return keepGoing(); });
}

logger::ProcessRequest MassStorageLoggerComms::processRequest(const LogFileEntries& files,
                                                              const ulvo::String& setupPath,
                                                              const ulvo::String& destination,
                                                              const ulvo::String& infoPath)
{
    logger::ProcessRequest request;
    for (const LogFileEntry& file : files)
        request.runFiles.push_back(file.path);
    request.setupPath = setupPath;
    request.outputPath = destination;
    request.loggerInfoPath = infoPath;
    return request;
}

const ulvo::String& MassStorageLoggerComms::sourceFolder() const noexcept
{
    return rawProcessing_.load() ? rawFolder_ : driveRoot_;
}

void MassStorageLoggerComms::run()
{
    nameWorker(kWorkerFamily);
    std::optional<ulvo::String> failure;
    const bool finished = runWork(
        [this]
        {
            // A drive that went is never made again: nothing may be written outside a drive.
            if (!ulvo::fs::directoryExists(driveRoot_) || !listing_.read(driveRoot_, &runningFlag()))
            {
                result_ = LoggerResult::Failed;
                return;
            }
            resolvePaths(listing_);
            perform();
            writeClockFile();
        },
        failure);
    if (!finished)
        result_ = LoggerResult::Failed;
    if (operation_ == DownloadLogOperation || operation_ == DownloadSetupOperation)
        dropFailedOutput(argument_);
    finishOperation(result_, failure);
}

void MassStorageLoggerComms::resolvePaths(const DriveListing& listing)
{
    paths_ = {listing.pathOf(infoFileName()),     listing.pathOf(setupFileName()),
              listing.pathOf(firmwareFileName()), listing.pathOf(clockFileName()),
              listing.pathOf(zeroFileName()),     listing.pathOf(runListFileName()),
              listing.pathOf(baseFileName())};
}

void MassStorageLoggerComms::perform()
{
    switch (operation_)
    {
    case DownloadLogOperation:
        return downloadLogWork();
    case EraseLogOperation:
        return eraseLogWork();
    case ProgramSetupOperation:
        eraseLogWork();
        if (runningFlag().load())
            programSetupWork();
        return;
    case DownloadSetupOperation:
        return downloadSetupWork();
    case WriteFirmwareOperation:
        return writeFirmwareWork();
    case ReadRunListOperation:
        return readRunListWork();
    case EraseZeroDataOperation:
        return eraseZeroDataWork();
    case QueueAutoZeroOperation:
        return queueAutoZeroWork();
    case ReadBaseSetupOperation:
        return readBaseSetupWork();
    case NoOperation:
        break;
    }
    result_ = LoggerResult::Failed;
}

void MassStorageLoggerComms::fail(const ulvo::String& text)
{
    log(text);
    result_ = LoggerResult::Failed;
}

bool MassStorageLoggerComms::requireInfoFile()
{
    if (ulvo::fs::isRegularFile(paths_.info))
        return true;
    fail(ulvo::translate(L"Logger information file does not exist."));
    return false;
}

void MassStorageLoggerComms::downloadLogWork()
{
    LogFileEntries files = listing_.logFiles(logFilePrefix(), logFileExtension());
    if (!selectedRuns_.empty())
        std::erase_if(files,
                      [this](const LogFileEntry& file) { return !isSelected(selectedRuns_, file.run); });
    if (files.empty())
    {
        result_ = LoggerResult::NothingToDownload;
        return;
    }
    setMessage(ulvo::translate(L"Downloading Log"));
    const LoggerResult::Code processed = processLogFiles(files, paths_.setup, argument_, paths_.info);
    if (!runningFlag().load())
        result_ = LoggerResult::Aborted;
    if (processed != LoggerResult::Success)
        result_ = processed;
}

void MassStorageLoggerComms::eraseLogWork()
{
    if (!requireInfoFile())
        return;
    log(ulvo::translate(L"Erasing log..."));
    const LogFileEntries files = listing_.logFiles(logFilePrefix(), logFileExtension());
    bool failed = false;
    for (std::size_t i = 0; i < files.size(); ++i)
    {
        if (!ulvo::fs::deleteFile(files[i].path))
        {
            log(ulvo::translate(L"Failed to erase log run %0.").arg(files[i].path));
            failed = true;
        }
        const ulvo::String companion = companionName(files[i]);
        if (listing_.contains(companion))
            ulvo::fs::deleteFile(listing_.pathOf(companion));
        setProgress(static_cast<double>(i + 1) / static_cast<double>(files.size()));
    }
    setProgress(1.0);
    if (failed)
        result_ = LoggerResult::Failed;
}

void MassStorageLoggerComms::programSetupWork()
{
    if (!requireInfoFile())
        return;
    log(ulvo::translate(L"Reading setup."));
    ProtectedSession session;
    if (session.openPath(argument_) != 0)
    {
        result_ = LoggerResult::Failed;
        return;
    }
    if (!session.access().isGranted("program_setup"))
    {
        fail(ulvo::translate(L"Access denied."));
        return;
    }
    const bool written = generateSetup(session);
    session.close();
    if (!written)
    {
        result_ = LoggerResult::Failed;
        return;
    }
    const TemporaryFile generated(temporarySetup_);
    eraseZeroDataWork();
    log(ulvo::translate(L"Writing setup..."));
    // The copy replaces the drive's file whole or not at all, so an unplug leaves the old setup.
    if (!ulvo::fs::copyFile(generated.path, paths_.setup, true))
        fail(ulvo::translate(L"Failed to write setup."));
}

bool MassStorageLoggerComms::generateSetup(ProtectedSession& session)
{
    temporarySetup_ = ulvo::fs::makeTempFileName(L"rk3kvtp");
    TemporaryFile generated(temporarySetup_);
    log(ulvo::translate(L"Generating setup..."));
    ulvo::String firmware;
    if (ulvo::fs::isRegularFile(paths_.info))
    {
        LoggerInfo info;
        readLoggerInfoText(info, paths_.info);
        firmware = ulvo::fromUtf8(info.version.c_str());
    }
    const int status = writeSetupFile(session, temporarySetup_, firmware);
    if (status == 15)
        log(ulvo::translate(
            L"Setup contains rates slower than 100 times slower than the fastest rate. Such rates "
            L"have been converted to 100 times slower than the fastest rate in the programmed setup."));
    else if (status != 0)
    {
        log(ulvo::translate(L"An error occurred generating the setup."));
        return false;
    }
    // The caller copies it onto the drive and deletes it then.
    generated.path.clear();
    return true;
}

void MassStorageLoggerComms::downloadSetupWork()
{
    setMessage(ulvo::translate(L"Downloading Setup"));
    const LoggerResult::Code processed = processSetup(paths_.setup, argument_, paths_.info);
    if (!runningFlag().load())
        result_ = LoggerResult::Aborted;
    if (processed != LoggerResult::Success)
        result_ = processed;
}

void MassStorageLoggerComms::writeFirmwareWork()
{
    if (!requireInfoFile())
        return;
    eraseZeroDataWork();
    log(ulvo::translate(L"Writing firmware..."));
    if (ulvo::fs::copyFile(argument_, paths_.firmware, true))
        setProgress(1.0);
    else
        fail(ulvo::translate(L"Failed to write firmware."));
}

void MassStorageLoggerComms::readRunListWork()
{
    if (!requireInfoFile())
        return;
    LoggerInfo info;
    readLoggerInfoText(info, paths_.info);
    setLoggerInfo(info);
    LogRunList list;
    if (info.hasRunsFile && !readRunListFile(list))
        return;
    const LogFileEntries files = listing_.logFiles(logFilePrefix(), logFileExtension());
    if (files.empty())
    {
        result_ = LoggerResult::NothingToDownload;
        return;
    }
    if (!info.hasRunsFile)
        return listRunsFromFiles(files);
    std::unordered_set<std::int64_t> onDrive;
    for (const LogFileEntry& file : files)
        onDrive.insert(file.run);
    std::erase_if(list.runs, [&onDrive](const LogRunItem& run) { return !onDrive.contains(run.number); });
    if (list.runs.empty())
        result_ = LoggerResult::NothingToDownload;
    setLogRunList(list);
}

bool MassStorageLoggerComms::readRunListFile(LogRunList& list)
{
    if (runListFileName().empty())
    {
        fail(ulvo::translate(L"Logger requires a log run list file name."));
        return false;
    }
    if (!ulvo::fs::isRegularFile(paths_.runList))
    {
        fail(ulvo::translate(L"Logger log run list file %0 does not exist.").arg(paths_.runList));
        return false;
    }
    if (!readLogRunListFile(paths_.runList, list))
    {
        fail(ulvo::translate(L"Failed to load log run list file."));
        return false;
    }
    if (!list.runs.empty())
        return true;
    result_ = LoggerResult::NothingToDownload;
    return false;
}

void MassStorageLoggerComms::listRunsFromFiles(const LogFileEntries& files)
{
    LogRunList list;
    for (const LogFileEntry& file : files)
    {
        LogRunItem item;
        item.number = static_cast<std::int32_t>(file.run);
        ulvo::fs::FileInfo times;
        if (ulvo::fs::getFileInfo(file.path, times))
        {
            item.start = ulvo::toSystemTime(times.creationTime);
            item.length = TimeValue(fileTimeSpan(times.creationTime, times.lastWriteTime));
        }
        const ulvo::String companion = companionName(file);
        item.lapBeacons = listing_.contains(companion)
                              ? lapBeaconsOf(ulvo::fs::readTextFile(listing_.pathOf(companion)))
                              : -1;
        list.runs.push_back(item);
    }
    setLogRunList(list);
}

void MassStorageLoggerComms::eraseZeroDataWork()
{
    if (paths_.zero.empty() || !ulvo::fs::exists(paths_.zero))
        return;
    log(ulvo::translate(L"Erasing zero data file..."));
    if (!ulvo::fs::deleteFile(paths_.zero))
        result_ = LoggerResult::Failed;
}

void MassStorageLoggerComms::queueAutoZeroWork()
{
    if (paths_.zero.empty())
        return;
    static constexpr char request[] = "AUTOZERO";
    if (!writeWholeFile(paths_.zero, request, sizeof request - 1))
        fail(ulvo::translate(L"Failed to open file '%0'").arg(paths_.zero));
}

void MassStorageLoggerComms::readBaseSetupWork()
{
    if (baseFileName().empty())
        return fail(ulvo::translate(L"Logger does not have a default setup file name defined."));
    if (!ulvo::fs::isRegularFile(paths_.base))
        return fail(ulvo::translate(L"Descriptor file \"%0\" does not exist.").arg(paths_.base));
    auto setup = std::make_unique<LoggerSetupKps>();
    try
    {
        setup->loadDescriptorFile(paths_.base);
    }
    catch (const ulvo::Exception& error)
    {
        return fail(ulvo::translate(L"Could not load descriptor file \"%0\": ").arg(paths_.base) +
                    error.message());
    }
    baseSetup_ = std::move(setup);
}

void MassStorageLoggerComms::writeClockFile()
{
    if (!runningFlag().load() || paths_.clock.empty() || !ulvo::fs::directoryExists(driveRoot_))
        return;
    const ClockBytes bytes = localClockBytes();
    ulvo::fs::AtomicFile file(paths_.clock);
    if (file.fd() < 0)
        log(ulvo::translate(L"Failed to open clock file for writing"));
    else if (!file.write(bytes.data(), bytes.size()) || !file.commit(true))
        log(ulvo::translate(L"Failed to write logger clock."));
}

void MassStorageLoggerComms::dropFailedOutput(const ulvo::String& destination)
{
    if (result_ != LoggerResult::Success && result_ != LoggerResult::PossibleCorruption &&
        !destination.empty() && ulvo::fs::exists(destination))
        ulvo::fs::deleteFile(destination);
}

} // namespace ryn
