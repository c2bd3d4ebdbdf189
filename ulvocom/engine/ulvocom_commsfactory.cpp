#include "ulvocom_commsfactory.h"

#include "ulvocom_portadapters.h"
#include "ulvocom_ulvocomms.h"

namespace ulvocom
{

CommsFactory::~CommsFactory() = default;

std::unique_ptr<Comms> UlvoCommsFactory::createComms(const CommsConstruction& record)
{
    return std::make_unique<comms::UlvoComms>(record, shared_from_this());
}

ConnectionDescription connectionFor(const PortDescriptor& entry, std::uint32_t baudRate)
{
    ConnectionDescription description;
    description.name = entry.name;
    description.portKind = entry.type;
    description.baudRate = baudRate;
    return description;
}

namespace comms
{

SerialPortFactory::SerialPortFactory(const ConnectionDescription& description, const ulvo::String& device,
                                     const ulvo::SerialSettings& settings)
    : UlvoCommsFactory(description), m_device(device), m_settings(settings)
{
}

SerialPortFactory::SerialPortFactory(const PortDescriptor& entry, std::uint32_t baudRate)
    : SerialPortFactory(connectionFor(entry, baudRate), entry.dev, lineSettings(baudRate))
{
}

ulvo::SerialSettings SerialPortFactory::lineSettings(std::uint32_t baudRate)
{
    ulvo::SerialSettings settings;
    settings.baudRate = baudRate;
    settings.dataBits = 3;
    settings.parity = ulvo::kParityOdd;
    settings.stopBits = ulvo::kStopBitsOne;
    settings.handshake = ulvo::kHandshakeNone;
    settings.readTimeoutConstant = 150;
    settings.readTimeoutMultiplier = 10;
    settings.writeTimeoutConstant = 40;
    settings.writeTimeoutMultiplier = 3;
    return settings;
}

std::unique_ptr<Port> SerialPortFactory::createPort()
{
    return std::make_unique<PortAdapterSerial>(m_device, m_settings);
}

FtdiPortFactory::FtdiPortFactory(const ConnectionDescription& description, const ulvo::String& device,
                                 const ulvo::SerialSettings& settings)
    : UlvoCommsFactory(description), m_device(device), m_settings(settings)
{
}

FtdiPortFactory::FtdiPortFactory(const PortDescriptor& entry, std::uint32_t baudRate)
    : FtdiPortFactory(connectionFor(entry, baudRate), entry.dev, lineSettings(baudRate))
{
}

ulvo::SerialSettings FtdiPortFactory::lineSettings(std::uint32_t baudRate)
{
    ulvo::SerialSettings settings;
    settings.baudRate = baudRate;
    settings.dataBits = 3;
    settings.parity = ulvo::kParityOdd;
    settings.stopBits = ulvo::kStopBitsOne;
    settings.handshake = ulvo::kHandshakeNone;
    settings.readTimeoutConstant = 150;
    settings.readTimeoutMultiplier = 3;
    settings.writeTimeoutConstant = 2000;
    settings.writeTimeoutMultiplier = 3;
    return settings;
}

std::unique_ptr<Port> FtdiPortFactory::createPort()
{
    return std::make_unique<PortAdapterFtdi>(std::string(m_device.utf8_str()), m_settings);
}

} // namespace comms

} // namespace ulvocom
