#pragma once
// Block transfers: the state machine of one calibration, firmware, log or ECU file transfer,
// producing the next operation whenever the engine asks and consuming every finished one.
#include "ulvocom_operation.h"
#include "ulvocom_portcustomfilestream.h"
#include "ulvocom_xferstream.h"

#include "ulvo_string.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

namespace ulvocom::comms
{

// What a transfer asks of the engine that runs it.
class IXferEngine
{
public:
    virtual ~IXferEngine() = default;
    // Blocks of 64 bytes without checksum.
    virtual bool blockLink() const = 0;
    virtual bool streamCapable() const = 0;
    virtual std::uint32_t streamWindow() const = 0;
    // The ECU's capability byte and block-size code from its identity.
    virtual std::uint8_t capabilityByte() const = 0;
    virtual std::uint8_t blockSizeCode() const = 0;
    // Setting "ecu/max_transfer_bytes": the largest download a start answer may announce.
    virtual std::uint64_t maxTransferBytes() const = 0;
    // Has the keep-alive exchange run again.
    virtual void rearmKeepAlive() = 0;
    // New firmware: keep-alive, identity, security state and data listeners start afresh.
    virtual void resetEcuKnowledge() = 0;
    // Asks the mediator (on the GUI thread) what to do with corrupt log blocks; the answer comes
    // back through BlockXferHandler::answerCorruptQuestion.
    virtual void askCorruptBlocks(class BlockXferHandler& handler) = 0;
    // The port's own file service, where it has one.
    virtual bool canReadFile(std::uint32_t) const { return false; }
    virtual ulvo::RCPtr<PortCustomFileIStream> openReadFile(std::uint32_t) { return nullptr; }
    virtual bool canWriteFile(std::uint32_t) const { return false; }
    virtual ulvo::RCPtr<PortCustomFileOStream> openWriteFile(std::uint32_t) { return nullptr; }
    // Holds the comms thread, as when the ECU answers that it is busy.
    virtual void pause(std::uint32_t ms);
    // Keeps the port's wait loops running while the engine runs.
    virtual ulvo::PortCanRunChecker& canRunChecker() = 0;
};

// The request that owns a transfer: where its outcome goes.
class IXferRequest
{
public:
    virtual ~IXferRequest() = default;
    virtual bool hasFinished() const = 0;
    // Levels: 0 result text, 1 progress text, 2 warning, 3 error.
    virtual void postMessage(const ulvo::String& text, int level) = 0;
    virtual void reportProgress(double fraction) = 0;
    virtual void finish(EcuError result) = 0;
};

class BlockXferHandlerBase
{
public:
    virtual ~BlockXferHandlerBase() = default;
    // Answers the previous state.
    virtual int abort() = 0;
    virtual bool nextRequest(Operation& op, IXferEngine& engine, IXferRequest& request) = 0;
    virtual void complete(Operation& op, IXferEngine& engine, bool& retry, IXferRequest& request) = 0;
    virtual bool nextDataRequest(Operation& op) = 0;
    // On the comms thread right after the exchange, before complete.
    virtual void threadNotify(Operation& op, IXferEngine& engine, bool& retry, bool& wait) = 0;
    virtual bool isDataPhase() const = 0;
    virtual bool dataStarted() const = 0;
    virtual EcuError executeCustom(Operation& op, IXferEngine& engine) = 0;
    virtual bool isRunning() const = 0;
};

namespace xfertype
{
constexpr std::uint16_t kCalRead = 5;
constexpr std::uint16_t kCalWrite = 6;
constexpr std::uint16_t kFinWrite = 7;
constexpr std::uint16_t kLogRead = 8;
constexpr std::uint16_t kBootRead = 9;
constexpr std::uint16_t kAppRead = 10;
constexpr std::uint16_t kCoFirmwareWrite = 25;
constexpr std::uint16_t kHistoryWrite = 32;
constexpr std::uint16_t kLogErase = 27;
} // namespace xfertype

// Speaks the one-letter block protocol.
class BlockXferHandler : public BlockXferHandlerBase
{
public:
    enum State
    {
        Created = 0,
        Probing = 1,
        Starting = 2,
        Going = 3,
        Data = 4,
        DataEnding = 5,
        Aborting = 6,
        Finishing = 7,
        StreamFailed = 8,
        StreamEnd = 9,
        Done = 10,
    };

    BlockXferHandler(XferStream* stream, std::uint16_t transferType, std::uint8_t checksumKind, bool streamed,
                     bool finishKeeps, IXferEngine& engine);

