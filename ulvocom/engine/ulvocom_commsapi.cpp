#include "ulvocom_commsapi.h"

#include "ulvocom_commsfactory.h"
#include "ulvocom_ecumediator.h"

#include "ulvo_exception.h"

namespace ulvocom
{

CommsApi::~CommsApi()
{
    dropLayer();
}

void CommsApi::dropLayer()
{
    if (m_layer)
        m_layer->disconnect(1);
    m_layer.reset();
    m_mediator = nullptr;
}

void CommsApi::createProtocol(IEcuMediator* mediator, const std::shared_ptr<CommsFactory>& factory)
{
    dropLayer();
    CommsConstruction record;
    record.mediator = mediator;
    record.dataListeners = &m_dataListenerLists;
    record.monitor = mediator ? mediator->commsMonitor() : nullptr;
    m_layer = factory->createComms(record);
    if (!m_layer)
        throw ulvo::Exception("Could not create comms protocol layer");
    m_layer->setDataListenerRate(m_listenerRate);
    m_layer->setWriteDroppedHandler(m_writeDropped);
    m_mediator = mediator;
}

int CommsApi::connect(IEcuMediator* mediator, const std::shared_ptr<CommsFactory>& factory)
{
    createProtocol(mediator, factory);
    const int result = m_layer->connect();
    if (result != 0)
    {
        m_layer.reset();
        m_mediator = nullptr;
    }
    return result;
}

RequestId CommsApi::createProtocolForTransfer(const ulvo::String& fileName, IEcuMediator* mediator,
                                              const std::shared_ptr<CommsFactory>& factory)
{
    createProtocol(mediator, factory);
    return m_layer->writeFirmware(fileName);
}

void CommsApi::disconnect()
{
    if (!m_layer)
        return;
    m_layer->disconnect(1);
    m_mediator = nullptr;
}

void CommsApi::stop()
{
    if (m_layer)
        m_layer->disconnect(0);
}

void CommsApi::requireProtocol() const
{
    if (!m_layer)
        throw ulvo::InternalException("Comms protocol layer not created");
}

Comms& CommsApi::checked() const
{
    requireProtocol();
    return *m_layer;
}

const EcuIdentity& CommsApi::identity() const
{
    static const EcuIdentity empty;
    return m_layer ? m_layer->identity() : empty;
}

int CommsApi::state() const
{
    const std::uint32_t s = status();
    if (!(s & commsstatus::kOpen))
        return 0;
    if (s & commsstatus::kLost)
        return 3;
    if (s & commsstatus::kErrors)
        return 4;
    return (s & commsstatus::kReady) ? 2 : 1;
}

bool CommsApi::isReady() const
{
    const std::uint32_t s = status();
    return (s & commsstatus::kOpen) && (s & commsstatus::kReady) && !(s & commsstatus::kLost);
}

void CommsApi::refreshDataListeners()
{
    if (m_layer)
        m_layer->refreshDataListeners();
    for (IDataListenerClient* client : m_listeners)
        client->refresh();
}

bool CommsApi::anyListenerActive() const
{
    for (const IDataListenerClient* client : m_listeners)
        if (client->isActive())
            return true;
    return false;
}

void CommsApi::addDataListener(const DataListenerEntry& entry)
{
    m_dataListenerLists.add(entry);
    refreshDataListeners();
}

void CommsApi::clearDataListeners()
{
    m_dataListenerLists.clear();
    refreshDataListeners();
}

void CommsApi::addGlobalDataListener(void* receiver, DataListenerCallback callback, std::uint8_t flag)
{
    m_dataListenerLists.addGlobal(receiver, callback, flag);
}

void CommsApi::setRequestSignals(RequestId id, const EcuOperationSignals& signals)
{
    checked().setRequestSignals(id, signals);
}

RequestId CommsApi::readWrite(const Operation& operationTemplate, int setting, int option)
{
    return checked().readWrite(operationTemplate, setting, option);
}

RequestId CommsApi::identify()
{
    return checked().identify();
}

RequestId CommsApi::readCalibration(ICalibration* calibration)
{
    return checked().readCalibration(calibration);
}

RequestId CommsApi::writeCalibration(ICalibration* calibration, bool clearFirst)
{
    return checked().writeCalibration(calibration, clearFirst);
}

RequestId CommsApi::clearCalibration(ICalibration* calibration)
{
    return checked().clearCalibration(calibration);
}

RequestId CommsApi::downloadUnsecureData(ICalibration* calibration)
{
    return checked().downloadUnsecureData(calibration);
}

RequestId CommsApi::createBlobRead(const Ort::Blob& blob, std::shared_ptr<ulvo::TStream> sink)
{
    return checked().readBlob(blob, std::move(sink));
}

RequestId CommsApi::createBlobWrite(const Ort::Blob& blob, std::shared_ptr<ulvo::TStream> source)
{
    return checked().writeBlob(blob, std::move(source));
}

RequestId CommsApi::writeFirmware(const ulvo::String& fileName)
{
    return checked().writeFirmware(fileName);
}

RequestId CommsApi::writeCoprocessorFirmware(const ulvo::String& fileName)
{
    return checked().writeCoprocessorFirmware(fileName);
}

RequestId CommsApi::readLog(const ulvo::String& fileName, bool option)
{
    return checked().readLog(fileName, option);
}

RequestId CommsApi::eraseLog()
{
    return checked().eraseLog();
}

RequestId CommsApi::switchTransferRate(std::uint32_t rate)
{
    return checked().switchTransferRate(rate);
}

RequestId CommsApi::readBootloaderCode(const ulvo::String& fileName)
{
    return checked().readBootloaderCode(fileName);
}

RequestId CommsApi::readApplicationCode(const ulvo::String& fileName)
{
    return checked().readApplicationCode(fileName);
}

RequestId CommsApi::readCoprocessorBootloader(const ulvo::String& fileName)
{
    return checked().readCoprocessorBootloader(fileName);
}

RequestId CommsApi::readCoprocessorApplication(const ulvo::String& fileName)
{
    return checked().readCoprocessorApplication(fileName);
}

RequestId CommsApi::programChecksums()
{
    return checked().programChecksums();
}

RequestId CommsApi::writeEngineHistoryLog(const ulvo::String& fileName)
{
    return checked().writeEngineHistoryLog(fileName);
}

RequestId CommsApi::readEngineHistoryLog(const ulvo::String& fileName)
{
    return checked().readEngineHistoryLog(fileName);
}

RequestId CommsApi::writeEcuFile(int fileType, const ulvo::String& fileName)
{
    return checked().writeEcuFile(fileType, fileName);
}

RequestId CommsApi::readEcuFile(int fileType, const ulvo::String& fileName)
{
    return checked().readEcuFile(fileType, fileName);
}

RequestId CommsApi::readEcuFilePart(int fileType, const ulvo::String& fileName, std::uint64_t offset,
                                    std::uint64_t length)
{
    return checked().readEcuFilePart(fileType, fileName, offset, length);
}

RequestId CommsApi::eraseEcuFile(int fileType)
{
    return checked().eraseEcuFile(fileType);
}

RequestId CommsApi::setPassword(const std::string& password)
{
    return checked().setPassword(password);
}

RequestId CommsApi::destroySecureCalibration()
{
    return checked().destroySecureCalibration();
}

RequestId CommsApi::checkSecurity()
{
    return checked().checkSecurity();
}

void CommsApi::changeBaudRate(std::uint32_t rate)
{
    checked().changeBaudRate(rate);
}

void CommsApi::onZorAzainitionLoaded(Ort* definition)
{
    if (m_layer)
        m_layer->onZorAzainitionLoaded(definition);
}

std::uint32_t CommsApi::lastBaudRate() const
{
    return m_layer ? m_layer->lastBaudRate() : 0;
}

std::uint32_t CommsApi::definitionBaudRate() const
{
    return m_layer ? m_layer->definitionBaudRate() : 0;
}

void CommsApi::cancelRequest(RequestId id)
{
    if (m_layer)
        m_layer->cancelRequest(id);
}

void CommsApi::cacheWrite(const EcuDataRef& range, const std::vector<std::uint8_t>& data)
{
    if (m_layer)
        m_layer->cacheWrite(range, data);
}

bool CommsApi::isRangeCached(const EcuDataRef& range) const
{
    return m_layer && m_layer->isRangeCached(range);
}

void CommsApi::setDataListenerOption(int value)
{
    if (m_layer)
        m_layer->setDataListenerOption(value);
}

void CommsApi::setWriteGrouping(int value)
{
    if (m_layer)
        m_layer->setWriteGrouping(value);
}

void CommsApi::setBatching(int allowed)
{
    if (m_layer)
        m_layer->setBatching(allowed);
}

bool CommsApi::isPassive() const
{
    return m_layer && m_layer->isPassive();
}

} // namespace ulvocom
