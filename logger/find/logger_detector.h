#pragma once
// Watches for loggers and ECUs coming within reach and leaving. Ethernet ECUs are heard by the
// broadcast listener, which the detector prunes on the animation timer, at most once a second, and
// whose firewall reports it passes on. GUI thread only.
#include "ulvocom_uethernetlistener.h"

#include "ulvo_clock.h"
#include "ulvo_guarded.h"
#include "ulvo_signal.h"

#include <cstdint>
#include <memory>

namespace ulvo::gui::wx
{
class AnimTimer;
}

class LoggerDetector : public ulvo::GuardedObject
{
public:
    static constexpr std::uint16_t kAnnouncementPort = 37372;
    static constexpr std::uint32_t kPollPeriodMs = 1000;

    // On the shared animation timer and the ECUs' announcement port.
    LoggerDetector();
    LoggerDetector(ulvo::gui::wx::AnimTimer& timer, std::uint16_t announcementPort);
    ~LoggerDetector() override;
    LoggerDetector(const LoggerDetector&) = delete;
    LoggerDetector& operator=(const LoggerDetector&) = delete;

    // Prunes the listener once more than a second has passed since the last time.
    void onTimerTick();
    void onFirewallStatus(const ulvocom::UEthernetFirewallStatus& status);

    ulvocom::UEthernetBroadcastListener& listener() { return *m_listener; }

    ulvo::Signal<const ulvocom::UEthernetFirewallStatus&> firewallStatus;

private:
    ulvo::MillisecondClock m_pollClock;
    std::unique_ptr<ulvocom::UEthernetBroadcastListener> m_listener;
    ulvo::GuardedPtr<ulvo::gui::wx::AnimTimer> m_timer;
};
