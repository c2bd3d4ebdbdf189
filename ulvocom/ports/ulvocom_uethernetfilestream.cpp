#include "ulvocom_uethernetfilestream.h"

#include "ulvocom_uethernetasync.h"
#include "ulvocom_uethernetframe.h"

#include <algorithm>
#include <cstring>

namespace ulvocom
{

namespace
{

constexpr std::uint32_t burstWindow = 16;
constexpr std::uint32_t burstWindowReduced = 4;
constexpr std::uint32_t burstTimeoutsBeforeReducing = 16;
constexpr std::uint32_t burstFailuresBeforeFallback = 4;
// About four seconds of silence at the 500 ms wait: longer than a busy network loses a burst for.
constexpr std::uint32_t burstRoundsWithoutBlock = 8;
constexpr std::uint32_t burstFirstWaitMs = 500;
constexpr std::uint32_t burstNextWaitMs = 250;
constexpr std::uint64_t identitySizeLimit = 0x80000;
constexpr std::uint64_t fileSizeLimit = 0x10000000;

std::uint64_t ceilingBlocks(std::uint64_t size, std::uint32_t blockSize)
{
    return size && blockSize ? (size + blockSize - 1) / blockSize : 0;
}

} // namespace

UEthernetPortFileIStream::UEthernetPortFileIStream(ulvo::RCPtr<UEthernetPort> port, std::uint8_t fileType,
                                                   std::uint64_t sizeCap)
    : m_port(std::move(port)), m_fileType(fileType), m_sizeCap(sizeCap)
{
}

std::uint32_t UEthernetPortFileIStream::query()
{
    UEthernetFileInfo info;
    if (m_fileType < 2 || m_fileType > 9)
    {
        if (const std::uint32_t result = m_port->fileInfo(m_fileType, info))
            return result;
    }
    else
    {
        // Asked twice, with other files between, and believed only when both answers agree.
        const std::uint8_t order[] = {0, m_fileType, 1, m_fileType};
        UEthernetFileInfo answers[4];
        for (int i = 0; i < 4; ++i)
            if (const std::uint32_t result = m_port->fileInfo(order[i], answers[i]))
                return result;
        const std::uint64_t limit = m_fileType == 9 ? identitySizeLimit : fileSizeLimit;
        if (answers[1].size == answers[3].size && answers[1].blockSize == answers[3].blockSize &&
            answers[1].size < limit)
            info = answers[1];
    }
    if (info.size > m_sizeCap || (info.size != 0 && info.blockSize == 0))
        return ecuerror::invalidResponse;
    m_fileSize = info.size;
    m_blockSize = info.size ? info.blockSize : 0;
    m_blockCount = ceilingBlocks(m_fileSize, m_blockSize);
    m_blockBuffer.assign(m_blockSize, 0);
    m_blockOffset = m_blockBuffer.size();
    return ecuerror::ok;
}

std::uint32_t UEthernetPortFileIStream::open(std::uint64_t& size)
{
    if (m_blockSize == 0)
        if (const std::uint32_t result = query())
            return result;
    size = m_fileSize;
    return ecuerror::ok;
}

std::uint32_t UEthernetPortFileIStream::seek(std::uint64_t offset)
{
    if (m_mode != Mode::Unproven || m_blockSize == 0)
        return ecuerror::notSupported;
    m_burstFirst = m_nextBlock = offset / m_blockSize;
    m_burstCount = m_burstMissing = 0;
    m_ready.clear();
    m_readyOffset = 0;
    m_blockBuffer.clear();
    m_blockOffset = 0;
    std::vector<std::uint8_t> skipped(offset % m_blockSize);
    if (skipped.empty())
        return ecuerror::ok;
    std::size_t received = 0;
    ulvo::PortCanRunCheckerAlways always;
    return read(skipped.data(), skipped.size(), received, always);
}

std::uint32_t UEthernetPortFileIStream::read(std::uint8_t* buffer, std::size_t length, std::size_t& received,
                                             ulvo::PortCanRunChecker& checker)
{
    received = 0;
    if (m_blockCount == 0)
        return ecuerror::ok;
    bool stopped = false;
    std::uint32_t result;
    if (m_mode == Mode::BlockByBlock)
        result = readBlockByBlock(buffer, length, received, checker, stopped);
    else
    {
        result = readBursts(buffer, length, received, checker, stopped);
        if (result == ecuerror::ok)
            m_mode = Mode::Bursts;
        else if (m_mode == Mode::Unproven && ++m_burstFailures > burstFailuresBeforeFallback)
        {
            m_mode = Mode::BlockByBlock;
            m_blockBuffer.clear();
            m_blockOffset = 0;
        }
    }
    return result == ecuerror::ok && stopped ? ecuerror::aborted : result;
}

std::uint64_t UEthernetPortFileIStream::blockLength(std::uint64_t index) const
{
    return std::min<std::uint64_t>(m_blockSize, m_fileSize - index * m_blockSize);
}

std::uint32_t UEthernetPortFileIStream::readBlockByBlock(std::uint8_t* buffer, std::size_t length,
                                                         std::size_t& received,
                                                         ulvo::PortCanRunChecker& checker, bool& stopped)
{
    while (received < length)
    {
        if (m_blockOffset >= m_blockBuffer.size())
        {
            if (m_nextBlock >= m_blockCount)
                break;
            const std::uint64_t wanted = blockLength(m_nextBlock);
            m_blockBuffer.resize(m_blockSize);
            std::size_t got = 0;
            if (const std::uint32_t result = m_port->readBlock(
                    m_fileType, static_cast<std::uint32_t>(m_nextBlock), m_blockBuffer.data(), wanted, got))
                return result;
            // A block of the wrong length is asked for again, never passed on.
            if (got != wanted)
                return ecuerror::rxPartial;
            ++m_nextBlock;
            m_blockBuffer.resize(got);
            m_blockOffset = 0;
        }
        const std::size_t take = std::min(length - received, m_blockBuffer.size() - m_blockOffset);
        // copy_n, not memcpy: an empty buffer has no data pointer.
        std::copy_n(m_blockBuffer.data() + m_blockOffset, take, buffer + received);
        received += take;
        m_blockOffset += take;
        if (!checker.canRun())
        {
            stopped = true;
            break;
        }
    }
    return ecuerror::ok;
}

std::uint32_t UEthernetPortFileIStream::readBursts(std::uint8_t* buffer, std::size_t length,
                                                   std::size_t& received, ulvo::PortCanRunChecker& checker,
                                                   bool& stopped)
{
    while (received < length)
    {
        if (m_burstMissing > 0)
            if (const std::uint32_t result = receiveBurstBlock())
                return result;
        const std::size_t take = std::min(length - received, m_ready.size() - m_readyOffset);
        std::copy_n(m_ready.data() + m_readyOffset, take, buffer + received);
        received += take;
        m_readyOffset += take;
        if (m_burstMissing == 0 && m_readyOffset == m_ready.size())
        {
            if (const std::uint32_t result = startNextBurst())
                return result;
            if (m_burstCount == 0 && m_ready.empty())
                break;
        }
        if (!checker.canRun())
        {
            stopped = true;
            break;
        }
    }
    return ecuerror::ok;
}

void UEthernetPortFileIStream::takeBurstBlock(std::uint64_t index, const std::uint8_t* data)
{
    const std::uint64_t slot = index - m_burstFirst;
    if (m_received[slot])
        return;
    m_received[slot] = true;
    std::memcpy(m_assembly.data() + slot * m_burstBlockLength, data, m_burstBlockLength);
    --m_burstMissing;
    m_fruitlessRounds = 0;
}

std::uint32_t UEthernetPortFileIStream::receiveBurstBlock()
{
    const std::uint32_t previous = m_port->readTimeout();
    // A previous time-out of 100 ms or less is not set back: setReadTimeout refuses it.
    m_port->setReadTimeout(m_burstMissing == m_burstCount ? burstFirstWaitMs : burstNextWaitMs);
    std::vector<std::uint8_t> reply;
    std::uint32_t result = m_port->readDatagram(reply);
    m_port->setReadTimeout(previous);
    // One datagram is one block: a reply of the wrong length counts as not received.
    if (result == ecuerror::ok && reply.size() != std::size_t{m_burstBlockLength} + 4)
        result = ecuerror::rxPartial;
    if (result != ecuerror::ok)
        return recoverMissing(result);
    const std::uint64_t index = uethernet::getU32(reply.data());
    if (index < m_burstFirst || index - m_burstFirst >= m_burstCount)
        return ecuerror::invalidResponse;
    takeBurstBlock(index, reply.data() + 4);
    return ecuerror::ok;
}

std::uint32_t UEthernetPortFileIStream::recoverMissing(std::uint32_t failure)
{
    if (++m_burstTimeouts > burstTimeoutsBeforeReducing)
    {
        m_window = burstWindowReduced;
        m_burstTimeouts = 0;
    }
    if (m_burstMissing == m_burstCount && m_burstFirst == 0)
        return failure;
    if (++m_fruitlessRounds > burstRoundsWithoutBlock)
        return failure;
    if (m_burstMissing == m_burstCount)
        return m_port->requestBlocks(m_fileType, static_cast<std::uint32_t>(m_burstFirst),
                                     static_cast<std::uint16_t>(m_burstCount),
                                     static_cast<std::uint16_t>(m_burstBlockLength));
    return fetchMissingBlocks();
}

std::uint32_t UEthernetPortFileIStream::fetchMissingBlocks()
{
    const std::uint32_t previous = m_port->readTimeout();
    // A fetch waits as long as a burst's first block, not the engine's whole operation time.
    m_port->setReadTimeout(burstFirstWaitMs);
    std::vector<std::uint8_t> block(m_blockSize);
    for (std::uint32_t slot = 0; slot < m_burstCount && m_burstMissing > 0; ++slot)
    {
        if (m_received[slot])
            continue;
        std::size_t got = 0;
        const std::uint32_t result =
            m_port->readBlock(m_fileType, static_cast<std::uint32_t>(m_burstFirst + slot), block.data(),
                              m_burstBlockLength, got);
        if (result == ecuerror::ok && got == m_burstBlockLength)
            takeBurstBlock(m_burstFirst + slot, block.data());
        // An ECU that let one fetch go unanswered is asked again in the next round, not block by block.
        else if (result == ecuerror::rxTimeout)
            break;
    }
    m_port->setReadTimeout(previous);
    return ecuerror::ok;
}

std::uint32_t UEthernetPortFileIStream::startNextBurst()
{
    m_ready.swap(m_assembly);
    m_assembly.clear();
    m_readyOffset = 0;
    m_burstFirst += m_burstCount;
    m_burstBlockLength = m_blockSize;
    const std::uint64_t left = m_blockCount - m_burstFirst;
    std::uint64_t count = m_window;
    // The file's last block always travels alone, with its own length.
    if (m_window >= left)
    {
        if (left == 1)
            m_burstBlockLength = static_cast<std::uint32_t>(blockLength(m_burstFirst));
        count = left <= 1 ? left : left - 1;
    }
    m_burstCount = static_cast<std::uint32_t>(count);
    m_burstMissing = m_burstCount;
    if (m_burstCount == 0)
        return ecuerror::ok;
    m_received.assign(m_burstCount, false);
    m_assembly.resize(std::size_t{m_burstCount} * m_burstBlockLength);
    return m_port->requestBlocks(m_fileType, static_cast<std::uint32_t>(m_burstFirst),
                                 static_cast<std::uint16_t>(m_burstCount),
                                 static_cast<std::uint16_t>(m_burstBlockLength));
}

std::uint32_t UEthernetPortFileIStream::erase(std::uint8_t& status)
{
    return m_port->eraseFile(m_fileType, status);
}

UEthernetPortFileOStream::UEthernetPortFileOStream(ulvo::RCPtr<UEthernetPort> port, std::uint8_t fileType)
    : m_port(std::move(port)), m_fileType(fileType)
{
}

std::uint32_t UEthernetPortFileOStream::open(std::uint64_t totalSize, std::uint32_t& chunkSize)
{
    m_blockSize = 0;
    m_nextBlock = 0;
    m_totalSize = 0;
    m_partial.clear();
    std::uint32_t blockSize = 0;
    const std::uint32_t result = m_port->beginWrite(m_fileType, totalSize, blockSize);
    chunkSize = blockSize;
    if (result != ecuerror::ok)
        return result;
    if (blockSize == 0)
        return ecuerror::invalidResponse;
    m_blockSize = blockSize;
    m_totalSize = totalSize;
    return ecuerror::ok;
}

std::uint32_t UEthernetPortFileOStream::sendBlock(const std::uint8_t* data, std::size_t length)
{
    const std::uint32_t result =
        m_port->writeBlock(m_fileType, static_cast<std::uint32_t>(m_nextBlock), data, length);
    if (result == ecuerror::ok)
        ++m_nextBlock;
    return result;
}

std::uint32_t UEthernetPortFileOStream::write(const std::uint8_t* data, std::size_t length,
                                              std::size_t& written, ulvo::PortCanRunChecker& checker)
{
    written = 0;
    if (m_blockSize == 0)
        return ecuerror::operationFailed;
    std::size_t position = 0;
    while (position < length)
    {
        if (!checker.canRun())
            return ecuerror::aborted;
        const std::uint64_t offset = m_nextBlock * m_blockSize;
        const std::size_t remaining = length - position;
        if (!m_partial.empty())
        {
            const std::size_t appended = std::min<std::size_t>(m_blockSize - m_partial.size(), remaining);
            m_partial.insert(m_partial.end(), data + position, data + position + appended);
            position += appended;
            if (m_partial.size() < m_blockSize && offset + m_partial.size() != m_totalSize)
                continue;
            if (const std::uint32_t result = sendBlock(m_partial.data(), m_partial.size()))
            {
                m_partial.resize(m_partial.size() - appended);
                return result;
            }
            written += m_partial.size();
            m_partial.clear();
        }
        else if (remaining < m_blockSize && offset + remaining != m_totalSize)
        {
            m_partial.assign(data + position, data + length);
            position = length;
        }
        else
        {
            const std::size_t size = std::min<std::size_t>(remaining, m_blockSize);
            if (const std::uint32_t result = sendBlock(data + position, size))
                return result;
            written += size;
            position += size;
        }
    }
    return ecuerror::ok;
}

std::uint32_t UEthernetPortFileOStream::finish(bool abort)
{
    if (m_totalSize == 0)
        return ecuerror::ok;
    const std::uint32_t result = m_port->finishWrite(m_fileType, abort);
    if (result == ecuerror::ok)
        m_totalSize = 0;
    return result;
}

std::uint32_t UEthernetPortFileOStream::abort()
{
    return finish(true);
}

std::uint32_t UEthernetPortFileOStream::commit()
{
    return finish(false);
}

std::uint32_t UEthernetPortFileOStream::erase(std::uint8_t& status)
{
    return m_port->eraseFile(m_fileType, status);
}

} // namespace ulvocom
