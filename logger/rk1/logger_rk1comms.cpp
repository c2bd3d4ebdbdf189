/*
 * Runs one RK1 logger operation at a time: a setter such as downloadLog() records the operation
 * and its paths, start() checks that a device and an operation are set, and run() opens the
 * device, performs the operation, closes and reports. The outcome travels in result_, which each
 * setter resets to Success and a failing step turns to Failed. Downloads land in temporary files
 * that the RK1 processor converts and that are deleted afterwards. Setters call ensureIdle()
 * first, because the worker reads the same fields without a lock here.
 */
#include "logger_rk1comms.h"

#include "export_rk12.h"
#include "legacy_rk1processor.h"
#include "log_protectedsession.h"
#include "setup_loggersetup.h"

#include "ulvo_crc16.h"
#include "ulvo_exception.h"
#include "ulvo_fs_file.h"
#include "ulvo_fs_folders.h"
#include "ulvo_fs_path.h"
#include "ulvo_fs_query.h"
#include "ulvo_stringarg.h"
#include "ulvo_tempfile.h"

#include <cctype>
#include <ctime>

namespace ryn
{

namespace
{

constexpr const wchar_t* kRk1WorkerFamily = L"RK1";
constexpr std::uint8_t kSetupUpload = 0x02;
constexpr std::uint8_t kSetupDownload = 0x03;
constexpr std::uint8_t kBeaconDownload = 0x04;
constexpr std::uint8_t kLogDownload = 0x05;
constexpr std::uint8_t kFirmwareUpload = 0x08;
constexpr std::uint32_t kFirmwareReadTimeoutMs = 5000;
constexpr std::uint32_t kFirmwareWriteTimeoutMs = 2000;
constexpr std::uint32_t kRk1BaudRate = 38400;
constexpr const wchar_t* kDeveloperSwitch = L"save_rk1_bin_files_to.txt";

ulvo::String rk1Name(const char* name)
{
    return ulvo::fromUtf8(name);
}

std::string trimmed(const std::string& text)
{
    // The cast matters because std::isspace is undefined for negative char values, which bytes of
    // UTF-8 text can be.
    const auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && blank(text[first]))
        ++first;
    while (last > first && blank(text[last - 1]))
        --last;
    // For " a b" followed by a line feed, first is 1 and last is 4, so three characters, "a b",
    // remain. Text of blanks alone gives an empty string.
    return text.substr(first, last - first);
}

// "yyyyMMddThhmmss" of the time now in UTC, as the program log names its files.
ulvo::String rk1Timestamp()
{
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    // gmtime_r fills the local struct, so other threads cannot overwrite the result as they could
    // with the shared buffer of gmtime.
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%S", &utc);
    return ulvo::fromUtf8(text);
}

} // namespace

RK1Comms::RK1Comms(ulvo::RCPtr<const LoggerFactory> factory, std::unique_ptr<IRK1Device> device)
    : LoggerComms(kLoggerType, std::move(factory)),
      device_(device ? std::move(device) : std::make_unique<FtdiRK1Device>())
{
}

RK1Comms::~RK1Comms()
{
    // The worker must end here, while device_ and the other members used by run() still exist.
    endWorker();
}

void RK1Comms::start()
{
    ensureIdle();
    // Both conditions are checked before the base class starts anything, so a bad call throws to
    // the caller instead of appearing later as a failed operation.
    if (deviceIndex_ == -1)
        throw ulvo::Exception(ulvo::translate(L"Cannot start RK1 comms - device not selected."));
    if (operation_ == NoOperation)
        throw ulvo::Exception(ulvo::translate(L"Cannot start RK1 comms - command not initialized."));
    LoggerComms::start();
}

void RK1Comms::setDevice(int index)
{
    // Choosing a device leaves operation_ alone but cancels a pending serial number and the erase
    // after download.
    ensureIdle();
    result_ = LoggerResult::Success;
    serialToProgram_ = 0;
    deviceIndex_ = index;
    eraseAfterDownload_ = false;
}

bool RK1Comms::setSerialNumber(std::int32_t serialNumber)
{
    ensureIdle();
    result_ = LoggerResult::Success;
    operation_ = SetSerialNumberOperation;
    // Only the low 16 bits are kept, the width of the logger's serial number: 65537 would become
    // 1.
    serialToProgram_ = static_cast<std::uint16_t>(serialNumber);
    return true;
}

