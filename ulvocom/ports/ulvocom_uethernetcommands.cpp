// The ECU's own commands over the UDP link: file queries, block reads and writes, erase, and
// the two service settings.
#include "ulvocom_uethernetasync.h"
#include "ulvocom_uethernetframe.h"
#include "ulvocom_uethernetport.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace ulvocom
{

namespace
{

namespace frame = uethernet;

enum EthernetCommand : std::uint8_t
{
    fileInfoCommand = 0,
    readBlockCommand = 1,
    eraseCommand = 2,
    beginWriteCommand = 3,
    writeBlockCommand = 4,
    finishWriteCommand = 5,
    serialCommand = 6,
    requestBlocksCommand = 7,
    startLineCommand = 8,
};

constexpr std::uint32_t ethernetMaxBlockSize = 2048;
constexpr std::uint32_t ethernetLongReadTimeout = 2000;

frame::Header commandHeader(std::uint16_t replyLength)
{
    frame::Header header{};
    frame::writeHeader(header.data(), frame::kindCommand, replyLength, 0);
    return header;
}

// Truncated toward zero, held inside the target type rather than overflowing.
template<class T>
T ethernetTruncated(double value)
{
    if (std::isnan(value))
        return 0;
    const double clamped = std::clamp(std::trunc(value), static_cast<double>(std::numeric_limits<T>::min()),
                                      static_cast<double>(std::numeric_limits<T>::max()));
    return static_cast<T>(clamped);
}

double ethernetDegrees(double radians)
{
    return radians * 180.0 / std::numbers::pi;
}

} // namespace

std::uint32_t UEthernetPort::readExactly(std::uint8_t* buffer, std::size_t length)
{
    std::size_t done = 0;
    while (done < length)
    {
        std::size_t received = 0;
        if (const std::uint32_t result = read(buffer + done, length - done, received))
            return result;
        done += received;
    }
    return ecuerror::ok;
}

std::uint32_t UEthernetPort::exchange(std::uint8_t code, const std::vector<std::uint8_t>& arguments,
                                      std::uint16_t replyLength, std::uint8_t* reply, std::size_t readLength)
{
    std::vector<std::uint8_t> payload{code};
    payload.insert(payload.end(), arguments.begin(), arguments.end());
    const frame::Header header = commandHeader(replyLength);
    if (const std::uint32_t sent = sendCommand(header.data(), payload.data(), payload.size()))
        return sent;
    const std::uint32_t result = readExactly(reply, readLength);
    discardPending();
    return result;
}

std::uint32_t UEthernetPort::exchangeLongWait(std::uint8_t code, const std::vector<std::uint8_t>& arguments,
                                              std::uint16_t replyLength, std::uint8_t* reply)
{
    const std::uint32_t previous = m_readTimeout;
    m_readTimeout = ethernetLongReadTimeout;
    const std::uint32_t result = exchange(code, arguments, replyLength, reply, replyLength);
    m_readTimeout = previous;
    return result;
}

std::uint32_t UEthernetPort::fileInfo(std::uint8_t type, UEthernetFileInfo& info)
{
    std::uint8_t reply[12] = {};
    const std::uint32_t result = exchangeLongWait(fileInfoCommand, {type}, sizeof reply, reply);
    const std::uint32_t blockSize = frame::getU32(reply + 8);
    if (blockSize > ethernetMaxBlockSize)
        return ecuerror::invalidResponse;
    if (result != ecuerror::ok)
        return result;
    info.size = frame::getU64(reply);
    info.blockSize = blockSize;
    return ecuerror::ok;
}

std::uint32_t UEthernetPort::readBlock(std::uint8_t type, std::uint32_t index, std::uint8_t* buffer,
                                       std::size_t length, std::size_t& received)
{
    received = 0;
    std::vector<std::uint8_t> payload{readBlockCommand, type, 0, 0, 0, 0};
    frame::putU32(payload.data() + 2, index);
    const frame::Header header = commandHeader(static_cast<std::uint16_t>(length));
    if (const std::uint32_t sent = sendCommand(header.data(), payload.data(), payload.size()))
        return sent;
    // A block travels in one datagram; a reply is never joined with its neighbour's bytes.
    std::vector<std::uint8_t> reply;
    const std::uint32_t result = readDatagram(reply);
    discardPending();
    if (result != ecuerror::ok)
        return result;
    received = std::min(length, reply.size());
    std::copy_n(reply.begin(), received, buffer);
    return ecuerror::ok;
}

std::uint32_t UEthernetPort::eraseFile(std::uint8_t type, std::uint8_t& status)
{
    status = 0;
    if (const std::uint32_t result = exchange(eraseCommand, {type}, 12, &status, 1))
        return result;
    return status ? ecuerror::operationFailed : ecuerror::ok;
}

std::uint32_t UEthernetPort::beginWrite(std::uint8_t type, std::uint64_t totalSize, std::uint32_t& blockSize)
{
    std::vector<std::uint8_t> arguments(9, 0);
    arguments[0] = type;
    frame::putU64(arguments.data() + 1, totalSize);
    std::uint8_t reply[4] = {};
    const std::uint32_t result = exchangeLongWait(beginWriteCommand, arguments, sizeof reply, reply);
    const std::uint32_t size = frame::getU32(reply);
    if (size > ethernetMaxBlockSize)
        return ecuerror::invalidResponse;
    if (result != ecuerror::ok)
        return result;
    blockSize = size;
    return ecuerror::ok;
}

std::uint32_t UEthernetPort::writeBlock(std::uint8_t type, std::uint32_t index, const std::uint8_t* data,
                                        std::size_t length)
{
    std::uint8_t prefix[6] = {writeBlockCommand, type};
    frame::putU32(prefix + 2, index);
    const frame::Header header = commandHeader(5);
    if (const std::uint32_t sent = sendCommand(header.data(), prefix, data, length))
        return sent;
    std::uint8_t reply[5] = {0, 0, 0, 0, 1};
    const std::uint32_t result = readExactly(reply, sizeof reply);
    discardPending();
    if (result != ecuerror::ok)
        return result;
    switch (reply[4])
    {
    case 1:
        return ecuerror::busy;
    case 2:
        return ecuerror::writeFailed;
    default:
        return ecuerror::ok;
    }
}

std::uint32_t UEthernetPort::finishWrite(std::uint8_t type, bool abort)
{
    std::uint8_t status = 0;
    if (const std::uint32_t result =
            exchange(finishWriteCommand, {type, static_cast<std::uint8_t>(abort ? 1 : 0)}, 1, &status, 1))
        return result;
    return status ? ecuerror::busy : ecuerror::ok;
}

std::uint32_t UEthernetPort::setCoProcessorSerial(std::uint32_t serial)
{
    std::vector<std::uint8_t> arguments(4);
    frame::putU32(arguments.data(), serial);
    std::uint8_t status = 0;
    if (const std::uint32_t result = exchange(serialCommand, arguments, 1, &status, 1))
        return result;
    switch (status)
    {
    case 0:
        return ecuerror::ok;
    case 1:
        return ecuerror::serialAlreadySet;
    case 2:
        return ecuerror::serialProgrammedTooOften;
    default:
        return ecuerror::unspecified;
    }
}

std::uint32_t UEthernetPort::setGpsStartLine(const GpsBeaconStartLine& line)
{
    std::vector<std::uint8_t> arguments(18);
    // The ECU takes the four coordinates in the order 1, 3, 2, 4.
    constexpr int order[] = {0, 2, 1, 3};
    for (int i = 0; i < 4; ++i)
        frame::putU32(arguments.data() + 4 * i, static_cast<std::uint32_t>(ethernetTruncated<std::int32_t>(
                                                    ethernetDegrees(line.values[order[i]]) * 10000000.0)));
    frame::putU16(arguments.data() + 16, static_cast<std::uint16_t>(ethernetTruncated<std::int16_t>(
                                             ethernetDegrees(line.values[4]) * 10.0)));
    std::uint8_t status = 0;
    if (const std::uint32_t result = exchange(startLineCommand, arguments, 1, &status, 1))
        return result;
    switch (status)
    {
    case 0:
        return ecuerror::ok;
    case 1:
        return ecuerror::operationFailed;
    default:
        return ecuerror::unspecified;
    }
}

std::uint32_t UEthernetPort::requestBlocks(std::uint8_t type, std::uint32_t first, std::uint16_t count,
                                           std::uint16_t blockLength)
{
    discardPending();
    std::vector<std::uint8_t> payload{requestBlocksCommand, type, 0, 0, 0, 0, 0, 0};
    frame::putU32(payload.data() + 2, first);
    frame::putU16(payload.data() + 6, count);
    const frame::Header header = commandHeader(static_cast<std::uint16_t>(blockLength + 4));
    return sendCommand(header.data(), payload.data(), payload.size());
}

std::uint32_t UEthernetPort::executeCustomRequest(std::uint16_t type, const std::any& extra)
{
    switch (type)
    {
    case programSerialNumberType:
        return setCoProcessorSerial(std::any_cast<std::uint32_t>(extra));
    case gpsStartLineType:
        return setGpsStartLine(std::any_cast<const GpsBeaconStartLine&>(extra));
    default:
        return ecuerror::noCommand;
    }
}

} // namespace ulvocom
