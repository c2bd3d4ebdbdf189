#pragma once
// The engine's test bench: a register ECU served over a pseudo-terminal (commands framed from
// the wire layout alone), a mediator that records what the engine reports, a factory of serial
// links to the terminal, and a request that reads a list of registers.
#include "pty_peer.h"
#include "sim_register_ecu.h"
#include "ulvocom_commsfactory.h"
#include "ulvocom_ecumediator.h"
#include "ulvocom_portadapters.h"
#include "ulvocom_ulvocomms.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

namespace enginetest
{

using Bytes = std::vector<std::uint8_t>;

// Length of the register command that starts `bytes`, 0 while it is incomplete: short reads
// 2, short writes 4, extended reads 3, extended writes 4 plus their data.
inline std::size_t registerCommandLength(const Bytes& bytes)
{
    if (bytes.empty())
        return 0;
    const std::uint8_t b0 = bytes[0];
    std::size_t n = 1;
    if (b0 == 3)
        n = 6;
    else if (b0 == 2)
        n = bytes.size() < 2 ? 2 : 7 + ((bytes[1] & 0x0F) == 15 ? 0 : std::size_t(1) << (bytes[1] & 0x0F));
    else if (b0 >= 0x80)
        n = (b0 & 0x40) ? 2 : 4;
    else if ((b0 & 0xE0) == 0x20)
        n = (b0 & 0x10) ? 3 : 4 + (std::size_t(1) << (b0 & 0x0F));
    return bytes.size() >= n ? n : 0;
}

// Answers the register commands that travel in one raw frame (an Ethernet unit's identification);
// none when the ECU has nothing to say.
inline std::optional<Bytes> serveRegisterFrame(ryn::sim::SimRegisterEcu& ecu, std::mutex& lock, Bytes frame)
{
    const std::lock_guard hold(lock);
    while (const std::size_t n = registerCommandLength(frame))
    {
        ecu.write(Bytes(frame.begin(), frame.begin() + std::ptrdiff_t(n)));
        frame.erase(frame.begin(), frame.begin() + std::ptrdiff_t(n));
    }
    Bytes reply = ecu.read(1 << 16);
    if (reply.empty())
        return std::nullopt;
    return reply;
}

// Answers a pseudo-terminal's commands with a simulated register ECU.
class SimLine
{
public:
    explicit SimLine(std::uint32_t seed = 1) : ecu(seed) { start(); }
    ~SimLine() { stop(); }
    SimLine(const SimLine&) = delete;
    SimLine& operator=(const SimLine&) = delete;

    template<class F>
    auto withEcu(F&& f)
    {
        const std::lock_guard lock(m_mutex);
        return f(ecu);
    }
    // Commands stay unanswered while set.
    std::atomic<bool> silent{false};
    // Every reply is replaced by this many bytes of 0x55 while it is not 0.
    std::atomic<int> garbage{0};
    // The most commands that arrived in one write.
    std::atomic<std::size_t> mostPerWrite{0};

    // Pulls the adapter. The server stops first: it reads the peer's descriptor unlocked, and
    // once closed that number may be reused by a file the code under test opens.
    void unplug()
    {
        stop();
        peer.unplug();
    }

    ryn::sim::PtyPeer peer;

private:
    void start()
    {
        m_thread = std::thread([this] { serve(); });
    }
    void stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    void serve()
    {
        Bytes pending;
        while (!m_stop)
        {
            pollfd p{peer.masterFd(), POLLIN, 0};
            if (::poll(&p, 1, 10) <= 0 || !(p.revents & POLLIN))
                continue;
            // Taken before the read: the port changes rate only once all it wrote before is read.
            const std::uint32_t rate = peer.lineRate();
            std::uint8_t chunk[512];
            const ssize_t got = ::read(peer.masterFd(), chunk, sizeof chunk);
            if (got <= 0)
                continue;
            pending.insert(pending.end(), chunk, chunk + got);
            Bytes reply;
            {
                const std::lock_guard lock(m_mutex);
                std::size_t commands = 0;
                ecu.setLineRate(rate);
                const auto now = std::chrono::steady_clock::now();
                ecu.advanceClock(std::uint32_t(
                    std::chrono::duration_cast<std::chrono::milliseconds>(now - m_lastTick).count()));
                m_lastTick = now;
                while (const std::size_t n = registerCommandLength(pending))
                {
                    ++commands;
                    ecu.write(Bytes(pending.begin(), pending.begin() + std::ptrdiff_t(n)));
                    pending.erase(pending.begin(), pending.begin() + std::ptrdiff_t(n));
                }
                mostPerWrite = std::max(mostPerWrite.load(), commands);
                reply = ecu.read(1 << 16);
            }
            if (silent)
                continue;
            if (const int g = garbage.load(); g > 0 && !reply.empty())
                reply.assign(std::size_t(g), 0x55);
            if (!reply.empty())
                peer.send(reply);
        }
    }