bool RK1Comms::uploadSetup(const ulvo::String& setupPath)
{
    ensureIdle();
    result_ = LoggerResult::Success;
    serialToProgram_ = 0;
    operation_ = UploadSetupOperation;
    setupSource_ = setupPath;
    return true;
}

bool RK1Comms::downloadLog(const ulvo::String& destination, int eraseAfterwards, const RunNumbers&)
{
    ensureIdle();
    result_ = LoggerResult::Success;
    serialToProgram_ = 0;
    operation_ = DownloadLogOperation;
    logDestination_ = destination;
    // Any nonzero value asks for the erase, which receiveLog() carries out only after processing
    // succeeds. The run numbers are ignored.
    eraseAfterDownload_ = eraseAfterwards != 0;
    makeDownloadNames(true);
    return true;
}

bool RK1Comms::downloadSetup(const ulvo::String& destination)
{
    ensureIdle();
    result_ = LoggerResult::Success;
    serialToProgram_ = 0;
    operation_ = DownloadSetupOperation;
    setupDestination_ = destination;
    makeDownloadNames(false);
    return true;
}

bool RK1Comms::eraseLog()
{
    ensureIdle();
    result_ = LoggerResult::Success;
    serialToProgram_ = 0;
    operation_ = EraseLogOperation;
    return true;
}

bool RK1Comms::testConnection()
{
    ensureIdle();
    result_ = LoggerResult::Success;
    serialToProgram_ = 0;
    operation_ = TestConnectionOperation;
    return true;
}

bool RK1Comms::uploadFirmware(const ulvo::String& firmwarePath)
{
    ensureIdle();
    result_ = LoggerResult::Success;
    serialToProgram_ = 0;
    operation_ = UploadFirmwareOperation;
    firmwarePath_ = firmwarePath;
    return true;
}

std::unique_ptr<LoggerSetup> RK1Comms::takeSetup()
{
    return nullptr;
}

// Converts files saved earlier without opening a device, so no logger identity is given to the
// processor. The result goes out through postResult(), not through finishOperation() as in run(),
// and the input files stay in place.
void RK1Comms::processRawLog(const ulvo::String& input, const ulvo::String& output)
{
    legacy::RK1Processor processor;
    connectProcessor(processor);
    setMessage(ulvo::translate(L"Processing Log"));
    const legacy::RK1Files& raw = legacy::kRK1RawFiles;
    const bool processed = processor.processLog(ulvo::fs::join(input, rk1Name(raw.data)),
                                                ulvo::fs::join(input, rk1Name(raw.beacons)),
                                                ulvo::fs::join(input, rk1Name(raw.setup)), output);
    result_ = processed ? LoggerResult::Success : LoggerResult::Failed;
    postResult(result_);
}

bool RK1Comms::supportsEraseLog() const
{
    return true;
}

bool RK1Comms::supportsDownloadSetup() const
{
    return true;
}

bool RK1Comms::supportsUploadSetup() const
{
    return true;
}

bool RK1Comms::supportsFirmwareUpload() const
{
    return true;
}

void RK1Comms::run()
{
    nameWorker(kRk1WorkerFamily);
    // No exception leaves this method, so the port is closed and the operation finished on every
    // path, even when opening fails.
    try
    {
        if (openDevice())
            perform();
    }
    catch (const ulvo::Exception& error)
    {
        result_ = LoggerResult::Failed;
        log(ulvo::translate(L"Exception:"));
        log(error.message());
    }
    catch (const std::exception& error)
    {
        result_ = LoggerResult::Failed;
        log(ulvo::translate(L"Exception:"));
        log(ulvo::fromUtf8(error.what()));
    }
    catch (...)
    {
        result_ = LoggerResult::Failed;
    }
    // Closing comes before finishOperation(), so the port is already released when the result is
    // announced.
    device_->close();
    finishOperation(result_);
}

void RK1Comms::perform()
{
    switch (operation_)
    {
    case SetSerialNumberOperation:
        return programSerialNumber();
    case UploadSetupOperation:
        return sendSetup();
    case DownloadSetupOperation:
        return receiveSetup();
    case DownloadLogOperation:
        return receiveLog();
    case EraseLogOperation:
        return eraseLogMemory();
    case TestConnectionOperation:
        // Opening the device in run() was the test; getting here needs no further exchange.
        return;
    case UploadFirmwareOperation:
        return sendFirmware();
    case NoOperation:
        break;
    }
    // Reached only without a known operation, since every other case returns above.
    result_ = LoggerResult::Failed;
}

