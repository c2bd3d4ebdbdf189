/*
 * Runs one logger operation at a time over a USB port: the request methods only store an operation
 * code and its arguments, and the work happens later in run(), which opens the port, dispatches on
 * the stored code, closes the port and reports. The steps share result_, the page geometry and the
 * corruption flag, so their order matters: a display logger's geometry must be read before its
 * setup or run pages. A download goes through temporary files that are deleted at the end, and the
 * log reaches its destination by a final move. Port calls return true on failure, which the small
 * packet helpers turn round. The running flag is polled between steps, and once it is down the
 * outcome is Aborted.
 */
#include "logger_displayloggerlink.h"

#include "hv99_setupwriter.h"

#include "setup_loggersetup.h"

#include "ulvo_brindleitem.h"
#include "ulvo_brindlesession.h"
#include "ulvo_exception.h"
#include "ulvo_fs_atomicfile.h"
#include "ulvo_fs_file.h"
#include "ulvo_fs_folders.h"
#include "ulvo_fs_path.h"
#include "ulvo_fs_query.h"
#include "ulvo_logging.h"
#include "ulvo_pageecc.h"
#include "ulvo_stringarg.h"
#include "ulvo_tempfile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace ryn
{

namespace
{

constexpr const wchar_t* kDisplayWorkerFamily = L"DisplayLogger";

// A work file of one operation, deleted whatever ended it.
struct LinkWorkFile
{
    // Takes over the deletion of the file at this path, whether or not the file exists yet. An
    // empty path means there is nothing to delete.
    explicit LinkWorkFile(ulvo::String path) : path(std::move(path)) {}
    ~LinkWorkFile()
    {
        if (!path.empty())
            ulvo::fs::deleteFile(path);
    }
    // Not copyable: two owners of one path would let the first destructor delete a file the second
    // still uses.
    LinkWorkFile(const LinkWorkFile&) = delete;
    LinkWorkFile& operator=(const LinkWorkFile&) = delete;

    ulvo::String path;
};

// The standard streams and std::filesystem get their paths as UTF-8 here, which is what file names
// are on the Linux side.
std::string narrow(const ulvo::String& path)
{
    return ulvo::toUtf8(path);
}

// Answers 0 for a missing or unreadable file instead of throwing. A caller therefore can't tell
// that from an empty file: downloadRuns() drops both, and sendFile() opens the file first.
std::uint64_t fileSize(const ulvo::String& path)
{
    std::error_code error;
    const auto size = std::filesystem::file_size(narrow(path), error);
    return error ? 0 : size;
}

// Binary megabytes at the stream's default six significant digits: 100663296 bytes give "96" and
// 68157440 give "65".
ulvo::String megabytesText(std::uint32_t bytes)
{
    std::ostringstream text;
    text << static_cast<double>(bytes) / 1048576.0;
    return ulvo::fromUtf8(text.str().c_str());
}

} // namespace

DisplayLoggerLink::DisplayLoggerLink(Model model, std::int32_t loggerType,
                                     ulvo::RCPtr<const LoggerFactory> factory)
    : LoggerComms(loggerType, std::move(factory)), model_(model)
{
    // The PX10 keeps one port for its life; display loggers make theirs when they open.
    if (model_ == Model::Px10)
        port_ = new ulvo::LibUsbPort;
}

DisplayLoggerLink::~DisplayLoggerLink()
{
    // Has to come first: run() uses this object's members, so the worker must have ended before
    // they are destroyed.
    endWorker();
}

// The device is checked here, on the caller's side, because openDevice() dereferences device_
// without looking.
void DisplayLoggerLink::start()
{
    ensureIdle();
    if (!device_)
        throw ulvo::Exception(noDeviceText());
    LoggerComms::start();
}

// Common start of the requests. It clears what the previous one left, above all the erase flag, so
// that a download's wish to erase can't carry over into a later operation. Callers set their own
// arguments after this call, never before, since eraseAfterDownload_ would be lost. The constant
// true lets simple requests return it directly.
bool DisplayLoggerLink::record(std::uint8_t operation)
{
    ensureIdle();
    result_ = LoggerResult::Success;
    eraseAfterDownload_ = false;
    operation_ = operation;
    return true;
}

bool DisplayLoggerLink::setSerialNumber(std::int32_t)
{
    // An operation this link doesn't offer: the stored code is passed back in unchanged, so only
    // the result and the erase flag are reset, and false tells the caller there is nothing to
    // start.
    record(operation_);
    return false;
}

bool DisplayLoggerLink::uploadSetup(const ulvo::String& setupPath)
{
    record(display::SetupUpload);
    setupPath_ = setupPath;
    return true;
}

bool DisplayLoggerLink::downloadLog(const ulvo::String& destination, int eraseAfterwards,
                                    const RunNumbers& runs)
{
    // Must precede the assignments below, because record() sets eraseAfterDownload_ back to false.
    record(display::ReadRunPages);
    destination_ = destination;
    eraseAfterDownload_ = eraseAfterwards != 0;
    selectedRuns_ = runs;
    return true;
}

bool DisplayLoggerLink::downloadSetup(const ulvo::String&)
{
    record(operation_);
    return false;
}

bool DisplayLoggerLink::eraseLog()
{
    return record(display::EraseMemory);
}

bool DisplayLoggerLink::testConnection()
{
    record(operation_);
    return false;
}

bool DisplayLoggerLink::uploadFirmware(const ulvo::String& firmwarePath)
{
    record(display::FirmwareUpload);
    firmwarePath_ = firmwarePath;
    return true;
}

bool DisplayLoggerLink::readLogRunList()
{
    return record(display::ReadRunList);
}

std::unique_ptr<LoggerSetup> DisplayLoggerLink::takeSetup()
{
    return nullptr;
}

bool DisplayLoggerLink::supportsEraseLog() const
{
    return true;
}

void DisplayLoggerLink::setUsbDevice(const platform::devices::UsbLocation& device)
{
    // The worker reads device_ while it opens the port, so it may change only when no operation is
    // running.
    ensureIdle();
    device_ = device;
}

// The worker's body. result_ starts as Failed, so a step that returns early without a verdict
// counts as a failure. The port is closed before finishOperation() reports, and the running flag
// is looked at last, so a stop takes precedence over whatever the interrupted step left in
// result_, for example the Failed of a read that was cut short.
void DisplayLoggerLink::run()
{
    nameWorker(kDisplayWorkerFamily);
    result_ = LoggerResult::Failed;
    possibleCorruption_ = false;
    std::optional<ulvo::String> failure;
    const bool finished = runWork(
        [this]
        {
            if (!openDevice())
                return;
            if (!runningFlag().load())
                result_ = LoggerResult::Aborted;
            else
                dispatch();
        },
        failure);
    if (!finished)
        result_ = LoggerResult::Failed;
    closePort();
    if (!runningFlag().load())
        result_ = LoggerResult::Aborted;
    finishOperation(result_, failure);
}

void DisplayLoggerLink::dispatch()
{
    switch (operation_)
    {
    case display::FirmwareUpload:
        return programFirmware();
    case display::SetupUpload:
        return programSetup();
    case display::ReadRunPages:
        return downloadLogRun();
    case display::ReadRunList:
        return queryRunList();
    case display::EraseMemory:
        return sendErase();
    case display::ReadInfo:
        return queryDeviceInfo();
    // ReadSetup ends here too: the setup is fetched only as a part of a log download, not as an
    // operation of its own.
    default:
        result_ = LoggerResult::Failed;
    }
}

void DisplayLoggerLink::closePort()
{
    if (port_)
        port_->close();
}

// Guards each step that talks to the device. The PX10's port exists from the constructor on, so
// only a display logger can be without one; in that case the failure is already logged and stored
// when this returns true.
bool DisplayLoggerLink::portDead()
{
    if (model_ == Model::Px10 || port_)
        return false;
    fail(ulvo::translate(L"Invalid port"));
    return true;
}

void DisplayLoggerLink::fail(const ulvo::String& text)
{
    log(text);
    result_ = LoggerResult::Failed;
}

// True when the packet went out. The port's write() answers true on failure, hence the negation,
// and the same holds for read() and open().
bool DisplayLoggerLink::writePacket(const display::Packet& packet)
{
    std::uint32_t written = 0;
    return !port_->write(packet.data(), static_cast<std::uint32_t>(packet.size()), &written);
}

// Passes the running flag to the port with the read, so a wait for the device is tied to the
// operation's stop. False covers a failed read of whatever cause; callers that care look at the
// flag themselves.
bool DisplayLoggerLink::readExactly(std::uint8_t* into, std::size_t count)
{
    ulvo::PortCanRunCheckerBool checker(runningFlag());
    std::uint32_t got = 0;
    return !port_->read(into, static_cast<std::uint32_t>(count), &got, checker);
}

bool DisplayLoggerLink::openDevice()
{
    if (!port_)
        port_ = new ulvo::LibUsbPort;
    if (port_->isOpen())
        return true;
    // Cleared so that a value left by an earlier, unrelated call isn't logged as the reason. It is
    // copied right after the failed open, before the logging calls can overwrite it.
    errno = 0;
    if (!port_->open(*device_))
    {
        // Endpoints and timeout are set on a freshly opened port only; a port found open above is
        // used as it is.
        port_->setReadEndpoint(kReadEndpoint);
        port_->setWriteEndpoint(kWriteEndpoint);
        port_->setTimeout(kTransferTimeoutMs);
        return true;
    }
    // Mostly a missing udev rule: the system's reason goes to the program log.
    const int reason = errno;
    if (ulvo::logging::Logger* programLog = ulvo::logging::logger(); programLog && reason != 0)
        programLog->write(ulvo::logging::Level::Error,
                          std::string("Opening the display logger failed: ") + std::strerror(reason));
    fail(ulvo::translate(L"Failed to open device."));
    return false;
}

// Sends the header packet with the file's size as its parameter, then the content in blocks of
// 1024 bytes, the last one as short as it comes. The header is taken by value because the size is
// written into it here. No reply is read, so success means that the port accepted the bytes.
void DisplayLoggerLink::sendFile(display::Packet header, const ulvo::String& path)
{
    if (portDead())
        return;
    std::ifstream file(narrow(path), std::ios::binary);
    // The packet's parameter has 32 bits, so a larger file is refused before anything is sent
    // rather than announced with a cut-off size.
    const std::uint64_t size = file ? fileSize(path) : 0;
    if (!file || size > UINT32_MAX)
        return fail(ulvo::translate(L"Could not open file"));
    display::setPacketParameter(header, static_cast<std::uint32_t>(size));
    if (!writePacket(header))
        return fail(ulvo::translate(L"Error initiating upload."));
    result_ = LoggerResult::Success;
    // Rounded up: 2500 bytes give (2500 + 1023) / 1024 = 3 blocks, sent as 1024, 1024 and 452
    // bytes. An empty file gives 0, the loop is skipped, and the division for the progress is
    // never reached.
    const std::uint64_t blocks = (size + display::kUploadBlockSize - 1) / display::kUploadBlockSize;
    std::vector<std::uint8_t> block(display::kUploadBlockSize);
    std::uint64_t remaining = size;
    for (std::uint64_t k = 1; remaining > 0; ++k)
    {
        const auto count = static_cast<std::uint32_t>(std::min<std::uint64_t>(remaining, block.size()));
        if (!file.read(reinterpret_cast<char*>(block.data()), count))
            return fail(ulvo::translate(L"Error uploading."));
        setMessage(ulvo::translate(L"Sending block %0 of %1")
                       .arg(static_cast<unsigned long long>(k))
                       .arg(static_cast<unsigned long long>(blocks)));
        setProgress(static_cast<double>(k) / static_cast<double>(blocks));
        std::uint32_t written = 0;
        if (port_->write(block.data(), count, &written))
            return fail(ulvo::translate(L"Write failure when uploading."));
        remaining -= count;
    }
    log(ulvo::translate(L"Upload succeeded."));
    result_ = LoggerResult::Success;
}

void DisplayLoggerLink::sendErase()
{
    if (portDead())
        return;
    log(ulvo::translate(L"Erasing all logged data..."));
    // The last chance to stop: once the packet is written, the erase can't be called back from
    // here.
    if (!runningFlag().load())
    {
        result_ = LoggerResult::Aborted;
        return;
    }
    // Judged by the write alone, as no answer is read from the device.
    result_ = writePacket(display::commandPacket(display::EraseMemory)) ? LoggerResult::Success
                                                                        : LoggerResult::Failed;
}

// Reads a 2-byte length and then that many bytes. Besides publishing the logger info, it sets the
// geometry that fetchSetup() and fetchRunPages() use for a display logger, which is why a download
// begins with it.
void DisplayLoggerLink::queryDeviceInfo()
{
    if (portDead())
        return;
    result_ = LoggerResult::Failed;
    std::uint8_t length[2] = {};
    if (!writePacket(display::commandPacket(display::ReadInfo)) || !readExactly(length, sizeof length))
        return;
    if (!runningFlag().load())
    {
        result_ = LoggerResult::Aborted;
        return;
    }
    // Zero-filled, so a reply shorter than the layout leaves its missing fields at 0 and the
    // parsers can read their full size without a length check.
    std::array<std::uint8_t, display::kDisplayInfoSize> buffer{};
    if (const std::uint16_t n = display::readU16(length); n != 0)
    {
        // The whole reply is read even if it is longer than the known layout, because leftover
        // bytes would be taken for the start of the next reply. For a display logger, 50 bytes are
        // read and the first 42 kept; of a 20-byte reply all are kept and 22 zeros follow.
        std::vector<std::uint8_t> reply(n);
        if (!readExactly(reply.data(), reply.size()))
            return;
        const std::size_t used = model_ == Model::Px10 ? display::kPx10InfoSize : display::kDisplayInfoSize;
        std::copy_n(reply.begin(), std::min<std::size_t>(n, used), buffer.begin());
    }
    if (model_ == Model::Display)
    {
        // Stored before the version check, so the raw bytes and the geometry are those of this
        // reply even when the version is refused.
        rawInfo_ = buffer;
        geometry_ = display::displayGeometry(buffer.data());
        if (const std::uint16_t version = display::displayInfoVersion(buffer.data()); version != 0)
            return fail(
                ulvo::translate(L"Unsupported logger info version (%0)").arg(static_cast<unsigned>(version)));
    }
    if (!runningFlag().load())
    {
        result_ = LoggerResult::Aborted;
        return;
    }
    if (keepRawFiles_)
    {
        keepRawBytes(L"displaylogger_info.bin", buffer.data(), buffer.size());
        const std::string code = std::to_string(deviceCode_);
        keepRawBytes(L"displaylogger_pid.txt", code.data(), code.size());
    }
    setLoggerInfo(model_ == Model::Px10 ? display::px10Info(buffer.data())
                                        : display::displayInfo(buffer.data()));
    result_ = LoggerResult::Success;
}

// The reply is a 2-byte count followed by that many 12-byte records. The list is published only
// when the last record has arrived: a failed read or a stop leaves the previous list in place. A
// count of 0 publishes an empty list and is a success.
void DisplayLoggerLink::queryRunList()
{
    if (portDead())
        return;
    result_ = LoggerResult::Failed;
    std::uint8_t countBytes[2] = {};
    if (!writePacket(display::commandPacket(display::ReadRunList)) ||
        !readExactly(countBytes, sizeof countBytes))
        return;
    if (!runningFlag().load())
    {
        result_ = LoggerResult::Aborted;
        return;
    }
    const std::uint16_t count = display::readU16(countBytes);
    LogRunList list;
    list.runs.reserve(count);
    std::uint8_t record[display::kRunRecordSize];
    // One converter for the whole list, because it remembers the zone offsets of the days it has
    // already seen.
    display::LocalStartConverter clock;
    for (std::uint16_t i = 0; i < count; ++i)
    {
        if (!readExactly(record, sizeof record))
            return;
        list.runs.push_back(display::runItem(record, i, clock));
        setProgress(static_cast<double>(i + 1) / count);
        if (!runningFlag().load())
        {
            result_ = LoggerResult::Aborted;
            return;
        }
    }
    setLogRunList(list);
    result_ = LoggerResult::Success;
}

// Downloads the setup image into the file at path. False means there is no usable setup; some of
// those ways out set no message or result of their own, so the caller sets the result itself.
bool DisplayLoggerLink::fetchSetup(const ulvo::String& path)
{
    if (portDead())
        return false;
    if (model_ == Model::Display)
    {
        // Checked before the command goes out, so that with an unusable geometry no reply is left
        // waiting. The PX10 doesn't need it, since its geometry isn't taken from a reply.
        if (const auto error = display::geometryError(geometry_))
        {
            fail(*error);
            return false;
        }
    }
    if (!writePacket(display::commandPacket(display::ReadSetup)))
        return false;
    std::ofstream file(narrow(path), std::ios::binary | std::ios::trunc);
    if (!file)
    {
        fail(ulvo::translate(L"Failed to open output binary file for writing (%0)").arg(path));
        return false;
    }
    std::uint8_t sizeBytes[4] = {};
    if (!readExactly(sizeBytes, sizeof sizeBytes))
        return false;
    std::uint64_t size = display::readU32(sizeBytes);
    // A display logger gives its setup size in pages: 3 pages of 2048 data bytes are 6144 bytes.
    // The product is formed in 64 bits, so a large page count can't wrap round to a small,
    // plausible size before the limits below are tested.
    if (model_ == Model::Display)
        size *= geometry_.data;
    if (size == 0)
        return false;
    if (!runningFlag().load())
    {
        result_ = LoggerResult::Aborted;
        return false;
    }
    if (size > UINT32_MAX)
    {
        fail(ulvo::translate(L"Setup length %0 exceeds the %1 bytes received.")
                 .arg(static_cast<unsigned long long>(size))
                 .arg(0u));
        return false;
    }
    // The size comes from the device, so it is bounded before memory is reserved for it: 67108864
    // bytes still pass, one more doesn't.
    if (size > display::kMaxSetupBytes)
    {
        fail(ulvo::translate(L"Setup size is invalid (%0 MB)")
                 .arg(megabytesText(static_cast<std::uint32_t>(size))));
        return false;
    }
    std::vector<std::uint8_t> bytes(size);
    if (!readExactly(bytes.data(), bytes.size()))
    {
        log(ulvo::translate(L"Failed to download setup."));
        return false;
    }
    if (model_ == Model::Display && bytes.size() > 4)
    {
        // The device sends whole pages: the image's own length says where it ends.
        const std::uint32_t imageLength = display::readU32(bytes.data());
        if (imageLength > bytes.size())
        {
            fail(ulvo::translate(L"Setup length %0 exceeds the %1 bytes received.")
                     .arg(static_cast<unsigned long>(imageLength))
                     .arg(static_cast<unsigned long long>(bytes.size())));
            return false;
        }
        // Cuts off the filling of the last page: a length of 5000 in 6144 received bytes keeps
        // 5000. The lower bound of 4 leaves room for the signature when the stored length is
        // smaller than that.
        bytes.resize(std::max<std::uint32_t>(imageLength, 4));
        // The length sat where the file format has its signature. It has been used by now, so the
        // signature goes over it and makes the image a readable file.
        std::memcpy(bytes.data(), "BRIN", 4);
    }
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closed before the stream is tested, because buffered bytes may reach the disk only now and a
    // full disk would otherwise go unnoticed.
    file.close();
    if (!runningFlag().load())
    {
        result_ = LoggerResult::Aborted;
        return false;
    }
    if (!file)
    {
        fail(ulvo::translate(L"Failed to open output binary file for writing (%0)").arg(path));
        return false;
    }
    if (keepRawFiles_)
        keepRawBytes(L"displaylogger_setup.bin", bytes.data(), bytes.size());
    return true;
}

// Downloads one run, or all of them for kAllRuns, into the file at path. The device announces a
// number of chunks of four pages and then sends them all, so ways out that leave the port usable
// for the next run must read the rest first. index and count only place this run within the
// overall progress.
bool DisplayLoggerLink::fetchRunPages(std::uint16_t run, const ulvo::String& path, int index, int count,
                                      const ulvo::String& rawName)
{
    if (portDead())
        return false;
    if (model_ == Model::Display)
    {
        if (const auto error = display::geometryError(geometry_))
        {
            fail(*error);
            return false;
        }
    }
    std::uint8_t chunkCount[4] = {};
    if (!writePacket(display::commandPacket(display::ReadRunPages, run)) ||
        !readExactly(chunkCount, sizeof chunkCount))
        return false;
    const std::uint32_t chunks = display::readU32(chunkCount);
    if (chunks == 0)
    {
        // No chunks is a valid answer, not an error: true is returned with nothing written, and
        // downloadRuns() drops the file by its size of 0.
        result_ = LoggerResult::NothingToDownload;
        return true;
    }
    if (chunks > display::kMaxChunkCount)
    {
        fail(ulvo::translate(L"Invalid chunk count %0.").arg(static_cast<unsigned long>(chunks)));
        return false;
    }
    // Holds one chunk with the ECC bytes included; with the PX10 layout that is (2048 + 24) * 4 =
    // 8288 bytes. It is reused for each chunk and also for those being skipped.
    std::vector<std::uint8_t> chunk(geometry_.chunkBytes());
    std::ofstream file(narrow(path), std::ios::binary | std::ios::trunc);
    if (!file)
    {
        fail(ulvo::translate(L"Failed to open output binary file for writing (%0)").arg(path));
        skipChunks(chunk, chunks);
        return false;
    }
    for (std::uint32_t i = 0; i < chunks; ++i)
    {
        if (!readExactly(chunk.data(), chunk.size()))
        {
            log(ulvo::translate(L"Failed to download page %0").arg(static_cast<unsigned long>(i)));
            return false;
        }
        // Only the last chunk can contain pages that don't belong to the run, so the earlier ones
        // are taken whole.
        const std::size_t pages =
            i + 1 == chunks ? display::usedPages(chunk.data(), display::kPagesPerChunk, geometry_, run)
                            : display::kPagesPerChunk;
        if (!writePages(file, chunk, pages, i))
        {
            // Chunk i has been read already, so i + 1 are done: after a failure in chunk 0 of 5,
            // four are left to skip.
            skipChunks(chunk, chunks - i - 1);
            return false;
        }
        const double within = static_cast<double>(i + 1) / chunks;
        // Each run gets an equal share of the bar: in the second of two runs (index 1), after
        // chunk 3 of 4, this is (1 + 0.75) / 2 = 0.875.
        setProgress((index + within) / std::max(count, 1));
        if (!runningFlag().load())
        {
            result_ = LoggerResult::Aborted;
            return false;
        }
    }
    file.close();
    if (!file)
    {
        fail(ulvo::translate(L"Failed to open output binary file for writing (%0)").arg(path));
        return false;
    }
    if (keepRawFiles_ && !rawName.empty())
        keepRawFile(rawName, path);
    return true;
}

void DisplayLoggerLink::skipChunks(std::vector<std::uint8_t>& chunk, std::uint32_t count)
{
    // The device sends every chunk it announced: the next reply starts only after the last.
    for (std::uint32_t i = 0; i < count && runningFlag().load(); ++i)
    {
        if (!readExactly(chunk.data(), chunk.size()))
            return;
    }
}

// Checks and repairs the pages in the buffer, then appends their data to the file. False only for
// a page 0 beyond repair, and then nothing of that chunk is written. Page numbers count from the
// start of the run's download: chunk 5 begins with page 20.
bool DisplayLoggerLink::writePages(std::ofstream& file, std::vector<std::uint8_t>& chunk, std::size_t pages,
                                   std::uint32_t chunkIndex)
{
    // Needed because checkPages() appends: without it the findings of earlier chunks would be
    // reported again.
    findings_.clear();
    display::checkPages(chunk.data(), pages, geometry_, std::uint64_t{chunkIndex} * display::kPagesPerChunk,
                        findings_);
    for (const display::PageFinding& finding : findings_)
    {
        const auto page = static_cast<unsigned long long>(finding.page);
        if (finding.check == ulvo::kEccCorrected)
            log(ulvo::translate(L"Page %0: recovered single bit corruption.").arg(page));
        else if (page == 0)
        {
            log(ulvo::translate(L"Page 0 corrupted."));
            return false;
        }
        else
        {
            // Kept as received: the rest of the run is worth more than a gap.
            log(ulvo::translate(L"Page %0: multiple bits corrupted, continuing.").arg(page));
            possibleCorruption_ = true;
        }
    }
    // Pages lie stride() bytes apart, but only their data part is written, so the file holds the
    // log data without the ECC bytes between.
    for (std::size_t j = 0; j < pages; ++j)
        file.write(reinterpret_cast<const char*>(chunk.data() + j * geometry_.stride()), geometry_.data);
    return true;
}

int DisplayLoggerLink::makeSetupBinary(Brindle5::Session& session, const ulvo::String& path)
{
    return writePx10SetupFile(session, path);
}

void DisplayLoggerLink::programFirmware()
{
    if (!ulvo::fs::isRegularFile(firmwarePath_))
        return fail(ulvo::translate(L"Firmware file not found: '%0'").arg(firmwarePath_));
    const display::Packet packet = display::firmwarePacket(firmwarePath_);
    log(ulvo::translate(L"Uploading firmware..."));
    sendFile(packet, firmwarePath_);
}

void DisplayLoggerLink::programSetup()
{
    log(ulvo::translate(L"Reading setup."));
    Brindle5::LegacySession session;
    // Must live until open() has returned, since location only points into it.
    const std::u16string wide = Brindle5::toUtf16(setupPath_);
    BL5_Location location{};
    location.kind = BL5_LOCATION_OPEN_PATH;
    location.data = const_cast<char16_t*>(wide.c_str());
    if (session.open(location) != BL5_OK)
    {
        result_ = LoggerResult::Failed;
        return;
    }
    // The binary comes first: the memory is erased only for a setup that can be sent.
    const LinkWorkFile binary(ulvo::fs::makeTempFileName(setupPrefix()));
    log(ulvo::translate(L"Generating setup binary."));
    const int made = makeSetupBinary(session, binary.path);
    session.close();
    if (made != 0)
        return fail(ulvo::translate(L"An error occurred generating the setup."));
    sendErase();
    log(ulvo::translate(L"Sending setup."));
    sendFile(display::commandPacket(display::SetupUpload), binary.path);
}

// The whole download: device info, setup, run pages, then processing into the destination and, if
// asked for, the erase. The erase comes last and only after processing succeeded, so the device
// keeps its data while the computer has no finished log.
void DisplayLoggerLink::downloadLogRun()
{
    queryDeviceInfo();
    // A display logger can't go on without its geometry and a supported layout version. For the
    // PX10 the info is not required, and its failure is overwritten on the next line.
    if (model_ == Model::Display && result_ != LoggerResult::Success)
        return;
    result_ = LoggerResult::Success;
    log(ulvo::translate(L"Downloading setup..."));
    const LinkWorkFile setup(ulvo::fs::makeTempFileName(L"px10_setup"));
    if (!fetchSetup(setup.path))
    {
        // Also covers the stop that fetchSetup() may have noticed; run() turns the result into
        // Aborted when the flag is down.
        result_ = LoggerResult::Failed;
        return;
    }
    if (!runningFlag().load())
    {
        result_ = LoggerResult::Aborted;
        return;
    }
    log(ulvo::translate(L"Downloading logged data..."));
    std::vector<RunFile> files;
    // Every run file made goes with the operation, whatever ends it.
    struct DropRunFiles
    {
        // A reference, so it sees the files that downloadRuns() adds later. Declared after the
        // vector, it is destroyed before it and can still read the paths.
        std::vector<RunFile>& files;
        ~DropRunFiles()
        {
            for (const RunFile& file : files)
                ulvo::fs::deleteFile(file.path);
        }
    } dropRunFiles{files};
    const bool finished = downloadRuns(files);
    if (keepRawFiles_)
    {
        const std::string text = ulvo::toUtf8(runListText(selectedRuns_));
        keepRawBytes(L"displaylogger_runlist.txt", text.data(), text.size());
    }
    // A display logger's download is dropped when it ends as Failed; for the PX10 the runs that
    // did arrive are still processed, while the result stays Failed and thereby rules out the
    // erase.
    if (!finished || (model_ == Model::Display && result_ == LoggerResult::Failed))
        return;
    if (files.empty())
    {
        if (result_ != LoggerResult::Failed)
            result_ = LoggerResult::NothingToDownload;
        return;
    }
    // Left by an empty run that came last, although an earlier one delivered pages.
    if (result_ == LoggerResult::NothingToDownload)
        result_ = LoggerResult::Success;
    setLoggedTimeFromRunList();
    if (!processIntoDestination(setup.path, files))
    {
        result_ = LoggerResult::Failed;
        keepFailedDownload(setup.path, files);
        return;
    }
    if (possibleCorruption_ && result_ == LoggerResult::Success)
        result_ = LoggerResult::PossibleCorruption;
    if (!runningFlag().load())
    {
        result_ = LoggerResult::Aborted;
        return;
    }
    const bool processed = result_ == LoggerResult::Success || result_ == LoggerResult::PossibleCorruption;
    if (processed && eraseAfterDownload_)
    {
        // sendErase() overwrites result_. The earlier verdict is put back after a successful
        // erase, so PossibleCorruption isn't lost; a failed erase remains visible as the result.
        const LoggerResult::Code kept = result_;
        sendErase();
        if (result_ == LoggerResult::Success)
            result_ = kept;
    }
}

// Fetches the selected runs one after another, or everything in a single request when none is
// selected, and hands over the files that have content. The files handed over belong to the
// caller; the others are deleted here. False means stopped, while a failed run only sets result_
// and the next one is still tried.
bool DisplayLoggerLink::downloadRuns(std::vector<RunFile>& files)
{
    std::vector<RunFile> wanted;
    if (selectedRuns_.empty())
        wanted.push_back({display::kAllRuns, ulvo::fs::makeTempFileName(L"px10_logrun"), rawRunName(0)});
    // Temporary names for all runs are made before the first transfer, which is why a stop has to
    // delete the files of the runs not yet reached as well.
    for (const std::int32_t number : selectedRuns_)
    {
        const auto run = static_cast<std::uint16_t>(number);
        wanted.push_back(
            {run, ulvo::fs::makeTempFileName(ulvo::String(L"px10_logrun_%0").arg(static_cast<unsigned>(run))),
             rawRunName(number)});
    }
    const int count = static_cast<int>(wanted.size());
    for (int i = 0; i < count; ++i)
    {
        RunFile& run = wanted[static_cast<std::size_t>(i)];
        const bool fetched = fetchRunPages(run.number, run.path, i, count, run.rawName);
        if (!runningFlag().load())
        {
            result_ = LoggerResult::Aborted;
            ulvo::fs::deleteFile(run.path);
            for (std::size_t rest = static_cast<std::size_t>(i) + 1; rest < wanted.size(); ++rest)
                ulvo::fs::deleteFile(wanted[rest].path);
            return false;
        }
        if (!fetched)
            result_ = LoggerResult::Failed;
        // A failed run's partial pages and a run with nothing are no input to the log.
        if (fetched && fileSize(run.path) > 0)
            files.push_back(std::move(run));
        else
            ulvo::fs::deleteFile(run.path);
    }
    return true;
}

// Takes the first entry of the run list held by the base class, not the run being downloaded. The
// start is kept as UTC there and turned back to local time; an unknown start becomes an all-zero
// time instead of being converted.
void DisplayLoggerLink::setLoggedTimeFromRunList()
{
    const LogRunList list = logRunList();
    if (list.runs.empty())
        return;
    const ulvo::SYSTEMTIME& start = list.runs.front().start;
    setLoggedTime(isUnknownStart(start) ? ulvo::SYSTEMTIME{} : ulvo::utcToLocal(start));
}

bool DisplayLoggerLink::processIntoDestination(const ulvo::String& setupPath,
                                               const std::vector<RunFile>& files)
{
    std::vector<ulvo::String> runFiles;
    for (const RunFile& file : files)
        runFiles.push_back(file.path);
    return processStaged(setupPath, runFiles, destination_);
}

bool DisplayLoggerLink::processStaged(const ulvo::String& setupPath,
                                      const std::vector<ulvo::String>& runFiles, const ulvo::String& output)
{
    // The log appears at the destination complete or not at all.
    const LinkWorkFile staged(output + L".part");
    // Clears a leftover from an interrupted earlier attempt, so that processing starts without an
    // old file.
    ulvo::fs::deleteFile(staged.path);
    log(ulvo::translate(L"Processing Data"));
    return processDownload(setupPath, runFiles, staged.path) && ulvo::fs::moveFile(staged.path, output);
}

// Copies the setup, the runs, the run list and, for display loggers, the info reply and device
// code into the raw folder. It must run before downloadLogRun() returns, because the temporary
// files it reads are deleted there.
void DisplayLoggerLink::keepFailedDownload(const ulvo::String& setupPath, const std::vector<RunFile>& files)
{
    // What could not be processed stays where raw processing finds it again.
    const ulvo::String folder = ulvo::fs::userDataSubfolder(L"raw");
    keepRawFile(L"displaylogger_setup.bin", setupPath, folder);
    for (const RunFile& file : files)
        keepRawFile(file.rawName, file.path, folder);
    const std::string list = ulvo::toUtf8(runListText(selectedRuns_));
    keepRawBytes(L"displaylogger_runlist.txt", list.data(), list.size(), folder);
    if (model_ == Model::Display)
    {
        keepRawBytes(L"displaylogger_info.bin", rawInfo_.data(), rawInfo_.size(), folder);
        const std::string code = std::to_string(deviceCode_);
        keepRawBytes(L"displaylogger_pid.txt", code.data(), code.size(), folder);
    }
    log(ulvo::translate(L"The downloaded data was kept in %0.").arg(folder));
}

void DisplayLoggerLink::keepRawBytes(const ulvo::String& name, const void* bytes, std::size_t count,
                                     const ulvo::String& folder)
{
    // With no folder given, the files go to the user data folder itself.
    const ulvo::String target = ulvo::fs::join(folder.empty() ? ulvo::fs::userDataFolder() : folder, name);
    ulvo::fs::AtomicFile file(target);
    // The mode is set before the commit, so the file appears under its final name already readable
    // and writable by its owner only. A failure is merely logged: a copy that can't be kept
    // doesn't change the operation's result.
    if (!file.write(bytes, count) || !file.setMode(0600) || !file.commit(true))
        log(ulvo::translate(L"Could not keep %0.").arg(target));
}

void DisplayLoggerLink::keepRawFile(const ulvo::String& name, const ulvo::String& source,
                                    const ulvo::String& folder)
{
    std::ifstream in(narrow(source), std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    keepRawBytes(name, bytes.data(), bytes.size(), folder);
}

// Each number is followed by a semicolon, so runs 3 and 7 give "3;7;". A lone ";" stands for no
// selection, meaning all runs, and differs from an empty file.
ulvo::String DisplayLoggerLink::runListText(const RunNumbers& runs)
{
    if (runs.empty())
        return L";";
    ulvo::String text;
    for (const std::int32_t run : runs)
        text += ulvo::String::number(run) + L";";
    return text;
}

// Number 0 names the single file of a download of all runs; otherwise it is the run's own number,
// as in displaylogger_run_7.bin.
ulvo::String DisplayLoggerLink::rawRunName(std::int64_t number)
{
    return ulvo::String(L"displaylogger_run_%0.bin").arg(static_cast<long long>(number));
}

} // namespace ryn