    ryn::sim::SimRegisterEcu ecu;
    std::mutex m_mutex;
    std::atomic<bool> m_stop{false};
    std::chrono::steady_clock::time_point m_lastTick = std::chrono::steady_clock::now();
    std::thread m_thread;
};

struct MediatorEvent
{
    enum Kind
    {
        Message,
        Progress,
        Completed,
        Failed,
        Status,
    } kind;
    std::uint32_t id = 0;
    std::uint32_t value = 0;
    double fraction = 0;
    ulvo::String text;
};

// Records every call; used on the GUI thread, read by the test on the same thread.
class RecordingMediator : public ulvocom::IEcuMediator
{
public:
    std::shared_ptr<ulvo::PortTrafficListener> commsMonitor() override { return monitor; }
    void requestData(std::uint32_t, const ulvocom::Operation&) override {}
    void progress(std::uint32_t id, double fraction) override
    {
        events.push_back({MediatorEvent::Progress, id, 0, fraction, {}});
    }
    void requestCompleted(std::uint32_t id, ulvocom::EcuError result) override
    {
        events.push_back({MediatorEvent::Completed, id, result, 0, {}});
    }
    void message(std::uint32_t id, const ulvo::String& text, int level) override
    {
        events.push_back({MediatorEvent::Message, id, std::uint32_t(level), 0, text});
    }
    void requestFailed(std::uint32_t id, ulvocom::EcuError result) override
    {
        events.push_back({MediatorEvent::Failed, id, result, 0, {}});
    }
    void statusChanged(std::uint32_t status) override
    {
        events.push_back({MediatorEvent::Status, 0, status, 0, {}});
    }
    std::uint32_t nextRequestId() override { return ++lastId; }
    std::shared_ptr<ulvo::logging::Logger> logger() override { return commsLog; }
    void setOrt(const ulvocom::OrtPtr&) override {}
    void transactionComplete(void*, bool) override {}
    void removeTransaction(void*) override {}
    void changeBaudRate(std::int32_t) override {}
    void showMessage(void*, const ulvo::String&, int) override {}

    int count(MediatorEvent::Kind kind, std::uint32_t id, std::uint32_t value) const
    {
        int n = 0;
        for (const auto& e : events)
            n += e.kind == kind && e.id == id && e.value == value;
        return n;
    }
    int messages(const ulvo::String& text) const
    {
        int n = 0;
        for (const auto& e : events)
            n += e.kind == MediatorEvent::Message && e.text == text;
        return n;
    }

    std::vector<MediatorEvent> events;
    std::shared_ptr<ulvo::PortTrafficListener> monitor;
    std::shared_ptr<ulvo::logging::Logger> commsLog;
    std::uint32_t lastId = 0;
};

// A serial link that also takes batched commands, as a block link would.
// A serial port on the simulated line. With the line's far end known, a rate change waits until
// that end has read what was written before it, as a UART still sends its buffered bytes at the
// old rate: the simulated ECU then judges every command at the rate it went out at.
class SimSerialAdapter : public ulvocom::comms::PortAdapterSerial
{
public:
    SimSerialAdapter(const ulvo::String& device, const ulvo::SerialSettings& settings, bool batching,
                     const ryn::sim::PtyPeer* peer)
        : PortAdapterSerial(device, settings), m_batching(batching), m_peer(peer)
    {
    }
    bool canBatch() const override { return m_batching; }
    void setBaudRate(std::uint32_t rate) override
    {
        if (m_peer)
            m_peer->waitUntilRead(std::chrono::seconds(2));
        PortAdapterSerial::setBaudRate(rate);
    }

private:
    bool m_batching;
    const ryn::sim::PtyPeer* m_peer;
};

inline ulvo::SerialSettings simSerialSettings()
{
    ulvo::SerialSettings settings;
    settings.baudRate = 115200;
    return settings;
}

class SimSerialFactory : public ulvocom::UlvoCommsFactory
{
public:
    SimSerialFactory(const std::string& device, bool batching)
        : UlvoCommsFactory(ulvocom::ConnectionDescription{ulvo::String(device), 0, 0, 0, 115200}),
          m_device(device), m_batching(batching)
    {
    }
    // On the peer's line, whose rate changes wait for the peer to read what went before.
    SimSerialFactory(const ryn::sim::PtyPeer& peer, bool batching)
        : SimSerialFactory(peer.devicePath(), batching)
    {
        m_peer = &peer;
    }
    std::unique_ptr<ulvocom::comms::Port> createPort() override
    {
        return std::make_unique<SimSerialAdapter>(ulvo::String(m_device), simSerialSettings(), m_batching,
                                                  m_peer);
    }

private:
    std::string m_device;
    bool m_batching;
    const ryn::sim::PtyPeer* m_peer = nullptr;
};

// Reads two bytes at each address (one operation each) and completes once all answered. The
// engine deletes it after completion: its answers live on in `answers`.
class ReadRequest : public ulvocom::comms::UlvoCommsRequest
{
public:
    ReadRequest(ulvocom::comms::UlvoComms& engine, std::vector<std::uint32_t> addresses,
                bool exclusive = false)
        : UlvoCommsRequest(engine), addresses(std::move(addresses)), exclusive(exclusive)
    {
    }

    bool fillOperation(ulvocom::Operation& op) override
    {
        if (next >= addresses.size())
            return false;
        op.type = ulvocom::optype::kRead;
        op.ref = ulvocom::EcuDataRef{std::int32_t(addresses[next]), 2, 0};
        op.block = std::int32_t(next++);
        return true;
    }
    void onResponse(ulvocom::Operation& op, bool& resend) override
    {
        if (op.result != 0 && op.retries < 20)
        {
            resend = true;
            return;
        }
        (*answers)[std::size_t(op.block)] =
            op.result == 0 ? Bytes(op.answerData.begin(), op.answerData.end()) : Bytes{};
        if (++answered == addresses.size())
            complete(0);
    }
    bool hasOperationToSend() override { return !isDone() && next < addresses.size(); }
    bool needsExclusive() override { return exclusive; }
    void afterSend(ulvocom::Operation&, bool&, bool&) override
    {
        if (throwAfterSend)
            throw std::runtime_error("request fault");
    }

    std::vector<std::uint32_t> addresses;
    std::shared_ptr<std::vector<Bytes>> answers = std::make_shared<std::vector<Bytes>>(addresses.size());
    std::size_t next = 0;
    std::size_t answered = 0;
    bool exclusive;
    std::atomic<bool> throwAfterSend{false};
};

} // namespace enginetest
