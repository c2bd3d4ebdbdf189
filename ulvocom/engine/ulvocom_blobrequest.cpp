#include "ulvocom_blobrequest.h"

#include "ulvocom_ulvocomms.h"

#include "ulvo_stream.h"
#include "ulvo_stringarg.h"

#include <algorithm>
#include <bit>

namespace ulvocom::comms
{

BlobRequest::BlobRequest(UlvoComms& engine, const ulvo::String& name, std::uint32_t blobId,
                         std::uint32_t capacity, std::shared_ptr<ulvo::TStream> stream, Mode mode)
    : UlvoCommsRequest(engine), m_stream(std::move(stream)), m_mode(mode), m_name(name), m_blobId(blobId),
      m_capacity(capacity)
{
    m_stream->seek(0, 0);
    if (m_mode == Write)
    {
        m_blobLength = std::uint32_t(std::min<std::int64_t>(m_stream->size(), 0xFFFFFFFB));
        m_lengthKnown = true;
    }
}

void BlobRequest::cancel()
{
    m_abortRequested = 1;
}

bool BlobRequest::fillOperation(Operation&)
{
    if (m_checked.load() || isDone())
        return false;
    if (m_mode == Write && std::uint64_t(m_blobLength) + kHeaderBytes > m_capacity)
    {
        m_active = 0;
        message(ulvo::translate("Attempting to write more data than will fit into the blob."), 3);
        complete(ecuerror::kAborted);
        return false;
    }
    m_chunkMax = m_mode == Write ? engine().blobWriteSize() : engine().blobReadSize();
    m_checked = true;
    return false;
}

bool BlobRequest::hasOperationToSend()
{
    finishIfEnded();
    return m_active.load() != 0 && !m_checked.load();
}

std::uint32_t BlobRequest::chunkLimit() const
{
    if (m_chunkMax != 0)
        return m_chunkMax;
    // Without a size in the definition the protocol's own limit applies.
    const ProtocolDescriptor protocol = engine().protocol();
    return std::max<std::uint32_t>(m_mode == Write ? protocol.maxWriteSize : protocol.maxReadSize, 1);
}

void BlobRequest::end(EcuError code)
{
    EcuError none = 0;
    m_endCode.compare_exchange_strong(none, code);
    m_active = 0;
}

bool BlobRequest::fillOperationOnCommsThread(Operation& op)
{
    if (!m_checked.load() || m_inFlight || m_active.load() == 0)
        return false;
    std::uint32_t offset = m_headerDone;
    std::uint32_t remaining = kHeaderBytes - m_headerDone;
    if (!inHeader())
    {
        offset = m_dataDone + kHeaderBytes;
        remaining = m_mode == Write ? m_blobLength - m_dataDone : (m_header > offset ? m_header - offset : 0);
    }
    else if (m_mode == Write)
        m_header = m_blobLength + kHeaderBytes;
    const std::uint32_t chunk = std::min(remaining, chunkLimit());
    if (chunk == 0 || m_abortRequested.load() != 0)
    {
        if (m_mode == Read)
        {
            end(0);
            return false;
        }
        op.type = optype::kBlockWriteEnd;
        op.ref = EcuDataRef{std::int32_t(offset), chunk, 0};
        op.extra = static_cast<unsigned int>(m_blobId);
        op.timeoutMs = 2000;
        op.batchable = false;
        m_inFlight = true;
        m_repeats = 0;
        ++m_outstanding;
        return true;
    }
    return fillChunk(op, offset, std::bit_floor(chunk));
}

bool BlobRequest::fillChunk(Operation& op, std::uint32_t offset, std::uint32_t chunk)
{
    op.type = m_mode == Write ? optype::kBlockWrite : optype::kBlockRead;
    op.ref = EcuDataRef{std::int32_t(offset), chunk, 0};
    op.extra = static_cast<unsigned int>(m_blobId);
    op.timeoutMs = 2000;
    op.batchable = false;
    if (m_mode == Write)
    {
        op.data.resize(chunk);
        if (inHeader())
            for (std::uint32_t i = 0; i < chunk; ++i)
                op.data[i] = std::uint8_t(m_header >> (8 * (m_headerDone + i)));
        else
            try
            {
                m_stream->read(op.data.data(), chunk);
            }
            catch (const std::exception&)
            {
                op.result = kSourceShort;
                m_abortRequested = 1;
                end(kSourceShort);
                return false;
            }
    }
    m_inFlight = true;
    m_repeats = 0;
    ++m_outstanding;
    return true;
}

void BlobRequest::afterSend(Operation& op, bool& resend, bool&)
{
    if (op.result != 0)
    {
        // An abort or a chunk that keeps failing ends the transfer; a write still closes.
        if (m_abortRequested.load() == 0 && m_repeats < kMaxRepeats)
        {
            ++m_repeats;
            resend = true;
            return;
        }
        m_inFlight = false;
        if (m_mode == Read || op.type == optype::kBlockWriteEnd)
            end(op.result);
        else
        {
            EcuError none = 0;
            m_endCode.compare_exchange_strong(none, op.result);
            m_abortRequested = 1;
        }
        return;
    }
    m_inFlight = false;
    const std::uint32_t count = op.ref.byteCount;
    if (m_mode == Write)
    {
        if (op.type == optype::kBlockWriteEnd)
            end(0);
        else if (inHeader())
            m_headerDone += count;
        else
            m_dataDone += count;
        return;
    }
    if (inHeader())
        takeHeader(op);
    else
        takeData(op);
}

void BlobRequest::takeHeader(const Operation& op)
{
    for (std::size_t i = 0; i < op.answerData.size() && m_headerDone < kHeaderBytes; ++i, ++m_headerDone)
        m_header |= std::uint32_t(op.answerData[i]) << (8 * m_headerDone);
    if (inHeader())
        return;
    if (m_header == 0xFFFFFFFF)
        m_header = 0;
    m_blobLength = m_header;
    m_lengthKnown = true;
}

void BlobRequest::takeData(Operation& op)
{
    const auto count = std::min<std::size_t>(op.answerData.size(), op.ref.byteCount);
    try
    {
        m_stream->write(op.answerData.data(), std::int64_t(count));
        m_dataDone += std::uint32_t(count);
    }
    catch (const std::exception&)
    {
        op.result = kSinkShort;
        m_abortRequested = 1;
        end(kSinkShort);
    }
}

void BlobRequest::onResponse(Operation& op, bool&)
{
    --m_outstanding;
    if (op.result != 0)
        message(ulvo::translate(m_mode == Write ? "Error writing blob at address %0."
                                                : "Error reading blob at address %0.")
                    .arg(ulvo::String::Format("%08X", op.address())),
                3);
    else if (m_lengthKnown.load() && op.type != optype::kBlockWriteEnd)
    {
        const std::uint64_t done = std::uint64_t(op.address()) + op.ref.byteCount;
        const std::uint64_t total = std::uint64_t(m_blobLength.load()) + kHeaderBytes;
        message(ulvo::translate("%1 of %2 KiB")
                    .arg(double(done) / 1024.0, 'f', 2)
                    .arg(double(total) / 1024.0, 'f', 2),
                1);
        progress(double(done) / double(total));
    }
    finishIfEnded();
}

void BlobRequest::finishIfEnded()
{
    if (isDone() || m_active.load() != 0 || m_outstanding.load() != 0)
        return;
    EcuError code = m_endCode.load();
    if (m_abortRequested.load() != 0)
        code = code != 0 ? code : ecuerror::kAborted;
    else if (code == 0 && m_mode == Read && m_blobLength.load() == 0)
    {
        message(ulvo::translate("Nothing to download"), 0);
        code = kNothingToDownload;
    }
    complete(code);
    engine().dropExclusiveIfDone();
}

void BlobRequest::complete(EcuError result)
{
    if (isDone())
        return;
    m_active = 0;
    m_stream->close();
    const bool write = m_mode == Write;
    if (result == 0)
        message(ulvo::translate(write ? "Blob write completed." : "Blob read completed."), 0);
    else if (result & ecuerror::kAborted)
        message(ulvo::translate(write ? "Blob write aborted." : "Blob read aborted."), 0);
    else
        message(
            ulvo::translate(write ? "Blob write failed with code 0x%1." : "Blob read failed with code 0x%1.")
                .arg(ulvo::String::Format("%08X", result)),
            3);
    UlvoCommsRequest::complete(result);
}

} // namespace ulvocom::comms
