#include "logger_detector.h"

#include "ulvo_animtimer.h"

LoggerDetector::LoggerDetector() : LoggerDetector(ulvo::gui::wx::AnimTimer::instance(), kAnnouncementPort) {}

LoggerDetector::LoggerDetector(ulvo::gui::wx::AnimTimer& timer, std::uint16_t announcementPort)
{
    m_pollClock.restart();
    m_listener = std::make_unique<ulvocom::UEthernetBroadcastListener>(announcementPort);
    m_timer = &timer;
    timer.tick.connect(this, [this] { onTimerTick(); });
    m_listener->firewallStatusChanged.connect(this, [this](const ulvocom::UEthernetFirewallStatus& status)
                                              { onFirewallStatus(status); });
}

LoggerDetector::~LoggerDetector()
{
    // No tick may reach the listener while it goes.
    if (ulvo::gui::wx::AnimTimer* timer = m_timer.get())
        timer->tick.disconnectReceiver(this);
    m_timer = nullptr;
    m_listener.reset();
}

void LoggerDetector::onTimerTick()
{
    m_pollClock.now();
    // A wrap of the tick counter re-anchors the clock, so the count starts again from there.
    if (m_pollClock.ticksSinceSync() <= kPollPeriodMs)
        return;
    m_pollClock.restart();
    if (m_listener)
        m_listener->prune();
}

void LoggerDetector::onFirewallStatus(const ulvocom::UEthernetFirewallStatus& status)
{
    firewallStatus(status);
}
