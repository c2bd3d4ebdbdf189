#include "ulvocom_uethernetbroadcast.h"

#include "ulvo_clock.h"
#include "ulvo_firewall.h"
#include "ulvo_logging.h"
#include "ulvo_messagedelegate.h"

#include <boost/asio.hpp>

#include <array>
#include <chrono>
#include <cstring>
#include <map>

namespace ulvocom
{

namespace
{

namespace asio = boost::asio;
using Udp = asio::ip::udp;

constexpr std::size_t announcementMinimum = 30;
constexpr std::size_t announcementBuffer = 256;
constexpr auto firewallRecheck = std::chrono::seconds(10);
constexpr auto firewallRecheckAfterError = std::chrono::seconds(30);

std::uint32_t announcementU32(const std::uint8_t* at)
{
    return static_cast<std::uint32_t>(at[0]) | (static_cast<std::uint32_t>(at[1]) << 8) |
           (static_cast<std::uint32_t>(at[2]) << 16) | (static_cast<std::uint32_t>(at[3]) << 24);
}

} // namespace

std::optional<UEthernetBroadcast> parseEthernetAnnouncement(const std::uint8_t* data, std::size_t length,
                                                            const std::string& address, std::uint16_t port,
                                                            std::uint32_t tick)
{
    if (length < announcementMinimum || std::memcmp(data, "ULVOCOM", 7) != 0)
        return std::nullopt;
    UEthernetBroadcast broadcast;
    broadcast.name.assign(reinterpret_cast<const char*>(data + 7), 8);
    broadcast.version.assign(reinterpret_cast<const char*>(data + 15), 5);
    broadcast.flags = data[20];
    broadcast.serialNumber = announcementU32(data + 21);
    broadcast.auxValue = announcementU32(data + 25);
    broadcast.address = address;
    broadcast.port = port;
    broadcast.lastHeard = tick;
    return broadcast;
}

struct UEthernetBroadcastListenerThread::Io
{
    asio::io_context context;
    Udp::socket socket{context};
    asio::steady_timer timer{context};
    std::array<std::uint8_t, announcementBuffer> buffer{};
    Udp::endpoint sender;
    UEthernetFirewallStatus lastStatus;
    ulvo::String bindError;
    std::uint16_t boundPort = 0;
};

UEthernetBroadcastListenerThread::UEthernetBroadcastListenerThread(std::uint16_t port)
    : m_io(std::make_unique<Io>())
{
    boost::system::error_code error;
    m_io->socket.open(Udp::v4(), error);
    if (!error)
        m_io->socket.set_option(asio::socket_base::reuse_address(true), error);
    if (!error)
        m_io->socket.bind(Udp::endpoint(Udp::v4(), port), error);
    if (error)
        m_io->bindError =
            ulvo::String("Ulvocom ethernet listener bind error: ") + ulvo::fromUtf8(error.message().c_str());
    else
        m_io->boundPort = m_io->socket.local_endpoint().port();
}

UEthernetBroadcastListenerThread::~UEthernetBroadcastListenerThread()
{
    requestStop();
    joinAndRelease();
}

std::uint16_t UEthernetBroadcastListenerThread::boundPort() const
{
    return m_io->boundPort;
}

void UEthernetBroadcastListenerThread::onStopRequest()
{
    asio::post(m_io->context, [io = m_io.get()] { io->timer.cancel(); });
    m_io->context.stop();
}

void UEthernetBroadcastListenerThread::run()
{
    Io& io = *m_io;
    if (!io.bindError.empty())
        ulvo::emitLater(errorReported, io.bindError);

    auto queryFirewall = [this, &io]
    {
        UEthernetFirewallStatus status;
        ulvo::WindowsFirewall firewall;
        status.firewallEnabled = firewall.isEnabled();
        ulvo::FirewallPortQuery query;
        ulvo::WindowsFirewall::setOwnImage(query);
        query.udp = 1;
        query.port = io.boundPort ? io.boundPort : 37372;
        const ulvo::FirewallPortAnswer answer = firewall.isPortAllowed(query);
        status.portAllowed = answer.allowed;
        status.portRestricted = answer.restricted;
        if (!(status == io.lastStatus))
        {
            io.lastStatus = status;
            ulvo::emitLater(firewallStatusChanged, status);
        }
    };

    std::function<void()> receive = [this, &io, &receive]
    {
        io.socket.async_receive_from(
            asio::buffer(io.buffer), io.sender,
            [this, &io, &receive](const boost::system::error_code& error, std::size_t size)
            {
                if (error == asio::error::operation_aborted)
                    return;
                if (error)
                    ulvo::emitLater(errorReported, ulvo::String("Ulvocom Broadcast RX Error: ") +
                                                       ulvo::fromUtf8(error.message().c_str()));
                else if (auto broadcast = parseEthernetAnnouncement(
                             io.buffer.data(), size, io.sender.address().to_string(), io.sender.port(),
                             ulvo::clockSource().milliseconds()))
                    ulvo::emitLater(broadcastReceived, *broadcast);
                receive();
            });
    };

    std::function<void()> armTimer = [&io, &armTimer, &queryFirewall]
    {
        io.timer.expires_after(io.lastStatus.errorText.empty() ? firewallRecheck : firewallRecheckAfterError);
        io.timer.async_wait(
            [&armTimer, &queryFirewall](const boost::system::error_code& error)
            {
                if (error)
                    return;
                queryFirewall();
                armTimer();
            });
    };

    ulvo::String failure;
    try
    {
        queryFirewall();
        if (io.bindError.empty())
            receive();
        armTimer();
        io.context.run();
    }
    catch (const std::exception& e)
    {
        failure = ulvo::String("Ulvocom ethernet listener thread exception: ") + ulvo::fromUtf8(e.what());
    }
    if (!failure.empty())
    {
        if (ulvo::logging::Logger* log = ulvo::logging::logger())
            log->write(ulvo::logging::Level::Error, "UEthernet run error: ", failure);
        ulvo::emitLater(errorReported, failure);
    }
}

ulvo::RecursiveLock& UEthernetBroadcastListenerSvc::serviceLock()
{
    static ulvo::RecursiveLock lock;
    return lock;
}

std::shared_ptr<UEthernetBroadcastListenerSvc> UEthernetBroadcastListenerSvc::instance(std::uint16_t port)
{
    static std::map<std::uint16_t, std::weak_ptr<UEthernetBroadcastListenerSvc>> services;
    ulvo::RecursiveLock::ScopedLock hold(serviceLock());
    std::weak_ptr<UEthernetBroadcastListenerSvc>& slot = services[port];
    std::shared_ptr<UEthernetBroadcastListenerSvc> service = slot.lock();
    if (!service)
    {
        service = std::make_shared<UEthernetBroadcastListenerSvc>(port);
        slot = service;
    }
    return service;
}

UEthernetBroadcastListenerSvc::UEthernetBroadcastListenerSvc(std::uint16_t port)
    : m_thread(std::make_unique<UEthernetBroadcastListenerThread>(port))
{
    m_thread->broadcastReceived.connect(this, [this] { m_broadcastSeen = true; });
    m_thread->start();
}

UEthernetBroadcastListenerSvc::~UEthernetBroadcastListenerSvc()
{
    m_thread.reset();
}

} // namespace ulvocom
