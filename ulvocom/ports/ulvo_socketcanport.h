#pragma once
// What the vendor CAN ports share on Linux: a socket on one named CAN interface.
#include <memory>
#include <string>

#include "devices/can_backend.h"
#include "ulvo_canport.h"

namespace ulvo
{

class SocketCanPort : public CanPort
{
public:
    ~SocketCanPort() override;
    SocketCanPort(const SocketCanPort&) = delete;
    SocketCanPort& operator=(const SocketCanPort&) = delete;

    bool isOpen() override;
    void close() override;
    void cancelRead() override;

protected:
    // An empty interface name makes a port that refuses to open.
    SocketCanPort(std::string interfaceName, platform::devices::CanBackend& backend);

    platform::devices::CanBackend& m_backend;
    std::string m_interface;
    std::unique_ptr<platform::devices::CanChannel> m_channel;
};

} // namespace ulvo