    int abort() override;
    bool nextRequest(Operation& op, IXferEngine& engine, IXferRequest& request) override;
    void complete(Operation& op, IXferEngine& engine, bool& retry, IXferRequest& request) override;
    bool nextDataRequest(Operation& op) override;
    void threadNotify(Operation& op, IXferEngine& engine, bool& retry, bool& wait) override;
    bool isDataPhase() const override { return m_state == Data; }
    bool dataStarted() const override { return m_dataStarted; }
    EcuError executeCustom(Operation&, IXferEngine&) override { return 16; }
    bool isRunning() const override { return m_state != Done; }

    // The mediator's corrupt-block decision: 1 accept corrupt blocks, 0 keep repeating (with a
    // doubled threshold), anything else aborts.
    void answerCorruptQuestion(int answer, IXferRequest* request);

    int state() const { return m_state; }
    std::uint32_t blockSize() const { return m_blockSize; }
    static std::uint32_t defaultBlockSize(std::uint16_t transferType, const IXferEngine& engine);

private:
    struct Status
    {
        EcuError result = 1;
        bool rearmKeepAlive = false;
        double progress = -1;
        ulvo::String message;
        ulvo::String progressText;
        int messageLevel = 3;
    };

    bool isUpload() const;
    void buildControl(Operation& op);
    void numbered(Operation& op);
    void completeStart(Operation& op, bool& retry, Status& s);
    void completeData(Operation& op, Status& s);
    void completeState(Operation& op, bool& retry, Status& s);
    // The operation is the control command of the current state.
    bool answersControl(const Operation& op) const;
    // The end command went unanswered: the transfer still succeeded, with a warning.
    void endUnconfirmed(Status& s);
    void end(Status& s, EcuError result);
    // Ends through the abort state, so the ECU is told, with this result and message.
    void failLater(EcuError result, const ulvo::String& message);
    // Counts unanswered requests in a row; true past the limit, when the caller ends the transfer.
    bool silentTooLong(const Operation& op);
    void resetSilence();
    // A data request past the silence limit ends the transfer through the abort state.
    bool giveUpOnSilence(const Operation& op);
    // A control command past the silence limit: true once it has ended the transfer.
    bool endOnSilence(const Operation& op, Status& s);
    void endAborted(Status& s);
    void report(const Status& s, IXferEngine& engine, IXferRequest& request);

    std::recursive_mutex m_lock;
    std::atomic<int> m_state{Probing};
    std::uint16_t m_type;
    std::uint8_t m_checksumKind;
    bool m_controlPending = false;
    bool m_dataPending = false;
    XferStream* m_stream;
    std::uint32_t m_blockSize = 0;
    std::uint32_t m_blockCounter = 0;
    std::uint32_t m_blockCount = 0;
    bool m_finishKeeps;
    bool m_dataStarted = false;
    bool m_blockLink = false;
    bool m_streamed;
    std::uint32_t m_inFlight = 0;
    std::uint32_t m_streamWindow;
    std::uint32_t m_blocksToRequest = 0;
    std::int32_t m_lastBlock = -1;
    std::int32_t m_lastGoodBlock = -1;
    std::int32_t m_probeCount = 0;
    std::uint32_t m_corruptThreshold = 16;
    bool m_ignoreCorrupt = false;
    std::uint32_t m_corruptCount = 0;
    std::atomic<bool> m_awaitingAnswer{false};
    std::uint64_t m_maxTransferBytes;
    // An ECU that left this many requests in a row unanswered, or two or more of them with waits
    // adding up to ten seconds, has gone.
    static constexpr std::uint32_t kSilentRequests = 8;
    static constexpr std::uint32_t kSilenceLimitMs = 10000;
    std::uint32_t m_silentRepeats = 0;
    std::uint32_t m_silentWaitMs = 0;
    EcuError m_pendingFailure = 0;
    ulvo::String m_pendingMessage;
};

// What a transfer says when it ends because the ECU stopped answering.
ulvo::String ecuSilenceText();
// The result of an exchange that nothing answered: a time-out with no partial answer.
bool isSilence(EcuError result);

// The custom reader or writer where the port serves the file, else the standard handler; a
// co-processor firmware write without a file service ends at once with 1. Throws
// ulvo::InternalException for a partial write or standard transfer, or an ECU file without a
// file type.
std::unique_ptr<BlockXferHandlerBase> makeBlockXferHandler(std::uint16_t transferType,
                                                           std::uint32_t requestFlags, XferStream* stream,
                                                           IXferEngine& engine, std::int32_t fileType,
                                                           std::uint64_t offset, std::uint64_t length);

} // namespace ulvocom::comms
