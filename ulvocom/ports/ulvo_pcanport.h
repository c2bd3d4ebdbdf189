#pragma once
// PEAK adapters: the PCAN-Basic port and channel list, over the kernel's peak drivers.
#include <memory>
#include <string>
#include <vector>

#include "devices/can_backend.h"
#include "ulvo_socketcanport.h"

namespace ulvo
{

struct PCanChannel
{
    std::uint8_t handle = 0; // the PCAN-Basic channel handle of the adapter's bus and position
    String name;
    std::string interfaceName; // what a port opens, the port list's device text
};

// "PCAN-USB interface, channel 2" for 0x52; empty for a handle outside the PCAN-Basic ranges.
String pcanChannelName(std::uint8_t handle);

// Interfaces of the peak drivers, at most eight per bus kind as PCAN-Basic numbers them.
std::vector<PCanChannel>
listPCanChannels(platform::devices::CanBackend& backend = platform::devices::socketCanBackend());

class PCanPort : public SocketCanPort
{
public:
    // An empty interface name makes a port that refuses to open.
    explicit PCanPort(std::string interfaceName,
                      platform::devices::CanBackend& backend = platform::devices::socketCanBackend());

    CanBitRate nearestBitRate(const CanBitRate& requested) override;
    CanStatus open(const CanBitRate& rate) override;
    CanStatus clear() override;
    CanStatus status() override;
    CanStatus read(CanFrame& frame, std::uint64_t* timestampNs, std::int32_t timeoutMs) override;
    CanStatus write(const CanFrame& frame) override;
    bool isUsable() override;

private:
    CanStatus initialize(std::uint64_t rate);
    // One waiting data frame; error frames only update the bus state on the way.
    CanStatus receiveData(platform::devices::CanWireFrame& wire);
    CanStatus sendFrame(const CanFrame& frame);
};

} // namespace ulvo
