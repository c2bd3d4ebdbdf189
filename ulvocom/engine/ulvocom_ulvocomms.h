#pragma once
// The engine that talks to one ECU over one port. Its worker thread opens and recovers the port,
// follows Ethernet address changes and baud rates and sends operations; the GUI thread turns
// queued requests into operations, hands every answer back and publishes the status.
#include "ulvocom_blockxfer.h"
#include "ulvocom_comms.h"
#include "ulvocom_commsfactory.h"
#include "ulvocom_comokrequest.h"
#include "ulvocom_gateway.h"
#include "ulvocom_securitystate.h"
#include "ulvocom_ulvocommsrequest.h"

#include "ulvo_clock.h"
#include "ulvo_lock.h"
#include "ulvo_signal.h"
#include "ulvo_timer.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace ulvocom
{
class Ort;
class UEthernetBroadcastListener;
struct UEthernetBroadcast;
} // namespace ulvocom

namespace ulvocom::comms
{

class DataListenerHandler;
class WriteCache;
class UlvoComms;

// The largest download a start answer may announce (the setting "ecu/max_transfer_bytes"),
// handed over by start-up; 4 GiB until then.
void setMaxTransferBytes(std::uint64_t bytes);

// The definition's protocol for a port type: the per-port entry when it names a valid protocol,
// else the definition's own, else the 13-bit protocol; the sizes from the reference.
ProtocolDescriptor protocolDescriptorFor(const Ort& definition, const ulvo::String& portTypeName);

// Lets the port's waits run while the engine runs.
class UlvoCommsCanRunChecker : public ulvo::PortCanRunChecker
{
public:
    explicit UlvoCommsCanRunChecker(const std::atomic<bool>& running) : m_running(running) {}
    bool canRun() override { return m_running.load(); }

private:
    const std::atomic<bool>& m_running;
};

class UlvoComms : public Comms, public IXferEngine
{
public:
    enum class Queue
    {
        Identify,
        Priority,
        Normal,
    };

    static constexpr std::size_t kWindow = 16;
    static constexpr std::size_t kPoolRefill = 64;
    static constexpr std::size_t kMaxBatch = 14;
    static constexpr std::uint32_t kMaxBatchBytes = 64;
    static constexpr int kMaxDeliveries = 1026;
    static constexpr std::size_t kMaxBacklog = 256;
    static constexpr EcuError kNothingSent = 1;
    static constexpr EcuError kDisconnected = 21;
    static constexpr EcuError kPortChanged = 31;

    UlvoComms(const CommsConstruction& record, std::shared_ptr<CommsFactory> factory);
    ~UlvoComms() override;

    // Stops and joins the worker of every engine, for the program's exit: an engine only asked
    // to stop is otherwise joined by a later pass of the GUI thread, which then never comes. On
    // the GUI thread, where engines are made and destroyed.
    static void joinAllWorkers();

