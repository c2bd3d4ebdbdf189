#pragma once
// The pop-up that announces a logger plugged in or found: "Logger Detected" with "Download Data",
// or the model's own words for a dash that cannot log. At most one is up at a time; the
// Ethernet error notification is kept beside it. GUI thread only.
#include "ulvo_guarded.h"
#include "ulvo_gui_wx_notification.h"
#include "ulvo_icon.h"
#include "ulvo_string.h"

#include <cstdint>
#include <memory>

namespace ryn
{

// What a logger notification asks of the one that showed it.
class LoggerSelectionTarget : public ulvo::GuardedObject
{
public:
    ~LoggerSelectionTarget() override = default;

    // Makes the device the selected logger; false when busy or the device is gone.
    virtual bool selectLoggerAt(std::uint16_t typeCode, const ulvo::String& identity) = 0;
    // Downloads the log of the logger just selected.
    virtual void downloadLog() = 0;
    virtual ulvo::gui::wx::Icon iconFor(std::uint16_t typeCode, const ulvo::String& identity) = 0;
};

class LoggerNotification : public ulvo::gui::wx::Notification
{
public:
    static constexpr const char* kKey = "LoggerDetected";

    // The name comes from the device and is shown as text, never as markup.
    LoggerNotification(LoggerSelectionTarget* target, const ulvo::String& deviceName, std::uint16_t typeCode,
                       const ulvo::String& identity);

    static bool cannotLog(std::uint16_t typeCode);

    LoggerSelectionTarget* target() const { return m_target.get(); }
    const ulvo::String& deviceName() const { return m_deviceName; }
    std::uint16_t typeCode() const { return m_typeCode; }
    const ulvo::String& identity() const { return m_identity; }
    bool noLogging() const { return m_noLogging; }

private:
    ulvo::GuardedPtr<LoggerSelectionTarget> m_target;
    ulvo::String m_deviceName;
    std::uint16_t m_typeCode;
    ulvo::String m_identity;
    bool m_noLogging;
};

// Leaves a notification of the same device that is still on screen in place.
void showLoggerNotification(LoggerSelectionTarget* target, const ulvo::String& deviceName,
                            std::uint16_t typeCode, const ulvo::String& identity);
// Closes the notification of that device unless it is fading out already.
void hideLoggerNotification(LoggerSelectionTarget* target, const ulvo::String& identity);
std::shared_ptr<LoggerNotification> currentLoggerNotification();

// `richText` is the whole markup of the notification.
void showEthernetErrorNotification(const ulvo::String& richText);
void closeEthernetErrorNotification();
std::shared_ptr<ulvo::gui::wx::Notification> currentEthernetErrorNotification();

} // namespace ryn
