#include "ulvo_socketcanport.h"

namespace ulvo
{

SocketCanPort::SocketCanPort(std::string interfaceName, platform::devices::CanBackend& backend)
    : m_backend(backend), m_interface(std::move(interfaceName))
{
}

SocketCanPort::~SocketCanPort()
{
    close();
}

bool SocketCanPort::isOpen()
{
    return m_channel != nullptr;
}

void SocketCanPort::close()
{
    m_channel.reset();
}

void SocketCanPort::cancelRead()
{
    if (m_channel)
        m_channel->cancel();
}

} // namespace ulvo
