#include "logger_factory_ports.h"

#include "eculoggers_ethernetecucomms.h"
#include "eculoggers_mz90comms.h"
#include "logger_devicelists.h"
#include "logger_loggercomms.h"

#include "ulvo_exception.h"
#include "ulvocom_portlist.h"

namespace ryn
{

namespace
{

// Whether the port the factory was made for is still listed: a logger unplugged since the
// search makes no link.
bool stillListed(const ulvocom::PortList& ports, const ulvo::String& identity)
{
    for (const ulvocom::PortDescriptor& port : ports.descriptors())
        if (ulvocom::PortList::toXml(port) == identity)
            return true;
    return false;
}

} // namespace

LoggerFactoryMZ90::LoggerFactoryMZ90(const ulvo::String& portName, const ulvo::String& portDevice,
                                     const ulvo::String& description)
    : LoggerFactory(ulvo::String(L"%0 (%1)").arg(portName).arg(portDevice), description, description),
      portDevice_(portDevice)
{
}

std::unique_ptr<LoggerComms> LoggerFactoryMZ90::createComms() const
{
    try
    {
        if (!binding().empty())
        {
            ulvocom::PortList ports;
            listMz90Ports(ports);
            if (!stillListed(ports, binding()))
                return nullptr;
        }
        auto comms = std::make_unique<MZ90Comms>(ulvo::RCPtr<const LoggerFactory>(this));
        comms->setPort(binding());
        return comms;
    }
    catch (const ulvo::Exception&)
    {
        return nullptr;
    }
}

LoggerIconName LoggerFactoryMZ90::icon() const
{
    return {L"icon_mz90.png", false};
}

LoggerFactoryEthernet::LoggerFactoryEthernet(const ulvo::String& portName, const ulvo::String& portDevice,
                                             const ulvo::String& description)
    : LoggerFactory(portName, description, description), portDevice_(portDevice)
{
}

std::unique_ptr<LoggerComms> LoggerFactoryEthernet::createComms() const
{
    try
    {
        if (!binding().empty())
        {
            ulvocom::PortList ports;
            listEthernetPorts(ethernetListener(), ports);
            if (!stillListed(ports, binding()))
                return nullptr;
        }
        auto comms = std::make_unique<EthernetEcuComms>(ulvo::RCPtr<const LoggerFactory>(this));
        comms->setTarget(binding());
        return comms;
    }
    catch (const std::exception&)
    {
        return nullptr;
    }
}

LoggerIconName LoggerFactoryEthernet::icon() const
{
    return {L"icon_big_ecu.png", false};
}

} // namespace ryn
