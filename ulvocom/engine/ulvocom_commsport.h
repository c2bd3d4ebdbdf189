#pragma once
// The link as the engine sees it: byte transfers, baud rate, time-outs, presence, capabilities
// and the few services only an Ethernet ECU offers. Results are link result words.
#include "ulvocom_operation.h"
#include "ulvocom_portcustomfilestream.h"

#include "ulvo_commserror.h"
#include "ulvo_port.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ulvocom::comms
{

// Result codes the adapters produce in the low byte.
namespace linkresult
{
constexpr EcuError kNotHandled = 1;
constexpr EcuError kInvalidPort = 2;
constexpr EcuError kSettingsError = 3;
constexpr EcuError kPortInUse = 4;
} // namespace linkresult

enum class LinkDirection
{
    None,
    Receive,
    Send,
};

// Port flags as a link result word; `keepAborted` carries Aborted over (the HID adapter).
EcuError translateResult(ulvo::CommsErrors flags, LinkDirection direction, bool keepAborted = false);

class Port
{
public:
    virtual ~Port();

    virtual EcuError open() = 0;
    virtual EcuError reopen() = 0;
    virtual void close() = 0;
    virtual EcuError read(std::uint8_t* buffer, std::uint32_t count, std::uint32_t* bytesRead,
                          ulvo::PortCanRunChecker& checker) = 0;
    virtual EcuError readAppend(std::vector<std::uint8_t>& buffer, std::uint32_t count,
                                ulvo::PortCanRunChecker& checker) = 0;
    virtual EcuError writeVector(const std::vector<std::uint8_t>& data) = 0;
    virtual EcuError write(const std::uint8_t* data, std::uint32_t count, std::uint32_t* bytesWritten) = 0;
    virtual void purgeInput() = 0;
    virtual void settle(std::uint32_t timeout, bool pendingOnly, ulvo::PortCanRunChecker& checker) = 0;
    virtual void attachMonitor(std::shared_ptr<ulvo::PortTrafficListener> monitor) = 0;
    virtual bool isPresent() = 0;
    virtual void setReadTimeout(std::uint32_t milliseconds) = 0;
    virtual std::uint32_t readTimeout() = 0;
    // The link moves 64-byte blocks.
    virtual bool hasBlockLink() const = 0;
    virtual bool canBatch() const = 0;
    virtual bool canStream() const = 0;
    virtual std::uint32_t streamWindow() const = 0;
    // 0 where a baud rate does not apply.
    virtual std::uint32_t baudRate() const = 0;
    virtual void setBaudRate(std::uint32_t rate) = 0;
    virtual std::string typeName() const = 0;
    virtual int kind() const = 0;
    virtual void setExpectedReplyLength(std::uint32_t) {}
    virtual bool supportsCustomInput(int) const { return false; }
    virtual ulvo::RCPtr<PortCustomFileIStream> openCustomInput(int) { return nullptr; }
    virtual bool supportsCustomOutput(int) const { return false; }
    virtual ulvo::RCPtr<PortCustomFileOStream> openCustomOutput(int) { return nullptr; }
    virtual EcuError customRequest(Operation&, ulvo::PortCanRunChecker&) { return linkresult::kNotHandled; }
    virtual bool address(std::string&, std::uint16_t&) { return false; }
    virtual EcuError setAddress(const std::string&, std::uint16_t) { return linkresult::kNotHandled; }
    // 0: no limit.
    virtual std::uint32_t maxPacketLength() const = 0;
    virtual void setMonitorSource(std::uint16_t source) = 0;
    // 19 while block commands are exchanged, else 10; what a port makes of it is its own affair.
    virtual void setMode(std::uint16_t) {}
    // Waits the port makes outside the calls that take a checker (a handshake at open) end once
    // this one answers false; it outlives the port.
    virtual void watchRunFlag(ulvo::PortCanRunChecker&) {}
};

} // namespace ulvocom::comms
