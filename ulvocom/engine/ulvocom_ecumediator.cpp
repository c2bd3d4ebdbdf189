#include "ulvocom_ecumediator.h"

#include "ulvo_porttrafficmonitor.h"

namespace ulvocom
{

IEcuMediator::~IEcuMediator() = default;

OrtPtr IEcuMediator::findOrt(const EcuIdentity& identity)
{
    return loadOrt(identity);
}

void IEcuMediator::logMessage(const ulvo::String& text, int level)
{
    const std::shared_ptr<ulvo::logging::Logger> log = logger();
    if (!log || (level != 0 && level != 2 && level != 3))
        return;
    log->write(level == 0 ? ulvo::logging::Level::Info : ulvo::logging::Level::Debug,
               std::string(text.utf8_str()));
}

void mediatorLog(IEcuMediator* mediator, const ulvo::String& text, int level)
{
    if (!mediator)
        return;
    const std::shared_ptr<ulvo::PortTrafficListener> monitor = mediator->commsMonitor();
    if (!monitor)
        return;
    const std::string utf8(text.utf8_str());
    ulvo::PortTrafficRecord record;
    record.type = level >= 2 ? ulvo::kTrafficWarningText : ulvo::kTrafficText;
    record.tag = level >= 2 ? ulvo::kTrafficErrorTag : 0;
    const ulvo::PortTrafficPiece piece{reinterpret_cast<const std::uint8_t*>(utf8.data()),
                                       static_cast<std::uint32_t>(utf8.size())};
    monitor->onRecord(record, &piece, 1);
}

} // namespace ulvocom
