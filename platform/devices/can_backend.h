#pragma once
// The seam between the CAN ports and the machine's CAN interfaces: SocketCAN on a real machine,
// an in-process bus in tests.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform::devices
{

// One frame as a CAN interface carries it. An error frame holds the controller's report in its
// class bits and data bytes (the SocketCAN error frame layout).
struct CanWireFrame
{
    std::uint32_t id = 0; // without flag bits
    bool extended = false;
    bool remote = false;
    bool fd = false;
    bool bitRateSwitch = false;
    bool error = false;
    std::uint32_t errorClass = 0; // CAN_ERR_* class bits of an error frame
    std::uint8_t length = 0;
    std::array<std::uint8_t, 64> data{};
    std::uint64_t timestampNs = 0;
};

// What the error frames seen so far say about the bus.
struct CanBusState
{
    bool warning = false;
    bool passive = false;
    bool busOff = false;
    bool rxOverflow = false;
    bool txOverflow = false;
};

// What an error frame reports, for ports that tell overruns from bus errors.
enum class CanErrorKind
{
    StateOnly, // controller state changes only: no error to report
    Overflow,
    BusError,
};

// Folds one error frame into the bus state; a restart report clears it.
void applyCanErrorFrame(CanBusState& state, const CanWireFrame& frame);
CanErrorKind canErrorKind(const CanWireFrame& frame);

// A CAN FD length rounded up to the next length a DLC can give (at most 64).
std::uint8_t canFdPaddedLength(std::uint8_t length);

enum class CanWait
{
    Readable,
    Cancelled,
    TimedOut,
};

// One open channel. Errors are errno values; 0 is success.
class CanChannel
{
public:
    virtual ~CanChannel() = default;
    // Takes one waiting frame without blocking: EAGAIN when none waits. Error frames are returned
    // too, after they were folded into the bus state.
    virtual int receive(CanWireFrame& frame) = 0;
    virtual int send(const CanWireFrame& frame) = 0;
    // Waits for a frame, a cancel or the time-out.
    virtual CanWait wait(int timeoutMs) = 0;
    // Ends one wait, the current one or the next (an auto-reset event).
    virtual void cancel() = 0;
    virtual void resetCancel() = 0;
    virtual void flushReceive() = 0;
    // Bytes of the next waiting frame, 0 when none, or a negative errno value.
    virtual int pending() = 0;
    virtual CanBusState state() const = 0;
    virtual void clearState() = 0;
};

struct CanInterfaceInfo
{
    std::string name;    // "can0"
    std::string driver;  // kernel driver, empty for virtual interfaces
    std::string product; // the USB product text where the device has one
    bool fdCapable = false;
    bool isVirtual = false;
};

enum class CanRateResult
{
    Set,
    NotPermitted,
    Refused,
};

class CanBackend
{
public:
    virtual ~CanBackend() = default;
    // Whether the machine can open CAN sockets at all.
    virtual bool available() const = 0;
    // The CAN interfaces, in interface index order.
    virtual std::vector<CanInterfaceInfo> interfaces() = 0;
    virtual bool present(const std::string& name) = 0;
    // A raw channel on the interface, FD frames enabled when `fd`; null with `error` set.
    virtual std::unique_ptr<CanChannel> open(const std::string& name, bool fd, int& error) = 0;
    // The interface's nominal bit rate, 0 when it has none (virtual interfaces) or it is unknown.
    virtual std::uint64_t bitRate(const std::string& name) = 0;
    virtual CanRateResult setBitRate(const std::string& name, std::uint64_t nominal, std::uint64_t data) = 0;
    // Restarts a controller that went bus-off, where permitted.
    virtual void restart(const std::string& name) = 0;
};

// The machine's SocketCAN interfaces.
CanBackend& socketCanBackend();

} // namespace platform::devices
