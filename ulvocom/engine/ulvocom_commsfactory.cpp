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

namespace comms
{

SerialPortFactory::SerialPortFactory(const ConnectionDescription& description, const ulvo::String& device,
                                     const ulvo::SerialSettings& settings)
    : UlvoCommsFactory(description), m_device(device), m_settings(settings)
{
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

std::unique_ptr<Port> FtdiPortFactory::createPort()
{
    return std::make_unique<PortAdapterFtdi>(std::string(m_device.utf8_str()), m_settings);
}

} // namespace comms

} // namespace ulvocom
