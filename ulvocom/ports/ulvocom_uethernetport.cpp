#include "ulvocom_uethernetport.h"

#include "ulvocom_uethernetasync.h"
#include "ulvocom_uethernetbroadcast.h"

#include "ulvo_logging.h"
#include "ulvo_string.h"

#include <exception>
#include <utility>

namespace ulvocom
{

namespace
{

constexpr std::uint32_t ethernetSequenceJumpOnMove = 1000;
constexpr std::int32_t ethernetAllowanceCeiling = 1000;
constexpr std::int32_t ethernetAllowanceStep = 10;

ulvo::CommsErrors ethernetFlags(std::uint32_t result)
{
    return ulvo::CommsErrors::fromBits(result);
}

} // namespace

UEthernetPort::UEthernetPort(std::string host, std::uint16_t port, std::uint16_t announcementPort)
    : m_host(std::move(host)), m_port(port), m_announcementPort(announcementPort)
{
}

UEthernetPort::~UEthernetPort() = default;

std::uint32_t UEthernetPort::open()
{
    try
    {
        std::shared_ptr<UEthernetBroadcastListenerSvc> service =
            UEthernetBroadcastListenerSvc::instance(m_announcementPort);
        UEthernetAsync::Hooks hooks;
        hooks.note = [this](const ulvo::String& text) { note(text); };
        hooks.broadcastSeen = [service] { return service->broadcastSeen(); };
        hooks.canRun = m_canRun;
        auto connection = std::make_unique<UEthernetAsync>(std::move(hooks));
        connection->open(m_host, std::to_string(m_port));
        m_connection = std::move(connection);
    }
    catch (const std::exception& e)
    {
        if (ulvo::logging::Logger* log = ulvo::logging::logger())
            log->write(ulvo::logging::Level::Error, "UEthernet open exception: ", e.what());
        note(ulvo::fromUtf8(e.what()));
        return ecuerror::invalidPort;
    }
    m_connection->setSequence(m_savedSequence);
    m_connection->sendSync();
    note(ulvo::String("Ethernet ECU Connection is using local port: %0").arg(m_connection->localPort()));
    return ecuerror::ok;
}

std::uint32_t UEthernetPort::close()
{
    m_connection.reset();
    return ecuerror::ok;
}

std::uint32_t UEthernetPort::setAddress(const std::string& host, std::uint16_t port)
{
    m_host = host;
    m_port = port;
    m_savedSequence = currentSequence() + ethernetSequenceJumpOnMove;
    close();
    return open();
}

std::uint32_t UEthernetPort::currentSequence() const
{
    return m_connection ? m_connection->sequence() : m_savedSequence;
}

std::uint32_t UEthernetPort::readWait()
{
    std::uint32_t base = m_readTimeout > 300 ? m_readTimeout - 200 : m_readTimeout;
    std::int64_t wait = static_cast<std::int64_t>(base) + m_timeoutAllowance;
    // Replies that came after their wait had expired: wait a little longer from now on.
    if (m_connection->takeLateReplies() != 0 && m_timeoutAllowance < ethernetAllowanceCeiling)
    {
        m_timeoutAllowance += ethernetAllowanceStep;
        wait += ethernetAllowanceStep;
    }
    return static_cast<std::uint32_t>(std::max<std::int64_t>(wait, 0));
}

std::uint32_t UEthernetPort::read(std::uint8_t* buffer, std::size_t length, std::size_t& received)
{
    received = 0;
    if (!m_connection)
        return ecuerror::invalidPort;
    const std::uint32_t result = m_connection->read(buffer, length, received, readWait());
    reportTraffic(ulvo::kTrafficReceivedDirection, result ? nullptr : buffer,
                  result ? 0 : static_cast<std::uint32_t>(received), ethernetFlags(result));
    return result;
}

std::uint32_t UEthernetPort::readDatagram(std::vector<std::uint8_t>& payload)
{
    payload.clear();
    if (!m_connection)
        return ecuerror::invalidPort;
    const std::uint32_t result = m_connection->readDatagram(payload, readWait());
    reportTraffic(ulvo::kTrafficReceivedDirection, payload.data(), static_cast<std::uint32_t>(payload.size()),
                  ethernetFlags(result));
    return result;
}

void UEthernetPort::reportSent(const std::uint8_t* data, std::size_t length, std::uint32_t result)
{
    reportTraffic(ulvo::kTrafficSentDirection, result ? nullptr : data,
                  result ? 0 : static_cast<std::uint32_t>(length), ethernetFlags(result));
}

std::uint32_t UEthernetPort::writeRaw(const std::uint8_t* data, std::size_t length, std::size_t* written)
{
    if (written)
        *written = 0;
    if (!m_connection)
        return ecuerror::invalidPort;
    const std::uint32_t result = m_connection->sendRaw(data, length, written);
    reportSent(data, length, result);
    return result;
}

std::uint32_t UEthernetPort::sendCommand(const std::uint8_t* header, const std::uint8_t* payload,
                                         std::size_t length)
{
    if (!m_connection)
        return ecuerror::invalidPort;
    const std::uint32_t result = m_connection->sendCommand(header, payload, length);
    reportSent(payload, length, result);
    return result;
}

std::uint32_t UEthernetPort::sendCommand(const std::uint8_t* header, const std::uint8_t* prefix,
                                         const std::uint8_t* data, std::size_t length)
{
    if (!m_connection)
        return ecuerror::invalidPort;
    const std::uint32_t result = m_connection->sendCommand(header, prefix, data, length);
    if (result != ecuerror::ok)
        reportSent(nullptr, 0, result);
    else
    {
        std::vector<std::uint8_t> sent(prefix, prefix + 6);
        sent.insert(sent.end(), data, data + length);
        reportSent(sent.data(), sent.size(), result);
    }
    return result;
}

void UEthernetPort::discardPending()
{
    if (m_connection)
        m_connection->discardPending();
}

void UEthernetPort::setReadTimeout(std::uint32_t milliseconds)
{
    if (milliseconds > 100)
        m_readTimeout = milliseconds;
}

void UEthernetPort::setReplyLength(std::uint16_t count)
{
    if (m_connection)
        m_connection->setReplyLength(count);
}

} // namespace ulvocom
