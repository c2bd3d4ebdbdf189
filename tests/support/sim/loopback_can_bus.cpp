/*
 * Carries CAN frames between channels in one process. The bus and its channels share one state
 * block, guarded by a single mutex: interfaces by name, the open channels, a frame clock and one
 * condition variable. Sending copies the frame into the queue of each other matching channel and
 * wakes the waiters; a receiver then waits, takes frames from its own queue and updates its own
 * error state. Channels hold the block by shared pointer, so they can outlive the bus object.
 */
#include "loopback_can_bus.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <stdexcept>

namespace ryn::sim
{

class LoopbackCanChannel;

struct LoopbackCanBus::Shared
{
    std::mutex mutex;
    std::condition_variable arrived;
    bool available = true;
    // Names in the order they were added, because the map below sorts by name. Both are changed
    // under one lock and must hold the same names, since interfaces() looks each one up with at().
    std::vector<std::string> order;
    std::map<std::string, Interface> interfaces;
    std::map<std::string, int> restarts;
    // Plain pointers: each channel adds itself on construction and removes itself on destruction
    // under the mutex, so delivery, which holds the same mutex, never meets a destroyed one.
    std::vector<LoopbackCanChannel*> channels;
    std::uint64_t clockNs = 0;
};

class LoopbackCanChannel : public platform::devices::CanChannel
{
public:
    LoopbackCanChannel(std::shared_ptr<LoopbackCanBus::Shared> shared, std::string name, bool fd)
        : m_shared(std::move(shared)), m_name(std::move(name)), m_fd(fd)
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->channels.push_back(this);
    }

    ~LoopbackCanChannel() override
    {
        std::lock_guard lock(m_shared->mutex);
        std::erase(m_shared->channels, this);
    }

    int receive(platform::devices::CanWireFrame& frame) override
    {
        std::lock_guard lock(m_shared->mutex);
        // Checked before the queue, so after the interface is removed even frames already queued
        // are no longer handed out.
        if (!m_shared->interfaces.contains(m_name))
            return ENODEV;
        if (m_queue.empty())
            return EAGAIN;
        frame = m_queue.front();
        m_queue.pop_front();
        // Applied when a frame is read, not when it arrives: state() does not reflect a frame that
        // is still queued, and frames dropped by flushReceive never reach it.
        platform::devices::applyCanErrorFrame(m_state, frame);
        return 0;
    }

    int send(const platform::devices::CanWireFrame& frame) override
    {
        std::lock_guard lock(m_shared->mutex);
        auto found = m_shared->interfaces.find(m_name);
        if (found == m_shared->interfaces.end())
            return ENODEV;
        // A scripted error comes before the FD check and before delivery, so a failed send reaches
        // no channel.
        if (found->second.sendError != 0)
            return found->second.sendError;
        // An FD frame needs both a channel opened for FD and an interface that can carry it.
        if (frame.fd && (!m_fd || !found->second.info.fdCapable))
            return EINVAL;
        platform::devices::CanWireFrame copy = frame;
        if (copy.fd)
            copy.length = platform::devices::canFdPaddedLength(copy.length);
        deliverLocked(*m_shared, m_name, copy, this);
        return 0;
    }

    platform::devices::CanWait wait(int timeoutMs) override
    {
        std::unique_lock lock(m_shared->mutex);
        // The condition variable is shared by all channels, so the predicate sends a waiter back
        // to sleep when the wake-up was meant for another. Negative time-outs count as 0 and just
        // test the present state.
        const bool woke = m_shared->arrived.wait_for(lock, std::chrono::milliseconds(std::max(timeoutMs, 0)),
                                                     [this] { return m_cancelled || !m_queue.empty(); });
        // A cancel wins over queued frames and is used up here: with both present, this call
        // returns Cancelled and the next one Readable. A cancel made before wait() is remembered
        // and ends that wait at once.
        if (m_cancelled)
        {
            m_cancelled = false;
            return platform::devices::CanWait::Cancelled;
        }
        return woke ? platform::devices::CanWait::Readable : platform::devices::CanWait::TimedOut;
    }

    void cancel() override
    {
        {
            std::lock_guard lock(m_shared->mutex);
            m_cancelled = true;
        }
        // Wakes everyone, because a single wake-up could go to another channel's waiter and be
        // lost.
        m_shared->arrived.notify_all();
    }

    void resetCancel() override
    {
        std::lock_guard lock(m_shared->mutex);
        m_cancelled = false;
    }

    void flushReceive() override
    {
        std::lock_guard lock(m_shared->mutex);
        m_queue.clear();
    }

    int pending() override
    {
        std::lock_guard lock(m_shared->mutex);
        if (!m_shared->interfaces.contains(m_name))
            return -ENODEV;
        // Gives the size of the front frame only, not the sum of the queue; a missing interface
        // gives a negative error code, unlike receive().
        return m_queue.empty() ? 0 : (m_queue.front().fd ? 72 : 16);
    }

    platform::devices::CanBusState state() const override
    {
        std::lock_guard lock(m_shared->mutex);
        return m_state;
    }

    void clearState() override
    {
        std::lock_guard lock(m_shared->mutex);
        m_state = platform::devices::CanBusState{};
    }

    // Hands a frame to every channel on the interface but `sender`; FD frames skip classic channels.
    static void deliverLocked(LoopbackCanBus::Shared& shared, const std::string& name,
                              platform::devices::CanWireFrame frame, const LoopbackCanChannel* sender)
    {
        // The caller must hold the mutex. Time is simulated: each delivery moves the clock on by
        // 1000000 ns, so the first two frames are stamped 1000000 and 2000000 whatever the real
        // time between them, and all receivers of a frame see the same stamp.
        frame.timestampNs = (shared.clockNs += 1000000);
        for (LoopbackCanChannel* channel : shared.channels)
            if (channel != sender && channel->m_name == name && (channel->m_fd || !frame.fd))
                channel->m_queue.push_back(frame);
        shared.arrived.notify_all();
    }

private:
    std::shared_ptr<LoopbackCanBus::Shared> m_shared;
    std::string m_name;
    bool m_fd;
    bool m_cancelled = false;
    std::deque<platform::devices::CanWireFrame> m_queue;
    platform::devices::CanBusState m_state;
};

