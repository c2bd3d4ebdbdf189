#include "ulvocom_ecucalxfer.h"

#include "ulvocom_connectedecu.h"
#include "ulvocom_ecuchecknotrunning.h"
#include "ulvocom_ecuconnect.h"
#include "ulvocom_region.h"

#include "ulvo_stringarg.h"

#include <algorithm>
#include <cmath>

namespace ulvocom
{

namespace
{

constexpr int kKeepEcuCalibration = 0x1;
constexpr int kUnsecureOnlyReason = 4;

EcuRaw rawOf(const EcuOperation& op)
{
    EcuRaw raw(EcuRaw::checkedCount(std::uint32_t(op.answerData.size())));
    std::copy(op.answerData.begin(), op.answerData.end(), raw.bytes.begin());
    return raw;
}

std::int32_t wholeNumber(const Var& value)
{
    return value.isFloating() ? std::int32_t(std::trunc(value.toDouble())) : std::int32_t(value.payload());
}

} // namespace

bool regionHasChecksum(const Region& region)
{
    const EcuDataRef& location = region.end();
    return region.size() != 0 && region.checksumType() != Region::kChecksumDiscontinuous &&
           region.checksumType() != Region::kNoChecksum && location.byteCount != 0 && location.hasAddress();
}

bool regionHasEcuChecksumWord(const Region& region)
{
    return region.size() != 0 && region.checksumSource().hasAddress();
}

bool EcuCalXfer::start()
{
    return startWhenReady(0, [this] { prepareTransfer(); });
}

bool EcuCalXfer::prepareTransfer()
{
    if (m_notRunningChecked || !ecu()->connectedIdentity().hasCalBlockTransfer())
    {
        restartClock();
        return beginTransfer();
    }
    m_notRunningChecked = true;
    return runBefore(EcuTransactionPtr(new EcuCheckNotRunning));
}

bool EcuCalXfer::postTransfer(RequestId request, std::function<void(EcuError)> onDone)
{
    requestSignals().completed->connect(guarded<EcuError>(std::move(onDone)));
    if (post(request))
        return true;
    finish(kNoRequest);
    return false;
}

ulvo::String EcuCalXfer::secondsText() const
{
    return ulvo::String::Format(L"%g", elapsedSeconds());
}

EcuDownloadCal::EcuDownloadCal(int& mode) : EcuDownloadCal(ulvo::translate("Read Calibration"), mode) {}

EcuDownloadCal::EcuDownloadCal(const ulvo::String& title, int mode) : EcuCalXfer(title), m_mode(mode) {}

bool EcuDownloadCal::beginTransfer()
{
    if (m_heldCalibration.get())
    {
        finish(kAlreadyInProgress);
        return false;
    }
    if (!hasDefinition())
    {
        finish(kNoEcu);
        return false;
    }
    m_heldCalibration = CalibrationPtr(new Calibration(OrtPtr(ecu()->definition())));
    resetRequestSignals();
    return postTransfer(ecu()->createCalibrationReadRequest(m_heldCalibration.get()),
                        [this](EcuError code) { onTransferDone(code); });
}

void EcuDownloadCal::onTransferDone(EcuError code)
{
    stopClock();
    const CalibrationPtr held = m_heldCalibration;
    m_heldCalibration = nullptr;
    const bool install = !(m_mode & kKeepEcuCalibration) && ecu();
    if (code == 0)
    {
        message(ulvo::translate("Read calibration in %1 seconds.").arg(secondsText()), CommsMsgInfo);
        if (!m_outputPath.IsEmpty() && held.get())
            code = saveRead(*held);
        if (install)
        {
            ecu()->setCalibration(ICalibrationPtr(held.get()));
            ecu()->setCalibrationSynchronized(true);
        }
    }
    else if (install)
        ecu()->setCalibration(nullptr);
    finish(code);
}

EcuError EcuDownloadCal::saveRead(Calibration& read)
{
    const int saved = read.saveToFile(m_outputPath, 0);
    if (saved == Calibration::kSaved)
        return 0;
    const char* reason = saved == Calibration::kReadOnly      ? "the file is read-only"
                         : saved == Calibration::kNotAbsolute ? "the path is not a full path"
                                                              : "the file could not be written";
    message(ulvo::translate("The calibration read from the ECU was not saved to %0: %1.")
                .arg(m_outputPath)
                .arg(ulvo::translate(reason)),
            CommsMsgError);
    return kFileNotWritten;
}

EcuVerifyCal::EcuVerifyCal() : EcuCalXfer(ulvo::translate("Verify Calibration")) {}

bool EcuVerifyCal::start()
{
    if (!isReady())
        return refuse(kFailed, ulvo::translate("Cannot verify when disconnected."));
    return EcuCalXfer::start();
}

bool EcuVerifyCal::beginTransfer()
{
    if (m_heldCalibration.get())
    {
        finish(kAlreadyInProgress);
        return false;
    }
    if (!hasDefinition())
    {
        finish(kNoEcu);
        return false;
    }
    ecu()->updateChecksums();
    m_definitionCopy = OrtPtr(new Ort(*ecu()->definition()));
    m_heldCalibration = CalibrationPtr(new Calibration(m_definitionCopy));
    m_definitionCopy->bindCalibration(ICalibrationPtr(m_heldCalibration.get()));
    resetRequestSignals();
    return postTransfer(ecu()->createCalibrationReadRequest(m_heldCalibration.get()),
                        [this](EcuError code) { onVerifyRead(code); });
}

void EcuVerifyCal::onVerifyRead(EcuError code)
{
    stopClock();
    const CalibrationPtr held = m_heldCalibration;
    m_heldCalibration = nullptr;
    // Only a complete read can be compared.
    if (code != 0)
    {
        finish(code);
        return;
    }
    message(ulvo::translate("[Verify] Read calibration in %1 seconds.").arg(secondsText()), CommsMsgInfo);
    finish(mediator() && held.get() ? mediator()->verifyCalibration(*held) : kNoEcu);
}

EcuSynchronizeCal::EcuSynchronizeCal(int connectReason)
    : EcuDownloadCal(ulvo::translate("Synchronize Calibration"), 0), m_connectReason(connectReason)
{
}

bool EcuSynchronizeCal::start()
{
    if (!isReady())
    {
        if (ecu())
            ecu()->setSecured(0);
        return runBefore(EcuTransactionPtr(new EcuConnect(m_connectReason)));
    }
    readNextRegionChecksum();
    return true;
}

void EcuSynchronizeCal::readNextRegionChecksum()
{
    if (!hasDefinition())
    {
        finish(kNoEcu);
        return;
    }
    const Ort& definition = *ecu()->definition();
    const std::uint32_t n = definition.regionCount();
    if (m_regionChecksums.empty() && n > 0)
    {
        m_regionChecksums.reserve(n);
        message(ulvo::translate("Reading checksums..."), CommsMsgInfo);
    }
    resetRequestSignals();
    requestSignals().operation->connect(guarded<const EcuOperation&, std::int32_t>(
        [this](const EcuOperation& op, std::int32_t region) { onRegionChecksumRead(op, region); }));
    // A failed word read falls back to the full read.
    requestSignals().completed->connect(
        guarded<EcuError>([this](EcuError code) { onRegionChecksumFailed(code); }));
    while (m_regionChecksums.size() < n)
    {
        const Region& region = *definition.region(std::int32_t(m_regionChecksums.size()));
        if (!regionHasEcuChecksumWord(region))
        {
            m_regionChecksums.push_back(0);
            continue;
        }
        requestSignals().id = std::int32_t(m_regionChecksums.size());
        Operation op;
        op.type = optype::kRead;
        op.ref = region.checksumSource();
        if (!post(ecu()->comms().readWrite(op, -1, -1)))
            finish(kNoRequest);
        return;
    }
    chooseSource();
}

void EcuSynchronizeCal::onRegionChecksumRead(const EcuOperation& op, std::int32_t region)
{
    if (op.result != 0)
        return;
    std::int32_t value = 0;
    if (hasDefinition() && region >= 0 && std::uint32_t(region) < ecu()->definition()->regionCount())
        if (const Region* r = ecu()->definition()->region(region))
            value = wholeNumber(r->valueFromRaw(rawOf(op)));
    m_regionChecksums.push_back(value);
    readNextRegionChecksum();
}

void EcuSynchronizeCal::onRegionChecksumFailed(EcuError code)
{
    if (code == 0)
        return;
    message(ulvo::translate("Reading checksums failed."), CommsMsgError);
    readCalibration();
}

void EcuSynchronizeCal::chooseSource()
{
    if (ecu()->secured() == 1 || m_connectReason == kUnsecureOnlyReason)
        readUnsecureData();
    else
        readCalibration();
}

void EcuSynchronizeCal::readCalibration()
{
    message(ulvo::translate("Reading Calibration..."), CommsMsgInfo);
    prepareTransfer();
}

void EcuSynchronizeCal::readUnsecureData()
{
    resetRequestSignals();
    message(ulvo::translate("Reading Unsecure Data"), CommsMsgInfo);
    requestSignals().completed->connect(guarded<EcuError>(
        [this](EcuError code)
        {
            if (code != 0)
                message(ulvo::translate("Failed to read unsecure data"), CommsMsgError);
            else
                message(ulvo::translate("Read unsecure data"), CommsMsgInfo);
            finish(code);
        }));
    if (!post(ecu()->createUnsecureDataRequest()))
        finish(ecuerror::kAborted);
}

void EcuSynchronizeCal::onTransferDone(EcuError code)
{
    const ulvo::GuardedPtr<ITransactionMediator> host(mediator());
    EcuDownloadCal::onTransferDone(code);
    if (ITransactionMediator* h = host.get())
        h->calibrationSynchronized(code);
}

EcuReadChecksums::EcuReadChecksums() : EcuTransaction(ulvo::translate("Read Checksums")) {}

bool EcuReadChecksums::start()
{
    return startWhenReady(0, [this] { readNextChecksum(); });
}

void EcuReadChecksums::readNextChecksum()
{
    if (!hasDefinition())
    {
        finish(kNoEcu);
        return;
    }
    const Ort& definition = *ecu()->definition();
    const std::uint32_t n = definition.regionCount();
    if (m_checksums.empty() && n > 0)
    {
        m_checksums.reserve(n);
        message(ulvo::translate("Reading checksums..."), CommsMsgInfo);
    }
    resetRequestSignals();
    requestSignals().operation->connect(guarded<const EcuOperation&, std::int32_t>(
        [this](const EcuOperation& op, std::int32_t region) { onChecksumRead(op, region); }));
    requestSignals().completed->connect(guarded<EcuError>([this](EcuError code) { onRequestError(code); }));
    while (m_checksums.size() < n)
    {
        const Region& region = *definition.region(std::int32_t(m_checksums.size()));
        if (!regionHasChecksum(region))
        {
            m_checksums.emplace_back();
            continue;
        }
        requestSignals().id = std::int32_t(m_checksums.size());
        Operation op;
        op.type = optype::kRead;
        op.ref = region.end();
        if (!post(ecu()->comms().readWrite(op, -1, -1)))
            finish(kNoRequest);
        return;
    }
    if (n > 0)
        message(ulvo::translate("Read checksums."), CommsMsgInfo);
    finish(0);
}

void EcuReadChecksums::onChecksumRead(const EcuOperation& op, std::int32_t region)
{
    if (op.result != 0)
        return;
    Var value;
    if (ICalibrationPtr calibration = ecu()->calibration(); calibration.get())
    {
        calibration->writeRawMasked(op.ref, rawOf(op), EcuRaw(), 0, 0);
        value = ecu()->definition()->region(region)->storedChecksum(calibration.get());
    }
    m_checksums.push_back(value);
    readNextChecksum();
}

EcuReadArray::EcuReadArray(std::int32_t baseAddress, std::int32_t elementSize, std::int32_t elementCount)
    : EcuTransaction(ulvo::translate("Read Array")), m_baseAddress(baseAddress), m_elementSize(elementSize),
      m_elementCount(elementCount)
{
}

bool EcuReadArray::start()
{
    return startWhenReady(0, [this] { readNextElement(); });
}

void EcuReadArray::readNextElement()
{
    if (m_nextElement >= m_elementCount)
    {
        finish(0);
        return;
    }
    if (m_nextElement == 0)
        m_bytes.reserve(std::size_t(m_elementCount) * std::size_t(m_elementSize));
    resetRequestSignals();
    requestSignals().operation->connect(guarded<const EcuOperation&>(
        [this](const EcuOperation& op)
        {
            if (op.result != 0)
                return;
            m_bytes.insert(m_bytes.end(), op.answerData.begin(), op.answerData.end());
            if (ICalibrationPtr calibration = ecu()->calibration(); calibration.get())
                calibration->writeByteVector(
                    op.ref, std::vector<std::uint8_t>(op.answerData.begin(), op.answerData.end()), 31);
            ++m_nextElement;
            readNextElement();
        }));
    requestSignals().completed->connect(guarded<EcuError>([this](EcuError code) { onRequestError(code); }));
    requestSignals().id = m_nextElement;
    Operation op;
    op.type = optype::kRead;
    op.ref = {m_baseAddress + m_nextElement * m_elementSize, std::uint32_t(m_elementSize), 0};
    if (!post(ecu()->comms().readWrite(op, -1, -1)))
        finish(kNoRequest);
}

EcuClearArray::EcuClearArray(std::int32_t baseAddress, std::int32_t elementSize, std::int32_t elementCount)
    : EcuTransaction(ulvo::translate("Clear Array")), m_baseAddress(baseAddress), m_elementSize(elementSize),
      m_elementCount(elementCount)
{
}

bool EcuClearArray::start()
{
    return startWhenReady(0, [this] { clearNextElement(); });
}

void EcuClearArray::clearNextElement()
{
    if (m_nextElement >= m_elementCount)
    {
        finish(0);
        return;
    }
    resetRequestSignals();
    requestSignals().operation->connect(guarded<const EcuOperation&>(
        [this](const EcuOperation& op)
        {
            if (op.result != 0)
                return;
            ++m_nextElement;
            clearNextElement();
        }));
    requestSignals().completed->connect(guarded<EcuError>([this](EcuError code) { onRequestError(code); }));
    Operation op;
    op.type = optype::kWrite;
    op.ref = {m_baseAddress + m_nextElement * m_elementSize, std::uint32_t(m_elementSize), 0};
    op.data.assign(std::size_t(m_elementSize), 0);
    if (!post(ecu()->comms().readWrite(op, -1, -1)))
        finish(kNoRequest);
}

} // namespace ulvocom
