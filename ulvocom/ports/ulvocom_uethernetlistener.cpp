#include "ulvocom_uethernetlistener.h"

#include "ulvocom_portlist.h"

#include "ulvo_clock.h"

#include <algorithm>
#include <string_view>

namespace ulvocom
{

namespace
{

constexpr std::uint32_t ecuForgottenAfterMs = 15001;
// A tick this far ahead of now is taken for a reading from just before the counter wrapped.
constexpr std::uint32_t ecuTickWrapSlack = 0xFFFFFF;

bool ecuStale(std::uint32_t lastHeard, std::uint32_t now)
{
    if (lastHeard == now)
        return false;
    if (now < lastHeard && lastHeard - now <= ecuTickWrapSlack)
        return false;
    return now - lastHeard >= ecuForgottenAfterMs;
}

// White space and zero bytes off both ends.
ulvo::String ecuTrimmed(const std::string& field)
{
    constexpr std::string_view blank(" \t\r\n\v\f\0", 7);
    const std::size_t first = field.find_first_not_of(blank);
    if (first == std::string::npos)
        return ulvo::String();
    const std::size_t last = field.find_last_not_of(blank);
    return ulvo::fromUtf8(field.substr(first, last - first + 1).c_str());
}

} // namespace

UEthernetBroadcastListener::UEthernetBroadcastListener(std::uint16_t announcementPort)
    : m_service(UEthernetBroadcastListenerSvc::instance(announcementPort))
{
    ulvo::RecursiveLock::ScopedLock hold(UEthernetBroadcastListenerSvc::serviceLock());
    disconnectFromService();
    UEthernetBroadcastListenerThread& thread = m_service->listenerThread();
    thread.broadcastReceived.connect(this, [this](const UEthernetBroadcast& b) { onBroadcast(b); });
    thread.firewallStatusChanged.connect(this, [this](const UEthernetFirewallStatus& status)
                                         { firewallStatusChanged(status); });
    thread.errorReported.connect(this, [this](const ulvo::String& text) { errorReported(text); });
}

UEthernetBroadcastListener::~UEthernetBroadcastListener()
{
    {
        ulvo::RecursiveLock::ScopedLock hold(UEthernetBroadcastListenerSvc::serviceLock());
        disconnectFromService();
    }
    m_service.reset();
}

void UEthernetBroadcastListener::disconnectFromService()
{
    UEthernetBroadcastListenerThread& thread = m_service->listenerThread();
    thread.broadcastReceived.disconnectReceiver(this);
    thread.firewallStatusChanged.disconnectReceiver(this);
    thread.errorReported.disconnectReceiver(this);
}

std::uint16_t UEthernetBroadcastListener::announcementPort() const
{
    return m_service->listenerThread().boundPort();
}

bool UEthernetBroadcastListener::prune()
{
    const std::uint32_t now = ulvo::clockSource().milliseconds();
    std::vector<UEthernetBroadcast> gone;
    auto stale = [&](const UEthernetBroadcast& b) { return ecuStale(b.lastHeard, now); };
    std::copy_if(m_ecus.begin(), m_ecus.end(), std::back_inserter(gone), stale);
    std::erase_if(m_ecus, stale);
    // A slot may destroy this listener.
    ulvo::GuardedPtr<UEthernetBroadcastListener> self(this);
    for (const UEthernetBroadcast& b : gone)
    {
        if (!self)
            break;
        ecuDisappeared(b);
    }
    return !gone.empty();
}

void UEthernetBroadcastListener::onBroadcast(const UEthernetBroadcast& broadcast)
{
    ulvo::GuardedPtr<UEthernetBroadcastListener> self(this);
    prune();
    if (!self)
        return;
    auto known = std::find(m_ecus.begin(), m_ecus.end(), broadcast);
    if (known != m_ecus.end())
        known->lastHeard = broadcast.lastHeard;
    else
    {
        m_ecus.push_back(broadcast);
        ecuAppeared(broadcast);
        if (!self)
            return;
    }
    broadcastReceived(broadcast);
    if (!self || broadcast.serialNumber == 0)
        return;
    UEthernetBroadcast& latest = m_bySerial[broadcast.serialNumber];
    const bool changed = !(latest == broadcast);
    if (changed)
        latest = broadcast;
    latest.lastHeard = broadcast.lastHeard;
    if (changed)
        ecuChanged(broadcast);
}

void UEthernetBroadcastListener::addPortsTo(PortList& list)
{
    prune();
    for (const UEthernetBroadcast& ecu : m_ecus)
    {
        PortDescriptor entry;
        entry.type = kPortKindEthernet;
        entry.name = ulvo::String("%0 %1, #%2 on %3")
                         .arg(ecuTrimmed(ecu.name))
                         .arg(ecuTrimmed(ecu.version))
                         .arg(ecu.serialNumber)
                         .arg(ecu.address);
        entry.dev = ulvo::String("%0;%1;%2;%3")
                        .arg(ecu.address)
                        .arg(ecu.port)
                        .arg(ecu.serialNumber)
                        .arg(static_cast<unsigned>(ecu.flags));
        entry.ecuName = ecu.name;
        entry.ecuVersion = ecu.version;
        entry.ecuFlag = (ecu.flags & 1) != 0;
        list.append(entry);
    }
}

} // namespace ulvocom
