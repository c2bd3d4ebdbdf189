#pragma once
// The mediator of an MZ90 ECU logger on its FTDI adapter. Every live one is registered, so a new
// MZ90 link can close the connections older ones left open.
#include "mediator_basicecumediator.h"

namespace ryn
{

class MZ90CommsMediator : public BasicEcuMediator
{
public:
    // `owner` is the logger link the mediator works for; it may die first.
    explicit MZ90CommsMediator(ulvo::GuardedObject* owner = nullptr);

    void closeConnection() override;
    void selectPort() override;
    void onConnectionClosed(EcuMediatorPtr self) override;

    void registerMediator();
    void unregisterMediator();
    static bool isRegistered(const MZ90CommsMediator* mediator);
    static void closeAllConnections();
    // An FTDI entry at 38400 baud; none for other kinds.
    static std::shared_ptr<ulvocom::CommsFactory> makeFtdiFactory(const ulvocom::PortDescriptor& entry);

    // The owner stores the chosen port's description text here.
    ulvo::String portText;

private:
    ulvo::GuardedPtr<ulvo::GuardedObject> m_owner;
};

} // namespace ryn
