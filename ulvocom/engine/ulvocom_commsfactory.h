#pragma once
// A comms factory describes one connection (name, port kind, device serial number, baud rate)
// and creates the engine for it and, on demand, the port adapter the engine talks through.
#include "ulvocom_commsport.h"
#include "ulvocom_portlist.h"

#include "ulvo_serialportbase.h"
#include "ulvo_string.h"

#include <cstdint>
#include <memory>

namespace ulvo
{
class PortTrafficListener;
}

namespace ulvocom
{

class Comms;
class DataListenerTable;
class IEcuMediator;

// What a new engine is built with; nothing in it is owned.
struct CommsConstruction
{
    IEcuMediator* mediator = nullptr;
    // Only when given does the engine read listened data.
    DataListenerTable* dataListeners = nullptr;
    // Attached to every port the engine opens.
    std::shared_ptr<ulvo::PortTrafficListener> monitor;
};

struct ConnectionDescription
{
    ulvo::String name;
    int portKind = -1;
    std::uint64_t value = 0;
    // The Ethernet engine follows this device.
    std::uint32_t serialNumber = 0;
    std::uint32_t baudRate = 0;
};

// Shares itself through a weak self-reference: it must be held by a shared pointer.
class CommsFactory : public std::enable_shared_from_this<CommsFactory>
{
public:
    explicit CommsFactory(const ConnectionDescription& description) : m_description(description) {}
    virtual ~CommsFactory();
    CommsFactory(const CommsFactory&) = delete;
    CommsFactory& operator=(const CommsFactory&) = delete;

    virtual std::unique_ptr<Comms> createComms(const CommsConstruction& record) = 0;
    virtual std::unique_ptr<comms::Port> createPort() = 0;

    const ulvo::String& name() const { return m_description.name; }
    int portKind() const { return m_description.portKind; }
    std::uint64_t value() const { return m_description.value; }
    std::uint32_t serialNumber() const { return m_description.serialNumber; }
    std::uint32_t baudRate() const { return m_description.baudRate; }
    // Multiplies reply time-outs when above 0.1.
    virtual double timeoutScale() const { return 1.0; }
    // Where an Ethernet engine hears its ECU announce itself.
    virtual std::uint16_t announcementPort() const { return 37372; }

private:
    ConnectionDescription m_description;
};

// Creates the communications engine; its subclasses create the adapters.
class UlvoCommsFactory : public CommsFactory
{
public:
    using CommsFactory::CommsFactory;

    // A factory no shared pointer owns throws std::bad_weak_ptr.
    std::unique_ptr<Comms> createComms(const CommsConstruction& record) override;
};

// The connection a factory built for a port list entry describes.
ConnectionDescription connectionFor(const PortDescriptor& entry, std::uint32_t baudRate);

namespace comms
{

class SerialPortFactory : public UlvoCommsFactory
{
public:
    SerialPortFactory(const ConnectionDescription& description, const ulvo::String& device,
                      const ulvo::SerialSettings& settings);
    // The entry's dev text is the device; 8 data bits, odd parity, one stop bit.
    SerialPortFactory(const PortDescriptor& entry, std::uint32_t baudRate);

    // 8O1 without handshake; reads wait 150 ms plus 10 ms a byte, writes 40 ms plus 3 ms a byte.
    static ulvo::SerialSettings lineSettings(std::uint32_t baudRate);
    const ulvo::String& device() const { return m_device; }
    const ulvo::SerialSettings& settings() const { return m_settings; }
    std::unique_ptr<Port> createPort() override;

private:
    ulvo::String m_device;
    ulvo::SerialSettings m_settings;
};

class FtdiPortFactory : public UlvoCommsFactory
{
public:
    // `device` is the FTDI serial number.
    FtdiPortFactory(const ConnectionDescription& description, const ulvo::String& device,
                    const ulvo::SerialSettings& settings);
    // The entry's dev text is the FTDI serial number.
    FtdiPortFactory(const PortDescriptor& entry, std::uint32_t baudRate);

    // 8O1 without handshake; reads wait 150 ms plus 3 ms a byte, writes 2000 ms plus 3 ms a byte.
    static ulvo::SerialSettings lineSettings(std::uint32_t baudRate);
    const ulvo::String& device() const { return m_device; }
    const ulvo::SerialSettings& settings() const { return m_settings; }
    std::unique_ptr<Port> createPort() override;

private:
    ulvo::String m_device;
    ulvo::SerialSettings m_settings;
};

} // namespace comms

} // namespace ulvocom
