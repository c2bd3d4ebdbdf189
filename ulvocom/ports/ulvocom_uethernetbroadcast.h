#pragma once
// The process-wide service that hears Ethernet ECUs announce themselves on UDP and keeps an eye
// on the firewall status, on one worker thread. Its signals are emitted on the GUI thread.
#include "ulvo_guarded.h"
#include "ulvo_lock.h"
#include "ulvo_signal.h"
#include "ulvo_string.h"
#include "ulvo_thread.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace ulvocom
{

// One announcement, as the ECU sent it (fields are not trimmed).
struct UEthernetBroadcast
{
    std::string name;
    std::string version;
    std::uint8_t flags = 0;
    std::uint32_t serialNumber = 0;
    std::uint32_t auxValue = 0;
    std::string address;
    std::uint16_t port = 0;
    std::uint32_t lastHeard = 0;

    // The same ECU saying the same thing: flags and time do not count.
    friend bool operator==(const UEthernetBroadcast& a, const UEthernetBroadcast& b)
    {
        return a.name == b.name && a.version == b.version && a.serialNumber == b.serialNumber &&
               a.auxValue == b.auxValue && a.address == b.address && a.port == b.port;
    }
};

struct UEthernetFirewallStatus
{
    bool firewallEnabled = false;
    bool portAllowed = false;
    bool portRestricted = false;
    ulvo::String errorText;

    friend bool operator==(const UEthernetFirewallStatus& a, const UEthernetFirewallStatus& b)
    {
        return a.firewallEnabled == b.firewallEnabled && a.portAllowed == b.portAllowed &&
               a.portRestricted == b.portRestricted && a.errorText == b.errorText;
    }
};

// An announcement from a datagram: at least 30 bytes beginning "ULVOCOM".
std::optional<UEthernetBroadcast> parseEthernetAnnouncement(const std::uint8_t* data, std::size_t length,
                                                            const std::string& address, std::uint16_t port,
                                                            std::uint32_t tick);

class UEthernetBroadcastListenerThread : public ulvo::Thread
{
public:
    // Binds the announcement port at once (0: any free port); a failure is reported when the
    // thread starts.
    explicit UEthernetBroadcastListenerThread(std::uint16_t port);
    ~UEthernetBroadcastListenerThread() override;

    // The port actually bound, 0 when binding failed.
    std::uint16_t boundPort() const;

    ulvo::Signal<UEthernetBroadcast> broadcastReceived;
    ulvo::Signal<UEthernetFirewallStatus> firewallStatusChanged;
    ulvo::Signal<ulvo::String> errorReported;

protected:
    void run() override;
    void onStopRequest() override;

private:
    struct Io;
    std::unique_ptr<Io> m_io;
};

class UEthernetBroadcastListenerSvc : public ulvo::GuardedObject
{
public:
    // The live service of the announcement port, or a new one with its thread started.
    static std::shared_ptr<UEthernetBroadcastListenerSvc> instance(std::uint16_t port = 37372);
    // Guards the creation of services and every connection to their signals.
    static ulvo::RecursiveLock& serviceLock();

    explicit UEthernetBroadcastListenerSvc(std::uint16_t port);
    ~UEthernetBroadcastListenerSvc() override;

    UEthernetBroadcastListenerThread& listenerThread() { return *m_thread; }
    bool broadcastSeen() const { return m_broadcastSeen.load(); }

private:
    std::unique_ptr<UEthernetBroadcastListenerThread> m_thread;
    std::atomic<bool> m_broadcastSeen{false};
};

} // namespace ulvocom
