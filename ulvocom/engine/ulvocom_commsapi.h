#pragma once
// The facade through which the connected-ECU object uses a communications layer: it creates the
// layer through a comms factory, connects it, forwards its operations, keeps the data-listener
// table and the registered listeners, and answers the layer's status in simple terms.
#include "ulvocom_comms.h"
#include "ulvocom_datalistener.h"

#include "ulvo_guarded.h"

#include <functional>
#include <memory>
#include <vector>

namespace ulvocom
{

class CommsFactory;
class IEcuMediator;

// A client that reads data through the table and wants to hear of refreshes.
class IDataListenerClient
{
public:
    virtual ~IDataListenerClient() = default;
    virtual void refresh() = 0;
    virtual bool isActive() const = 0;
};

class CommsApi : public ulvo::GuardedObject
{
public:
    CommsApi() = default;
    ~CommsApi() override;
    CommsApi(const CommsApi&) = delete;
    CommsApi& operator=(const CommsApi&) = delete;

    // Replaces any layer with a new one from the factory. Throws ulvo::Exception "Could not
    // create comms protocol layer"; a released factory throws std::bad_weak_ptr.
    void createProtocol(IEcuMediator* mediator, const std::shared_ptr<CommsFactory>& factory);
    // A non-zero result of the layer's connect leaves no layer and is answered.
    int connect(IEcuMediator* mediator, const std::shared_ptr<CommsFactory>& factory);
    RequestId createProtocolForTransfer(const ulvo::String& fileName, IEcuMediator* mediator,
                                        const std::shared_ptr<CommsFactory>& factory);
    void disconnect();
    void stop();
    // Throws ulvo::InternalException "Comms protocol layer not created".
    void requireProtocol() const;

    Comms* layer() const { return m_layer.get(); }
    const EcuIdentity& identity() const;
    // 0 closed, 1 open, 2 ready, 3 lost, 4 errors.
    int state() const;
    bool isOpen() const { return status() & commsstatus::kOpen; }
    bool isReady() const;
    bool isSecured() const { return status() & commsstatus::kSecured; }
    std::uint32_t status() const { return m_layer ? m_layer->status() : 0; }

    void refreshDataListeners();
    bool anyListenerActive() const;
    void addDataListener(const DataListenerEntry& entry);
    void clearDataListeners();
    void addGlobalDataListener(void* receiver, DataListenerCallback callback, std::uint8_t flag);
    void addListenerClient(IDataListenerClient* client) { m_listeners.push_back(client); }
    DataListenerTable& dataListenerLists() { return m_dataListenerLists; }

    void setRequestSignals(RequestId id, const EcuOperationSignals& signals);
    RequestId readWrite(const Operation& operationTemplate, int setting, int option);
    RequestId identify();
    RequestId readCalibration(ICalibration* calibration);
    RequestId writeCalibration(ICalibration* calibration, bool clearFirst);
    RequestId clearCalibration(ICalibration* calibration);
    RequestId downloadUnsecureData(ICalibration* calibration);
    RequestId createBlobRead(const Ort::Blob& blob, std::shared_ptr<ulvo::TStream> sink);
    RequestId createBlobWrite(const Ort::Blob& blob, std::shared_ptr<ulvo::TStream> source);
    RequestId writeFirmware(const ulvo::String& fileName);
    RequestId writeCoprocessorFirmware(const ulvo::String& fileName);
    RequestId readLog(const ulvo::String& fileName, bool option);
    RequestId eraseLog();
    RequestId switchTransferRate(std::uint32_t rate);
    RequestId readBootloaderCode(const ulvo::String& fileName);
    RequestId readApplicationCode(const ulvo::String& fileName);
    RequestId readCoprocessorBootloader(const ulvo::String& fileName);
    RequestId readCoprocessorApplication(const ulvo::String& fileName);
    RequestId programChecksums();
    RequestId writeEngineHistoryLog(const ulvo::String& fileName);
    RequestId readEngineHistoryLog(const ulvo::String& fileName);
    RequestId writeEcuFile(int fileType, const ulvo::String& fileName);
    RequestId readEcuFile(int fileType, const ulvo::String& fileName);
    RequestId readEcuFilePart(int fileType, const ulvo::String& fileName, std::uint64_t offset,
                              std::uint64_t length);
    RequestId eraseEcuFile(int fileType);
    RequestId setPassword(const std::string& password);
    RequestId destroySecureCalibration();
    RequestId checkSecurity();
    void changeBaudRate(std::uint32_t rate);

    void onZorAzainitionLoaded(Ort* definition);
    std::uint32_t lastBaudRate() const;
    std::uint32_t definitionBaudRate() const;
    void cancelRequest(RequestId id);
    void cacheWrite(const EcuDataRef& range, const std::vector<std::uint8_t>& data);
    bool isRangeCached(const EcuDataRef& range) const;
    // Handed to every layer made from here on.
    void setWriteDroppedHandler(std::function<void()> handler) { m_writeDropped = std::move(handler); }
    void setDataListenerOption(int value);
    void setWriteGrouping(int value);
    void setBatching(int allowed);
    bool isPassive() const;

private:
    Comms& checked() const;
    void dropLayer();

    std::unique_ptr<Comms> m_layer;
    DataListenerTable m_dataListenerLists;
    std::vector<IDataListenerClient*> m_listeners;
    IEcuMediator* m_mediator = nullptr;
    std::uint32_t m_listenerRate = 10;
    std::function<void()> m_writeDropped;
};

} // namespace ulvocom
