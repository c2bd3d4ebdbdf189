#include "ulvocom_ecuvaluetransactions.h"

#include "ulvocom_blobfilestream.h"
#include "ulvocom_connectedecu.h"
#include "ulvocom_ecucalxfer.h"
#include "ulvocom_ecuobject.h"

#include "ulvo_stringarg.h"

#include <algorithm>

namespace ulvocom
{

EcuWriteValues::EcuWriteValues(EcuObject* item, const std::vector<Var>& values, int count,
                               std::uint8_t flagByte, int mode)
    : EcuTransaction(ulvo::translate(count == 1 ? "Write Value" : "Write Values")), m_item(item),
      m_pending(values.begin(),
                values.begin() + std::clamp<std::ptrdiff_t>(count, 0, std::ptrdiff_t(values.size()))),
      m_flagByte(flagByte), m_mode(mode)
{
    setCloseConnectionOnError(false);
}

bool EcuWriteValues::start()
{
    return startWhenReady(0, [this] { writeNext(); });
}

void EcuWriteValues::writeNext()
{
    resetRequestSignals();
    if (m_pending.empty())
    {
        finish(kNothingDone);
        return;
    }
    requestSignals().completed->connect(guarded<EcuError>(
        [this](EcuError code)
        {
            m_pending.pop_front();
            if (code != 0 || m_pending.empty())
                finish(code);
            else
                writeNext();
        }));
    const EcuRaw raw = m_item->extractRaw(m_pending.front());
    if (!post(ecu()->createWriteRequest(m_item->dataRef(), raw, m_item->rawMask(), m_flagByte,
                                        std::uint32_t(m_mode))))
        finish(kNoRequest);
}

EcuReadData::EcuReadData(const EcuDataRef& ref) : EcuTransaction(ulvo::translate("Read Data")), m_ref(ref) {}

bool EcuReadData::start()
{
    return startWhenReady(0,
                          [this]
                          {
                              resetRequestSignals();
                              requestSignals().completed->connect(
                                  guarded<EcuError>([this](EcuError code) { finish(code); }));
                              if (!post(ecu()->createReadRequest(m_ref, -1)))
                                  finish(kNoRequest);
                          });
}

EcuBlobTransfer::EcuBlobTransfer(const ulvo::String& title, const Ort::Blob& blob,
                                 std::shared_ptr<ulvo::TStream> stream, int connectReason, bool reading)
    : EcuTransaction(title), m_blob(blob), m_stream(std::move(stream)), m_connectReason(connectReason),
      m_reading(reading)
{
}

bool EcuBlobTransfer::start()
{
    if (!isReady())
        return runBefore(EcuTransactionPtr(new EcuSynchronizeCal(m_connectReason)));
    transfer();
    return true;
}

void EcuBlobTransfer::transfer()
{
    message(ulvo::translate(m_reading ? "Reading data (%0)..." : "Writing data (%0)...").arg(m_blob.name),
            CommsMsgInfo);
    resetRequestSignals();
    requestSignals().completed->connect(guarded<EcuError>([this](EcuError code) { onTransferred(code); }));
    CommsApi& comms = ecu()->comms();
    // A second run has no stream left: the first one released it.
    if (!m_stream ||
        !post(m_reading ? comms.createBlobRead(m_blob, m_stream) : comms.createBlobWrite(m_blob, m_stream)))
        finish(kNoRequest);
}

void EcuBlobTransfer::onTransferred(EcuError code)
{
    code = afterTransfer(code);
    if (code != 0)
        message(ulvo::translate(m_reading ? "Read of data (%0) failed." : "Write of data (%0) failed.")
                    .arg(m_blob.name),
                CommsMsgError);
    else
        message(ulvo::translate(m_reading ? "Sucessfully read data (%0)." : "Sucessfully wrote data (%0).")
                    .arg(m_blob.name),
                CommsMsgInfo);
    // Let go of the stream: a second run must not send it again.
    m_stream.reset();
    finish(code);
}

EcuWriteBlob::EcuWriteBlob(const Ort::Blob& blob, std::shared_ptr<ulvo::TStream> source)
    : EcuBlobTransfer(ulvo::translate("Write Data (%0)").arg(blob.name), blob, std::move(source),
                      kConnectReason, false)
{
}

EcuReadBlob::EcuReadBlob(const Ort::Blob& blob, std::shared_ptr<ulvo::TStream> sink)
    : EcuBlobTransfer(ulvo::translate("Read Data (%0)").arg(blob.name), blob, std::move(sink), kConnectReason,
                      true)
{
}

EcuReadBlob::EcuReadBlob(const Ort::Blob& blob, std::shared_ptr<BlobFileStream> file)
    : EcuReadBlob(blob, std::shared_ptr<ulvo::TStream>(file))
{
    m_file = std::move(file);
}

EcuError EcuReadBlob::afterTransfer(EcuError code)
{
    const std::shared_ptr<BlobFileStream> file = std::move(m_file);
    if (!file)
        return code;
    // The engine's finished request may hold the stream a while longer: the work file goes now.
    if (code != 0)
        file->discard();
    else if (!file->commit())
        return kFileNotWritten;
    return code;
}

EcuProgramGpsBeaconStartLine::EcuProgramGpsBeaconStartLine(const GpsBeaconStartLine& startLine)
    : EcuTransaction(ulvo::translate("Program GPS Beacon")), m_startLine(startLine)
{
}

bool EcuProgramGpsBeaconStartLine::start()
{
    if (needsSynchronizedCal())
        return runBefore(EcuTransactionPtr(new EcuSynchronizeCal(0)));
    return send();
}

bool EcuProgramGpsBeaconStartLine::send()
{
    resetRequestSignals();
    requestSignals().completed->connect(guarded<EcuError>(
        [this](EcuError code)
        {
            stopClock();
            if (code == 0)
                message(ulvo::translate("Programmed GPS beacon in %1 seconds.")
                            .arg(ulvo::String::Format(L"%g", elapsedSeconds())),
                        CommsMsgInfo);
            finish(code);
        }));
    Operation op;
    op.type = kOperationKind;
    op.ref = {EcuDataRef::kNoAddress, 1, 0};
    op.extra = m_startLine;
    restartClock();
    return post(ecu()->comms().readWrite(op, 0, -1));
}

} // namespace ulvocom
