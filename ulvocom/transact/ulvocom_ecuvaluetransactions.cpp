#include "ulvocom_ecuvaluetransactions.h"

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

EcuWriteBlob::EcuWriteBlob(const Ort::Blob& blob, const ByteBufferPtr& data)
    : EcuUnsupportedTransaction(ulvo::translate("Write Data (%0)").arg(blob.name)), m_blob(blob), m_data(data)
{
}

EcuReadBlob::EcuReadBlob(const Ort::Blob& blob, const ByteBufferPtr& data)
    : EcuUnsupportedTransaction(ulvo::translate("Read Data (%0)").arg(blob.name)), m_blob(blob), m_data(data)
{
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
