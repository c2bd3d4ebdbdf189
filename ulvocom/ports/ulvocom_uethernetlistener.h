#pragma once
// What the rest of the program holds to learn about Ethernet ECUs: the ECUs heard in the last
// 15 seconds, signals when one comes, goes or changes, and their entries for a port list.
// Used on the GUI thread only.
#include "ulvocom_uethernetbroadcast.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace ulvocom
{

class PortList;

class UEthernetBroadcastListener : public ulvo::GuardedObject
{
public:
    explicit UEthernetBroadcastListener(std::uint16_t announcementPort = 37372);
    ~UEthernetBroadcastListener() override;
    UEthernetBroadcastListener(const UEthernetBroadcastListener&) = delete;
    UEthernetBroadcastListener& operator=(const UEthernetBroadcastListener&) = delete;

    // Drops the ECUs not heard for 15 seconds; true when any went.
    bool prune();
    // One Ethernet entry per ECU heard recently.
    void addPortsTo(PortList& list);

    const std::vector<UEthernetBroadcast>& ecus() const { return m_ecus; }
    const std::map<std::uint32_t, UEthernetBroadcast>& bySerial() const { return m_bySerial; }
    // Where the service listens (the bound port when it was asked for any free one).
    std::uint16_t announcementPort() const;

    ulvo::Signal<const UEthernetBroadcast&> broadcastReceived;
    ulvo::Signal<UEthernetBroadcast> ecuAppeared;
    ulvo::Signal<UEthernetBroadcast> ecuDisappeared;
    ulvo::Signal<UEthernetBroadcast> ecuChanged;
    ulvo::Signal<UEthernetFirewallStatus> firewallStatusChanged;
    ulvo::Signal<ulvo::String> errorReported;

private:
    void onBroadcast(const UEthernetBroadcast& broadcast);
    void disconnectFromService();

    std::shared_ptr<UEthernetBroadcastListenerSvc> m_service;
    std::vector<UEthernetBroadcast> m_ecus;
    std::map<std::uint32_t, UEthernetBroadcast> m_bySerial;
};

} // namespace ulvocom
