#include "ulvocom_blockxfercustom.h"

#include "ulvo_stringarg.h"

#include <algorithm>
#include <charconv>

namespace ulvocom::comms
{
namespace
{
// Two decimals as "%.2f" gives them. Every chunk posts this text, so it skips the format parser
// and the narrow-to-wide conversion.
ulvo::String kibFigure(std::uint64_t bytes)
{
    char digits[32];
    const char* end =
        std::to_chars(digits, digits + sizeof digits, double(bytes) / 1024, std::chars_format::fixed, 2).ptr;
    return ulvo::String(std::wstring(static_cast<const char*>(digits), end));
}

ulvo::String kibText(std::uint64_t done, std::uint64_t total)
{
    return ulvo::translate(L"%1 of %2 KiB").arg(kibFigure(done)).arg(kibFigure(total));
}

// A custom request of the port's file service, one at a time.
void startCustomOperation(Operation& op, std::int32_t block, std::uint32_t timeoutMs)
{
    op.transferred = 0;
    op.batchable = false;
    op.type = optype::kCustom;
    op.scheduleFlag = false;
    op.block = block;
    op.timeoutMs = timeoutMs;
}

} // namespace

bool SilenceWatch::tooLong(EcuError result)
{
    const auto now = std::chrono::steady_clock::now();
    if (!isSilence(result))
    {
        m_since = now;
        return false;
    }
    if (now - m_since >= kLimit)
        m_ended = true;
    return m_ended;
}

BlockXferCustomIn::BlockXferCustomIn(XferStream* stream, std::uint16_t transferType, std::uint32_t fileType,
                                     std::uint32_t flags, std::uint64_t offset, std::uint64_t length)
    : m_stream(stream), m_fileType(fileType), m_flags(flags), m_type(transferType), m_offset(offset),
      m_length(length)
{
}

bool BlockXferCustomIn::nextDataRequest(Operation& op)
{
    if (m_busy)
        return false;
    static constexpr std::int32_t byState[] = {kOpen, kChunk, kClose, kErase, kCancel};
    const int state = m_state;
    if (state == Done || (state == Reading && m_requested >= m_total))
        return false;
    startCustomOperation(op, byState[state], 10000);
    m_issued = true;
    m_busy = true;
    return true;
}

EcuError BlockXferCustomIn::executeCustom(Operation& op, IXferEngine& engine)
{
    switch (op.block)
    {
    case kOpen:
    {
        if (!m_file)
        {
            m_total = m_delivered = 0;
            m_file = engine.openReadFile(m_fileType);
        }
        if (!m_file)
            return 16;
        std::uint64_t size = 0;
        if (const auto r = m_file->open(size))
            return r;
        if (m_length == 0)
        {
            m_total = size;
            return 0;
        }
        m_total = m_length;
        if (m_offset + m_length < m_offset || size < m_offset + m_length)
            return 36;
        return m_file->seek(m_offset);
    }
    case kChunk:
    {
        if (!m_file)
            return 16;
        const auto n = std::size_t(std::min<std::uint64_t>(m_total - m_requested, kChunkSize));
        m_chunk.resize(n);
        std::size_t got = 0;
        const auto r = m_file->read(m_chunk.data(), n, got, engine.canRunChecker());
        got = std::min(got, n);
        op.response.assign(m_chunk.begin(), m_chunk.begin() + std::ptrdiff_t(got));
        m_busy = false;
        m_requested += got;
        op.transferred = m_requested;
        return got > 0 ? 0 : r;
    }
    case kCancel:
        return m_file ? m_file->cancel() : 0;
    case kClose:
        op.transferred = 0;
        return m_file ? m_file->close() : 0;
    case kErase:
    {
        if (!m_file)
            return 0;
        std::uint8_t status = 0;
        const auto r = m_file->erase(status);
        op.transferred = status;
        return r;
    }
    default:
        return 16;
    }
}

void BlockXferCustomIn::threadNotify(Operation& op, IXferEngine&, bool& retry, bool&)
{
    const int state = m_state;
    if (state != Opening && state != Reading)
        return;
    const bool silentTooLong = m_silence.tooLong(op.result);
    if (op.result == 12)
    {
        retry = false;
        m_busy = true;
    }
    else if (op.result != 0)
    {
        retry = op.retries < kReadRepeats && !silentTooLong;
        m_busy = true;
    }
    else if (state == Reading)
        m_busy = false;
}

void BlockXferCustomIn::cancelWith(EcuError result)
{
    m_finalResult = result;
    m_state = Cancelling;
    m_busy = false;
}

void BlockXferCustomIn::completeChunk(Operation& op, IXferRequest& request)
{
    // A read that keeps failing, or keeps answering success with nothing, would never end.
    if (op.response.empty())
    {
        if (isSilence(op.result))
            request.postMessage(ecuSilenceText(), 3);
        if (op.result != 0)
            return cancelWith(op.result);
        if (++m_emptyReads >= kReadRepeats)
            cancelWith(36);
        return;
    }
    m_emptyReads = 0;
    m_stream->write(op.response.data(), std::uint32_t(op.response.size()));
    if (m_stream->failure())
    {
        request.postMessage(m_stream->failureText(), 3);
        return cancelWith(m_stream->failure());
    }
    m_delivered += op.response.size();
    request.postMessage(kibText(m_delivered, m_total), 1);
    request.reportProgress(m_total ? double(m_delivered) / double(m_total) : 1.0);
    if (m_delivered >= m_total)
        m_state = Closing;
}

void BlockXferCustomIn::complete(Operation& op, IXferEngine& engine, bool& retry, IXferRequest& request)
{
    if (request.hasFinished())
        return;
    retry = false;
    switch (m_state.load())
    {
    case Opening:
        if (op.result == 12 || (op.result == 0 && m_total == 0))
        {
            request.postMessage(ulvo::translate("Nothing to download"), 0);
            m_state = Done;
            request.finish(12);
        }
        else if (op.result == 36 || op.result == 16 || op.retries >= kReadRepeats || m_silence.ended())
        {
            // A range beyond the file, no file service, or an open that keeps failing.
            if (isSilence(op.result))
                request.postMessage(ecuSilenceText(), 3);
            m_state = Done;
            request.finish(op.result);
        }
        else if (op.result != 0)
        {
            if (!(op.result & ecuerror::kTimeout))
                engine.rearmKeepAlive();
            retry = true;
        }
        else
        {
            // The state first: once not busy, the comms thread builds the next operation from it.
            m_state = (m_type == xfertype::kLogErase || m_type == optype::kFileErase) ? Erasing : Reading;
            m_busy = false;
        }
        break;
    case Reading:
        completeChunk(op, request);
        break;
    case Closing:
        m_stream->finish(0);
        if (m_stream->failure())
        {
            request.postMessage(m_stream->failureText(), 3);
            m_state = Done;
            request.finish(m_stream->failure());
        }
        else if (m_flags & 1)
        {
            m_state = Erasing;
            m_busy = false;
        }
        else
        {
            m_state = Done;
            request.finish(0);
        }
        break;
    case Erasing:
        m_state = Done;
        m_busy = false;
        if (op.result != 0)
        {
            request.postMessage(ulvo::translate("Failed to erase file (code %0).").arg(op.transferred), 3);
            request.finish(27);
        }
        else
            request.finish(0);
        break;
    case Cancelling:
        // An open or close still in flight when the cancel came must not hold it back.
        if (op.block != kCancel)
        {
            m_busy = false;
            break;
        }
        m_state = Done;
        m_busy = false;
        m_stream->finish(m_finalResult);
        request.finish(m_finalResult);
        break;
    }
    if (!retry && !request.hasFinished())
        m_issued = false;
}

BlockXferCustomOut::BlockXferCustomOut(std::uint32_t fileType, std::uint32_t flags, XferStream* stream)
    : m_stream(stream), m_fileType(fileType), m_flags(flags), m_total(stream->size())
{
}

bool BlockXferCustomOut::nextDataRequest(Operation& op)
{
    if (m_busy)
        return false;
    static constexpr std::int32_t byState[] = {kOpen, kChunk, kCommit, kAbort};
    const int state = m_state;
    if (state == Done || (state == Writing && m_sent >= m_total))
        return false;
    startCustomOperation(op, byState[state], 4000);
    m_issued = true;
    m_busy = true;
    return true;
}

EcuError BlockXferCustomOut::writeChunk(Operation& op, IXferEngine& engine)
{
    const std::uint32_t chunk = m_chunkSize ? m_chunkSize : kDefaultChunk;
    const auto n = std::uint32_t(std::min<std::uint64_t>(m_total - m_sent, chunk));
    m_stream->read(m_chunk, n);
    EcuError result = m_stream->failure();
    std::size_t written = 0;
    if (!result && m_chunk.size() < n)
        result = ecuerror::kUnspecified;
    if (!result)
        result = m_file->write(m_chunk.data(), m_chunk.size(), written, engine.canRunChecker());
    written = std::min<std::size_t>(written, m_chunk.size());
    m_sent += written;
    // What the port did not take goes again with the next chunk.
    if (written < m_chunk.size())
        m_stream->seek(m_stream->tell() - (m_chunk.size() - written));
    op.transferred = m_sent;
    m_busy = false;
    return result;
}

EcuError BlockXferCustomOut::executeCustom(Operation& op, IXferEngine& engine)
{
    switch (op.block)
    {
    case kOpen:
        if (!m_file)
        {
            m_confirmed = 0;
            m_file = engine.openWriteFile(m_fileType);
        }
        if (!m_file)
            return 16;
        return m_file->open(m_total, m_chunkSize);
    case kChunk:
        return m_file ? writeChunk(op, engine) : 16;
    case kAbort:
        return m_file ? m_file->abort() : 0;
    case kCommit:
        return m_file ? m_file->commit() : 0;
    default:
        return 16;
    }
}

void BlockXferCustomOut::threadNotify(Operation& op, IXferEngine& engine, bool& retry, bool&)
{
    const int state = m_state;
    if (state != Opening && state != Writing)
        return;
    const bool silentTooLong = m_silence.tooLong(op.result);
    // A source that cannot be read is not repeated.
    if (op.result != 0 && !m_stream->failure())
    {
        retry = op.retries < kWriteRepeats && !silentTooLong;
        m_busy = true;
    }
    else if (op.result == 0 && state == Writing)
        m_busy = false;
    if (op.result == ecuerror::kBusy)
        engine.pause(500);
}

void BlockXferCustomOut::end(EcuError result, IXferRequest& request)
{
    m_state = Done;
    m_busy = false;
    m_stream->finish(result);
    request.finish(result);
}

void BlockXferCustomOut::abortWith(EcuError result, const ulvo::String& message, IXferRequest& request)
{
    request.postMessage(message, 3);
    m_finalResult = result;
    m_state = Aborting;
}

void BlockXferCustomOut::completeOpen(Operation& op, IXferEngine& engine, bool& retry, IXferRequest& request)
{
    if (op.result == 0)
    {
        // An abort that came first keeps its state.
        int expected = Opening;
        if (m_state.compare_exchange_strong(expected, m_total ? Writing : Committing))
            m_busy = false;
        return;
    }
    // No file service, or an open that keeps failing, would otherwise be asked for ever.
    if (op.result == 16 || op.retries >= kWriteRepeats || m_silence.ended())
    {
        if (isSilence(op.result))
            request.postMessage(ecuSilenceText(), 3);
        return end(op.result, request);
    }
    if (!(op.result & ecuerror::kTimeout) || op.result == ecuerror::kBusy)
    {
        engine.rearmKeepAlive();
        retry = true;
        return;
    }
    m_busy = false;
}

void BlockXferCustomOut::completeChunk(Operation& op, bool& retry, IXferRequest& request)
{
    m_busy = false;
    if (m_stream->failure())
        return abortWith(m_stream->failure(), m_stream->failureText(), request);
    if (op.result == 0)
    {
        m_confirmed = op.transferred;
        request.postMessage(kibText(m_confirmed, m_total), 1);
        request.reportProgress(m_total ? double(m_confirmed) / double(m_total) : 1.0);
        if (m_confirmed >= m_total)
            m_state = Committing;
        return;
    }
    const bool secured = op.result == ecuerror::kWriteFailed && m_fileType == 5;
    if (secured && m_confirmed == 0)
    {
        op.retries = kWriteRepeats;
        return abortWith(
            9,
            ulvo::translate("File transfer write failure - did you specify the correct password?  "
                            "Aborting transfer..."),
            request);
    }
    if (op.retries < kWriteRepeats && !m_silence.ended())
    {
        retry = true;
        m_busy = true;
        return;
    }
    if (isSilence(op.result))
        return abortWith(op.result, ecuSilenceText(), request);
    abortWith(secured ? 9 : op.result,
              m_confirmed == 0
                  ? ulvo::translate(
                        "File transfer multiple write failure, transferred 0 bytes.  Aborting transfer...")
                  : ulvo::translate("File transfer multiple write failure - aborting..."),
              request);
}

void BlockXferCustomOut::completeCommit(Operation& op, IXferRequest& request)
{
    // A commit the ECU refused is asked once more; a second refusal is the transfer's result.
    EcuError result = op.result;
    if (result != 0 && m_file)
        result = m_file->commit();
    end(result, request);
}

void BlockXferCustomOut::complete(Operation& op, IXferEngine& engine, bool& retry, IXferRequest& request)
{
    if (request.hasFinished())
        return;
    retry = false;
    switch (m_state.load())
    {
    case Opening:
        completeOpen(op, engine, retry, request);
        break;
    case Writing:
        completeChunk(op, retry, request);
        break;
    case Committing:
        if (op.block == kCommit)
            completeCommit(op, request);
        break;
    case Aborting:
        if (op.block == kAbort)
            end(m_finalResult, request);
        else
            m_busy = false;
        break;
    }
    if (!retry && !request.hasFinished())
        m_issued = false;
}

} // namespace ulvocom::comms
