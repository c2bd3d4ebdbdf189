#include "ulvocom_uethernetlistener.h"

#include "ulvo_clock.h"

#include <algorithm>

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

} // namespace ulvocom