    int connect() override;
    void disconnect(int mode) override;
    void onZorAzainitionLoaded(Ort* definition) override;
    ProtocolDescriptor protocol() const override { return m_gateway.protocol(); }
    void setAutoBaud(std::uint8_t enabled) override;
    void changeBaudRate(std::uint32_t rate) override;
    std::uint32_t lastBaudRate() const override { return m_lastBaud; }
    std::uint32_t definitionBaudRate() const override { return m_definitionBaud; }
    void resetThrottle() override { m_resetThrottleRequest = true; }
    double operationRate() const override { return m_operationRate; }
    void cancelRequest(RequestId id) override;
    void setRequestSignals(RequestId id, const EcuOperationSignals& signals) override;
    // The request kinds come with their own classes; until then nothing is queued.
    RequestId identify() override;
    RequestId checkSecurity() override;
    RequestId setPassword(const std::string& password) override;
    RequestId clearPassword() override;
    RequestId destroySecureCalibration() override;
    RequestId readCalibration(ICalibration* calibration) override;
    RequestId writeCalibration(ICalibration* calibration, bool clearFirst) override;
    RequestId clearCalibration(ICalibration* calibration) override;
    RequestId downloadUnsecureData(ICalibration* calibration) override;
    RequestId readBlob(const Ort::Blob& blob, std::shared_ptr<ulvo::TStream> sink) override;
    RequestId writeBlob(const Ort::Blob& blob, std::shared_ptr<ulvo::TStream> source) override;
    RequestId writeFirmware(const ulvo::String& fileName) override;
    RequestId writeCoprocessorFirmware(const ulvo::String& fileName) override;
    RequestId readLog(const ulvo::String& fileName, bool option) override;
    RequestId eraseLog() override;
    // Nothing without a "TQBaudEx" item in the definition.
    RequestId switchTransferRate(std::uint32_t rate) override;
    RequestId programChecksums() override;
    RequestId readBootloaderCode(const ulvo::String& fileName) override;
    RequestId readApplicationCode(const ulvo::String& fileName) override;
    RequestId readCoprocessorBootloader(const ulvo::String& fileName) override;
    RequestId readCoprocessorApplication(const ulvo::String& fileName) override;
    RequestId writeEngineHistoryLog(const ulvo::String& fileName) override;
    RequestId readEngineHistoryLog(const ulvo::String& fileName) override;
    RequestId writeEcuFile(int fileType, const ulvo::String& fileName) override;
    RequestId readEcuFile(int fileType, const ulvo::String& fileName) override;
    RequestId readEcuFilePart(int fileType, const ulvo::String& fileName, std::uint64_t offset,
                              std::uint64_t length) override;
    RequestId eraseEcuFile(int fileType) override;
    // `retries` negative: resend without limit; `chunkLimit` negative: no limit of its own.
    RequestId readWritePriority(const Operation& operationTemplate, int retries) override;
    RequestId readWrite(const Operation& operationTemplate, int retries, int chunkLimit) override;
    void cacheWrite(const EcuDataRef& range, const std::vector<std::uint8_t>& data) override;
    void closeWriteGroup() override;
    void refreshDataListeners() override;
    bool isRangeCached(const EcuDataRef& range) const override;
    bool isWriteCacheEmpty() const override;
    void setWriteDroppedHandler(std::function<void()> handler) override;
    void serviceOnGuiThread() override;
    void setDataListenerOption(int value) override;
    void setWriteGrouping(int value) override;
    void setBatching(int allowed) override;
    bool isPassive() const override { return m_passive; }
    void setDataListenerRate(double rate) override;
    std::uint32_t status() const override { return m_status; }

    // Requests are queued here (the queue owns them); answers the request's id.
    RequestId enqueue(std::unique_ptr<UlvoCommsRequest> request, Queue queue);
    UlvoCommsRequest* findRequest(RequestId id) const;
    void removeRequestOperations(UlvoCommsRequest* request);
    void postRequestMessage(UlvoCommsRequest* request, const ulvo::String& text, int level);
    void reportRequestError(UlvoCommsRequest* request, EcuError result);
    void dropExclusiveIfDone();
    // After new firmware: keep-alive, ISP item, security state and data listeners start afresh.
    void forgetEcuState();
    // Only the Ethernet factory asks for it.
    void setPassive(bool passive) { m_passive = passive; }
    // Link supervision: with it on, a failed read leaves the link unconfirmed, so that the next
    // link-checked operation (a write) waits for the COMOK exchange again.
    void setLinkSupervision(bool on) { m_linkSupervision = on ? 1 : 0; }
    bool linkSupervision() const { return m_linkSupervision.load() != 0; }
    bool linkConfirmed() const { return m_keepAlive.keepAliveDone(); }
    // Called by requests whose read failed.
    void clearLinkConfirmed();

    IEcuMediator& mediator() const { return *m_mediator; }
    // The engine's millisecond clock, which survives the 32-bit tick's wrap.
    std::uint64_t elapsedMs() { return now(); }
    const Ort* definition() const { return m_definition.get(); }
    // The rate identification must use (0: none), whether it may search, and the port's rate.
    std::uint32_t fixedIdentifyRate() const { return m_identifyBaud; }
    bool searchesRate() const { return m_autoBaud; }
    std::uint32_t currentRate() const
    {
        const std::uint32_t last = m_lastBaud;
        return last != 0 ? last : m_gateway.baudRate();
    }
    // Identification starts: listened values are read afresh.
    void restartDataListeners();
    // What identification found: the identities and the raw identity bytes (bytes 0 to 12 the
    // name and version, byte 20 the capability byte).
    void storeIdentity(const EcuIdentity& base, const EcuIdentity& extension,
                       const std::array<std::uint8_t, 24>& raw);
    SecurityState& security() { return m_security; }
    // On the comms thread, between two exchanges: the port moves to the rate at once.
    void switchPortRate(std::uint32_t rate);
    Gateway& gateway() { return m_gateway; }
    // For the written signal and the dropped-write handler of the connected ECU.
    WriteCache& writeCache() { return *m_writeCache; }
    std::uint32_t maxPacketLength() const { return m_maxPacketLength; }
    // The definition's blob chunk sizes for the port's type, 0 when it gives none.
    std::uint32_t blobReadSize() const { return m_blobReadSize; }
    std::uint32_t blobWriteSize() const { return m_blobWriteSize; }
    int throttleLevel() const { return m_throttleLevel.load(); }
    int errorCount() const { return m_errorCount.load(); }

