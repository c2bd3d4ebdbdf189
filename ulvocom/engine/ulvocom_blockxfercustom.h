#pragma once
// Transfers through the port's own file service: chunks read by the engine's comms thread in
// place of block commands.
#include "ulvocom_blockxfer.h"

#include <atomic>
#include <chrono>
#include <vector>

namespace ulvocom::comms
{

// How long the ECU has left the transfer's exchanges unanswered. Ten seconds of silence end the
// transfer; a burst the ECU cannot serve is a half-second wait, so its fallback still runs.
class SilenceWatch
{
public:
    static constexpr std::chrono::milliseconds kLimit{10000};

    // Any answer restarts the watch; true once silence has lasted the limit.
    bool tooLong(EcuError result);
    bool ended() const { return m_ended; }

private:
    std::chrono::steady_clock::time_point m_since = std::chrono::steady_clock::now();
    std::atomic<bool> m_ended{false};
};

class BlockXferCustomIn : public BlockXferHandlerBase
{
public:
    enum State
    {
        Opening = 0,
        Reading = 1,
        Closing = 2,
        Erasing = 3,
        Cancelling = 4,
        Done = 5,
    };
    // Sub-commands carried in the operation's block field.
    static constexpr std::int32_t kOpen = -1, kChunk = -4, kCancel = -3, kClose = -5, kErase = -6;
    static constexpr std::uint32_t kChunkSize = 1024;
    static constexpr int kReadRepeats = 16;

    BlockXferCustomIn(XferStream* stream, std::uint16_t transferType, std::uint32_t fileType,
                      std::uint32_t flags, std::uint64_t offset, std::uint64_t length);

    int abort() override { return m_state.exchange(Cancelling); }
    bool nextRequest(Operation&, IXferEngine&, IXferRequest&) override { return false; }
    void complete(Operation& op, IXferEngine& engine, bool& retry, IXferRequest& request) override;
    bool nextDataRequest(Operation& op) override;
    void threadNotify(Operation& op, IXferEngine& engine, bool& retry, bool& wait) override;
    bool isDataPhase() const override { return m_state != Done; }
    bool dataStarted() const override { return false; }
    EcuError executeCustom(Operation& op, IXferEngine& engine) override;
    bool isRunning() const override { return m_state != Done; }

private:
    void cancelWith(EcuError result);
    void completeChunk(Operation& op, IXferRequest& request);

    XferStream* m_stream;
    ulvo::RCPtr<PortCustomFileIStream> m_file;
    std::atomic<int> m_state{Opening};
    std::uint32_t m_fileType;
    std::uint32_t m_flags;
    // Cleared on the GUI thread, set on the comms thread.
    std::atomic<bool> m_issued{false};
    std::atomic<bool> m_busy{false};
    std::uint64_t m_total = 0;
    std::uint64_t m_delivered = 0;
    std::uint64_t m_requested = 0;
    std::vector<std::uint8_t> m_chunk;
    std::uint16_t m_type;
    std::uint64_t m_offset;
    std::uint64_t m_length;
    // Reported after the cancel: aborted unless a read failure ended the transfer.
    EcuError m_finalResult = ecuerror::kAborted;
    int m_emptyReads = 0;
    SilenceWatch m_silence;
};

class BlockXferCustomOut : public BlockXferHandlerBase
{
public:
    enum State
    {
        Opening = 0,
        Writing = 1,
        Committing = 2,
        Aborting = 3,
        Done = 4,
    };
    static constexpr std::int32_t kOpen = -1, kChunk = -4, kAbort = -3, kCommit = -5;
    static constexpr std::uint32_t kDefaultChunk = 1024;
    static constexpr int kWriteRepeats = 64;

    // Takes the bytes to send from the stream's size at construction.
    BlockXferCustomOut(std::uint32_t fileType, std::uint32_t flags, XferStream* stream);

    int abort() override { return m_state.exchange(Aborting); }
    bool nextRequest(Operation&, IXferEngine&, IXferRequest&) override { return false; }
    void complete(Operation& op, IXferEngine& engine, bool& retry, IXferRequest& request) override;
    bool nextDataRequest(Operation& op) override;
    void threadNotify(Operation& op, IXferEngine& engine, bool& retry, bool& wait) override;
    bool isDataPhase() const override { return m_state != Done; }
    bool dataStarted() const override { return false; }
    EcuError executeCustom(Operation& op, IXferEngine& engine) override;
    bool isRunning() const override { return m_state != Done; }

private:
    EcuError writeChunk(Operation& op, IXferEngine& engine);
    void completeOpen(Operation& op, IXferEngine& engine, bool& retry, IXferRequest& request);
    void completeChunk(Operation& op, bool& retry, IXferRequest& request);
    void completeCommit(Operation& op, IXferRequest& request);
    void abortWith(EcuError result, const ulvo::String& message, IXferRequest& request);
    void end(EcuError result, IXferRequest& request);

    XferStream* m_stream;
    ulvo::RCPtr<PortCustomFileOStream> m_file;
    std::atomic<int> m_state{Opening};
    std::uint32_t m_fileType;
    std::uint32_t m_flags;
    // Cleared on the GUI thread, set on the comms thread.
    std::atomic<bool> m_issued{false};
    std::atomic<bool> m_busy{false};
    std::uint64_t m_total;
    std::uint64_t m_confirmed = 0;
    std::uint64_t m_sent = 0;
    std::uint32_t m_chunkSize = 0;
    ByteBuffer m_chunk;
    EcuError m_finalResult = ecuerror::kAborted;
    SilenceWatch m_silence;
};

} // namespace ulvocom::comms