void RK1Comms::makeDownloadNames(bool withLog)
{
    // The names are made while the object is idle, before the worker uses them. A setup download
    // needs only the first one.
    setupTemp_ = ulvo::fs::makeTempFileName(L"rk1_setup");
    if (!withLog)
        return;
    logTemp_ = ulvo::fs::makeTempFileName(L"rk1_log");
    beaconTemp_ = ulvo::fs::makeTempFileName(L"rk1_beacon");
}

void RK1Comms::deleteTemporaryFiles()
{
    for (const ulvo::String* path : {&setupTemp_, &logTemp_, &beaconTemp_})
        if (!path->empty())
            ulvo::fs::deleteFile(*path);
}

// Builds the binary in a temporary file, appends its CRC and sends it. uploadFile() returns
// nothing, so finishing without an exception counts as sent; exceptions of the ulvo kind are
// logged here and end as Failed.
void RK1Comms::sendSetup()
{
    const ulvo::String generated = ulvo::fs::makeTempFileName(L"rk1_kvtp");
    bool sent = false;
    if (generateSetup(generated))
    {
        try
        {
            log(ulvo::translate(L"Calculating CRC."));
            // The CRC goes into the file itself, so this must come after generation and before the
            // upload.
            ulvo::appendCrc16(generated);
            log(ulvo::translate(L"Sending setup."));
            uploadFile(kSetupUpload, generated);
            sent = true;
        }
        catch (const ulvo::Exception& error)
        {
            log(error.message());
        }
    }
    // The generated file is removed whether or not it was sent; the user's own setup in
    // setupSource_ is untouched.
    ulvo::fs::deleteFile(generated);
    if (!sent)
        result_ = LoggerResult::Failed;
}

bool RK1Comms::generateSetup(const ulvo::String& generated)
{
    ProtectedSession session;
    log(ulvo::translate(L"Reading setup."));
    if (session.openPath(setupSource_) != 0 || !session.root())
        return false;
    log(ulvo::translate(L"Generating setup binary."));
    // Starting at -1 makes an exception from the export count as an error below, because status is
    // then never assigned.
    int status = -1;
    try
    {
        session.setCurrent(session.root());
        status = exportRk1Setup(session, generated);
    }
    catch (const ulvo::Exception& error)
    {
        log(error.message());
    }
    session.close();
    // Status 15 is a success with a warning: the file is usable, but some rates were changed.
    // Status 0 is plain success, and anything else fails.
    if (status == 15)
        log(ulvo::translate(
            L"Setup contains rates slower than 100 times slower than the fastest rate. Such rates "
            L"have been converted to 100 times slower than the fastest rate in the programmed setup."));
    else if (status != 0)
    {
        log(ulvo::translate(L"An error occurred generating the setup."));
        return false;
    }
    return true;
}

void RK1Comms::sendFirmware()
{
    // The timeouts are set before the transfer: 5000 ms for reads and 2000 ms for writes. An
    // exception here is left to run(), which logs it and marks the operation failed.
    device_->setLine(kRk1BaudRate, kFirmwareReadTimeoutMs, kFirmwareWriteTimeoutMs);
    uploadFile(kFirmwareUpload, firmwarePath_);
}

void RK1Comms::receiveSetup()
{
    device_->setUsbTransferSizes(65536, 32768);
    // Failed is the starting value, so a logger whose application cannot be started needs no
    // branch of its own.
    LoggerResult::Code code = LoggerResult::Failed;
    if (ensureApplication())
    {
        code = downloadFile(kSetupDownload, setupTemp_, ulvo::translate(L"Setup"));
        if (code == LoggerResult::Success && !processSetup())
            code = LoggerResult::Failed;
    }
    result_ = code;
    deleteTemporaryFiles();
}

