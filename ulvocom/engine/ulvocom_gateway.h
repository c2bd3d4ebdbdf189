#pragma once
// Everything between the engine and its port: creating, opening and closing the adapter,
// deriving reply time-outs from the baud rate, and executing one operation or a batch of them
// through the current protocol.
#include "ulvocom_commsport.h"
#include "ulvocom_protocol.h"

#include "ulvo_guarded.h"
#include "ulvo_string.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace ulvocom
{
class CommsFactory;
}

namespace ulvocom::comms
{

class Gateway : public ulvo::GuardedObject
{
public:
    Gateway(std::shared_ptr<CommsFactory> factory, std::shared_ptr<ulvo::PortTrafficListener> monitor);
    ~Gateway() override;
    Gateway(const Gateway&) = delete;
    Gateway& operator=(const Gateway&) = delete;

    // Replaces any adapter with a new one from the factory and opens it; a failed open deletes
    // it and answers its result. Throws ulvo::Exception "Failed to create port".
    EcuError open();
    EcuError reopen();
    void close();

    // Stores the result in the operation; 0 means the long time-out.
    EcuError transact(Operation& op, std::uint32_t timeoutMs);
    // One write, one read, the answer split over the operations.
    EcuError transactBatch(Operation* const* ops, std::size_t count);

    void setReplyTimeout(std::uint32_t ms);
    // Sets the rate, waits a second for the line and drains it; nothing at the current rate.
    void changeBaudRate(std::uint32_t rate);
    // Milliseconds to move `bytes` at the port's rate plus 25; 0 without a rate.
    std::uint32_t transferTime(std::uint32_t bytes) const;

    // Any thread. The comms thread takes a new descriptor at its next exchange.
    ProtocolDescriptor protocol() const;
    // The flag of short reads and batching follow the link: both off on Ethernet.
    void setProtocol(const ProtocolDescriptor& descriptor);
    // The descriptor the exchanges use; comms thread only.
    const ProtocolDescriptor& wireProtocol();
    bool batchingAllowed() const { return m_batchingAllowed.load(); }
    void setBatchingAllowed(bool allowed) { m_batchingAllowed = allowed; }

    void setRunning(bool running);
    ulvo::PortCanRunChecker& runChecker() { return m_runChecker; }

    bool isOpen() const { return m_port != nullptr; }
    Port* port() const { return m_port.get(); }
    ulvo::String portName() const;
    std::uint32_t baudRate() const;
    // 2 without a port or when it is gone, else 0.
    EcuError checkPortPresent() const;
    bool address(std::string& host, std::uint16_t& portNumber) const;
    EcuError setAddress(const std::string& host, std::uint16_t portNumber);

    bool supportsCustomInput(int kind) const { return m_inputKinds.count(kind) != 0; }
    bool supportsCustomOutput(int kind) const { return m_outputKinds.count(kind) != 0; }
    ulvo::RCPtr<PortCustomFileIStream> openCustomInput(int kind);
    ulvo::RCPtr<PortCustomFileOStream> openCustomOutput(int kind);

    bool blockLink() const { return m_blockLink; }
    bool isEthernet() const { return m_isEthernet.load(); }
    bool canBatch() const { return m_batching; }
    bool canStream() const { return m_streamed; }
    std::uint32_t streamWindow() const { return m_streamWindow; }
    std::uint32_t longTimeout() const { return m_longTimeout; }
    std::uint32_t shortTimeout() const { return m_shortTimeout; }

private:
    class SecretMask;

    void clearCapabilities();
    EcuError send(bool secret);
    EcuError receive(std::uint32_t count);
    EcuError receiveReply(Operation& op);
    EcuError drain(const Operation& op);
    // Checks the reply in the receive buffer against the command in the transmit buffer.
    bool acceptReply(Operation& op, Bytes reply);
    void rejectReply(Operation& op);
    void monitorError(std::uint8_t type, EcuError error);
    void encode(std::vector<std::uint8_t>& out, const Operation& op) const;
    std::uint32_t replyLength(const Operation& op) const;

    std::shared_ptr<CommsFactory> m_factory;
    std::unique_ptr<Port> m_port;
    mutable std::mutex m_protocolMutex;
    ProtocolDescriptor m_protocol;
    std::atomic<bool> m_protocolChanged{true};
    ProtocolDescriptor m_wire;
    std::vector<std::uint8_t> m_scratch;
    std::vector<std::uint8_t> m_transmit;
    std::vector<std::uint8_t> m_receive;
    bool m_blockLink = false;
    std::atomic<bool> m_isEthernet{false};
    bool m_batching = false;
    bool m_streamed = false;
    std::uint32_t m_streamWindow = 1;
    std::atomic<bool> m_running{true};
    ulvo::PortCanRunCheckerBool m_runChecker{m_running};
    std::shared_ptr<ulvo::PortTrafficListener> m_monitor;
    std::shared_ptr<SecretMask> m_mask;
    double m_timeoutScale = 1.0;
    std::set<int> m_inputKinds;
    std::set<int> m_outputKinds;
    std::uint32_t m_longTimeout = 300;
    std::uint32_t m_shortTimeout = 10;
    std::atomic<bool> m_batchingAllowed{false};
    std::uint16_t m_portMode = 0;
};

} // namespace ulvocom::comms
