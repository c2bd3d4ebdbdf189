#include "ulvocom_portadapters.h"

#include "ulvo_logging.h"
#include "ulvo_serialenum.h"

namespace ulvocom::comms
{

namespace
{
constexpr std::uint16_t kEngineMonitorSource = 10;
} // namespace

EcuError SerialLikeAdapter::read(std::uint8_t* buffer, std::uint32_t count, std::uint32_t* bytesRead,
                                 ulvo::PortCanRunChecker& checker)
{
    return translateResult(port().read(buffer, count, bytesRead, checker), LinkDirection::Receive);
}

EcuError SerialLikeAdapter::readAppend(std::vector<std::uint8_t>& buffer, std::uint32_t count,
                                       ulvo::PortCanRunChecker& checker)
{
    return translateResult(port().readAppend(buffer, count, checker), LinkDirection::Receive);
}

EcuError SerialLikeAdapter::writeVector(const std::vector<std::uint8_t>& data)
{
    beforeWrite();
    return translateResult(port().write(data), LinkDirection::Send);
}

EcuError SerialLikeAdapter::write(const std::uint8_t* data, std::uint32_t count, std::uint32_t* bytesWritten)
{
    beforeWrite();
    return translateResult(port().write(data, count, bytesWritten), LinkDirection::Send);
}

void SerialLikeAdapter::settle(std::uint32_t timeout, bool pendingOnly, ulvo::PortCanRunChecker& checker)
{
    port().purgeInput();
    if (pendingOnly)
        return port().drainPendingInput(timeout, checker);
    ulvo::PortCanRunCheckerAlways always;
    port().drainInput(timeout, always);
}

void SerialLikeAdapter::attachMonitor(std::shared_ptr<ulvo::PortTrafficListener> monitor)
{
    port().attachMonitor(std::move(monitor));
}

void SerialLikeAdapter::setReadTimeout(std::uint32_t milliseconds)
{
    m_settings.readTimeoutConstant = milliseconds;
    port().setReadTimeout(milliseconds);
}

void SerialLikeAdapter::setBaudRate(std::uint32_t rate)
{
    m_settings.baudRate = rate;
    port().setSettings(m_settings);
}

EcuError SerialLikeAdapter::openResult(ulvo::CommsErrors flags, const ulvo::String& device) const
{
    const EcuError result = translateResult(flags, LinkDirection::None);
    // No elevation is tried: the user closes the other program.
    if (result == linkresult::kPortInUse)
        if (auto* log = ulvo::logging::logger())
            log->write(ulvo::logging::Level::Info, "Port in use: another program holds ", device);
    return result;
}

PortAdapterSerial::PortAdapterSerial(const ulvo::String& deviceName, const ulvo::SerialSettings& settings)
    : SerialLikeAdapter(settings), m_deviceName(deviceName), m_port(new ulvo::SerialPort())
{
    m_port->setMonitorSource(kEngineMonitorSource);
}

PortAdapterSerial::~PortAdapterSerial() = default;

EcuError PortAdapterSerial::open()
{
    m_port->setSettings(m_settings);
    return openResult(m_port->open(std::string(m_deviceName.utf8_str())), m_deviceName);
}

bool PortAdapterSerial::isPresent()
{
    try
    {
        for (const auto& info : ulvo::listSerialPorts())
            if (info.devicePath == m_deviceName)
                return true;
    }
    catch (const ulvo::Exception&)
    {
        // A list that cannot be read tells nothing: keep the port.
        return true;
    }
    return false;
}

PortAdapterFtdi::PortAdapterFtdi(const std::string& serialNumber, const ulvo::SerialSettings& settings)
    : SerialLikeAdapter(settings), m_serialNumber(serialNumber), m_port(new ulvo::FtdiPort())
{
    m_port->setMonitorSource(kEngineMonitorSource);
}

PortAdapterFtdi::~PortAdapterFtdi() = default;

EcuError PortAdapterFtdi::open()
{
    m_port->setSettings(m_settings);
    return openResult(m_port->openBySerial(m_serialNumber), ulvo::String(m_serialNumber));
}

EcuError PortAdapterFtdi::reopen()
{
    const EcuError result = open();
    if (result == 0)
    {
        m_reopenCountdown = 2;
        return result;
    }
    if (m_reopenCountdown == 0)
    {
        m_port->reloadDriver();
        m_reopenCountdown = 20;
    }
    --m_reopenCountdown;
    return result;
}

bool PortAdapterFtdi::isPresent()
{
    if (m_port->checkDevice())
        return true;
    m_port->reloadDriver();
    return m_port->checkDevice();
}

void PortAdapterFtdi::beforeWrite()
{
    if (m_port->bytesAvailable() > 0)
        m_port->purgeInput();
}

PortAdapterHID::PortAdapterHID(const ulvo::String& devicePath)
    : m_devicePath(devicePath), m_port(new ulvo::HidPort())
{
}

PortAdapterHID::~PortAdapterHID() = default;

EcuError PortAdapterHID::open()
{
    m_port->close();
    if (m_devicePath.empty())
        return linkresult::kInvalidPort;
    return translateResult(m_port->open(m_devicePath), LinkDirection::None, true);
}

EcuError PortAdapterHID::read(std::uint8_t* buffer, std::uint32_t count, std::uint32_t* bytesRead,
                              ulvo::PortCanRunChecker& checker)
{
    return translateResult(m_port->read(buffer, count, bytesRead, checker), LinkDirection::Receive, true);
}

EcuError PortAdapterHID::readAppend(std::vector<std::uint8_t>& buffer, std::uint32_t count,
                                    ulvo::PortCanRunChecker& checker)
{
    return translateResult(m_port->readAppend(buffer, count, checker), LinkDirection::Receive, true);
}

EcuError PortAdapterHID::writeVector(const std::vector<std::uint8_t>& data)
{
    return translateResult(m_port->write(data), LinkDirection::Send, true);
}

EcuError PortAdapterHID::write(const std::uint8_t* data, std::uint32_t count, std::uint32_t* bytesWritten)
{
    return translateResult(m_port->write(data, count, bytesWritten), LinkDirection::Send, true);
}

void PortAdapterHID::settle(std::uint32_t timeout, bool pendingOnly, ulvo::PortCanRunChecker& checker)
{
    m_port->purgeInput();
    if (pendingOnly)
        return m_port->drainPendingInput(timeout, checker);
    ulvo::PortCanRunCheckerAlways always;
    m_port->drainInput(timeout, always);
}

void PortAdapterHID::attachMonitor(std::shared_ptr<ulvo::PortTrafficListener> monitor)
{
    m_monitor = monitor;
    m_port->attachMonitor(std::move(monitor));
}

} // namespace ulvocom::comms
