#include "ulvocom_uethernetasync.h"

#include "ulvocom_uethernetframe.h"

#include "ulvo_clock.h"
#include "ulvo_logging.h"
#include "ulvo_string.h"

#include <boost/asio.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace ulvocom
{

namespace
{

namespace asio = boost::asio;
using Udp = asio::ip::udp;
namespace frame = uethernet;

// Block replies carry up to 2048 data bytes plus index and header; anything that fills the
// whole buffer was cut short by the socket and is dropped.
constexpr std::size_t ethernetReceiveCapacity = 4096;
constexpr int ethernetPollLimit = 64;
constexpr auto ethernetSyncPollWait = std::chrono::milliseconds(30);
constexpr auto ethernetSendWait = std::chrono::seconds(5);
constexpr std::uint32_t ethernetResyncStep = 1000;
constexpr std::uint64_t ethernetFirewallHintAfterMs = 10000;

void logEthernet(ulvo::logging::Level level, const std::string& first, const std::string& second)
{
    if (ulvo::logging::Logger* log = ulvo::logging::logger())
        log->write(level, first, second);
}

} // namespace

struct UEthernetAsync::Io
{
    explicit Io(Hooks hooks) : hooks(std::move(hooks)), socket(context) {}

    Hooks hooks;
    asio::io_context context;
    Udp::socket socket;
    std::unique_ptr<asio::executor_work_guard<asio::io_context::executor_type>> work;
    Udp::endpoint remote;
    Udp::endpoint source;
    std::uint16_t localPort = 0;
    std::thread thread;

    std::mutex mutex;
    std::condition_variable receiveCondition;
    std::condition_variable sendCondition;
    std::vector<std::uint8_t> receiving;
    std::deque<std::vector<std::uint8_t>> ready;
    std::vector<std::vector<std::uint8_t>> spare;
    std::atomic<bool> running{false};
    std::uint64_t sendGeneration = 0;
    std::uint64_t sendCompleted = 0;
    boost::system::error_code sendError;

    // Caller's side: accepted payloads, the bytes of the first one already handed out.
    std::deque<std::vector<std::uint8_t>> payloads;
    std::size_t frontOffset = 0;
    std::vector<std::uint8_t> sendBuffer;
    std::uint16_t replyLength = 0;
    std::uint32_t sequence = 0;
    bool syncPending = false;
    std::uint32_t errorCount = 0;
    bool lastWriteFailed = false;
    bool closed = false;
    std::uint32_t consecutiveTimeouts = 0;
    std::uint32_t staleReplies = 0;
    std::uint32_t lateRepliesAfterTimeout = 0;
    bool anyDatagram = false;
    // A 64-bit millisecond clock built from the wrapping 32-bit system tick.
    std::uint32_t lastTick = ulvo::clockSource().milliseconds();
    std::uint64_t elapsedMs = 0;
    std::uint64_t openedAt = 0;

    std::uint64_t clockNow()
    {
        const std::uint32_t tick = ulvo::clockSource().milliseconds();
        elapsedMs += static_cast<std::uint32_t>(tick - lastTick);
        lastTick = tick;
        return elapsedMs;
    }

    void startReceive();
    void onReceive(const boost::system::error_code& error, std::size_t size);
    std::vector<std::uint8_t> takeSpare();
    bool takeReady(std::vector<std::uint8_t>& node);
    bool waitReady(std::vector<std::uint8_t>& node, std::chrono::milliseconds wait);
    void giveBack(std::vector<std::uint8_t>&& node);

    std::uint32_t sendFrame(std::size_t length);
    std::uint32_t sendSync();
    void resync();
    void process(const std::vector<std::uint8_t>& datagram);
    // One datagram or a time-out; false when the wait expired.
    bool pollOnce(std::chrono::milliseconds wait);
    std::uint32_t timeoutResult();
    std::uint32_t awaitPayload(std::uint32_t waitMs);
};

void UEthernetAsync::Io::startReceive()
{
    receiving.resize(ethernetReceiveCapacity);
    socket.async_receive_from(asio::buffer(receiving), source,
                              [this](const boost::system::error_code& error, std::size_t size)
                              { onReceive(error, size); });
}

void UEthernetAsync::Io::onReceive(const boost::system::error_code& error, std::size_t size)
{
    // Only the ECU's address is heard; its port is followed, but only from a header that checks
    // out, so a stray datagram cannot redirect the requests.
    if (!error && size < ethernetReceiveCapacity && source.address() == remote.address())
    {
        receiving.resize(size);
        if (size >= frame::headerSize && frame::checkByteValid(receiving.data()) &&
            frame::isReply(receiving.data()))
            remote.port(source.port());
        std::lock_guard lock(mutex);
        ready.push_back(std::move(receiving));
        receiving = takeSpare();
        receiveCondition.notify_all();
    }
    if (running.load())
        startReceive();
}

std::vector<std::uint8_t> UEthernetAsync::Io::takeSpare()
{
    if (spare.empty())
        return {};
    std::vector<std::uint8_t> node = std::move(spare.back());
    spare.pop_back();
    return node;
}

bool UEthernetAsync::Io::takeReady(std::vector<std::uint8_t>& node)
{
    std::lock_guard lock(mutex);
    if (ready.empty())
        return false;
    node = std::move(ready.front());
    ready.pop_front();
    return true;
}

bool UEthernetAsync::Io::waitReady(std::vector<std::uint8_t>& node, std::chrono::milliseconds wait)
{
    std::unique_lock lock(mutex);
    if (!receiveCondition.wait_for(lock, wait, [this] { return !ready.empty() || !running.load(); }) ||
        ready.empty())
        return false;
    node = std::move(ready.front());
    ready.pop_front();
    return true;
}

void UEthernetAsync::Io::giveBack(std::vector<std::uint8_t>&& node)
{
    std::lock_guard lock(mutex);
    spare.push_back(std::move(node));
}

std::uint32_t UEthernetAsync::Io::sendFrame(std::size_t length)
{
    auto datagram =
        std::make_shared<std::vector<std::uint8_t>>(sendBuffer.begin(), sendBuffer.begin() + length);
    boost::system::error_code error = asio::error::timed_out;
    try
    {
        std::unique_lock lock(mutex);
        const std::uint64_t generation = ++sendGeneration;
        asio::post(context,
                   [this, datagram, generation]
                   {
                       socket.async_send_to(
                           asio::buffer(*datagram), remote,
                           [this, datagram, generation](const boost::system::error_code& e, std::size_t)
                           {
                               std::lock_guard done(mutex);
                               sendError = e;
                               sendCompleted = generation;
                               sendCondition.notify_all();
                           });
                   });
        if (sendCondition.wait_for(lock, ethernetSendWait,
                                   [&] { return sendCompleted == generation || !running.load(); }) &&
            sendCompleted == generation)
            error = sendError;
    }
    catch (const std::exception& e)
    {
        logEthernet(ulvo::logging::Level::Error, "UEthernet exception: ", e.what());
        lastWriteFailed = true;
        return ecuerror::writeFailed;
    }
    if (!error)
    {
        lastWriteFailed = false;
        return ecuerror::ok;
    }
    if (!lastWriteFailed && hooks.note)
        hooks.note(ulvo::String("Socket write failure (%0): %1").arg(error.value()).arg(error.message()));
    else if (lastWriteFailed)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    lastWriteFailed = true;
    return ecuerror::writeFailed;
}

std::uint32_t UEthernetAsync::Io::sendSync()
{
    sendBuffer.resize(frame::headerSize);
    frame::writeHeader(sendBuffer.data(), frame::kindSync, 0, sequence);
    const std::uint32_t result = sendFrame(frame::headerSize);
    syncPending = true;
    std::vector<std::uint8_t> node;
    for (int poll = 0; poll < ethernetPollLimit && (!hooks.canRun || hooks.canRun()); ++poll)
    {
        if (!takeReady(node) && !waitReady(node, ethernetSyncPollWait))
            continue;
        if (frame::isSyncAcknowledgement(node.data(), node.size()))
        {
            process(node);
            giveBack(std::move(node));
            break;
        }
        giveBack(std::move(node));
    }
    return result;
}

void UEthernetAsync::Io::resync()
{
    sequence += ethernetResyncStep;
    sendSync();
}

void UEthernetAsync::Io::process(const std::vector<std::uint8_t>& datagram)
{
    anyDatagram = true;
    if (datagram.size() < frame::headerSize)
        return;
    const std::uint8_t* header = datagram.data();
    if (!frame::isReply(header))
        ++errorCount;
    else if (!frame::checkByteValid(header))
        resync();
    else if (!frame::isDataReply(header))
        syncPending = false;
    else
        switch (frame::classifySequence(frame::sequenceOf(header), sequence))
        {
        case frame::SequenceMatch::Current:
            consecutiveTimeouts = 0;
            if (datagram.size() > frame::headerSize)
                payloads.emplace_back(datagram.begin() + frame::headerSize, datagram.end());
            break;
        case frame::SequenceMatch::Stale:
            ++staleReplies;
            if (consecutiveTimeouts != 0)
                ++lateRepliesAfterTimeout;
            break;
        case frame::SequenceMatch::Garbage:
            ++errorCount;
            break;
        }
    if (errorCount != 0)
    {
        errorCount = 0;
        resync();
    }
    else if (syncPending)
        resync();
}

bool UEthernetAsync::Io::pollOnce(std::chrono::milliseconds wait)
{
    std::vector<std::uint8_t> node;
    if (!takeReady(node) && !waitReady(node, wait))
        return false;
    process(node);
    giveBack(std::move(node));
    return true;
}

std::uint32_t UEthernetAsync::Io::timeoutResult()
{
    ++consecutiveTimeouts;
    std::uint32_t result = ecuerror::rxTimeout;
    // Broadcasts arrive but no reply ever did: something is blocking unicast datagrams.
    if (!anyDatagram && clockNow() - openedAt > ethernetFirewallHintAfterMs && hooks.broadcastSeen &&
        hooks.broadcastSeen())
        result |= ecuerror::broadcastsButNoReply;
    return result;
}

std::uint32_t UEthernetAsync::Io::awaitPayload(std::uint32_t waitMs)
{
    for (int poll = 0; poll < ethernetPollLimit && payloads.empty(); ++poll)
        if (!pollOnce(std::chrono::milliseconds(waitMs)))
            return timeoutResult();
    return payloads.empty() ? ecuerror::rxPartial : ecuerror::ok;
}

UEthernetAsync::UEthernetAsync(Hooks hooks) : m_io(std::make_unique<Io>(std::move(hooks))) {}

UEthernetAsync::~UEthernetAsync()
{
    close();
}

void UEthernetAsync::open(const std::string& host, const std::string& service)
{
    Io& io = *m_io;
    if (io.thread.joinable())
        throw std::runtime_error("Thread already running");
    io.socket.open(Udp::v4());
    io.socket.set_option(asio::socket_base::reuse_address(true));
    io.socket.bind(Udp::endpoint(Udp::v4(), 0));
    if (ulvo::logging::Logger* log = ulvo::logging::logger())
        log->info("UEthernet resolving host: " + host + ", port " + service);
    Udp::resolver resolver(io.context);
    auto results = resolver.resolve(Udp::v4(), host, service, Udp::resolver::address_configured);
    if (results.empty())
        throw std::runtime_error("Unable to resolve ECU host");
    io.remote = results.begin()->endpoint();
    for (const auto& entry : results)
        if (ulvo::logging::Logger* log = ulvo::logging::logger())
            log->info("UEthernet resolved: " + entry.endpoint().address().to_string() + ":" +
                      std::to_string(entry.endpoint().port()));
    if (ulvo::logging::Logger* log = ulvo::logging::logger())
        log->info("Resolve done.");
    io.localPort = io.socket.local_endpoint().port();
    if (ulvo::logging::Logger* log = ulvo::logging::logger())
        log->info("UEthernet local port: " + std::to_string(io.localPort));
    boost::system::error_code ignored;
    io.socket.set_option(asio::socket_base::receive_buffer_size(8192000), ignored);
    io.running = true;
    io.work = std::make_unique<asio::executor_work_guard<asio::io_context::executor_type>>(
        asio::make_work_guard(io.context));
    io.thread = std::thread(
        [&io]
        {
            io.startReceive();
            try
            {
                io.context.run();
            }
            catch (const std::exception& e)
            {
                logEthernet(ulvo::logging::Level::Error, "UEthernet run error: ", e.what());
            }
        });
    io.sendBuffer.reserve(frame::maxDatagram);
    io.openedAt = io.clockNow();
}

void UEthernetAsync::close()
{
    Io& io = *m_io;
    if (io.closed)
        return;
    io.closed = true;
    {
        std::lock_guard lock(io.mutex);
        io.running = false;
        io.sendCondition.notify_all();
        io.receiveCondition.notify_all();
    }
    io.context.stop();
    io.work.reset();
    if (io.thread.joinable() && io.thread.get_id() != std::this_thread::get_id())
        io.thread.join();
    boost::system::error_code ignored;
    io.socket.close(ignored);
}

std::uint32_t UEthernetAsync::sendSync()
{
    return m_io->sendSync();
}

std::uint32_t UEthernetAsync::sendCommand(const std::uint8_t* header, const std::uint8_t* payload,
                                          std::size_t length)
{
    return sendCommand(header, nullptr, payload, length);
}

std::uint32_t UEthernetAsync::sendCommand(const std::uint8_t* header, const std::uint8_t* prefix,
                                          const std::uint8_t* data, std::size_t length)
{
    Io& io = *m_io;
    const std::size_t prefixLength = prefix ? 6 : 0;
    io.sendBuffer.resize(frame::headerSize + prefixLength + length);
    std::copy_n(header, frame::headerSize, io.sendBuffer.begin());
    if (prefix)
        std::copy_n(prefix, prefixLength, io.sendBuffer.begin() + frame::headerSize);
    if (length)
        std::copy_n(data, length, io.sendBuffer.begin() + frame::headerSize + prefixLength);
    frame::setSequence(io.sendBuffer.data(), ++io.sequence);
    return io.sendFrame(io.sendBuffer.size());
}

std::uint32_t UEthernetAsync::sendRaw(const std::uint8_t* data, std::size_t length, std::size_t* written)
{
    Io& io = *m_io;
    io.sendBuffer.resize(frame::headerSize + length);
    if (length)
        std::copy_n(data, length, io.sendBuffer.begin() + frame::headerSize);
    frame::writeHeader(io.sendBuffer.data(), frame::kindRaw, io.replyLength, ++io.sequence);
    const std::uint32_t result = io.sendFrame(io.sendBuffer.size());
    if (written)
        *written = result == ecuerror::ok ? length : 0;
    return result;
}

std::uint32_t UEthernetAsync::read(std::uint8_t* buffer, std::size_t length, std::size_t& received,
                                   std::uint32_t waitMs)
{
    Io& io = *m_io;
    received = 0;
    const std::uint32_t result = io.awaitPayload(waitMs);
    if (result != ecuerror::ok)
        return result;
    while (received < length && !io.payloads.empty())
    {
        const std::vector<std::uint8_t>& front = io.payloads.front();
        const std::size_t take = std::min(length - received, front.size() - io.frontOffset);
        std::memcpy(buffer + received, front.data() + io.frontOffset, take);
        received += take;
        io.frontOffset += take;
        if (io.frontOffset == front.size())
        {
            io.payloads.pop_front();
            io.frontOffset = 0;
        }
    }
    return ecuerror::ok;
}

std::uint32_t UEthernetAsync::readDatagram(std::vector<std::uint8_t>& payload, std::uint32_t waitMs)
{
    Io& io = *m_io;
    payload.clear();
    const std::uint32_t result = io.awaitPayload(waitMs);
    if (result != ecuerror::ok)
        return result;
    payload = std::move(io.payloads.front());
    payload.erase(payload.begin(), payload.begin() + static_cast<std::ptrdiff_t>(io.frontOffset));
    io.payloads.pop_front();
    io.frontOffset = 0;
    return ecuerror::ok;
}

void UEthernetAsync::discardPending()
{
    Io& io = *m_io;
    {
        std::lock_guard lock(io.mutex);
        for (auto& node : io.ready)
            io.spare.push_back(std::move(node));
        io.ready.clear();
    }
    io.payloads.clear();
    io.frontOffset = 0;
}

std::uint16_t UEthernetAsync::localPort() const
{
    return m_io->localPort;
}

std::uint32_t UEthernetAsync::sequence() const
{
    return m_io->sequence;
}

void UEthernetAsync::setSequence(std::uint32_t sequence)
{
    m_io->sequence = sequence;
}

void UEthernetAsync::setReplyLength(std::uint16_t length)
{
    m_io->replyLength = length;
}

std::uint32_t UEthernetAsync::takeLateReplies()
{
    return std::exchange(m_io->lateRepliesAfterTimeout, 0);
}

std::uint32_t UEthernetAsync::staleReplies() const
{
    return m_io->staleReplies;
}

} // namespace ulvocom
