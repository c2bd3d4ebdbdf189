#include "logger_rk99comms.h"

#include "logger_drivelisting.h"

#include "export_rk99.h"
#include "legacy_rk99cardreader.h"
#include "log_protectedsession.h"
#include "setup_loggersetup.h"

#include "ulvo_exception.h"
#include "ulvo_fs_file.h"
#include "ulvo_fs_path.h"
#include "ulvo_fs_query.h"
#include "ulvo_stringarg.h"

#include <cstdio>

namespace ryn
{

namespace
{

constexpr const wchar_t* kRk99WorkerFamily = L"RK99";
constexpr const wchar_t* kRk99CardName = L"RK99Log.vmf";
constexpr const wchar_t* kRk97CardName = L"RK97Log.vmf";

ulvo::String rk99HexByte(std::uint8_t value)
{
    char text[3];
    std::snprintf(text, sizeof text, "%02X", value);
    return ulvo::fromUtf8(text);
}

} // namespace

RK99Comms::RK99Comms(std::int32_t loggerType, ulvo::RCPtr<const LoggerFactory> factory)
    : LoggerComms(loggerType, std::move(factory))
{
}

RK99Comms::~RK99Comms()
{
    endWorker();
}

void RK99Comms::start()
{
    ensureIdle();
    if (cardRoot_.empty())
        throw ulvo::Exception(ulvo::translate(L"Cannot access RK99 card - device not selected."));
    if (operation_ == NoOperation)
        throw ulvo::Exception(ulvo::translate(L"RK99 command not initialized."));
    LoggerComms::start();
}

void RK99Comms::setDrive(const ulvo::String& path)
{
    ensureIdle();
    result_ = LoggerResult::Success;
    if (ulvo::fs::isRegularFile(path) || ulvo::fs::hasExtension(path, L"vmf"))
    {
        cardRoot_ = ulvo::fs::parentPath(path);
        cardFile_ = path;
        return;
    }
    cardRoot_ = path;
    // Card readers differ in case rules: the names are found in any case.
    DriveListing listing(path);
    listing.read(path, nullptr);
    cardFile_ = listing.contains(kRk99CardName) || !listing.contains(kRk97CardName)
                    ? listing.pathOf(kRk99CardName)
                    : listing.pathOf(kRk97CardName);
}

bool RK99Comms::record(Operation operation, const ulvo::String& argument)
{
    ensureIdle();
    result_ = LoggerResult::Success;
    operation_ = operation;
    argument_ = argument;
    return true;
}

bool RK99Comms::downloadLog(const ulvo::String& destination, int, const RunNumbers&)
{
    return record(ReadCardOperation, destination);
}

bool RK99Comms::uploadSetup(const ulvo::String& setupPath)
{
    return record(WriteSetupOperation, setupPath);
}

std::unique_ptr<LoggerSetup> RK99Comms::takeSetup()
{
    return nullptr;
}

void RK99Comms::processRawLog(const ulvo::String& input, const ulvo::String& output)
{
    legacy::RK99CardReader reader;
    connectReader(reader);
    setMessage(ulvo::translate(L"Processing Log"));
    result_ = reader.readCard(input, output, false) ? LoggerResult::Success : LoggerResult::Failed;
    postResult(result_);
}

bool RK99Comms::supportsUploadSetup() const
{
    return true;
}

void RK99Comms::run()
{
    nameWorker(kRk99WorkerFamily);
    std::optional<ulvo::String> failure;
    try
    {
        // A card that went is never made again: nothing may be written outside a card.
        if (!ulvo::fs::directoryExists(cardRoot_))
            result_ = LoggerResult::Failed;
        else
            perform();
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
        result_ = LoggerResult::Failed;
    }
    if (failure)
        result_ = LoggerResult::Failed;
    if (operation_ == ReadCardOperation && result_ != LoggerResult::Success && ulvo::fs::exists(argument_))
        ulvo::fs::deleteFile(argument_);
    finishOperation(result_, failure);
}

void RK99Comms::perform()
{
    switch (operation_)
    {
    case ReadCardOperation:
        return readCard();
    case WriteSetupOperation:
        return writeSetup();
    case NoOperation:
        break;
    }
    result_ = LoggerResult::Failed;
}

void RK99Comms::connectReader(legacy::RK99CardReader& reader)
{
    reader.progressSignal.connect([this](double fraction) { setProgress(fraction); });
    reader.messageSignal.connect([this](const ulvo::String& text) { log(text); });
}

void RK99Comms::readCard()
{
    legacy::RK99CardReader reader;
    connectReader(reader);
    setMessage(ulvo::translate(L"Processing Log"));
    const bool read = reader.readCard(cardFile_, argument_, false);
    if (read && !runningFlag().load())
        result_ = LoggerResult::Aborted;
    if (!read)
        result_ = LoggerResult::Failed;
}

void RK99Comms::writeSetup()
{
    if (!ulvo::fs::isRegularFile(cardFile_))
    {
        log(ulvo::translate(L"Card is not correctly formatted for RK99."));
        result_ = LoggerResult::Failed;
        return;
    }
    std::uint8_t checksum = 0;
    if (!generateSetup(checksum))
    {
        result_ = LoggerResult::Failed;
        return;
    }
    log(ulvo::translate(L"RK99 Checksum: %0 (0x%1).")
            .arg(static_cast<int>(checksum))
            .arg(rk99HexByte(checksum)));
    log(ulvo::translate(L"Written setup successfully."));
}

bool RK99Comms::generateSetup(std::uint8_t& checksum)
{
    ProtectedSession session;
    log(ulvo::translate(L"Reading setup."));
    if (session.openPath(argument_) != 0)
        return false;
    log(ulvo::translate(L"Generating setup..."));
    int status = -1;
    try
    {
        session.setCurrent(session.root());
        status = exportRk99Setup(session, cardFile_, &checksum);
    }
    catch (const ulvo::Exception& error)
    {
        log(error.message());
    }
    session.close();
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

} // namespace ryn