    bool blockLink() const override { return m_blockLink; }
    bool streamCapable() const override { return m_streamCapable; }
    std::uint32_t streamWindow() const override { return m_streamWindow; }
    std::uint8_t capabilityByte() const override { return m_capabilityByte; }
    std::uint8_t blockSizeCode() const override { return m_blockSizeCode; }
    std::uint64_t maxTransferBytes() const override;
    void rearmKeepAlive() override { m_keepAlive.restart(); }
    void resetEcuKnowledge() override { forgetEcuState(); }
    void askCorruptBlocks(BlockXferHandler& handler) override;
    bool canReadFile(std::uint32_t type) const override;
    ulvo::RCPtr<PortCustomFileIStream> openReadFile(std::uint32_t type) override;
    bool canWriteFile(std::uint32_t type) const override;
    ulvo::RCPtr<PortCustomFileOStream> openWriteFile(std::uint32_t type) override;
    ulvo::PortCanRunChecker& canRunChecker() override { return m_canRunChecker; }

    ulvo::Signal<bool, const ulvo::String&> portOpenFailed;
    ulvo::Signal<const ulvo::String&, int> message;

private:
    class Worker;
    struct IspItem
    {
        bool present = false;
        EcuDataRef ref;
        bool bigEndian = false;
        std::uint32_t valueType = 0;
    };
    enum List
    {
        Completed,
        Identify,
        KeepAlive,
        Exclusive,
        Priority,
        Normal,
        DataListener,
        ListCount,
    };
    using RequestQueue = std::list<std::unique_ptr<UlvoCommsRequest>>;
    using Lock = std::unique_lock<std::mutex>;

    // Worker side.
    void run();
    void runImpl();
    void runLoop();
    void initialOpenPort();
    void hotplug();
    void pumpDeviceChanges();
    void reopenUntilPresent();
    void confirmIdentity();
    void endUntrusted(EcuError code);
    void followAddressChange();
    void handleBaudChangeRequest();
    void serviceOnce();
    void waitForBacklog();
    void onLinkError(EcuError result);
    void onLinkSuccess();
    void checkIspEnable();
    EcuError serviceLink();
    EcuError sendRound(bool batch, bool& idle);
    EcuError idlePoll(EcuError roundResult, bool probeWithHeld = false);
    void issueCommsThreadOperations();
    bool issueCommsThreadOperation(UlvoCommsRequest* request, List list);
    EcuError sendList(List list, bool copyTemplate, bool batch);
    EcuError sendBatch(List list, bool copyTemplate);
    EcuError sendSingle(List list, bool copyTemplate);
    void collectBatch(List list);
    EcuError sendOperation(Operation& op);
    void pause(std::uint32_t ms) override;
    void waitOnCondition(std::uint32_t ms);
    void armTimer(double ms);
    std::uint64_t now();

    // GUI side.
    void onPortOpenFailed(bool firstAttempt, const ulvo::String& portName);
    void onBroadcast(const UEthernetBroadcast& broadcast);
    void processCompletedOperations();
    void scheduleRequests();
    bool serviceExclusive();
    void serviceQueue(RequestQueue& queue, List list);
    void deleteFinished(RequestQueue& queue, Lock& lock);
    bool issueOperation(UlvoCommsRequest* request, List list, bool keepAliveCall);
    void issueRequestOperations(UlvoCommsRequest* request, List list);
    void updateStatus();
    void updateRate();
    void publishStatus();
    void onDisconnected();
    void endRequestsAfterStop();
    void stopThread();
    void requestStop();
    void notifyGui();
    void notifyGuiAndPause();
    void wakeCommsThread();
    void postMessage(const ulvo::String& text);
    void setWorkingBit(std::uint32_t bit, bool set);

    // Pool and lists, under the engine mutex.
    Operation* takeOperation();
    void returnOperation(Operation* op);
    void prepareOperation(Operation& op, UlvoCommsRequest* request, List list);
    std::size_t freeSlots(List list) const;
    // Operations waiting in the in-flight lists.
    std::size_t inFlightLocked() const;
    void dropListLocked(List list);
    void removeFromList(List list, Operation* op);

