#include "ulvocom_xfercalrequest.h"

#include "ulvocom_blockxfer.h"
#include "ulvocom_ulvocomms.h"

#include "ulvo_stringarg.h"

#include <algorithm>

namespace ulvocom::comms
{

namespace
{

// Keeps the stored byte states.
constexpr std::uint8_t kKeepStates = 31;

struct Texts
{
    const char* start;
    const char* done;
    const char* aborted;
    const char* failed;
};

Texts textsFor(XferCalRequest::Mode mode)
{
    if (mode == XferCalRequest::Write)
        return {"Writing calibration...", "Write calibration completed.", "Write calibration aborted.",
                "Write calibration completed with error code %0."};
    if (mode == XferCalRequest::Read)
        return {"Reading calibration...", "Read calibration completed.", "Read calibration aborted.",
                "Read calibration completed with error code %0."};
    return {"Clearing calibration...", "Clear calibration completed.", "Clear calibration aborted.",
            "Clear calibration completed with error code %0."};
}

bool hasCalBlockTransfer(std::uint8_t capability)
{
    return (capability >> 4) == 9 && (capability & 1);
}

} // namespace

XferCalRequest::XferCalRequest(UlvoComms& engine, ICalibration* calibration, Mode mode)
    : UlvoCommsRequest(engine), m_mode(mode), m_writes(mode != Read), m_calibration(calibration),
      m_stream(calibration), m_blockMode(hasCalBlockTransfer(engine.capabilityByte())),
      m_totalBytes(m_blockMode ? m_stream.size() : m_stream.walkedBytes())
{
}

XferCalRequest::~XferCalRequest() = default;

void XferCalRequest::cancel()
{
    if (BlockXferHandlerBase* running = handler())
        running->abort();
    else
        UlvoCommsRequest::cancel();
}

void XferCalRequest::announce()
{
    if (m_announced)
        return;
    m_announced = true;
    message(ulvo::translate(textsFor(m_mode).start), 0);
}

bool XferCalRequest::hasOperationToSend()
{
    if (isDone())
        return false;
    if (m_totalBytes == 0)
        return true;
    if (m_blockMode)
        return !handler() || handler()->isRunning();
    return m_stream.hasMore();
}

bool XferCalRequest::fillOperation(Operation& op)
{
    if (isDone())
        return false;
    if (m_totalBytes == 0)
    {
        complete(0);
        return false;
    }
    announce();
    if (!m_blockMode)
        return fillElement(op);
    if (!m_handler)
    {
        m_handler = makeBlockXferHandler(m_writes ? xfertype::kCalWrite : xfertype::kCalRead, 0, &m_stream,
                                         engine(), -1, 0, 0);
        m_liveHandler.store(m_handler.get(), std::memory_order_release);
    }
    return m_handler->nextRequest(op, engine(), *this);
}

bool XferCalRequest::fillElement(Operation& op)
{
    const ProtocolDescriptor protocol = engine().protocol();
    const auto ref = m_stream.nextReference(m_writes ? protocol.maxWriteSize : protocol.maxReadSize);
    if (!ref)
        return false;
    op.type = m_writes ? optype::kWrite : optype::kRead;
    op.ref = *ref;
    // The protocol may carry less than the walk offered (the extended form only powers of
    // two); the rest goes out in the next operation.
    if (protocol.protocol)
        protocol.protocol->limitSize(protocol, op);
    op.ref.byteCount = std::clamp<std::uint32_t>(op.ref.byteCount, 1, ref->byteCount);
    m_stream.seek(m_stream.tell() - (ref->byteCount - op.ref.byteCount));
    op.transferred = m_bytesQueued;
    m_bytesQueued += op.ref.byteCount;
    if (m_writes)
    {
        std::vector<std::uint8_t> bytes, states;
        m_calibration->readBytes(op.ref, bytes, states);
        bytes.resize(op.ref.byteCount);
        op.data.assign(bytes.begin(), bytes.end());
    }
    ++m_outstanding;
    return true;
}

void XferCalRequest::onResponse(Operation& op, bool& resend)
{
    if (handler())
    {
        handler()->complete(op, engine(), resend, *this);
        return;
    }
    if (op.result != 0)
    {
        if (!m_writes)
            engine().clearLinkConfirmed();
        resend = true;
        return;
    }
    --m_outstanding;
    m_doneBytes += op.ref.byteCount;
    if (!m_writes)
        m_calibration->writeBytes(
            op.ref, std::vector<std::uint8_t>(op.answerData.begin(), op.answerData.end()), kKeepStates, 0);
    progress(double(m_doneBytes) / double(m_totalBytes));
    message(ulvo::translate("%1 of %2 bytes").arg(m_doneBytes).arg(m_totalBytes), 1);
    if (m_doneBytes == m_totalBytes)
        complete(0);
}

bool XferCalRequest::fillOperationOnCommsThread(Operation& op)
{
    return handler() && handler()->nextDataRequest(op);
}

void XferCalRequest::afterSend(Operation& op, bool& resend, bool& dropRest)
{
    if (handler())
        handler()->threadNotify(op, engine(), resend, dropRest);
}

bool XferCalRequest::hasCommsThreadWork()
{
    return handler() && handler()->isDataPhase();
}

void XferCalRequest::complete(EcuError result)
{
    if (isDone())
        return;
    m_stream.finish(result);
    const Texts texts = textsFor(m_mode);
    if (result == 0)
        message(ulvo::translate(texts.done), 0);
    else if ((result & ecuerror::kAborted) || (result & 0xFF) == 8)
        message(ulvo::translate(texts.aborted), 0);
    else
        message(ulvo::translate(texts.failed).arg(ulvo::String::Format("%08X", result)), 0);
    UlvoCommsRequest::complete(result);
}

} // namespace ulvocom::comms
