#pragma once
// The mediators of Ethernet ECUs and of the ECU and schema loggers on Ethernet. Every live one is
// registered, so a new Ethernet link can close the connections older ones left open.
#include "mediator_basicecumediator.h"

#include <atomic>

namespace ryn
{

class EthernetEcuMediator : public BasicEcuMediator
{
public:
    EthernetEcuMediator();

    void selectPort() override;
    // With loading switched off: an empty definition carrying the identity, no file read.
    ulvocom::OrtPtr findOrt(const ulvocom::EcuIdentity& identity) override;

    // Fixes the port from its description text, so no one is asked later. A text that names no
    // Ethernet port leaves no port.
    void setPort(const ulvo::String& portDescription);
    const ulvo::String& portText() const { return m_portText; }
    void setLoadOrt(bool load) { m_loadOrt = load; }
    void setSchemaLogger(bool schemaLogger) { m_schemaLogger = schemaLogger; }
    static bool isRegistered(const EthernetEcuMediator* mediator);
    static void closeAllConnections();
    // Defaults 127.0.0.1:37373 under the entry's device text; none for other kinds or a device
    // text that is no address (reported to the owner).
    std::shared_ptr<ulvocom::CommsFactory> makeEthernetFactory(const ulvocom::PortDescriptor& entry);

private:
    ulvo::String m_portText;
    bool m_loadOrt = true;
    bool m_schemaLogger = false;
};

// What an Ethernet logger link does when its ECU stops answering.
class SilentEcuHandler : public ulvo::GuardedObject
{
public:
    ~SilentEcuHandler() override;
    virtual void onEcuSilent() = 0;
};

class EthernetEcuCommsMediator : public EthernetEcuMediator
{
public:
    explicit EthernetEcuCommsMediator(SilentEcuHandler* owner = nullptr);

    // A time-out (bit 16) tells the owner once, on the GUI thread.
    void requestCommsError(std::uint32_t id, std::uint32_t errors) override;

private:
    ulvo::GuardedPtr<SilentEcuHandler> m_owner;
    std::atomic<bool> m_mayTell{true};
};

} // namespace ryn
