/*
 * Connects an MZ90 mediator to an FTDI port and tracks the mediators in one shared registry.
 * Construction registers an object, and both ways of closing unregister it after the base class
 * has done its work. closeAllConnections() therefore reaches only those still registered.
 */
#include "mediator_mz90mediator.h"

#include "mediator_registry.h"

#include "logger_devicelists.h"

namespace ryn
{
namespace
{
MediatorRegistry<MZ90CommsMediator>& mz90Registry()
{
    static MediatorRegistry<MZ90CommsMediator> registry;
    return registry;
}
} // namespace

MZ90CommsMediator::MZ90CommsMediator(ulvo::GuardedObject* owner) : m_owner(owner)
{
    registerMediator();
}

void MZ90CommsMediator::registerMediator()
{
    mz90Registry().add(this);
}

void MZ90CommsMediator::unregisterMediator()
{
    mz90Registry().remove(this);
}

bool MZ90CommsMediator::isRegistered(const MZ90CommsMediator* mediator)
{
    return mz90Registry().contains(mediator);
}

void MZ90CommsMediator::closeAllConnections()
{
    // Holding EcuMediatorPtr references keeps each mediator alive through the loop, while
    // closeConnection() removes its entry from the registry.
    mz90Registry().closeAll<EcuMediatorPtr>();
}

void MZ90CommsMediator::closeConnection()
{
    // Without this reference the base call could destroy the object before unregisterMediator()
    // runs.
    const EcuMediatorPtr keep(this);
    BasicEcuMediator::closeConnection();
    unregisterMediator();
}

void MZ90CommsMediator::onConnectionClosed(EcuMediatorPtr self)
{
    // The base may release the last other reference.
    const EcuMediatorPtr keep(this);
    BasicEcuMediator::onConnectionClosed(std::move(self));
    unregisterMediator();
}

void MZ90CommsMediator::selectPort()
{
    ulvocom::PortList ports;
    listMz90Ports(ports);
    const std::optional<ulvocom::PortDescriptor> chosen = choosePort(ports);
    // With no choice the factory is set to null, which replaces one from an earlier selection.
    setCommsFactory(chosen ? makeFtdiFactory(*chosen) : nullptr);
}

std::shared_ptr<ulvocom::CommsFactory>
MZ90CommsMediator::makeFtdiFactory(const ulvocom::PortDescriptor& entry)
{
    if (entry.type != ulvocom::kPortKindFtdi)
        return nullptr;
    return std::make_shared<ulvocom::comms::FtdiPortFactory>(entry, 38400);
}

} // namespace ryn
