#pragma once
// The engine's link to an Ethernet ECU over UDP, with the services only such an ECU offers
// (its file streams, custom requests, address changes), and the factory of Ethernet engines.
#include "ulvocom_commsfactory.h"
#include "ulvocom_commsport.h"
#include "ulvocom_uethernetport.h"

#include "ulvo_lock.h"

#include <cstdint>
#include <memory>
#include <string>

namespace ulvocom
{

struct UEthernetPortDescriptor
{
    std::string host = "127.0.0.1";
    std::uint16_t port = UEthernetPort::defaultEcuPort;
    std::int32_t timeoutAllowance = 100;
    // The ECU to follow when it moves; 0 follows none.
    std::uint32_t serialNumber = 0;
    std::uint8_t flags = 0;
    std::uint8_t passive = 0;
    // Not part of the port list's text: where the engine listens for announcements.
    std::uint16_t announcementPort = UEthernetPort::defaultAnnouncementPort;
};

class PortAdapterUEthernet : public comms::Port
{
public:
    explicit PortAdapterUEthernet(const UEthernetPortDescriptor& descriptor);
    ~PortAdapterUEthernet() override;

    EcuError open() override;
    EcuError reopen() override { return open(); }
    void close() override { m_port->close(); }
    EcuError read(std::uint8_t* buffer, std::uint32_t count, std::uint32_t* bytesRead,
                  ulvo::PortCanRunChecker& checker) override;
    EcuError readAppend(std::vector<std::uint8_t>& buffer, std::uint32_t count,
                        ulvo::PortCanRunChecker& checker) override;
    EcuError writeVector(const std::vector<std::uint8_t>& data) override;
    EcuError write(const std::uint8_t* data, std::uint32_t count, std::uint32_t* bytesWritten) override;
    void purgeInput() override { m_port->discardPending(); }
    void settle(std::uint32_t, bool, ulvo::PortCanRunChecker&) override { m_port->discardPending(); }
    void attachMonitor(std::shared_ptr<ulvo::PortTrafficListener> monitor) override;
    bool isPresent() override { return m_port->isOpen(); }
    // Only values above 100 ms are taken.
    void setReadTimeout(std::uint32_t milliseconds) override;
    std::uint32_t readTimeout() override { return m_port->readTimeout(); }
    bool hasBlockLink() const override { return false; }
    bool canBatch() const override { return true; }
    bool canStream() const override { return false; }
    std::uint32_t streamWindow() const override { return 0; }
    std::uint32_t baudRate() const override { return 0; }
    void setBaudRate(std::uint32_t) override {}
    std::string typeName() const override { return "Ethernet"; }
    int kind() const override { return 7; }
    void setExpectedReplyLength(std::uint32_t count) override;
    bool supportsCustomInput(int fileType) const override;
    ulvo::RCPtr<comms::PortCustomFileIStream> openCustomInput(int fileType) override;
    bool supportsCustomOutput(int fileType) const override;
    ulvo::RCPtr<comms::PortCustomFileOStream> openCustomOutput(int fileType) override;
    EcuError customRequest(Operation& op, ulvo::PortCanRunChecker& checker) override;
    bool address(std::string& host, std::uint16_t& port) override;
    // A changed address moves the connection; the same address reconnects.
    EcuError setAddress(const std::string& host, std::uint16_t port) override;
    std::uint32_t maxPacketLength() const override { return 576; }
    void setMonitorSource(std::uint16_t source) override;
    void watchRunFlag(ulvo::PortCanRunChecker& checker) override;

    const ulvo::RCPtr<UEthernetPort>& port() const { return m_port; }

private:
    UEthernetPortDescriptor m_descriptor;
    ulvo::RCPtr<UEthernetPort> m_port;
    ulvo::RecursiveLock m_lock;
    std::shared_ptr<ulvo::PortTrafficListener> m_monitor;
};

class UEthernetPortFactory : public UlvoCommsFactory
{
public:
    UEthernetPortFactory(const ConnectionDescription& description, const UEthernetPortDescriptor& descriptor)
        : UlvoCommsFactory(description), m_descriptor(descriptor)
    {
    }
    // Starts from `start`, takes address, port, serial number and formats from the entry's dev
    // text (its non-empty fields) and waits 100 ms for replies. Throws ulvo::BadStringConversion
    // for a field that is no number or does not fit.
    UEthernetPortFactory(const PortDescriptor& entry, const UEthernetPortDescriptor& start);

    // The descriptor the constructor above builds.
    static UEthernetPortDescriptor descriptorFor(const PortDescriptor& entry, UEthernetPortDescriptor start);

    // A passive descriptor makes a passive engine.
    std::unique_ptr<Comms> createComms(const CommsConstruction& record) override;
    std::unique_ptr<comms::Port> createPort() override;
    std::uint16_t announcementPort() const override { return m_descriptor.announcementPort; }

    const UEthernetPortDescriptor& descriptor() const { return m_descriptor; }

private:
    UEthernetPortDescriptor m_descriptor;
};

} // namespace ulvocom
