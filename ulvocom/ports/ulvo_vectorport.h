#pragma once
// Vector interfaces: the XL port and channel list. The kernel has no Vector driver, so the list
// stays empty; the port runs on any CAN interface it is given, in CAN FD mode where the
// interface carries FD frames.
#include <memory>
#include <string>
#include <vector>

#include "devices/can_backend.h"
#include "ulvo_socketcanport.h"

namespace ulvo
{

struct VectorChannel
{
    String name;
    std::uint32_t channelIndex = 0;
    std::uint64_t channelMask = 0;
    bool isoCanFd = false;
    bool nonIsoCanFd = false;
    bool isVirtual = false;
    std::string interfaceName; // what a port opens, the port list's device text
};

// XL driver status codes in the status vocabulary.
CanStatus vectorStatusToCanStatus(int xlStatus);

std::vector<VectorChannel> listVectorChannels();

class CanPortVectorXL : public SocketCanPort
{
public:
    // An empty interface name makes a port that refuses to open.
    explicit CanPortVectorXL(std::string interfaceName,
                             platform::devices::CanBackend& backend = platform::devices::socketCanBackend());

    // Any rate: the interface takes what it is given.
    CanBitRate nearestBitRate(const CanBitRate& requested) override;
    CanStatus open(const CanBitRate& rate) override;
    CanStatus clear() override;
    CanStatus status() override;
    CanStatus read(CanFrame& frame, std::uint64_t* timestampNs, std::int32_t timeoutMs) override;
    CanStatus write(const CanFrame& frame) override;
    bool isUsable() override;

    bool canFdMode() const { return m_fdMode; }

private:
    // One receive attempt, waiting up to `waitMs` when the queue is empty; sets `cancelled`
    // when cancelRead ended the wait.
    CanStatus receiveOnce(CanFrame& frame, platform::devices::CanWireFrame& wire, std::int32_t waitMs,
                          CommsErrors& error, bool& cancelled);
    CanStatus decode(CanFrame& frame, const platform::devices::CanWireFrame& wire, CommsErrors& error);
    bool lookUp();

    bool m_fdMode = false;
};

} // namespace ulvo
