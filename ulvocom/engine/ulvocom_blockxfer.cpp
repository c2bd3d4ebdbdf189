#include "ulvocom_blockxfer.h"
#include "ulvocom_blockxfercustom.h"

#include "ulvo_exception.h"
#include "ulvo_stringarg.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace ulvocom::comms
{
namespace
{
using Lock = std::lock_guard<std::recursive_mutex>;

// "Not supported": the link has no commands for numbered files.
constexpr EcuError kUnframedFile = 16;

bool hasCapability(const IXferEngine& engine, std::uint8_t bit)
{
    const std::uint8_t capability = engine.capabilityByte();
    return (capability >> 4) == 9 && (capability & bit);
}

std::uint32_t be32(const std::vector<std::uint8_t>& b)
{
    return (std::uint32_t(b[0]) << 24) | (std::uint32_t(b[1]) << 16) | (std::uint32_t(b[2]) << 8) | b[3];
}
// Co-processor firmware and numbered files travel only through a port's file service; without one
// the transfer ends at once, before anything reaches a link that has no frame for it.
class NoFileServiceHandler : public BlockXferHandlerBase
{
public:
    NoFileServiceHandler(const char* text, EcuError result) : m_text(text), m_result(result) {}

    int abort() override
    {
        return m_done.exchange(true) ? BlockXferHandler::Done : BlockXferHandler::Created;
    }
    bool nextRequest(Operation&, IXferEngine&, IXferRequest& request) override
    {
        if (m_done.exchange(true))
            return false;
        request.postMessage(ulvo::translate(m_text), 3);
        request.finish(m_result);
        return false;
    }
    void complete(Operation&, IXferEngine&, bool& retry, IXferRequest&) override { retry = false; }
    bool nextDataRequest(Operation&) override { return false; }
    void threadNotify(Operation&, IXferEngine&, bool&, bool&) override {}
    bool isDataPhase() const override { return false; }
    bool dataStarted() const override { return false; }
    EcuError executeCustom(Operation&, IXferEngine&) override { return 16; }
    bool isRunning() const override { return !m_done; }

private:
    const char* m_text;
    EcuError m_result;
    std::atomic<bool> m_done{false};
};
} // namespace

ulvo::String ecuSilenceText()
{
    return ulvo::translate("The ECU did not answer: check that it is powered and its cable connected.");
}

bool isSilence(EcuError result)
{
    return (result & ecuerror::kTimeout) && !(result & ecuerror::kPartial);
}

void IXferEngine::pause(std::uint32_t ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

BlockXferHandler::BlockXferHandler(XferStream* stream, std::uint16_t transferType, std::uint8_t checksumKind,
                                   bool streamed, bool finishKeeps, IXferEngine& engine)
    : m_type(transferType), m_checksumKind(checksumKind), m_stream(stream), m_finishKeeps(finishKeeps),
      m_streamed(streamed), m_streamWindow(streamed ? engine.streamWindow() : 0),
      m_maxTransferBytes(engine.maxTransferBytes())
{
}

std::uint32_t BlockXferHandler::defaultBlockSize(std::uint16_t transferType, const IXferEngine& engine)
{
    if (engine.blockLink())
        return 64;
    std::uint32_t size = (transferType == xfertype::kFinWrite || transferType == xfertype::kBootRead ||
                          transferType == xfertype::kAppRead)
                             ? 64
                             : 256;
    if (hasCapability(engine, 0x04))
    {
        static constexpr std::uint32_t bySizeCode[] = {256, 128, 64, 512};
        const std::uint8_t code = engine.blockSizeCode();
        size = code < 4 ? bySizeCode[code] : 0;
    }
    return size;
}

bool BlockXferHandler::isUpload() const
{
    return m_type == xfertype::kCalWrite || m_type == xfertype::kFinWrite;
}

int BlockXferHandler::abort()
{
    return m_state.exchange(Aborting);
}

void BlockXferHandler::buildControl(Operation& op)
{
    const int state = m_state;
    op.scheduleFlag = state == Probing || state == Starting;
    switch (state)
    {
    case Probing:
        op.type = optype::kRead;
        op.setAddress(0x1F00);
        op.ref.byteCount = 1;
        op.batchable = true;
        op.forceShort = true;
        op.block = -4;
        break;
    case Starting:
        op.type = m_type == xfertype::kLogErase ? optype::kStartLogRead : m_type;
        op.block = -1;
        op.timeoutMs = m_type == xfertype::kFinWrite ? 15000 : 1500;
        if (isUpload())
            op.ref.byteCount = m_blockCount;
        break;
    case Going:
        op.type = optype::kGo;
        op.timeoutMs = 5000;
        m_dataStarted = true;
        break;
    case Aborting:
        op.type = optype::kEnd;
        op.block = -3;
        break;
    case Finishing:
        op.type = m_finishKeeps ? optype::kEnd : optype::kEndErase;
        op.block = -2;
        break;
    case StreamFailed:
        op.type = optype::kConfirm;
        op.block = 0;
        break;
    case StreamEnd:
        op.type = m_finishKeeps ? optype::kConfirm : optype::kConfirmErase;
        op.block = 0;
        break;
    }
    if (state >= Aborting)
        op.ref.byteCount = m_blockSize;
    m_controlPending = true;
}

bool BlockXferHandler::nextRequest(Operation& op, IXferEngine& engine, IXferRequest& request)
{
    Status s;
    bool built = false;
    {
        Lock lock(m_lock);
        if (m_controlPending)
            return false;
        const int state = m_state;
        if (state == Starting)
        {
            m_blockLink = engine.blockLink();
            if (m_blockSize == 0)
                m_blockSize = defaultBlockSize(m_type, engine);
            if (m_blockSize == 0)
            {
                m_state = Done;
                request.postMessage(ulvo::translate("Invalid block size in ECU header"), 3);
                request.finish(36);
                return false;
            }
            if (m_blockLink)
                m_checksumKind = 0;
            if (isUpload())
                m_blockCount = std::uint32_t((m_stream->size() + m_blockSize - 1) / m_blockSize);
        }
        if (state == Aborting && !m_dataStarted)
            endAborted(s);
        else if (state >= Probing && state != Data && state != DataEnding && state != Done)
        {
            buildControl(op);
            built = true;
        }
    }
    report(s, engine, request);
    return built;
}

void BlockXferHandler::numbered(Operation& op)
{
    op.block = std::int32_t(m_blockCounter++);
}

bool BlockXferHandler::nextDataRequest(Operation& op)
{
    Lock lock(m_lock);
    if (m_state != Data || m_dataPending)
        return false;
    m_dataStarted = true;
    op.checksum = m_checksumKind;
    op.ref.byteCount = m_blockSize;
    if (isUpload())
    {
        op.type = optype::kDataBlock;
        m_stream->readBlock(op.data, m_blockSize, m_type == xfertype::kFinWrite ? 0xFF : 0x00);
        // Padding in place of unreadable data would be programmed as if it were the file.
        if (m_stream->failure())
        {
            failLater(m_stream->failure(), m_stream->failureText());
            return false;
        }
        numbered(op);
    }
    else if (!m_streamed)
    {
        op.type = optype::kNextBlock;
        numbered(op);
    }
    else if (m_blocksToRequest > 0 && m_streamWindow / 2 >= m_inFlight)
    {
        const std::uint32_t c = std::min(m_streamWindow / 2, m_blocksToRequest);
        op.type = optype::kStream;
        op.data = {std::uint8_t(c >> 24), std::uint8_t(c >> 16), std::uint8_t(c >> 8), std::uint8_t(c)};
        m_blocksToRequest -= c;
        m_inFlight += c;
    }
    else
    {
        op.type = optype::kReceiveOnly;
        numbered(op);
    }
    op.timeoutMs = 5000;
    op.scheduleFlag = false;
    m_controlPending = true;
    m_dataPending = true;
    return true;
}

void BlockXferHandler::threadNotify(Operation& op, IXferEngine& engine, bool& retry, bool&)
{
    Lock lock(m_lock);
    if (m_state != Data)
        return;
    if (op.type == optype::kStream)
    {
        retry = op.result != 0 && !giveUpOnSilence(op);
        m_dataPending = retry;
        return;
    }
    retry = false;
    if (m_type == xfertype::kLogRead)
    {
        if (op.result == 0)
            m_corruptCount = 0;
        else if (op.result == ecuerror::kRejected && !m_awaitingAnswer)
        {
            if (m_ignoreCorrupt)
            {
                if (m_corruptCount < 4)
                    ++m_corruptCount;
                else
                {
                    m_corruptCount = 0;
                    op.result = 0;
                    m_stream->markCorrupt(m_blockCounter, m_blockSize);
                }
            }
            else if (++m_corruptCount > m_corruptThreshold)
            {
                m_awaitingAnswer = true;
                engine.askCorruptBlocks(*this);
            }
        }
    }
    const bool upload = isUpload();
    const bool good = op.result == 0 && (upload || op.response.size() >= op.ref.byteCount);
    if (good && upload)
    {
        const std::uint8_t answer = op.response.empty() ? 0 : op.response[0];
        if (answer == 'f')
        {
            retry = true;
            m_dataPending = false;
            return;
        }
        if (answer == 'X' || answer == 'Z')
            m_state = DataEnding;
    }
    else if (good)
    {
        if (m_streamed)
            --m_inFlight;
        else
            m_lastGoodBlock = op.block;
        if (m_blockCounter == m_blockCount)
            m_state = DataEnding;
    }
    if (good)
    {
        resetSilence();
        m_dataPending = false;
        return;
    }
    const bool streamedDownload = m_streamed && !upload;
    if (!streamedDownload && giveUpOnSilence(op))
        return;
    retry = true;
    if (upload)
        op.type = optype::kNextBlock;
    else if (streamedDownload)
    {
        // A stream that fell silent may only have ended short: it is confirmed before the end.
        if (op.retries <= 64 && !silentTooLong(op))
        {
            ++op.retries;
            op.type = optype::kReceiveOnly;
        }
        else
        {
            resetSilence();
            m_state = StreamFailed;
            retry = false;
            m_dataPending = false;
        }
    }
    else
        op.type = isSilence(op.result) ? optype::kNextBlock : optype::kRepeatBlock;
}

void BlockXferHandler::resetSilence()
{
    m_silentRepeats = 0;
    m_silentWaitMs = 0;
}

bool BlockXferHandler::silentTooLong(const Operation& op)
{
    if (!isSilence(op.result))
    {
        resetSilence();
        return false;
    }
    ++m_silentRepeats;
    m_silentWaitMs += op.timeoutMs;
    return m_silentRepeats > kSilentRequests || (m_silentRepeats > 1 && m_silentWaitMs >= kSilenceLimitMs);
}

bool BlockXferHandler::giveUpOnSilence(const Operation& op)
{
    if (!silentTooLong(op))
        return false;
    m_dataPending = false;
    failLater(op.result, ecuSilenceText());
    return true;
}

bool BlockXferHandler::endOnSilence(const Operation& op, Status& s)
{
    if (!silentTooLong(op))
        return false;
    switch (m_state.load())
    {
    case Finishing:
        endUnconfirmed(s);
        break;
    case Going:
        // The ECU took the start: it is told the transfer ends.
        failLater(op.result, ecuSilenceText());
        break;
    case Aborting:
        if (m_pendingMessage.empty())
            m_pendingMessage = ecuSilenceText();
        endAborted(s);
        break;
    default:
        s.message = ecuSilenceText();
        end(s, op.result);
        break;
    }
    return true;
}

void BlockXferHandler::answerCorruptQuestion(int answer, IXferRequest* request)
{
    Lock lock(m_lock);
    if (answer == 1)
    {
        if (request)
            request->postMessage(ulvo::translate("Ignoring corrupted log blocks"), 2);
        m_ignoreCorrupt = true;
        m_corruptCount = 0;
    }
    else if (answer == 0)
        m_corruptThreshold *= 2;
    else
        abort();
    m_awaitingAnswer = false;
}

void BlockXferHandler::end(Status& s, EcuError result)
{
    if (m_stream)
    {
        m_stream->finish(result);
        // A sink that cannot keep what it received turns success into a write failure.
        if (result == 0 && m_stream->failure())
        {
            result = m_stream->failure();
            s.message = m_stream->failureText();
        }
    }
    m_state = Done;
    m_dataStarted = false;
    s.result = result;
}

void BlockXferHandler::completeStart(Operation& op, bool& retry, Status& s)
{
    if (op.result != 0)
    {
        if (!(op.result & ecuerror::kTimeout) && op.response.size() == 4 &&
            std::all_of(op.response.begin(), op.response.end(), [](std::uint8_t b) { return b == 0xFF; }))
            s.rearmKeepAlive = true;
        retry = true;
        return;
    }
    if (op.response.size() != 4)
    {
        retry = true;
        return;
    }
    if (isUpload())
    {
        m_state = Going;
        return;
    }
    m_blockCount = be32(op.response);
    if (m_blockCount == 0 && m_type != xfertype::kLogErase)
    {
        s.message = ulvo::translate("Nothing to download");
        end(s, 12);
        return;
    }
    // Sizes in 64 bits: the ECU's count times the block size may pass any 32-bit figure.
    const std::uint64_t bytes = std::uint64_t(m_blockCount) * m_blockSize;
    if (m_type != xfertype::kLogErase && m_stream && (bytes > m_stream->room() || bytes > m_maxTransferBytes))
    {
        // The ECU took the start and waits for blocks: the end command takes it out of the transfer.
        m_dataStarted = true;
        failLater(25, ulvo::translate("The ECU announced %1 bytes, more than can be received").arg(bytes));
        return;
    }
    m_dataPending = false;
    m_blocksToRequest = m_blockCount;
    if (m_type == xfertype::kLogErase)
        m_state = m_streamed ? StreamEnd : Finishing;
    else
        m_state = Data;
}

void BlockXferHandler::failLater(EcuError result, const ulvo::String& message)
{
    // The end command gets its own count of unanswered sends.
    resetSilence();
    m_pendingFailure = result;
    m_pendingMessage = message;
    m_state = Aborting;
}

void BlockXferHandler::endAborted(Status& s)
{
    s.message = m_pendingMessage;
    end(s, m_pendingFailure ? m_pendingFailure : ecuerror::kAborted);
}

void BlockXferHandler::completeData(Operation& op, Status& s)
{
    const auto blockText = [&](std::int32_t block)
    {
        s.progress = double(block + 1) / m_blockCount;
        s.progressText = ulvo::translate("Block %1 of %2").arg(block + 1).arg(m_blockCount);
    };
    if (isUpload())
    {
        const std::uint8_t answer = op.response.empty() ? 0 : op.response[0];
        if (answer == 'G')
            blockText(op.block);
        else if (answer == 'Z' || answer == 'X')
        {
            blockText(op.block);
            const bool last = std::uint32_t(op.block + 1) == m_blockCount;
            end(s, answer == 'Z' && last ? 0 : ecuerror::kAborted);
        }
        else if (answer != 'f')
            end(s, 25);
        return;
    }
    if (op.response.size() < op.ref.byteCount)
        return;
    if (op.block != m_lastBlock + 1)
    {
        s.message = ulvo::translate("Block mismatch error.  Handling block %1, last block was %2.")
                        .arg(op.block)
                        .arg(m_lastBlock);
        // A block already written is not written again; a gap would shift everything after it.
        if (op.block <= m_lastBlock)
            return;
        failLater(25, s.message);
        s.message.clear();
        return;
    }
    m_lastBlock = op.block;
    m_stream->write(op.response.data(), op.ref.byteCount);
    if (m_stream->failure())
    {
        failLater(m_stream->failure(), m_stream->failureText());
        return;
    }
    blockText(op.block);
    if (std::uint32_t(op.block + 1) == m_blockCount)
        m_state = m_streamed ? StreamEnd : Finishing;
}

void BlockXferHandler::complete(Operation& op, IXferEngine& engine, bool& retry, IXferRequest& request)
{
    if (request.hasFinished())
        return;
    Status s;
    retry = false;
    {
        Lock lock(m_lock);
        if (!answersControl(op) || !endOnSilence(op, s))
            completeState(op, retry, s);
        if (!retry)
        {
            m_controlPending = false;
            const int state = m_state;
            if ((state == Data || state == DataEnding) && !isUpload() && m_type != xfertype::kLogErase &&
                (!m_stream || !m_stream->hasMore()))
                m_state = m_streamed ? StreamEnd : Finishing;
        }
    }
    report(s, engine, request);
}

bool BlockXferHandler::answersControl(const Operation& op) const
{
    switch (m_state.load())
    {
    case Probing:
        return op.block == -4;
    case Starting:
    case Going:
        return op.block == -1;
    case Aborting:
        return op.block == -3;
    case Finishing:
        return op.block == -2;
    default:
        return false;
    }
}

void BlockXferHandler::endUnconfirmed(Status& s)
{
    s.message = ulvo::translate("The ECU did not confirm the end of the transfer");
    s.messageLevel = 2;
    end(s, 0);
}

void BlockXferHandler::completeState(Operation& op, bool& retry, Status& s)
{
    const bool ok = op.result == 0;
    switch (m_state.load())
    {
    case Probing:
        if (ok && ++m_probeCount >= 5)
        {
            m_state = Starting;
            m_controlPending = false;
            m_dataPending = false;
        }
        else if (ok || op.result != ecuerror::kAborted)
            retry = true;
        break;
    case Starting:
        completeStart(op, retry, s);
        break;
    case Going:
        if (ok)
            m_state = Data;
        else if (op.retries > 16)
            m_state = Aborting;
        else
            retry = true;
        break;
    case Data:
    case DataEnding:
        if (ok && op.block >= 0)
            completeData(op, s);
        break;
    case Aborting:
        if (op.block != -3)
            break;
        if (ok || op.retries > 16)
            endAborted(s);
        else
            retry = true;
        break;
    case Finishing:
        if (op.block != -2)
            break;
        // The ECU may reboot after new firmware without answering.
        if (ok)
            end(s, 0);
        else if (op.retries > 16)
            endUnconfirmed(s);
        else
            retry = true;
        break;
    case StreamFailed:
        if (op.type != optype::kConfirm)
            break;
        if (ok)
            m_state = Aborting;
        else
            retry = true;
        break;
    case StreamEnd:
        if (op.type != optype::kConfirm && op.type != optype::kConfirmErase)
            break;
        if (ok)
            m_state = Finishing;
        else
            retry = true;
        break;
    }
}

void BlockXferHandler::report(const Status& s, IXferEngine& engine, IXferRequest& request)
{
    if (request.hasFinished())
        return;
    if (s.rearmKeepAlive)
        engine.rearmKeepAlive();
    if (!s.message.empty())
        request.postMessage(s.message, s.messageLevel);
    if (!s.progressText.empty())
        request.postMessage(s.progressText, 1);
    if (s.progress >= 0)
        request.reportProgress(s.progress);
    if (s.result != 1)
    {
        if (s.result == 0 && m_type == xfertype::kFinWrite)
            engine.resetEcuKnowledge();
        request.finish(s.result);
    }
}

std::unique_ptr<BlockXferHandlerBase> makeBlockXferHandler(std::uint16_t transferType,
                                                           std::uint32_t requestFlags, XferStream* stream,
                                                           IXferEngine& engine, std::int32_t fileType,
                                                           std::uint64_t offset, std::uint64_t length)
{
    static const std::pair<std::uint16_t, std::int32_t> readFileTypes[] = {
        {8, 1}, {27, 1}, {28, 2}, {29, 4}, {31, 5}};
    std::int32_t readType =
        transferType == optype::kFileRead || transferType == optype::kFileErase ? fileType : -1;
    for (const auto& [type, file] : readFileTypes)
        if (type == transferType)
            readType = file;
    if (readType >= 0 && engine.canReadFile(std::uint32_t(readType)))
        return std::make_unique<BlockXferCustomIn>(stream, transferType, std::uint32_t(readType),
                                                   requestFlags, offset, length);
    static const std::pair<std::uint16_t, std::int32_t> writeFileTypes[] = {{25, 2}, {32, 5}};
    std::int32_t writeType = transferType == optype::kFileWrite ? fileType : -1;
    for (const auto& [type, file] : writeFileTypes)
        if (type == transferType)
            writeType = file;
    if (writeType >= 0 && engine.canWriteFile(std::uint32_t(writeType)))
    {
        if (length != 0)
            throw ulvo::InternalException("Partial file write not supported");
        return std::make_unique<BlockXferCustomOut>(std::uint32_t(writeType), requestFlags, stream);
    }
    if (transferType >= optype::kFileRead && transferType <= optype::kFileErase && fileType == -1)
        throw ulvo::InternalException("A valid file type was expected");
    if (length != 0)
        throw ulvo::InternalException("Partial transfer of non-custom stream not supported");
    if (transferType == xfertype::kCoFirmwareWrite)
        return std::make_unique<NoFileServiceHandler>("This port cannot carry co-processor firmware", 1);
    if (transferType >= optype::kFileRead && transferType <= optype::kFileErase)
        return std::make_unique<NoFileServiceHandler>("ECU File type not handled by this version of software",
                                                      kUnframedFile);
    const bool erase = (transferType == xfertype::kLogRead && (requestFlags & 1)) ||
                       transferType == xfertype::kLogErase || transferType == optype::kFileErase;
    static constexpr std::uint16_t streamable[] = {8, 9, 10, 27, 35, 37};
    const bool streamed = engine.streamCapable() && std::find(std::begin(streamable), std::end(streamable),
                                                              transferType) != std::end(streamable);
    const std::uint8_t checksum = hasCapability(engine, 0x02) ? checksumkind::kCrcLow : checksumkind::kSum8;
    return std::make_unique<BlockXferHandler>(stream, transferType, checksum, streamed, !erase, engine);
}

} // namespace ulvocom::comms