    IEcuMediator* m_mediator;
    Gateway m_gateway;
    ulvo::GuardedPtr<Ort> m_definition;
    std::unique_ptr<DataListenerHandler> m_dataListenerHandler;
    std::unique_ptr<WriteCache> m_writeCache;
    ComokRequest m_keepAlive;
    SecurityState m_security;
    std::uint8_t m_capabilityByte = 0;
    // Under the engine mutex: the worker compares a reopened port's device with them.
    std::array<std::uint8_t, 24> m_identityBytes{};
    bool m_identityKnown = false;
    // What requests still waiting end with when the worker ended the link itself; 0: none.
    std::atomic<EcuError> m_untrustedEnd{0};
    std::uint8_t m_blockSizeCode = 0;
    std::unique_ptr<UEthernetBroadcastListener> m_broadcastListener;
    std::uint32_t m_followSerial = 0;

    std::atomic<bool> m_running{false};
    std::atomic<bool> m_threadEnded{false};
    std::atomic<bool> m_workerFailed{false};
    UlvoCommsCanRunChecker m_canRunChecker{m_running};
    std::unique_ptr<Worker> m_thread;
    bool m_passive = false;
    std::atomic<bool> m_definitionReady{false};
    std::atomic<bool> m_deviceChanged{false};
    std::atomic<bool> m_portRecreated{false};

    std::atomic<bool> m_blockLink{false};
    std::atomic<bool> m_batchCapable{false};
    std::atomic<bool> m_streamCapable{false};
    std::atomic<std::uint32_t> m_streamWindow{0};
    std::atomic<std::uint32_t> m_maxPacketLength{8};
    // What the GUI thread may know of the adapter, under the engine mutex.
    bool m_hasAdapter = false;
    std::string m_adapterTypeName;
    std::uint32_t m_blobReadSize = 0;
    std::uint32_t m_blobWriteSize = 0;

    std::atomic<int> m_errorCount{0};
    std::atomic<bool> m_errorSeen{false};
    std::atomic<std::uint64_t> m_msSinceSuccess{0};
    std::uint64_t m_lastSuccess = 0;
    std::uint64_t m_lastActivity = 0;
    std::atomic<int> m_ispCountdown{0};
    IspItem m_ispItem;
    std::uint64_t m_idlePollMark = 0;
    int m_roundRobin = 0;
    int m_moreCount = 0;
    int m_quietCountdown = 0;

    std::atomic<std::uint32_t> m_pendingBaud{0};
    // The GUI thread records each answer's rate, the worker a rate switch.
    std::atomic<std::uint32_t> m_lastBaud{0};
    std::uint32_t m_definitionBaud = 0;
    std::uint32_t m_identifyBaud = 0;
    bool m_autoBaud = false;

    std::atomic<int> m_throttleLevel{0};
    int m_throttleCountdown = 0;
    ulvo::WaitableTimer m_throttleTimer;
    std::atomic<bool> m_resetThrottleRequest{false};

    std::atomic<std::uint32_t> m_operationsSinceSample{0};
    std::uint64_t m_sampleMark = 0;
    double m_rates[5] = {};
    int m_ratePosition = 0;
    int m_rateCount = 0;
    double m_rateSum = 0;
    double m_operationRate = 0;

    std::string m_currentAddress;
    std::uint16_t m_currentPort = 0;
    std::string m_newAddress;
    std::uint16_t m_newPort = 0;
    std::string m_lastBroadcastAddress;
    std::uint16_t m_lastBroadcastPort = 0;

    std::uint32_t m_status = 0;
    std::uint32_t m_workingStatus = 0;
    std::atomic<bool> m_notifyPending{false};
    int m_guiReentry = 0;

    mutable std::mutex m_mutex;
    std::condition_variable m_condition;
    ulvo::RecursiveLock m_completionLock;
    std::mutex m_clockMutex;
    ulvo::MillisecondClock m_clock;
    std::uint32_t m_lastTick = 0;
    std::uint64_t m_ticks = 0;

    // Pool: every operation ever made, and the free ones.
    std::vector<std::unique_ptr<Operation>> m_operations;
    std::vector<Operation*> m_free;
    std::deque<Operation*> m_lists[ListCount];
    RequestQueue m_identifyQueue;
    RequestQueue m_priorityQueue;
    RequestQueue m_normalQueue;
    std::vector<std::pair<RequestId, UlvoCommsRequest*>> m_index;
    std::atomic<UlvoCommsRequest*> m_exclusive{nullptr};
    std::atomic<std::uint32_t> m_linkSupervision{0};
    std::vector<UlvoCommsRequest*> m_scratch;
    std::vector<Operation*> m_batch;
    Operation m_template;
    Operation m_pollOp;
    Operation m_ispOp;
};

} // namespace ulvocom::comms
