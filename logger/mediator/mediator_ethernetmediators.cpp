/*
 * Finds the Ethernet port for a mediator, builds the comms factory for it and tells an owner when
 * its ECU falls silent. selectPort takes the port from a list and setPort from a description text;
 * both go through makeEthernetFactory and replace the held factory, with null if none could be
 * made. Mediators enter one shared registry on construction, through which closeAllConnections
 * reaches them.
 */
#include "mediator_ethernetmediators.h"

#include "mediator_registry.h"

#include "logger_devicelists.h"

#include "ulvocom_uethernetportadapter.h"

#include "ulvo_messagedelegate.h"
#include "ulvo_messagedelegateserver.h"
#include "ulvo_stringarg.h"
#include "ulvo_stringconversion.h"

namespace ryn
{
namespace
{
MediatorRegistry<EthernetEcuMediator>& ethernetRegistry()
{
    // Built on first use, so it exists before the first mediator registers, whatever the order of
    // static initialization.
    static MediatorRegistry<EthernetEcuMediator> registry;
    return registry;
}

constexpr std::uint32_t kEcuSilentBit = 0x10000;
} // namespace

EthernetEcuMediator::EthernetEcuMediator()
{
    ethernetRegistry().add(this);
}

bool EthernetEcuMediator::isRegistered(const EthernetEcuMediator* mediator)
{
    return ethernetRegistry().contains(mediator);
}

void EthernetEcuMediator::closeAllConnections()
{
    ethernetRegistry().closeAll<EcuMediatorPtr>();
}

void EthernetEcuMediator::selectPort()
{
    ulvocom::PortList ports;
    listEthernetPorts(ethernetListener(), ports);
    const std::optional<ulvocom::PortDescriptor> chosen = choosePort(ports);
    setCommsFactory(chosen ? makeEthernetFactory(*chosen) : nullptr);
}

void EthernetEcuMediator::setPort(const ulvo::String& portDescription)
{
    m_portText = portDescription;
    ulvocom::PortDescriptor entry;
    try
    {
        ulvocom::PortList::fromXml(entry, portDescription);
    }
    catch (const ulvo::Exception&)
    {
        // Drops whatever was read before the exception, so no half-filled entry is passed on.
        entry = {};
    }
    setCommsFactory(makeEthernetFactory(entry));
}

std::shared_ptr<ulvocom::CommsFactory>
EthernetEcuMediator::makeEthernetFactory(const ulvocom::PortDescriptor& entry)
{
    if (entry.type != ulvocom::kPortKindEthernet)
        return nullptr;
    ulvocom::UEthernetPortDescriptor start;
    start.passive = m_schemaLogger ? 1 : 0;
    try
    {
        return std::make_shared<ulvocom::UEthernetPortFactory>(entry, start);
    }
    catch (const ulvo::BadStringConversion&)
    {
        // Text that cannot be converted is reported to the owner, whereas an entry of another port
        // kind gives null without a message.
        reportError(ulvo::translate(L"Invalid device text: %0").arg(entry.dev));
        return nullptr;
    }
}

ulvocom::OrtPtr EthernetEcuMediator::findOrt(const ulvocom::EcuIdentity& identity)
{
    if (m_loadOrt)
        return BasicEcuMediator::findOrt(identity);
    // The ECU gets a definition that holds only its identity, not a null pointer.
    ulvocom::OrtPtr empty(new ulvocom::Ort);
    empty->setIdentity(identity);
    return empty;
}

SilentEcuHandler::~SilentEcuHandler() = default;

EthernetEcuCommsMediator::EthernetEcuCommsMediator(SilentEcuHandler* owner) : m_owner(owner) {}

void EthernetEcuCommsMediator::requestCommsError(std::uint32_t, std::uint32_t errors)
{
    // The exchange comes last, so the flag is spent only on a silent report with a living owner,
    // and of several threads just one gets through. Errors 0x10004 pass the bit test, 0x4 does
    // not.
    if (!(errors & kEcuSilentBit) || !m_owner.valid() || !m_mayTell.exchange(false))
        return;
    const ulvo::GuardedPtr<SilentEcuHandler> owner = m_owner;
    ulvo::MessageDelegateServer::instance().post(new ulvo::MessageDelegate0(
        [owner]
        {
            if (SilentEcuHandler* handler = owner.get())
                handler->onEcuSilent();
        }));
}

} // namespace ryn