LoopbackCanBus::LoopbackCanBus() : m_shared(std::make_shared<Shared>()) {}

LoopbackCanBus::~LoopbackCanBus() = default;

void LoopbackCanBus::addInterface(const std::string& name, const std::string& driver, bool fd,
                                  const std::string& product)
{
    std::lock_guard lock(m_shared->mutex);
    Interface entry;
    entry.info = {name, driver, product, fd, driver.empty()};
    // Adding a known name again resets its settings to the defaults but keeps its place in the
    // order. Open channels find the interface by name, so they go on with the new entry.
    m_shared->interfaces[name] = entry;
    if (std::find(m_shared->order.begin(), m_shared->order.end(), name) == m_shared->order.end())
        m_shared->order.push_back(name);
}

void LoopbackCanBus::removeInterface(const std::string& name)
{
    std::lock_guard lock(m_shared->mutex);
    m_shared->interfaces.erase(name);
    std::erase(m_shared->order, name);
    m_shared->arrived.notify_all();
}

LoopbackCanBus::Interface& LoopbackCanBus::interface(const std::string& name)
{
    std::lock_guard lock(m_shared->mutex);
    auto found = m_shared->interfaces.find(name);
    if (found == m_shared->interfaces.end())
        throw std::out_of_range("no CAN interface " + name);
    // Refers to the map's own entry, so changes take effect directly. Adding other interfaces does
    // not move it, but removing this one ends its life.
    return found->second;
}

void LoopbackCanBus::setAvailable(bool available)
{
    std::lock_guard lock(m_shared->mutex);
    m_shared->available = available;
}

std::unique_ptr<platform::devices::CanChannel> LoopbackCanBus::peer(const std::string& name)
{
    int error = 0;
    // Opened for FD so that the peer receives both classic and FD frames.
    auto channel = open(name, true, error);
    if (!channel)
        throw std::out_of_range("no CAN interface " + name);
    return channel;
}

void LoopbackCanBus::raiseErrorFrame(const std::string& name, std::uint32_t errorClass,
                                     std::uint8_t controller)
{
    std::lock_guard lock(m_shared->mutex);
    platform::devices::CanWireFrame frame;
    frame.error = true;
    frame.errorClass = errorClass;
    frame.length = 8;
    frame.data[1] = controller;
    // No sender is named, so every matching channel on the interface gets the frame, as if it came
    // from the controller.
    LoopbackCanChannel::deliverLocked(*m_shared, name, frame, nullptr);
}

int LoopbackCanBus::restartCount(const std::string& name) const
{
    std::lock_guard lock(m_shared->mutex);
    auto found = m_shared->restarts.find(name);
    // Looks the name up without creating an entry; a name never restarted counts as 0.
    return found == m_shared->restarts.end() ? 0 : found->second;
}

bool LoopbackCanBus::available() const
{
    std::lock_guard lock(m_shared->mutex);
    return m_shared->available;
}

std::vector<platform::devices::CanInterfaceInfo> LoopbackCanBus::interfaces()
{
    std::lock_guard lock(m_shared->mutex);
    std::vector<platform::devices::CanInterfaceInfo> result;
    for (const std::string& name : m_shared->order)
        result.push_back(m_shared->interfaces.at(name).info);
    return result;
}

bool LoopbackCanBus::present(const std::string& name)
{
    std::lock_guard lock(m_shared->mutex);
    return m_shared->interfaces.contains(name);
}

std::unique_ptr<platform::devices::CanChannel> LoopbackCanBus::open(const std::string& name, bool fd,
                                                                    int& error)
{
    error = 0;
    {
        // The lock has to end with this block: the channel's constructor takes the same mutex,
        // which is not recursive.
        std::lock_guard lock(m_shared->mutex);
        if (!m_shared->available)
            error = EAFNOSUPPORT;
        else if (!m_shared->interfaces.contains(name))
            error = ENODEV;
    }
    if (error != 0)
        return nullptr;
    return std::make_unique<LoopbackCanChannel>(m_shared, name, fd);
}

std::uint64_t LoopbackCanBus::bitRate(const std::string& name)
{
    std::lock_guard lock(m_shared->mutex);
    auto found = m_shared->interfaces.find(name);
    return found == m_shared->interfaces.end() ? 0 : found->second.bitRate;
}

platform::devices::CanRateResult LoopbackCanBus::setBitRate(const std::string& name, std::uint64_t nominal,
                                                            std::uint64_t)
{
    std::lock_guard lock(m_shared->mutex);
    auto found = m_shared->interfaces.find(name);
    // An unknown interface gives the same answer as one whose rate may not be changed. This check
    // comes before rateRefused, and neither failure alters the stored rate.
    if (found == m_shared->interfaces.end() || !found->second.ratePermitted)
        return platform::devices::CanRateResult::NotPermitted;
    if (found->second.rateRefused)
        return platform::devices::CanRateResult::Refused;
    found->second.bitRate = nominal;
    return platform::devices::CanRateResult::Set;
}

void LoopbackCanBus::restart(const std::string& name)
{
    std::lock_guard lock(m_shared->mutex);
    // Starts from 0 for a new name and does not need the interface to exist; the count also
    // survives removing the interface.
    ++m_shared->restarts[name];
}

} // namespace ryn::sim