// Fetches setup, beacons and log in that order, stopping at the first failure, because the
// processor needs all three. Processing, the optional erase and the deletion of the temporary
// files follow.
void RK1Comms::receiveLog()
{
    device_->setUsbTransferSizes(65536, 32768);
    LoggerResult::Code code = LoggerResult::Failed;
    if (ensureApplication())
    {
        code = downloadFile(kSetupDownload, setupTemp_, ulvo::translate(L"Setup"));
        if (code == LoggerResult::Success)
            code = downloadFile(kBeaconDownload, beaconTemp_, ulvo::translate(L"Beacon"));
        if (code == LoggerResult::Success)
            code = downloadFile(kLogDownload, logTemp_, ulvo::translate(L"Log"));
    }
    // Runs even after a failed download and before the temporary files are deleted, so whatever
    // arrived can still be copied.
    copyForDeveloper();
    if (code == LoggerResult::Success)
    {
        // The logger is erased only once its data is safe in the processed log.
        if (!processLogFile())
        {
            // The raw files are copied away before deleteTemporaryFiles() below removes the only
            // local copies.
            keepRawFiles();
            code = LoggerResult::Failed;
        }
        else if (runningFlag().load() && eraseAfterDownload_)
        {
            // eraseLogMemory() reports through result_, so it is set to Success first and read
            // back afterwards; a failed erase fails the operation although the processed log
            // exists.
            result_ = LoggerResult::Success;
            eraseLogMemory();
            code = result_;
        }
    }
    result_ = code;
    deleteTemporaryFiles();
}

void RK1Comms::copyForDeveloper()
{
    const ulvo::String switchFile = ulvo::fs::join(ulvo::fs::programFolder(), kDeveloperSwitch);
    // Without the switch file in the program folder nothing is copied, which is the normal case.
    if (!ulvo::fs::isRegularFile(switchFile))
        return;
    // Trimming drops the line end an editor leaves after the path, which would otherwise become
    // part of the folder name.
    const ulvo::String folder = ulvo::fromUtf8(trimmed(ulvo::fs::readTextFile(switchFile)).c_str());
    // Only into a folder that is there already: a mistyped path must not spread files about.
    if (!ulvo::fs::isAbsolute(folder) || !ulvo::fs::isDirectory(folder))
    {
        log(ulvo::translate(L"Raw files not copied: '%0' is not an existing folder.").arg(folder));
        return;
    }
    const legacy::RK1Files& raw = legacy::kRK1RawFiles;
    ulvo::fs::copyFile(setupTemp_, ulvo::fs::join(folder, rk1Name(raw.setup)), true);
    ulvo::fs::copyFile(beaconTemp_, ulvo::fs::join(folder, rk1Name(raw.beacons)), true);
    ulvo::fs::copyFile(logTemp_, ulvo::fs::join(folder, rk1Name(raw.data)), true);
}

void RK1Comms::keepRawFiles()
{
    // The time in the name, as in raw/rk1-20240131T120000, keeps failures from different seconds
    // in separate folders.
    const ulvo::String folder = ulvo::fs::userDataSubfolder(L"raw/rk1-" + rk1Timestamp());
    const legacy::RK1Files& raw = legacy::kRK1RawFiles;
    // The copies stop at the first failure, and only a complete set is reported as kept.
    const bool kept = ulvo::fs::copyFile(setupTemp_, ulvo::fs::join(folder, rk1Name(raw.setup)), true) &&
                      ulvo::fs::copyFile(beaconTemp_, ulvo::fs::join(folder, rk1Name(raw.beacons)), true) &&
                      ulvo::fs::copyFile(logTemp_, ulvo::fs::join(folder, rk1Name(raw.data)), true);
    if (kept)
        log(ulvo::translate(L"Raw files kept in %0").arg(folder));
    else
        log(ulvo::translate(L"Failed to write file '%0'").arg(folder));
}

void RK1Comms::connectProcessor(legacy::RK1Processor& processor)
{
    // The handlers capture this object, so a processor must not outlive it; each caller uses a
    // local one.
    processor.progressSignal.connect([this](double fraction) { setProgress(fraction); });
    processor.messageSignal.connect([this](const ulvo::String& text) { log(text); });
}

bool RK1Comms::processSetup()
{
    legacy::RK1Processor processor;
    connectProcessor(processor);
    // The identity was read from the logger when the device was opened, so this works only within
    // an operation, after openDevice().
    processor.setLoggerIdentity(deviceName_, firmwareVersion_, deviceSerial_);
    setMessage(ulvo::translate(L"Processing Setup"));
    return processor.processSetup(setupTemp_, setupDestination_);
}

bool RK1Comms::processLogFile()
{
    legacy::RK1Processor processor;
    connectProcessor(processor);
    processor.setLoggerIdentity(deviceName_, firmwareVersion_, deviceSerial_);
    setMessage(ulvo::translate(L"Processing Log"));
    // The temporary files take the same order as in processRawLog(): data, beacons, setup, then
    // the destination.
    return processor.processLog(logTemp_, beaconTemp_, setupTemp_, logDestination_);
}

} // namespace ryn
