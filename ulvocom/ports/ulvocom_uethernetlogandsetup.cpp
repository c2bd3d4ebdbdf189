#include "ulvocom_uethernetlogandsetup.h"

#include "ulvocom_uethernetasync.h"
#include "ulvocom_uethernetframe.h"

#include <algorithm>
#include <cstring>

namespace ulvocom
{

namespace
{

constexpr char logAndSetupTitle[] = "ECU LOG AND SETUP 00v01";

} // namespace

UEthernetPortLogAndSetupIStream::UEthernetPortLogAndSetupIStream(const ulvo::RCPtr<UEthernetPort>& port,
                                                                 std::uint64_t sizeCap)
    : m_setup0(new UEthernetPortFileIStream(port, 0, sizeCap)),
      m_log(new UEthernetPortFileIStream(port, 1, sizeCap)),
      m_setup7(new UEthernetPortFileIStream(port, 7, sizeCap))
{
}

std::uint32_t UEthernetPortLogAndSetupIStream::chooseSetup(std::uint64_t& setupSize)
{
    setupSize = 0;
    if (m_setup0->open(setupSize) != ecuerror::ok)
        return ecuerror::nothingToDownload;
    if (setupSize > 0)
    {
        m_setup = m_setup0.get();
        return ecuerror::ok;
    }
    if (m_setup7->open(setupSize) != ecuerror::ok || setupSize == 0)
        return ecuerror::nothingToDownload;
    m_setup = m_setup7.get();
    return ecuerror::ok;
}

std::uint32_t UEthernetPortLogAndSetupIStream::open(std::uint64_t& size)
{
    size = 0;
    if (!m_totalSize)
    {
        std::uint64_t setupSize = 0;
        std::uint64_t logSize = 0;
        if (const std::uint32_t result = chooseSetup(setupSize))
            return result;
        if (const std::uint32_t result = m_log->open(logSize))
            return result;
        m_totalSize = 0;
        if (logSize > 0)
        {
            std::memcpy(m_header.data(), logAndSetupTitle, sizeof logAndSetupTitle - 1);
            m_header[23] = 0x1A;
            m_setupEnd = headerSize + setupSize;
            uethernet::putU64(m_header.data() + 24, headerSize);
            uethernet::putU32(m_header.data() + 32, 1);
            uethernet::putU64(m_header.data() + 36, m_setupEnd);
            m_headerReady = true;
            m_totalSize = m_setupEnd + logSize;
        }
    }
    size = *m_totalSize;
    return ecuerror::ok;
}

std::uint32_t UEthernetPortLogAndSetupIStream::readPart(UEthernetPortFileIStream& part, std::uint64_t end,
                                                        std::uint8_t* buffer, std::size_t length,
                                                        std::size_t& received,
                                                        ulvo::PortCanRunChecker& checker)
{
    std::uint32_t result = ecuerror::ok;
    while (received < length && m_position < end)
    {
        std::size_t got = 0;
        const std::size_t wanted =
            static_cast<std::size_t>(std::min<std::uint64_t>(end - m_position, length - received));
        result = part.read(buffer + received, wanted, got, checker);
        received += got;
        m_position += got;
        if (result != ecuerror::ok || got == 0)
            break;
    }
    return result;
}

std::uint32_t UEthernetPortLogAndSetupIStream::read(std::uint8_t* buffer, std::size_t length,
                                                    std::size_t& received, ulvo::PortCanRunChecker& checker)
{
    received = 0;
    if (!m_headerReady || !m_setup)
        return ecuerror::unspecified;
    if (m_position < headerSize)
    {
        const std::size_t take = std::min<std::size_t>(headerSize - m_position, length);
        std::memcpy(buffer, m_header.data() + m_position, take);
        received = take;
        m_position += take;
    }
    std::uint32_t result = readPart(*m_setup, m_setupEnd, buffer, length, received, checker);
    if (result == ecuerror::ok && m_position >= m_setupEnd)
        result = readPart(*m_log, *m_totalSize, buffer, length, received, checker);
    return result;
}

std::uint32_t UEthernetPortLogAndSetupIStream::cancel()
{
    m_setup0->cancel();
    m_log->cancel();
    m_setup7->cancel();
    return ecuerror::ok;
}

std::uint32_t UEthernetPortLogAndSetupIStream::close()
{
    m_setup0->close();
    m_log->close();
    m_setup7->close();
    return ecuerror::ok;
}

std::uint32_t UEthernetPortLogAndSetupIStream::erase(std::uint8_t& status)
{
    return m_log->erase(status);
}

} // namespace ulvocom
