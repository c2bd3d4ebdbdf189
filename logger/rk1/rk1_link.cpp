// The RK1's byte protocol: identification, one-byte commands with echoes, downloads in large
// blocks with resend requests and uploads in 64-byte blocks that the logger checks.
#include "logger_porterrortext.h"
#include "logger_rk1comms.h"

#include "ulvo_fs_atomicfile.h"
#include "ulvo_fs_file.h"
#include "ulvo_stringarg.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace ryn
{

namespace
{

constexpr std::uint8_t kSetSerial = 0x01;
constexpr std::uint8_t kEraseLog = 0x06;
constexpr std::uint8_t kReadName = 0x07;
constexpr std::uint8_t kUploadFirmware = 0x08;
constexpr std::uint8_t kStartApplication = 0x09;
constexpr std::uint8_t kGoOn = 0x10;
constexpr std::uint8_t kUploadAccepted = 0x20;
constexpr std::uint8_t kAbort = 0x30;
constexpr std::uint8_t kResend = 0x50;

constexpr std::uint32_t kDownloadBlock = 57344;
constexpr std::uint32_t kUploadBlock = 64;
constexpr std::size_t kReceiveSize = 65535;
constexpr std::size_t kTransmitSize = 32767;
constexpr std::uint32_t kBaudRate = 38400;
constexpr std::uint32_t kReadTimeoutMs = 6000;
constexpr std::uint32_t kWriteTimeoutMs = 2000;

const std::string kApplicationName = "RK1     ";
const std::string kBootLoaderName = "RK1 BL  ";

ulvo::String rk1Hex(unsigned value, int digits)
{
    char text[16];
    std::snprintf(text, sizeof text, "%0*X", digits, value);
    return ulvo::fromUtf8(text);
}

// Timing out short of the whole count is the logger's short block; anything else is the link.
bool isLinkFault(ulvo::CommsErrors errors)
{
    const ulvo::CommsErrors shortRead = ulvo::CommsError::Timeout | ulvo::CommsError::PartialRead;
    return (errors.bits() & ~shortRead.bits()) != 0;
}

} // namespace

bool RK1Comms::openDevice()
{
    ulvo::SerialPortBase& port = device_->port();
    if (port.isOpen())
        return true;
    device_->setLine(kBaudRate, kReadTimeoutMs, kWriteTimeoutMs);
    if (!device_->open(deviceIndex_).empty())
    {
        log(ulvo::translate(L"Failed to open device."));
        result_ = LoggerResult::Failed;
        return false;
    }
    device_->setLine(kBaudRate, kReadTimeoutMs, kWriteTimeoutMs);
    receive_.assign(kReceiveSize, 0);
    transmit_.assign(kTransmitSize, 0);
    bool opened = runningFlag().load() && readDeviceName();
    if (opened && deviceName_ != kBootLoaderName && deviceName_ != kApplicationName)
    {
        log(ulvo::translate(L"Unexpected device found"));
        opened = false;
    }
    opened = opened && detectType();
    if (!opened)
        result_ = LoggerResult::Failed;
    return opened;
}

bool RK1Comms::readDeviceName()
{
    ulvo::SerialPortBase& port = device_->port();
    transmit_[0] = kReadName;
    port.purgeInput();
    const bool read = sendBytes(1) && receiveBytes(16) && receive_[0] == kReadName;
    if (read)
    {
        deviceName_.assign(receive_.begin() + 1, receive_.begin() + 9);
        firmwareVersion_.assign(receive_.begin() + 9, receive_.begin() + 14);
        deviceSerial_ = static_cast<std::uint16_t>(receive_[14] << 8 | receive_[15]);
    }
    port.purgeInput();
    if (!read)
        log(ulvo::translate(L"Error getting device name."));
    return read;
}

bool RK1Comms::ensureApplication()
{
    if (deviceName_ == kApplicationName)
    {
        log(ulvo::translate(L"Running Application Code."));
        return true;
    }
    log(ulvo::translate(L"Starting Application Code..."));
    transmit_[0] = kStartApplication;
    sendBytes(1);
    device_->port().purgeInput();
    if (!readDeviceName())
        log(ulvo::translate(L"Error starting RK1 application.  Check the firmware."));
    else if (deviceName_ == kApplicationName)
    {
        log(ulvo::translate(L"Running Application Code."));
        return true;
    }
    else
        log(ulvo::translate(L"Unexpected device found"));
    result_ = LoggerResult::Failed;
    return false;
}

bool RK1Comms::detectType()
{
    const std::uint16_t product = device_->productId();
    switch (product)
    {
    case 4:
        model_ = RK1Model;
        log(ulvo::translate(L"Detected RK1"));
        return true;
    case 14:
        model_ = RK1_32Model;
        log(ulvo::translate(L"Detected RK1-32"));
        return true;
    case 15:
        model_ = RK1_64Model;
        log(ulvo::translate(L"Detected RK1-64"));
        return true;
    default:
        model_ = UnknownModel;
        log(ulvo::translate(L"Detected unknown RK1 type (0x%0).").arg(rk1Hex(product, 4)));
        return false;
    }
}

bool RK1Comms::sendBytes(std::uint32_t count)
{
    std::uint32_t written = 0;
    const ulvo::CommsErrors errors = device_->port().write(transmit_.data(), count, &written);
    if (errors.empty())
        return true;
    log(ulvo::translate(L"Write Error: %0").arg(portErrorText(errors)));
    return false;
}

bool RK1Comms::receiveBytes(std::uint32_t count)
{
    ulvo::PortCanRunCheckerBool checker(runningFlag());
    lastReadCount_ = 0;
    lastRead_ = device_->port().read(receive_.data(), count, &lastReadCount_, checker);
    if (lastRead_.empty())
        return true;
    log(ulvo::translate(L"Read Error: %0").arg(portErrorText(lastRead_)));
    return false;
}

bool RK1Comms::transact(std::uint32_t count)
{
    return sendBytes(count) && receiveBytes(count);
}

void RK1Comms::sendAbort()
{
    log(ulvo::translate(L"Sending Abort"));
    result_ = LoggerResult::Failed;
    transmit_[0] = kAbort;
    sendBytes(1);
}

LoggerResult::Code RK1Comms::downloadFile(std::uint8_t type, const ulvo::String& destination,
                                          const ulvo::String& name)
{
    ulvo::SerialPortBase& port = device_->port();
    // Blocks go to a work file that takes the destination's place only once all arrived.
    ulvo::fs::AtomicFile file(destination);
    log(ulvo::translate(L"Downloading %0 file.").arg(name));
    setMessage(ulvo::translate(L"Receiving %0 : 0%%").arg(name));
    port.purgeInput();
    transmit_[0] = type;
    if (!sendBytes(1) || !receiveBytes(5))
        return result_ = runningFlag().load() ? LoggerResult::Failed : LoggerResult::Aborted;

    bool failed = false;
    bool linkFault = false;
    bool nothing = false;
    const std::uint64_t length = std::uint64_t{receive_[1]} << 24 | std::uint64_t{receive_[2]} << 16 |
                                 std::uint64_t{receive_[3]} << 8 | receive_[4];
    if (receive_[0] != type)
    {
        sendAbort();
        log(ulvo::translate(L"Bad Response (%0) initiating download %1 command.")
                .arg(int{receive_[0]})
                .arg(name));
        return result_ = runningFlag().load() ? LoggerResult::Failed : LoggerResult::Aborted;
    }
    if (length > maxDownloadBytes())
    {
        log(ulvo::translate(L"Download length %0 is too large.").arg(length));
        sendAbort();
        return result_ = LoggerResult::Failed;
    }
    if (file.fd() < 0)
    {
        log(ulvo::translate(L"Failed to write file '%0'").arg(destination));
        sendAbort();
        return result_ = LoggerResult::Failed;
    }
    const auto blockLength = static_cast<std::uint32_t>(std::min<std::uint64_t>(length, kDownloadBlock));
    const std::uint64_t count = length >= kDownloadBlock ? length / kDownloadBlock : (length > 0 ? 1 : 0);
    std::uint8_t request = kGoOn;
    std::uint64_t block = 1;
    int resends = 0;
    int blockResends = 0;
    while (block <= count)
    {
        transmit_[0] = request;
        if (!sendBytes(1))
        {
            failed = true;
            break;
        }
        setMessage(ulvo::translate(L"Receiving %0 : Block %1 of %2 (%3%%)")
                       .arg(name)
                       .arg(block)
                       .arg(count)
                       .arg(block * 100 / count));
        setProgress(static_cast<double>(block) / static_cast<double>(count));
        const bool whole = receiveBytes(blockLength);
        if (!runningFlag().load())
            return result_ = LoggerResult::Aborted;
        if (whole)
        {
            if (!file.write(receive_.data(), blockLength))
            {
                log(ulvo::translate(L"Failed to write file '%0'").arg(destination));
                failed = true;
                break;
            }
            ++block;
            request = kGoOn;
            blockResends = 0;
        }
        else if (isLinkFault(lastRead_))
        {
            linkFault = true;
            failed = true;
            break;
        }
        else if (blockResends == kMaxResends)
        {
            // A logger that keeps sending short blocks would otherwise hold the link for good.
            log(ulvo::translate(L"Too many resends of block %0.").arg(block));
            failed = true;
            break;
        }
        else
        {
            request = kResend;
            ++resends;
            ++blockResends;
            log(ulvo::translate(L"Requesting Resend %0").arg(resends));
        }
    }
    const std::uint64_t remainder = length - count * blockLength;
    if (!failed && remainder > 0)
    {
        transmit_[0] = kGoOn;
        const bool whole = sendBytes(1) && receiveBytes(static_cast<std::uint32_t>(remainder));
        if (!runningFlag().load())
            return result_ = LoggerResult::Aborted;
        if (!whole)
        {
            log(ulvo::translate(L"Error reading last block: %0 of %1 bytes received.")
                    .arg(lastReadCount_)
                    .arg(remainder));
            setMessage(ulvo::translate(L"Receiving %0 : Failed.").arg(name));
            linkFault = isLinkFault(lastRead_);
            failed = true;
        }
        else if (!file.write(receive_.data(), static_cast<std::size_t>(remainder)))
        {
            log(ulvo::translate(L"Failed to write file '%0'").arg(destination));
            failed = true;
        }
    }
    if (failed)
        sendAbort();
    else if (length > 0)
    {
        const ulvo::String received =
            ulvo::translate(L"Received %0 File: %1 %2.")
                .arg(name)
                .arg(count)
                .arg(count == 1 ? ulvo::translate(L"block") : ulvo::translate(L"blocks"));
        log(received);
        setMessage(received);
    }
    else
        setMessage(ulvo::translate(L"%0 file is empty.").arg(name));

    port.purgeInput();
    if (linkFault)
        log(ulvo::translate(L"Fatal USB error downloading %0.  Unplug the RK1, reconnect and attempt to "
                            L"download the log again.")
                .arg(name));
    else if (!failed)
    {
        port.purgeInput();
        if (length == 0)
        {
            log(ulvo::translate(L"No %0 file to download.").arg(name));
            nothing = true;
        }
    }
    if (!runningFlag().load())
        return result_ = LoggerResult::Aborted;
    if (nothing)
        return result_ = LoggerResult::NothingToDownload;
    if (failed)
        return result_ = LoggerResult::Failed;
    // The downloads are scratch files for the processor: no need to wait for the disk.
    if (!file.commit(true, false))
    {
        log(ulvo::translate(L"Failed to write file '%0'").arg(destination));
        return result_ = LoggerResult::Failed;
    }
    return result_ = LoggerResult::Success;
}

void RK1Comms::uploadFile(std::uint8_t type, const ulvo::String& source)
{
    if (type != kUploadFirmware && !ensureApplication())
        return;
    std::ifstream in(ulvo::fs::native(source), std::ios::binary);
    if (!in)
    {
        log(ulvo::translate(L"Could not open file"));
        result_ = LoggerResult::Failed;
        return;
    }
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    const auto length = static_cast<std::uint32_t>(bytes.size());
    ulvo::SerialPortBase& port = device_->port();
    transmit_[0] = type;
    for (int i = 0; i < 4; ++i)
        transmit_[1 + i] = static_cast<std::uint8_t>(length >> (8 * i));
    const auto purgeAfter = [&port] { port.purgeInput(); };
    if (!transact(5))
    {
        result_ = LoggerResult::Failed;
        return purgeAfter();
    }
    if (!std::equal(transmit_.begin(), transmit_.begin() + 5, receive_.begin()))
    {
        log(ulvo::translate(L"Error initiating setup upload"));
        sendAbort();
        return purgeAfter();
    }
    if (!runningFlag().load())
    {
        sendAbort();
        result_ = LoggerResult::Aborted;
        return;
    }
    transmit_[0] = kGoOn;
    if (!transact(1))
    {
        result_ = LoggerResult::Failed;
        return purgeAfter();
    }
    if (receive_[0] != kGoOn)
    {
        log(ulvo::translate(L"Error starting upload"));
        sendAbort();
        return purgeAfter();
    }
    const std::uint32_t blocks = length / kUploadBlock;
    std::uint8_t reply = 0;
    for (std::uint32_t i = 1; i <= blocks; ++i)
    {
        setMessage(ulvo::translate(L"Sending block %0 of %1").arg(i).arg(blocks));
        setProgress(static_cast<double>(i) / blocks);
        std::copy_n(bytes.begin() + (i - 1) * kUploadBlock, kUploadBlock, transmit_.begin());
        if (!sendBytes(kUploadBlock) || !receiveBytes(1))
        {
            result_ = LoggerResult::Failed;
            return purgeAfter();
        }
        reply = receive_[0];
        if (reply != kGoOn && reply != kUploadAccepted)
        {
            log(ulvo::translate(L"Bad response from RK1: 0x%0").arg(rk1Hex(reply, 2)));
            result_ = LoggerResult::Failed;
            return purgeAfter();
        }
        if (!runningFlag().load())
        {
            sendAbort();
            result_ = LoggerResult::Aborted;
            return;
        }
    }
    if (const std::uint32_t rest = length % kUploadBlock; rest != 0)
    {
        // The logger checks its CRC over the file's length only: the padding is plain zeros.
        std::fill_n(transmit_.begin(), kUploadBlock, std::uint8_t{0});
        std::copy_n(bytes.begin() + blocks * kUploadBlock, rest, transmit_.begin());
        if (!sendBytes(kUploadBlock) || !receiveBytes(1))
        {
            result_ = LoggerResult::Failed;
            return purgeAfter();
        }
        reply = receive_[0];
    }
    if (reply == kUploadAccepted)
    {
        log(ulvo::translate(L"Programmed OK"));
        result_ = LoggerResult::Success;
    }
    else
    {
        log(ulvo::translate(L"Error sending file: CRC Failure"));
        result_ = LoggerResult::Failed;
    }
    purgeAfter();
}

void RK1Comms::eraseLogMemory()
{
    if (!ensureApplication())
        return;
    transmit_[0] = kEraseLog;
    if (!transact(1))
    {
        result_ = LoggerResult::Failed;
        return;
    }
    if (receive_[0] != kEraseLog)
    {
        log(ulvo::translate(L"Invalid response to erase log command."));
        sendAbort();
        return;
    }
    transmit_[0] = kGoOn;
    if (!transact(1))
    {
        result_ = LoggerResult::Failed;
        return;
    }
    log(ulvo::translate(L"Log Erased OK"));
}

void RK1Comms::programSerialNumber()
{
    if (!ensureApplication())
        return;
    transmit_[0] = kSetSerial;
    transmit_[1] = static_cast<std::uint8_t>(serialToProgram_ >> 8);
    transmit_[2] = static_cast<std::uint8_t>(serialToProgram_);
    if (!transact(3))
    {
        result_ = LoggerResult::Failed;
        return;
    }
    if (!std::equal(transmit_.begin(), transmit_.begin() + 3, receive_.begin()))
    {
        log(ulvo::translate(L"Invalid response to set serial number command"));
        sendAbort();
        return;
    }
    transmit_[0] = kGoOn;
    if (!sendBytes(1) || !receiveBytes(1))
    {
        result_ = LoggerResult::Failed;
        return;
    }
    deviceSerial_ = serialToProgram_;
    log(ulvo::translate(L"Serial number programmed to %0").arg(int{serialToProgram_}));
}

} // namespace ryn
