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

constexpr CardComms::Texts kRk99Texts{L"RK99", L"Cannot access RK99 card - device not selected.",
                                      L"RK99 command not initialized."};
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
    : CardComms(loggerType, std::move(factory), kRk99Texts)
{
}

RK99Comms::~RK99Comms()
{
    endWorker();
}

void RK99Comms::setDrive(const ulvo::String& path)
{
    if (ulvo::fs::isRegularFile(path) || ulvo::fs::hasExtension(path, L"vmf"))
    {
        selectDrive(ulvo::fs::parentPath(path));
        cardFile_ = path;
        return;
    }
    selectDrive(path);
    // Card readers differ in case rules: the names are found in any case.
    DriveListing listing(path);
    listing.read(path, nullptr);
    cardFile_ = listing.contains(kRk99CardName) || !listing.contains(kRk97CardName)
                    ? listing.pathOf(kRk99CardName)
                    : listing.pathOf(kRk97CardName);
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
    forwardReader(reader);
    setMessage(ulvo::translate(L"Processing Log"));
    postProcessed(reader.readCard(input, output, false));
}

bool RK99Comms::supportsUploadSetup() const
{
    return true;
}

bool RK99Comms::writesArgument() const
{
    return operation_ == ReadCardOperation;
}

void RK99Comms::work()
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

void RK99Comms::readCard()
{
    legacy::RK99CardReader reader;
    forwardReader(reader);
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
    if (!generateSetup([&](ProtectedSession& session)
                       { return exportRk99Setup(session, cardFile_, &checksum); }))
    {
        result_ = LoggerResult::Failed;
        return;
    }
    log(ulvo::translate(L"RK99 Checksum: %0 (0x%1).")
            .arg(static_cast<int>(checksum))
            .arg(rk99HexByte(checksum)));
    log(ulvo::translate(L"Written setup successfully."));
}

} // namespace ryn
