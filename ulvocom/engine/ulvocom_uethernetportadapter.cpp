/*
 * Carries the engine's reads, writes and ECU file streams over one UEthernetPort, and builds the
 * engines that use it. The factory turns a port list entry into a descriptor, passes itself to
 * each engine it creates and makes an adapter from the same descriptor when a port is asked for.
 * The adapter forwards calls to m_port and adds the conversion of byte counts, the choice of
 * stream for a file type and the change of address. m_lock guards the host and port kept in
 * m_descriptor.
 */
#include "ulvocom_uethernetportadapter.h"

#include "ulvocom_uethernetfilestream.h"
#include "ulvocom_uethernetlogandsetup.h"
#include "ulvocom_ulvocomms.h"

namespace ulvocom
{

namespace
{
// The source number under which the port's traffic is monitored until setMonitorSource gives
// another.
constexpr std::uint16_t kEthernetMonitorSource = 10;
} // namespace

PortAdapterUEthernet::PortAdapterUEthernet(const UEthernetPortDescriptor& descriptor)
    : m_descriptor(descriptor),
      m_port(new UEthernetPort(descriptor.host, descriptor.port, descriptor.announcementPort))
{
    m_port->setMonitorSource(kEthernetMonitorSource);
    m_port->setTimeoutAllowance(descriptor.timeoutAllowance);
}

PortAdapterUEthernet::~PortAdapterUEthernet()
{
    // The port is reference counted and handed to the file streams, so it may outlive the adapter;
    // closing it here ends the link all the same.
    m_port->close();
}

void PortAdapterUEthernet::watchRunFlag(ulvo::PortCanRunChecker& checker)
{
    // The lambda holds only a reference, so the checker must live for as long as the port can ask
    // it.
    m_port->setCanRun([&checker] { return checker.canRun(); });
}

EcuError PortAdapterUEthernet::open()
{
    return m_port->open();
}

EcuError PortAdapterUEthernet::read(std::uint8_t* buffer, std::uint32_t count, std::uint32_t* bytesRead,
                                    ulvo::PortCanRunChecker&)
{
    std::size_t received = 0;
    const EcuError result = m_port->read(buffer, count, received);
    // The count is passed on for a failed read too, so a caller can use what arrived before the
    // error.
    if (bytesRead)
        *bytesRead = static_cast<std::uint32_t>(received);
    return result;
}

EcuError PortAdapterUEthernet::readAppend(std::vector<std::uint8_t>& buffer, std::uint32_t count,
                                          ulvo::PortCanRunChecker& checker)
{
    // The buffer grows by the full count and is cut back to what arrived: 10 bytes held, 64 asked
    // for and 20 received go from 74 back to 30. Existing bytes are kept, also when nothing
    // arrives.
    const std::size_t start = buffer.size();
    buffer.resize(start + count);
    std::uint32_t got = 0;
    const EcuError result = read(buffer.data() + start, count, &got, checker);
    buffer.resize(start + got);
    return result;
}

EcuError PortAdapterUEthernet::writeVector(const std::vector<std::uint8_t>& data)
{
    return write(data.data(), static_cast<std::uint32_t>(data.size()), nullptr);
}

EcuError PortAdapterUEthernet::write(const std::uint8_t* data, std::uint32_t count,
                                     std::uint32_t* bytesWritten)
{
    std::size_t written = 0;
    const EcuError result = m_port->writeRaw(data, count, &written);
    if (bytesWritten)
        *bytesWritten = static_cast<std::uint32_t>(written);
    return result;
}

void PortAdapterUEthernet::attachMonitor(std::shared_ptr<ulvo::PortTrafficListener> monitor)
{
    // Kept as well as passed on, so that a port built later in setAddress can be given the same
    // monitor.
    m_monitor = monitor;
    m_port->attachMonitor(std::move(monitor));
}

void PortAdapterUEthernet::setReadTimeout(std::uint32_t milliseconds)
{
    if (milliseconds > 100)
        m_port->setReadTimeout(milliseconds);
}

void PortAdapterUEthernet::setExpectedReplyLength(std::uint32_t count)
{
    // Ignored while the port is closed. The length is narrowed to 16 bits, so it must not exceed
    // 65535.
    if (m_port->isOpen())
        m_port->setReplyLength(static_cast<std::uint16_t>(count));
}

bool PortAdapterUEthernet::supportsCustomInput(int fileType) const
{
    return fileType >= 1 && fileType <= 14;
}

ulvo::RCPtr<comms::PortCustomFileIStream> PortAdapterUEthernet::openCustomInput(int fileType)
{
    // Type 1 has a stream class of its own and is picked out before the general check; types 2 to
    // 14 share the file stream, and other types give null.
    if (fileType == 1)
        return ulvo::RCPtr<comms::PortCustomFileIStream>(new UEthernetPortLogAndSetupIStream(m_port));
    if (!supportsCustomInput(fileType))
        return nullptr;
    return ulvo::RCPtr<comms::PortCustomFileIStream>(
        new UEthernetPortFileIStream(m_port, static_cast<std::uint8_t>(fileType)));
}

bool PortAdapterUEthernet::supportsCustomOutput(int fileType) const
{
    // Fewer types can be written than read: type 9, for example, opens for input but not for
    // output.
    return fileType == 2 || (fileType >= 5 && fileType <= 8) || fileType == 10;
}

ulvo::RCPtr<comms::PortCustomFileOStream> PortAdapterUEthernet::openCustomOutput(int fileType)
{
    if (fileType == 2)
        return ulvo::RCPtr<comms::PortCustomFileOStream>(new UEthernetPortCoProFirmwareOStream(m_port));
    if (!supportsCustomOutput(fileType))
        return nullptr;
    return ulvo::RCPtr<comms::PortCustomFileOStream>(
        new UEthernetPortFileOStream(m_port, static_cast<std::uint8_t>(fileType)));
}

EcuError PortAdapterUEthernet::customRequest(Operation& op, ulvo::PortCanRunChecker&)
{
    return m_port->executeCustomRequest(op.type, op.extra);
}

bool PortAdapterUEthernet::address(std::string& host, std::uint16_t& port)
{
    const ulvo::RecursiveLock::ScopedLock lock(m_lock);
    host = m_descriptor.host;
    port = m_descriptor.port;
    return true;
}

EcuError PortAdapterUEthernet::setAddress(const std::string& host, std::uint16_t port)
{
    {
        const ulvo::RecursiveLock::ScopedLock lock(m_lock);
        if (host == m_descriptor.host && port == m_descriptor.port)
            return open();
        // Stored before the port moves, so address() already reports the new target while the move
        // is under way.
        m_descriptor.host = host;
        m_descriptor.port = port;
    }
    if (m_port)
        return m_port->setAddress(host, port);
    m_port = ulvo::RCPtr<UEthernetPort>(new UEthernetPort(host, port, m_descriptor.announcementPort));
    m_port->attachMonitor(m_monitor);
    return open();
}

void PortAdapterUEthernet::setMonitorSource(std::uint16_t source)
{
    if (m_port)
        m_port->setMonitorSource(source);
}

UEthernetPortFactory::UEthernetPortFactory(const PortDescriptor& entry, const UEthernetPortDescriptor& start)
    : UEthernetPortFactory(connectionFor(entry, 38400), descriptorFor(entry, start))
{
}

UEthernetPortDescriptor UEthernetPortFactory::descriptorFor(const PortDescriptor& entry,
                                                            UEthernetPortDescriptor start)
{
    // The values in start go in as the target's defaults and come back merged with the entry. The
    // timeout allowance is replaced whatever start held, while passive and announcementPort pass
    // through unchanged.
    EthernetTarget target;
    target.address = start.host;
    target.port = start.port;
    target.serial = start.serialNumber;
    target.formats = start.flags;
    target = PortList::ethernetTarget(entry, target, EthernetFields::Full);
    start.host = target.address;
    start.port = target.port;
    start.serialNumber = target.serial;
    start.flags = target.formats;
    start.timeoutAllowance = 100;
    return start;
}

std::unique_ptr<Comms> UEthernetPortFactory::createComms(const CommsConstruction& record)
{
    // shared_from_this needs the factory to be owned by a shared_ptr already; on one that is not,
    // it throws std::bad_weak_ptr.
    auto engine = std::make_unique<comms::UlvoComms>(record, shared_from_this());
    engine->setPassive(m_descriptor.passive != 0);
    return engine;
}

std::unique_ptr<comms::Port> UEthernetPortFactory::createPort()
{
    // The adapter copies the descriptor, so a later setAddress on it does not change what the
    // factory gives to the next port.
    return std::make_unique<PortAdapterUEthernet>(m_descriptor);
}

} // namespace ulvocom
