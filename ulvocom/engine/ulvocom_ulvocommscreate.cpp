// The engine's creating operations: each builds its request and queues it.
#include "ulvocom_datalistenerhandler.h"
#include "ulvocom_identifyrequest.h"
#include "ulvocom_pctlrequest.h"
#include "ulvocom_rwrequest.h"
#include "ulvocom_securityrequest.h"
#include "ulvocom_ulvocomms.h"
#include "ulvocom_writepasswordrequest.h"

namespace ulvocom::comms
{

namespace
{

std::unique_ptr<RwRequest> makeRwRequest(UlvoComms& engine, const Operation& operationTemplate, int retries,
                                         int chunkLimit)
{
    auto request = std::make_unique<RwRequest>(engine, operationTemplate, chunkLimit);
    request->setMaxRetries(retries);
    return request;
}

} // namespace

RequestId UlvoComms::identify()
{
    return enqueue(std::make_unique<IdentifyRequest>(*this, nullptr), Queue::Identify);
}

RequestId UlvoComms::checkSecurity()
{
    return enqueue(std::make_unique<SecurityRequest>(*this, m_security), Queue::Normal);
}

void UlvoComms::restartDataListeners()
{
    if (m_dataListenerHandler)
        m_dataListenerHandler->reset();
}

void UlvoComms::storeIdentity(const EcuIdentity& base, const EcuIdentity& extension, std::uint8_t capability)
{
    m_identity = base;
    m_extendedIdentity = extension;
    m_capabilityByte = capability;
}

RequestId UlvoComms::readWritePriority(const Operation& operationTemplate, int retries)
{
    return enqueue(makeRwRequest(*this, operationTemplate, retries, -1), Queue::Priority);
}

RequestId UlvoComms::readWrite(const Operation& operationTemplate, int retries, int chunkLimit)
{
    return enqueue(makeRwRequest(*this, operationTemplate, retries, chunkLimit), Queue::Normal);
}

RequestId UlvoComms::programChecksums()
{
    return enqueue(std::make_unique<PctlRequest>(*this), Queue::Normal);
}

RequestId UlvoComms::setPassword(const std::string& password)
{
    return enqueue(std::make_unique<WritePasswordRequest>(*this, m_definition.get(),
                                                          WritePasswordRequest::Mode::Set, password),
                   Queue::Normal);
}

RequestId UlvoComms::clearPassword()
{
    if (m_security.secured.load() != 0)
        return 0;
    return enqueue(std::make_unique<WritePasswordRequest>(*this, m_definition.get(),
                                                          WritePasswordRequest::Mode::Clear, std::string()),
                   Queue::Normal);
}

RequestId UlvoComms::destroySecureCalibration()
{
    if (m_security.secured.load() == 0)
        return 0;
    return enqueue(std::make_unique<WritePasswordRequest>(*this, m_definition.get(),
                                                          WritePasswordRequest::Mode::Destroy, std::string()),
                   Queue::Normal);
}

} // namespace ulvocom::comms
