/*
 * Turns the user's port choice into a comms factory for RK99 and other ECUs. Both selectPort()
 * methods gather ports, report an error if there are none, let choosePort() pick and hand the
 * resulting factory, or null, to the base class. Serial and FTDI entries share
 * makeSerialEcuFactory(), while Ethernet entries are built in makeFactory().
 */
#include "mediator_serialmediators.h"

#include "logger_devicelists.h"

#include "ulvocom_uethernetportadapter.h"

#include "ulvo_logging.h"
#include "ulvo_stringarg.h"
#include "ulvo_stringconversion.h"

#include <string>

namespace ryn
{

std::shared_ptr<ulvocom::CommsFactory> makeSerialEcuFactory(const ulvocom::PortDescriptor& entry)
{
    constexpr std::uint32_t kBaud = 9600;
    if (entry.type == ulvocom::kPortKindFtdi)
        // The adapter's serial number names it: libftdi opens it, not a tty.
        return std::make_shared<ulvocom::comms::FtdiPortFactory>(
            ulvocom::connectionFor(entry, kBaud), entry.dev,
            ulvocom::comms::SerialPortFactory::lineSettings(kBaud));
    // Every entry that is not FTDI ends here, so callers must pass serial entries only; both
    // selectPort() paths see to that.
    return std::make_shared<ulvocom::comms::SerialPortFactory>(entry, kBaud);
}

void RK99EcuMediator::selectPort()
{
    ulvocom::PortList ports;
    ports.refresh({ulvocom::kPortKindCom});
    // The error only explains the empty list; choosePort() still gets it, and having no choice
    // clears the factory.
    if (ports.descriptors().empty())
        reportError(
            ulvo::translate(L"No logger found: this computer has no serial port. Connect the RK99 "
                            L"through a serial port or a USB serial adapter, power it and try again."));
    const std::optional<ulvocom::PortDescriptor> chosen = choosePort(ports);
    setCommsFactory(chosen ? makeSerialEcuFactory(*chosen) : nullptr);
}

void GenericEcuMediator::selectPort()
{
    ulvocom::PortList ports;
    ports.refresh({ulvocom::kPortKindFtdi, ulvocom::kPortKindCom});
    appendEthernetPorts(ethernetListener(), ports);
    // Tested after both sources have been gathered, so one announced Ethernet ECU is enough to
    // avoid the error on a computer without serial ports.
    if (ports.descriptors().empty())
        reportError(ulvo::translate(
            L"No logger or ECU found: this computer has no USB serial adapter or serial port, and no "
            L"Ethernet ECU has announced itself on the network. Connect the logger by its cable or "
            L"network, power it and try again."));
    const std::optional<ulvocom::PortDescriptor> chosen = choosePort(ports);
    setCommsFactory(chosen ? makeFactory(*chosen) : nullptr);
}

std::shared_ptr<ulvocom::CommsFactory> GenericEcuMediator::makeFactory(const ulvocom::PortDescriptor& entry)
{
    if (entry.type == ulvocom::kPortKindFtdi || entry.type == ulvocom::kPortKindCom)
        return makeSerialEcuFactory(entry);
    if (entry.type != ulvocom::kPortKindEthernet)
    {
        // The logger may be absent, so it is checked before use; the null factory is returned
        // either way.
        if (ulvo::logging::Logger* log = ulvo::logging::logger())
            log->write(ulvo::logging::Level::Error,
                       "GenericEcuMediator::selectPort: Unknown port type: ", std::to_string(entry.type));
        return nullptr;
    }
    try
    {
        // The device text is parsed here, and text that is no address throws BadStringConversion,
        // caught below and reported with the offending text.
        const ulvocom::EthernetTarget leading = ulvocom::PortList::ethernetTarget(entry);
        ulvocom::UEthernetPortDescriptor start;
        start.host = leading.address;
        start.port = leading.port;
        start.serialNumber = leading.serial;
        return std::make_shared<ulvocom::UEthernetPortFactory>(entry, start);
    }
    catch (const ulvo::BadStringConversion&)
    {
        reportError(ulvo::translate(L"Invalid device text: %0").arg(entry.dev));
        return nullptr;
    }
}

} // namespace ryn
