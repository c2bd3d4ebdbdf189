#include "logger_detector.h"

#include "logger_devicelists.h"
#include "logger_drivemarkers.h"
#include "logger_findloggers.h"

#include "ulvo_animtimer.h"
#include "ulvo_logging.h"
#include "ulvo_messagedelegate.h"
#include "ulvo_usbids.h"

#include <algorithm>
#include <array>

namespace
{

constexpr std::array<std::uint16_t, 22> kLoggerDevices = {4,  11, 13, 14, 15, 19, 20, 24, 25, 26, 27,
                                                          28, 29, 30, 31, 32, 33, 37, 38, 43, 53, 54};
constexpr std::array<std::uint16_t, 5> kNoLoggingDevices = {11, 20, 29, 32, 37};

// Codes 39, 44, 48 and 52 were never given out.
constexpr std::array<const wchar_t*, 55> kDeviceNames = {L"",
                                                         L"PB1 Pot Box",
                                                         L"PB2 Pot Box",
                                                         L"HID ECU Interface",
                                                         L"RK4 Data Logger",
                                                         L"ECU-5",
                                                         L"ECU-6",
                                                         L"ECU-7",
                                                         L"CAN Keypad",
                                                         L"Lap Beacon",
                                                         L"RK10 Data Logger",
                                                         L"NWS4",
                                                         L"ECU-12",
                                                         L"RK13 Data Logger",
                                                         L"RK14 Data Logger",
                                                         L"RK15 Data Logger",
                                                         L"ECU-16",
                                                         L"ECU-17",
                                                         L"GPS Receiver",
                                                         L"RK19 Data Logger",
                                                         L"NWS4 Lite",
                                                         L"HV20 Dash",
                                                         L"HV21 Dash",
                                                         L"PX10",
                                                         L"RK24 Data Logger",
                                                         L"NWS4 Pro",
                                                         L"HV34",
                                                         L"RK27 Data Logger",
                                                         L"RK2",
                                                         L"ZOD ZE-7",
                                                         L"HV30 Dash",
                                                         L"NWS4 Plus",
                                                         L"ZOD RO-5",
                                                         L"HV33 Dash",
                                                         L"ECU-34",
                                                         L"ECU-35",
                                                         L"HV36 Dash",
                                                         L"ZOD CD-7L",
                                                         L"HV38 Dash",
                                                         L"",
                                                         L"ECU-40",
                                                         L"ECU-41",
                                                         L"Sensor Hub",
                                                         L"HV43 Dash",
                                                         L"",
                                                         L"ECU-45",
                                                         L"ECU-46",
                                                         L"CAN Display",
                                                         L"",
                                                         L"ECU-49",
                                                         L"ECU-50",
                                                         L"ECU-51",
                                                         L"",
                                                         L"HV53 Dash",
                                                         L"HV54 Dash"};

template<std::size_t N>
bool holds(const std::array<std::uint16_t, N>& codes, std::uint16_t code)
{
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

// Fixed-width fields come padded with zero bytes and blanks, which are no part of the text.
ulvo::String trimmedText(const std::string& bytes)
{
    const std::size_t first = bytes.find_first_not_of(std::string(" \t\r\n\0", 5));
    if (first == std::string::npos)
        return {};
    const std::size_t last = bytes.find_last_not_of(std::string(" \t\r\n\0", 5));
    return ulvo::fromUtf8(bytes.substr(first, last - first + 1).c_str());
}

} // namespace

LoggerDetector::LoggerDetector() : LoggerDetector(ulvo::gui::wx::AnimTimer::instance(), kAnnouncementPort) {}

LoggerDetector::LoggerDetector(ulvo::gui::wx::AnimTimer& timer, std::uint16_t announcementPort)
    : LoggerDetector(timer, announcementPort, platform::DeviceWatchSources{})
{
}

LoggerDetector::LoggerDetector(ulvo::gui::wx::AnimTimer& timer, std::uint16_t announcementPort,
                               const std::optional<platform::DeviceWatchSources>& devices)
{
    m_pollClock.restart();
    m_listener = std::make_unique<ulvocom::UEthernetBroadcastListener>(announcementPort);
    ryn::setEthernetListener(m_listener.get());
    m_timer = &timer;
    timer.tick.connect(this, [this] { onTimerTick(); });
    m_listener->broadcastReceived.connect(this,
                                          [this](const ulvocom::UEthernetBroadcast& broadcast) {
                                              ulvo::emitLater(broadcastSignal, EthernetBroadcast(broadcast));
                                          });
    m_listener->ecuAppeared.connect(this, [this](const ulvocom::UEthernetBroadcast& b) { onEcuAppeared(b); });
    m_listener->ecuDisappeared.connect(this,
                                       [this](const ulvocom::UEthernetBroadcast& b) { onEcuDisappeared(b); });
    m_listener->firewallStatusChanged.connect(this, [this](const ulvocom::UEthernetFirewallStatus& status)
                                              { onFirewallStatus(status); });
    m_listener->errorReported.connect(this, [this](const ulvo::String& text) { errorSignal(text); });
    watchDevices(devices);
}

LoggerDetector::~LoggerDetector()
{
    // No tick may reach the listener while it goes.
    if (ulvo::gui::wx::AnimTimer* timer = m_timer.get())
        timer->tick.disconnectReceiver(this);
    m_timer = nullptr;
    if (ryn::ethernetListener() == m_listener.get())
        ryn::setEthernetListener(nullptr);
    m_listener.reset();
    m_notifier.destroyWindow();
}

void LoggerDetector::watchDevices(const std::optional<platform::DeviceWatchSources>& devices)
{
    m_notifier.interfaceArrived.connect(this, [this](std::uint16_t vendor, std::uint16_t product,
                                                     const ulvo::String& instance, const ulvo::Uuid&)
                                        { onInterfaceArrived(vendor, product, instance); });
    m_notifier.interfaceRemoved.connect(this, [this](std::uint16_t vendor, std::uint16_t product,
                                                     const ulvo::String& instance, const ulvo::Uuid&)
                                        { onInterfaceRemoved(vendor, product, instance); });
    m_notifier.driveArrived.connect(this, [this](const ulvo::String& root) { onDriveArrived(root); });
    m_notifier.driveRemoved.connect(this, [this](const ulvo::String& root) { onDriveRemoved(root); });
    if (!devices)
        return;
    try
    {
        m_notifier.createWindow(*devices);
    }
    catch (const ulvo::Exception& error)
    {
        // Without device notices the user still finds loggers by searching.
        if (auto* log = ulvo::logging::logger())
            log->write(ulvo::logging::Level::Warning, "Logger detector: ", error.what());
        return;
    }
    if (m_notifier.registerNotifyAllInterfaces())
        return;
    for (const char* interfaceClass :
         {"0100fdd7-be5a-4808-91f5-05002bc60f72", "219d0508-57a8-4ff5-97a1-bd86587c6c7e",
          "4d36e978-e325-11ce-bfc1-08002be10318", "86e0d1e0-8089-11d0-9ce4-08003e301f73",
          "a5dcbf10-6530-11d2-901f-00c04fb951ed", "a6782bce-4376-4de2-8096-70aa9e8fed19",
          "53F5630D-B6BF-11D0-94F2-00A0C91EFB8B"})
        m_notifier.registerNotifyInterfaceGUID(ulvo::uuidFromString(interfaceClass));
}

void LoggerDetector::onTimerTick()
{
    const ulvo::GuardedPtr<LoggerDetector> self(this);
    while (self && m_notifier.pumpMessage())
    {
    }
    if (!self)
        return;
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

ulvo::String LoggerDetector::deviceName(std::uint16_t code)
{
    return code < kDeviceNames.size() ? ulvo::String(kDeviceNames[code]) : ulvo::String();
}

bool LoggerDetector::isLoggerDevice(std::uint16_t code)
{
    return holds(kLoggerDevices, code);
}

bool LoggerDetector::isNoLoggingDevice(std::uint16_t code)
{
    return holds(kNoLoggingDevices, code);
}

ulvo::String LoggerDetector::ethernetName(const ulvocom::UEthernetBroadcast& broadcast)
{
    return ulvo::String(L"Ethernet: %0 %1 (%2)")
        .arg(trimmedText(broadcast.name))
        .arg(trimmedText(broadcast.version))
        .arg(broadcast.serialNumber);
}

ulvo::String LoggerDetector::ethernetPath(const ulvocom::UEthernetBroadcast& broadcast)
{
    return ulvo::String(L"eth:%0;%1;%2;%3")
        .arg(broadcast.address)
        .arg(broadcast.port)
        .arg(broadcast.serialNumber)
        .arg(static_cast<unsigned>(broadcast.flags));
}

std::uint32_t LoggerDetector::parseDottedQuad(const ulvo::String& text)
{
    std::vector<ulvo::String> parts;
    ulvo::String::split(parts, text, L'.', true);
    if (parts.size() != 4)
        return 0;
    std::uint32_t address = 0;
    for (const ulvo::String& part : parts)
    {
        bool ok = false;
        const int value = part.toInt(&ok);
        if (!ok || value < 0 || value > 255)
            return 0;
        address = address << 8 | static_cast<std::uint32_t>(value);
    }
    return address;
}

void LoggerDetector::onInterfaceArrived(std::uint16_t vendorId, std::uint16_t productId,
                                        const ulvo::String& instanceId)
{
    if (vendorId == ulvo::ownUsbVendorId && isLoggerDevice(productId))
        arrivedSignal(productId, deviceName(productId), instanceId);
}

void LoggerDetector::onInterfaceRemoved(std::uint16_t vendorId, std::uint16_t productId,
                                        const ulvo::String& instanceId)
{
    if (vendorId == ulvo::ownUsbVendorId && isLoggerDevice(productId))
        removedSignal(productId, deviceName(productId), instanceId);
}

void LoggerDetector::arrived(std::uint16_t code, const ulvo::String& name, const ulvo::String& path)
{
    arrivedSignal(code, name, path);
}

void LoggerDetector::onDriveArrived(const ulvo::String& root)
{
    // A drive already gone again carries no markers.
    const ryn::DriveMarkers markers = ryn::readDriveMarkers(root);
    const ulvo::GuardedPtr<LoggerDetector> self(this);
    const auto announce = [&](const wchar_t* type, const ulvo::String& name)
    {
        if (!self)
            return;
        m_drives[root] = type;
        arrived(0, name, root);
    };
    if (markers.rk2)
        announce(L"RK2", L"RK2");
    if (markers.rk3)
        announce(L"RK3", L"RK3");
    if (markers.rk99)
        announce(L"RK99", L"RK99");
    else if (markers.rk97)
        announce(L"RK97", L"RK97");
    if (markers.kpd)
        announce(L"KPD", ryn::kpdNameOf(markers));
}

void LoggerDetector::onDriveRemoved(const ulvo::String& root)
{
    const auto found = m_drives.find(root);
    if (found == m_drives.end())
        return;
    const ulvo::String type = found->second;
    m_drives.erase(found);
    removedSignal(0, type, root);
}

void LoggerDetector::onEcuAppeared(const ulvocom::UEthernetBroadcast& broadcast)
{
    const bool local = parseDottedQuad(ulvo::fromUtf8(broadcast.address.c_str())) == kLoopbackAddress;
    const int mode = m_toasterMode ? m_toasterMode() : 0;
    if (local || mode != 0)
        ulvo::emitLater(arrivedSignal, std::uint16_t{0}, ethernetName(broadcast), ethernetPath(broadcast));
    ulvo::emitLater(broadcastSignal, EthernetBroadcast(broadcast));
}

void LoggerDetector::onEcuDisappeared(const ulvocom::UEthernetBroadcast& broadcast)
{
    ulvo::emitLater(removedSignal, std::uint16_t{0}, ethernetName(broadcast), ethernetPath(broadcast));
    ulvo::emitLater(broadcastSignal, EthernetBroadcast(broadcast));
}
