#include "ulvo_serialportbase.h"

namespace ulvo
{

int serialDataBits(std::int32_t code)
{
    switch (code)
    {
    case 0:
        return 5;
    case 1:
        return 6;
    case 2:
        return 7;
    default:
        return 8;
    }
}

SerialPortBase::~SerialPortBase() = default;

SerialSettings SerialPortBase::settings()
{
    RecursiveLock::ScopedLock hold(portLock());
    return m_settings;
}

void SerialPortBase::setSettings(const SerialSettings& settings)
{
    RecursiveLock::ScopedLock hold(portLock());
    if (settings == m_settings)
        return;
    if (isOpenLocked())
        configureLocked(settings);
    m_settings = settings;
}

void SerialPortBase::setReadTimeout(std::uint32_t milliseconds)
{
    RecursiveLock::ScopedLock hold(portLock());
    if (milliseconds == m_settings.readTimeoutConstant)
        return;
    m_settings.readTimeoutConstant = milliseconds;
    if (isOpenLocked())
        setTimeoutLocked(milliseconds);
}

double SerialPortBase::byteTime()
{
    if (m_settings.baudRate == 0)
        return 0.0;
    std::uint32_t bits = static_cast<std::uint32_t>(serialDataBits(m_settings.dataBits)) + 2;
    if (m_settings.stopBits != 0)
        ++bits;
    if (m_settings.parity != 0)
        ++bits;
    return static_cast<double>(bits * 1000 / m_settings.baudRate);
}

} // namespace ulvo
