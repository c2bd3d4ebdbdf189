#include "logger_notification.h"

#include "ulvo_entities.h"
#include "ulvo_stringarg.h"

namespace ryn
{

namespace
{

std::weak_ptr<LoggerNotification>& currentLogger()
{
    static std::weak_ptr<LoggerNotification> current;
    return current;
}

std::weak_ptr<ulvo::gui::wx::Notification>& currentEthernetError()
{
    static std::weak_ptr<ulvo::gui::wx::Notification> current;
    return current;
}

ulvo::String noLoggingText(std::uint16_t typeCode)
{
    switch (typeCode)
    {
    case 11:
        return L"Logging is not supported by version 1 of the NWS4.";
    case 29:
        return L"Logging is not supported by this device.  Logging is available on the ZOD ZE-7D model.";
    case 32:
        return L"Logging is not supported by this device.  Logging is available on the ZOD RO-5V model.";
    case 37:
        return L"Logging is not supported by this device.  Logging is available on the ZOD CD-7Lv2 model.";
    default:
        return L"Logging is not supported by this device.";
    }
}

bool showsDevice(const std::shared_ptr<LoggerNotification>& notification, LoggerSelectionTarget* target,
                 const ulvo::String& identity)
{
    return notification && notification->identity() == identity && notification->target() == target &&
           notification->isShown();
}

} // namespace

LoggerNotification::LoggerNotification(LoggerSelectionTarget* target, const ulvo::String& deviceName,
                                       std::uint16_t typeCode, const ulvo::String& identity)
    : m_target(target), m_deviceName(deviceName), m_typeCode(typeCode), m_identity(identity),
      m_noLogging(cannotLog(typeCode))
{
    ulvo::String title;
    ulvo::String text;
    if (m_noLogging)
    {
        title = ulvo::String(ulvo::translate(L"%0 Detected")).arg(deviceName);
        text = ulvo::translate(noLoggingText(typeCode));
    }
    else
    {
        title = ulvo::translate(L"Logger Detected");
        text = deviceName;
    }
    key = kKey;
    if (target)
        icon = target->iconFor(typeCode, identity);
    type = ulvo::gui::wx::NotificationType::Info;
    message = ulvo::String(L"<b>%0</b><br/>%1").arg(ulvo::escapeMarkup(title)).arg(ulvo::escapeMarkup(text));
    if (m_noLogging)
        return;
    const ulvo::GuardedPtr<LoggerSelectionTarget> guarded(target);
    actions.emplace_back(ulvo::translate(L"Download Data"),
                         [guarded, typeCode, identity = m_identity]
                         {
                             LoggerSelectionTarget* live = guarded.get();
                             if (live && live->selectLoggerAt(typeCode, identity))
                                 live->downloadLog();
                         });
}

bool LoggerNotification::cannotLog(std::uint16_t typeCode)
{
    return typeCode == 11 || typeCode == 20 || typeCode == 29 || typeCode == 32 || typeCode == 37;
}

void showLoggerNotification(LoggerSelectionTarget* target, const ulvo::String& deviceName,
                            std::uint16_t typeCode, const ulvo::String& identity)
{
    const std::shared_ptr<LoggerNotification> current = currentLogger().lock();
    if (showsDevice(current, target, identity) && !current->isFadingOut())
        return;
    if (current)
        current->close();
    currentLogger().reset();
    const auto shown = std::make_shared<LoggerNotification>(target, deviceName, typeCode, identity);
    currentLogger() = shown;
    ulvo::gui::wx::NotificationController::instance().add(shown);
}

void hideLoggerNotification(LoggerSelectionTarget* target, const ulvo::String& identity)
{
    const std::shared_ptr<LoggerNotification> current = currentLogger().lock();
    if (!showsDevice(current, target, identity) || current->isFadingOut())
        return;
    current->close();
    currentLogger().reset();
}

std::shared_ptr<LoggerNotification> currentLoggerNotification()
{
    return currentLogger().lock();
}

void showEthernetErrorNotification(const ulvo::String& richText)
{
    closeEthernetErrorNotification();
    auto shown = std::make_shared<ulvo::gui::wx::Notification>();
    shown->type = ulvo::gui::wx::NotificationType::Error;
    shown->message = richText;
    currentEthernetError() = shown;
    ulvo::gui::wx::NotificationController::instance().add(shown);
}

void closeEthernetErrorNotification()
{
    if (const auto current = currentEthernetError().lock())
        current->close();
    currentEthernetError().reset();
}

std::shared_ptr<ulvo::gui::wx::Notification> currentEthernetErrorNotification()
{
    return currentEthernetError().lock();
}

} // namespace ryn
