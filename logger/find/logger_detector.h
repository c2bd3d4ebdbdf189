#pragma once
// Watches for loggers and ECUs coming within reach and leaving: the system's own USB loggers by
// their interface notices, drives by the marker files in their root, and Ethernet devices by
// the broadcast listener, which the detector prunes on the animation timer, at most once a
// second. Arrivals and removals carry a device code (the USB product id, 0 for drives and
// Ethernet), a name and the path a single-device lookup takes. GUI thread only.
#include "logger_ethernetbroadcast.h"

#include "ulvo_devicenotifier.h"
#include "ulvocom_uethernetlistener.h"

#include "ulvo_clock.h"
#include "ulvo_guarded.h"
#include "ulvo_signal.h"
#include "ulvo_string.h"

#include "devices/device_watch.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace ulvo::gui::wx
{
class AnimTimer;
}

class LoggerDetector : public ulvo::GuardedObject
{
public:
    static constexpr std::uint16_t kAnnouncementPort = 37372;
    static constexpr std::uint32_t kPollPeriodMs = 1000;
    // The ECUs' own address: a program on this computer.
    static constexpr std::uint32_t kLoopbackAddress = 0x7F000001;

    // On the shared animation timer, the ECUs' announcement port and the system's devices.
    LoggerDetector();
    LoggerDetector(ulvo::gui::wx::AnimTimer& timer, std::uint16_t announcementPort);
    // Device changes from other sources, for tests; none watches no devices at all.
    LoggerDetector(ulvo::gui::wx::AnimTimer& timer, std::uint16_t announcementPort,
                   const std::optional<platform::DeviceWatchSources>& devices);
    ~LoggerDetector() override;
    LoggerDetector(const LoggerDetector&) = delete;
    LoggerDetector& operator=(const LoggerDetector&) = delete;

    // Handles the device changes waiting, then prunes the listener once more than a second has
    // passed since the last time.
    void onTimerTick();
    void onFirewallStatus(const ulvocom::UEthernetFirewallStatus& status);

    // The product name of one of the system's own USB devices; empty for an unknown code.
    static ulvo::String deviceName(std::uint16_t code);
    static bool isLoggerDevice(std::uint16_t code);
    // The dashes that show data but cannot log.
    static bool isNoLoggingDevice(std::uint16_t code);
    // "Ethernet: name version (serial)".
    static ulvo::String ethernetName(const ulvocom::UEthernetBroadcast& broadcast);
    // "eth:address;port;serial;formats", all numbers in decimal.
    static ulvo::String ethernetPath(const ulvocom::UEthernetBroadcast& broadcast);
    // Four decimal parts below 256, most significant first; anything else gives 0.
    static std::uint32_t parseDottedQuad(const ulvo::String& text);

    // The user's choice which addresses announce an Ethernet arrival: 0 only this computer's,
    // any other value every address. Without a source only this computer's do.
    void setToasterModeSource(std::function<int()> source) { m_toasterMode = std::move(source); }

    ulvocom::UEthernetBroadcastListener& listener() { return *m_listener; }
    ulvo::DeviceNotifier& notifier() { return m_notifier; }

    ulvo::Signal<std::uint16_t, ulvo::String, ulvo::String> arrivedSignal;
    ulvo::Signal<std::uint16_t, ulvo::String, ulvo::String> removedSignal;
    ulvo::Signal<EthernetBroadcast> broadcastSignal;
    ulvo::Signal<ulvo::String> errorSignal;
    ulvo::Signal<const ulvocom::UEthernetFirewallStatus&> firewallStatus;

private:
    void watchDevices(const std::optional<platform::DeviceWatchSources>& devices);
    void onInterfaceArrived(std::uint16_t vendorId, std::uint16_t productId, const ulvo::String& instanceId);
    void onInterfaceRemoved(std::uint16_t vendorId, std::uint16_t productId, const ulvo::String& instanceId);
    void onDriveArrived(const ulvo::String& root);
    void onDriveRemoved(const ulvo::String& root);
    void onEcuAppeared(const ulvocom::UEthernetBroadcast& broadcast);
    void onEcuDisappeared(const ulvocom::UEthernetBroadcast& broadcast);
    void arrived(std::uint16_t code, const ulvo::String& name, const ulvo::String& path);

    ulvo::DeviceNotifier m_notifier;
    // The logger type each mounted root announced, to name its removal.
    std::map<ulvo::String, ulvo::String> m_drives;
    ulvo::MillisecondClock m_pollClock;
    std::unique_ptr<ulvocom::UEthernetBroadcastListener> m_listener;
    ulvo::GuardedPtr<ulvo::gui::wx::AnimTimer> m_timer;
    std::function<int()> m_toasterMode;
};
