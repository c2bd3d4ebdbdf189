#include "logger_rk2comms.h"

#include "logger_clockfile.h"

#include "export_rk12.h"
#include "legacy_rk2processor.h"
#include "log_protectedsession.h"
#include "setup_loggersetup.h"

#include "ulvo_exception.h"
#include "ulvo_fs_atomicfile.h"
#include "ulvo_fs_file.h"
#include "ulvo_fs_path.h"
#include "ulvo_fs_query.h"
#include "ulvo_stringarg.h"
#include "ulvo_tempfile.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <string>

namespace ryn
{

namespace
{

constexpr CardComms::Texts kRk2Texts{L"RK2", L"Cannot access RK2 card - device not selected.",
                                     L"RK2 command not initialized."};
constexpr const char kRk2BootLoaderText[] = "rk2 boot loader";
constexpr std::size_t kRk2BootLoaderLength = sizeof kRk2BootLoaderText - 1;

ulvo::String rk2Name(const char* name)
{
    return ulvo::fromUtf8(name);
}

// The first 15 characters of the information text, padded, compared without case.
bool isRk2BootLoader(std::string text)
{
    text.resize(kRk2BootLoaderLength, ' ');
    return std::equal(text.begin(), text.end(), kRk2BootLoaderText,
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

// The generated setup goes whatever ended the programming.
struct Rk2GeneratedFile
{
    explicit Rk2GeneratedFile(ulvo::String path) : path(std::move(path)) {}
    ~Rk2GeneratedFile() { ulvo::fs::deleteFile(path); }
    Rk2GeneratedFile(const Rk2GeneratedFile&) = delete;
    Rk2GeneratedFile& operator=(const Rk2GeneratedFile&) = delete;

    ulvo::String path;
};

} // namespace

RK2Comms::RK2Comms(ulvo::RCPtr<const LoggerFactory> factory)
    : CardComms(kLoggerType, std::move(factory), kRk2Texts)
{
}

RK2Comms::~RK2Comms()
{
    endWorker();
}

void RK2Comms::setDrive(const ulvo::String& root)
{
    selectDrive(root);
}

bool RK2Comms::downloadLog(const ulvo::String& destination, int, const RunNumbers&)
{
    return record(DownloadLogOperation, destination);
}

bool RK2Comms::eraseLog()
{
    return record(EraseLogOperation, {});
}

bool RK2Comms::uploadSetup(const ulvo::String& setupPath)
{
    return record(EraseAndProgramSetupOperation, setupPath);
}

bool RK2Comms::downloadSetup(const ulvo::String& destination)
{
    return record(DownloadSetupOperation, destination);
}

bool RK2Comms::uploadFirmware(const ulvo::String& firmwarePath)
{
    return record(WriteFirmwareOperation, firmwarePath);
}

std::unique_ptr<LoggerSetup> RK2Comms::takeSetup()
{
    return nullptr;
}

void RK2Comms::processRawLog(const ulvo::String& input, const ulvo::String& output)
{
    legacy::RK2Processor processor;
    forwardReader(processor);
    setMessage(ulvo::translate(L"Processing Log"));
    const legacy::RK2Files& raw = legacy::kRK2RawFiles;
    postProcessed(processor.downloadLog(ulvo::fs::join(input, rk2Name(raw.log)),
                                        ulvo::fs::join(input, rk2Name(raw.setup)), output,
                                        ulvo::fs::join(input, rk2Name(raw.information)), {}));
}

bool RK2Comms::supportsEraseLog() const
{
    return true;
}

bool RK2Comms::supportsDownloadSetup() const
{
    return true;
}

bool RK2Comms::supportsUploadSetup() const
{
    return true;
}

bool RK2Comms::supportsFirmwareUpload() const
{
    return true;
}

void RK2Comms::work()
{
    if (!listDrive())
        result_ = LoggerResult::Failed;
    else
    {
        perform();
        writeClock();
    }
}

bool RK2Comms::writesArgument() const
{
    return operation_ == DownloadLogOperation || operation_ == DownloadSetupOperation;
}

bool RK2Comms::listDrive()
{
    DriveListing listing;
    if (!listing.read(driveRoot(), &runningFlag()))
        return false;
    const legacy::RK2Files& card = legacy::kRK2DownloadFiles;
    paths_ = {listing.pathOf(rk2Name(card.information)), listing.pathOf(rk2Name(card.setup)),
              listing.pathOf(rk2Name(card.log)), listing.pathOf(L"rk2_firm.bin"),
              listing.pathOf(L"rk2_time.bin")};
    return true;
}

void RK2Comms::perform()
{
    switch (operation_)
    {
    case DownloadLogOperation:
        return downloadLogWork();
    case EraseLogOperation:
        eraseCardLog();
        return;
    case EraseAndProgramSetupOperation:
        // Old log data under a new setup would be misread by the next download.
        if (!eraseCardLog())
            return;
        if (runningFlag().load())
            writeSetup();
        else
            result_ = LoggerResult::Aborted;
        return;
    case DownloadSetupOperation:
        return downloadSetupWork();
    case WriteFirmwareOperation:
        return writeFirmware();
    case NoOperation:
        break;
    }
    result_ = LoggerResult::Failed;
}

void RK2Comms::fail(const ulvo::String& text)
{
    log(text);
    result_ = LoggerResult::Failed;
}

bool RK2Comms::requireInfoFile()
{
    if (ulvo::fs::isRegularFile(paths_.info))
        return true;
    fail(ulvo::translate(L"RK2 info file does not exist."));
    return false;
}

void RK2Comms::downloadLogWork()
{
    legacy::RK2Processor processor;
    forwardReader(processor);
    setMessage(ulvo::translate(L"Downloading Log"));
    const legacy::ContinueQuery query{
        [](void* self) { return static_cast<RK2Comms*>(self)->runningFlag().load(); }, this};
    judgeProcessing(processor.downloadLog(paths_.log, paths_.setup, argument_, paths_.info, query));
}

void RK2Comms::downloadSetupWork()
{
    legacy::RK2Processor processor;
    forwardReader(processor);
    setMessage(ulvo::translate(L"Downloading Setup"));
    const legacy::ContinueQuery query{
        [](void* self) { return static_cast<RK2Comms*>(self)->runningFlag().load(); }, this};
    judgeProcessing(processor.downloadSetup(paths_.setup, argument_, paths_.info, query));
}

void RK2Comms::judgeProcessing(bool processed)
{
    if (!runningFlag().load())
        result_ = LoggerResult::Aborted;
    if (!processed)
        result_ = LoggerResult::Failed;
}

bool RK2Comms::eraseCardLog()
{
    if (!requireInfoFile())
        return false;
    log(ulvo::translate(L"Erasing log..."));
    if (!ulvo::fs::exists(paths_.log))
    {
        log(ulvo::translate(L"Log file already erased."));
        return true;
    }
    bool failed = false;
    if (!ulvo::fs::deleteFile(paths_.log))
    {
        log(ulvo::translate(L"Failed to erase log (command failed)."));
        failed = true;
    }
    if (ulvo::fs::exists(paths_.log))
    {
        std::ifstream left(ulvo::fs::native(paths_.log), std::ios::binary | std::ios::ate);
        if (!ulvo::fs::isRegularFile(paths_.log) || !left)
        {
            log(ulvo::translate(L"Failed to check that log was erased (opening file failed)."));
            failed = true;
        }
        else if (left.tellg() > 0)
        {
            log(ulvo::translate(L"Failed to erase log (file is not empty)."));
            failed = true;
        }
    }
    if (failed)
        result_ = LoggerResult::Failed;
    return !failed;
}

void RK2Comms::writeSetup()
{
    if (!requireInfoFile())
        return;
    const Rk2GeneratedFile generated(ulvo::fs::makeTempFileName(L"rk2kvtp"));
    if (!generateSetup([&](ProtectedSession& session) { return exportRk2Setup(session, generated.path); }))
    {
        result_ = LoggerResult::Failed;
        return;
    }
    log(ulvo::translate(L"Writing setup..."));
    // The copy replaces the card's setup whole or not at all.
    if (!ulvo::fs::copyFile(generated.path, paths_.setup, true))
        fail(ulvo::translate(L"Failed to write setup."));
}

void RK2Comms::writeFirmware()
{
    if (!requireInfoFile())
        return;
    if (!isRk2BootLoader(ulvo::fs::readTextFile(paths_.info)))
    {
        fail(ulvo::translate(L"RK2 is not in bootloader mode - cannot upload firmware.\n"
                             L"Reconnect the RK2 to the USB port without external power."));
        return;
    }
    log(ulvo::translate(L"Writing firmware..."));
    if (ulvo::fs::copyFile(argument_, paths_.firmware, true))
        setProgress(1.0);
    else
        fail(ulvo::translate(L"Failed to write firmware."));
}

void RK2Comms::writeClock()
{
    if (!runningFlag().load())
        return;
    const ClockBytes bytes = localClockBytes();
    ulvo::fs::AtomicFile file(paths_.clock);
    if (file.fd() < 0)
        log(ulvo::translate(L"Failed to open rk2_time.bin for writing"));
    else if (!file.write(bytes.data(), bytes.size()) || !file.commit(true))
        log(ulvo::translate(L"Failed to write rk2 time."));
}

} // namespace ryn
