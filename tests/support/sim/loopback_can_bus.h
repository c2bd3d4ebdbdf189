#pragma once
// An in-process CAN bus in place of SocketCAN: every frame a channel sends reaches every other
// channel open on the same interface, so a test holds a peer channel beside the port under test.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "devices/can_backend.h"

namespace ryn::sim
{

class LoopbackCanBus : public platform::devices::CanBackend
{
public:
    struct Interface
    {
        platform::devices::CanInterfaceInfo info;
        std::uint64_t bitRate = 0;
        // Setting the bit rate answers NotPermitted (as without CAP_NET_ADMIN) or Refused.
        bool ratePermitted = true;
        bool rateRefused = false;
        // Every send fails with this errno value while it is not 0.
        int sendError = 0;
    };

    LoopbackCanBus();
    ~LoopbackCanBus() override;

    // A CAN interface of the given driver ("peak_usb", "kvaser_usb"; "" for a virtual one).
    void addInterface(const std::string& name, const std::string& driver, bool fd = true,
                      const std::string& product = {});
    // Unplugs the interface: open channels fail with ENODEV from then on.
    void removeInterface(const std::string& name);
    Interface& interface(const std::string& name);
    void setAvailable(bool available);
    // A channel of its own on the interface, the node at the other end of the cable.
    std::unique_ptr<platform::devices::CanChannel> peer(const std::string& name);
    // The controller's error frame, delivered to every channel on the interface.
    void raiseErrorFrame(const std::string& name, std::uint32_t errorClass, std::uint8_t controller = 0);
    int restartCount(const std::string& name) const;

    bool available() const override;
    std::vector<platform::devices::CanInterfaceInfo> interfaces() override;
    bool present(const std::string& name) override;
    std::unique_ptr<platform::devices::CanChannel> open(const std::string& name, bool fd,
                                                        int& error) override;
    std::uint64_t bitRate(const std::string& name) override;
    platform::devices::CanRateResult setBitRate(const std::string& name, std::uint64_t nominal,
                                                std::uint64_t data) override;
    void restart(const std::string& name) override;

    struct Shared;

private:
    std::shared_ptr<Shared> m_shared;
};

} // namespace ryn::sim
