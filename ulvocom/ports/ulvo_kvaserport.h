#pragma once
// Kvaser adapters: the CANlib port and channel list, over the kernel's kvaser drivers.
#include <memory>
#include <string>
#include <vector>

#include "devices/can_backend.h"
#include "ulvo_socketcanport.h"

namespace ulvo
{

struct KvaserChannel
{
    std::int32_t channel = 0; // position among the Kvaser interfaces
    String name;
    std::string interfaceName; // what a port opens, the port list's device text
};

// CANlib status codes in the status vocabulary.
CanStatus kvaserStatusToCanStatus(int canlibStatus);

// 0 without CAN sockets, and unless the count lies in 1 to 300.
std::int32_t
kvaserChannelCount(platform::devices::CanBackend& backend = platform::devices::socketCanBackend());
// The device's product text, else "Kvaser CAN Port <channel + 1>".
String kvaserChannelName(std::int32_t channel,
                         platform::devices::CanBackend& backend = platform::devices::socketCanBackend());
std::vector<KvaserChannel>
listKvaserChannels(platform::devices::CanBackend& backend = platform::devices::socketCanBackend());

class KvaserCanPort : public SocketCanPort
{
public:
    // With `automaticBusReset`, errors make the port read the bus status and a bus-off restarts
    // the controller. An empty interface name makes a port that refuses to open.
    explicit KvaserCanPort(std::string interfaceName, bool automaticBusReset = false,
                           platform::devices::CanBackend& backend = platform::devices::socketCanBackend());

    CanBitRate nearestBitRate(const CanBitRate& requested) override;
    CanStatus open(const CanBitRate& rate) override;
    CanStatus clear() override;
    CanStatus status() override;
    CanStatus read(CanFrame& frame, std::uint64_t* timestampNs, std::int32_t timeoutMs) override;
    CanStatus write(const CanFrame& frame) override;
    bool isUsable() override;

private:
    // A CANlib code for the channel's answer.
    int receiveOnce(platform::devices::CanWireFrame& wire);
    int readWithin(platform::devices::CanWireFrame& wire, std::int32_t timeoutMs);
    int sendCode(const CanFrame& frame);
    CanStatus readError(CanStatus result, const platform::devices::CanWireFrame* errorFrame);
    void resetBus();

    bool m_automaticBusReset;
};

} // namespace ulvo
