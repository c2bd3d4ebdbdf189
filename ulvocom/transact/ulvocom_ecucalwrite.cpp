/*
 * Sends a calibration image to the connected ECU, clears the one it holds, stores it, or secures
 * the ECU before disconnecting. Each transaction checks its preconditions, connects handlers to
 * the request signals, posts one request and continues from the handler, so control runs through
 * callbacks rather than one long method. The upload has the longest chain: check or convert the
 * image, write it, optionally secure, program the EE, then read back checksum words region by
 * region. Upload and clear share the ECU's synchronized flag, which they lower after a failed
 * write and raise after a successful one.
 */
#include "ulvocom_ecucalwrite.h"

#include "ulvocom_calibrationconverter.h"
#include "ulvocom_calibrationfile.h"
#include "ulvocom_connectedecu.h"
#include "ulvocom_ecuconnect.h"
#include "ulvocom_region.h"

#include "ulvo_stringarg.h"

#include <algorithm>

namespace ulvocom
{

namespace
{

// Items with no ECU object, no stored address or no default bytes are skipped, so the image keeps
// whatever it already held there.
void fillWithDefinitionDefaults(Calibration& calibration, const Ort& definition)
{
    definition.forEachItem(
        [&calibration](OrtItem& item)
        {
            const EcuObject* object = item.asEcuObject();
            if (!object || !object->storedDataRef().hasAddress() || object->defaultBytes().empty())
                return;
            EcuDataRef ref = object->storedDataRef();
            // The reference is made as long as the defaults: an object with 2 default bytes is
            // written with byteCount 2, whatever length its stored reference had.
            ref.byteCount = std::uint32_t(object->defaultBytes().size());
            calibration.writeBytes(ref, object->defaultBytes(), 0, 0);
        });
}

} // namespace

// The order of the tests matters: definitionIdentity() throws without a definition, so the
// definition is tested first. An empty reported identity counts as no match.
bool definitionMatchesConnectedEcu(const Ecu& ecu)
{
    const EcuIdentity& connected = ecu.connectedIdentity();
    return ecu.definition() && !connected.empty() &&
           EcuIdentity::matches(ecu.definitionIdentity(), connected);
}

EcuUploadCal::EcuUploadCal(const CalibrationPtr& calibration, bool secureAfterWrite)
    : EcuCalXfer(ulvo::translate("Write Calibration")), m_calibrationToWrite(calibration),
      m_secureAfterWrite(secureAfterWrite)
{
}

EcuUploadCal::EcuUploadCal(const ulvo::String& sourcePath, bool secureAfterWrite)
    : EcuCalXfer(ulvo::translate("Write Calibration")), m_sourcePath(sourcePath),
      m_secureAfterWrite(secureAfterWrite)
{
}

bool EcuUploadCal::beginTransfer()
{
    resetRequestSignals();
    if (!hasDefinition())
    {
        finish(kNoEcu);
        return false;
    }
    // A loaded image stays in the member, so entering this method again does not load the file a
    // second time.
    if (!m_calibrationToWrite.get())
    {
        CalibrationMessages problems;
        m_calibrationToWrite = loadCalibrationFileAndBind(m_sourcePath, problems);
        if (!m_calibrationToWrite.get())
            return refuse(kFailed, ulvo::translate(
                                       "Can not program calibration: could not convert calibration for this "
                                       "ECU."));
    }
    // Reads the member on each call, so the second use below tests the converted image, not the
    // one that was passed in.
    const auto belongs = [this]
    {
        const Ort* own = m_calibrationToWrite->definition();
        return own && EcuIdentity::matches(own->identity(), ecu()->definitionIdentity());
    };
    if (!belongs())
    {
        // Conversion starts from the ECU's bound calibration, so that must mirror the ECU first;
        // otherwise stale values could be carried into the image that is written.
        if (!ecu()->calibrationSynchronized())
            return runBefore(EcuTransactionPtr(new EcuSynchronizeCal(0)));
        if (!convertForEcu())
            return false;
    }
    if (!belongs())
        return refuse(
            kWrongDefinition,
            ulvo::translate("Can not program calibration: could not convert calibration for this ECU."));
    // The test above ties the image to the loaded definition; this one ties that definition to the
    // ECU on the link. Both must hold before anything is sent.
    if (!definitionMatchesConnectedEcu(*ecu()))
        return refuse(kWrongDefinition, ulvo::translate("ECU identity mismatch."));
    // Checksums are updated in the image itself, before validation and sending. If no conversion
    // replaced it, this is the very object given to the constructor.
    m_calibrationToWrite->updateChecksums();
    if (!m_calibrationToWrite->checksumsValid())
        return refuse(kChecksumMismatch, ulvo::translate("Calibration checksum verification failed"));
    return postTransfer(
        ecu()->createCalibrationWriteRequest(ICalibrationPtr(m_calibrationToWrite.get()), false),
        [this](EcuError code) { onWriteDone(code); });
}

// Converts into a separate image, built from the bound calibration or, when none is bound, new
// from the definition. The member is replaced after success; on failure it keeps the source image
// and the transaction ends with kCancelled.
bool EcuUploadCal::convertForEcu()
{
    message(ulvo::translate("Converting calibration data from %0 to %1...")
                .arg(m_calibrationToWrite->definition()->identity().toString())
                .arg(ecu()->definitionIdentity().toString()),
            CommsMsgInfo);
    const ICalibrationPtr current = ecu()->calibration();
    const CalibrationPtr converted = current.get()
                                         ? Calibration::makeCalibration(*current)
                                         : CalibrationPtr(new Calibration(OrtPtr(ecu()->definition())));
    if (!converted.get() || !mediator()->convertCalibration(*converted, *m_calibrationToWrite))
    {
        finish(kCancelled);
        return false;
    }
    m_calibrationToWrite = converted;
    message(ulvo::translate("Conversion completed."), CommsMsgInfo);
    return true;
}

void EcuUploadCal::onWriteDone(EcuError code)
{
    stopClock();
    if (code != 0)
    {
        // Part of the image may have reached the ECU's working memory: the image held here is
        // no longer what the ECU runs.
        ecu()->setCalibrationSynchronized(false);
        refuse(code, ulvo::translate("Write calibration failed; nothing was stored to non-volatile memory."));
        return;
    }
    message(ulvo::translate("Wrote calibration in %1 seconds.").arg(secondsText()), CommsMsgInfo);
    ecu()->setCalibrationSynchronized(true);
    // Zero at this point, since other codes returned above; it is what the checksum pass reports
    // once no region is left.
    m_writeResult = code;
    if (m_secureAfterWrite && ecu()->isSecured())
        secure();
    else
        closeWithEe();
}

void EcuUploadCal::secure()
{
    resetRequestSignals();
    requestSignals().completed->connect(guarded<EcuError>(
        [this](EcuError code)
        {
            // The result is kept rather than reported at once, so the written calibration still
            // goes on to the EE step when securing fails.
            m_secureResult = code;
            closeWithEe();
        }));
    if (!post(ecu()->createSecureRequest()))
        closeWithEe();
}

void EcuUploadCal::closeWithEe()
{
    // When programEe() returns false the chain goes on as if the commit had succeeded, so the
    // security result and the checksum words are still looked at.
    if (!programEe())
        afterEeCommit(0);
}

void EcuUploadCal::afterEeCommit(EcuError code)
{
    // An EE error outranks a security error: with code 5 and a security result of 3, the
    // transaction finishes with 5. Checksum words are read when both are zero.
    if (code != 0)
        finish(code);
    else if (m_secureResult != 0)
        refuse(m_secureResult, ulvo::translate("ECU security could not be re-armed."));
    else
        readNextChecksumWord(0);
}

// The ECU's own checksum word of each region must agree with the image written.
void EcuUploadCal::readNextChecksumWord(std::size_t region)
{
    const Ort& definition = *ecu()->definition();
    while (region < definition.regionCount() &&
           !regionHasEcuChecksumWord(*definition.region(std::int32_t(region))))
        ++region;
    if (region >= definition.regionCount())
    {
        finish(m_writeResult);
        return;
    }
    const Region& checked = *definition.region(std::int32_t(region));
    resetRequestSignals();
    requestSignals().operation->connect(guarded<const EcuOperation&>(
        [this, region, &checked](const EcuOperation& op)
        {
            if (op.result != 0)
                return;
            EcuRaw raw(EcuRaw::checkedCount(std::uint32_t(op.answerData.size())));
            std::copy(op.answerData.begin(), op.answerData.end(), raw.bytes.begin());
            // The expected value comes from the image that was sent, not from the calibration
            // bound to the ECU. The first mismatch ends the pass.
            const Var expected = checked.storedChecksum(m_calibrationToWrite.get());
            if (checked.valueFromRaw(raw).payload() != expected.payload())
            {
                refuse(kChecksumMismatch, ulvo::translate("Calibration checksum verification failed"));
                return;
            }
            readNextChecksumWord(region + 1);
        }));
    requestSignals().completed->connect(guarded<EcuError>([this](EcuError code) { onRequestError(code); }));
    Operation op;
    op.type = optype::kRead;
    op.ref = checked.checksumSource();
    if (!post(ecu()->comms().readWrite(op, -1, -1)))
        finish(kNoRequest);
}

EcuClearCal::EcuClearCal(bool fromDefinitionDefaults, int clearMode)
    : EcuCalXfer(ulvo::translate("Clear Calibration")), m_fromDefinitionDefaults(fromDefinitionDefaults),
      m_clearMode(clearMode)
{
}

bool EcuClearCal::beginTransfer()
{
    resetRequestSignals();
    if (!hasDefinition())
    {
        finish(kNoEcu);
        return false;
    }
    if (!definitionMatchesConnectedEcu(*ecu()))
        return refuse(kWrongDefinition, ulvo::translate("ECU identity mismatch."));
    const auto onDone = [this](EcuError code) { onClearDone(code); };
    const OrtPtr definition(ecu()->definition());
    // Definition defaults, or a definition with exact names, lead to a complete image being
    // written; other definitions use the clear request. Without the defaults option the image is
    // sent as newly constructed, apart from its checksums.
    if (m_fromDefinitionDefaults || ecu()->usesExactNames())
    {
        const CalibrationPtr image(new Calibration(definition));
        if (m_fromDefinitionDefaults)
            fillWithDefinitionDefaults(*image, *definition);
        image->updateChecksums();
        if (!image->checksumsValid())
            return refuse(kChecksumMismatch, ulvo::translate("Calibration checksum verification failed"));
        // Passing true asks for a clear before the write, unlike the upload, which passes false.
        return postTransfer(ecu()->createCalibrationWriteRequest(ICalibrationPtr(image.get()), true), onDone);
    }
    return postTransfer(ecu()->createClearCalibrationRequest(), onDone);
}

void EcuClearCal::onClearDone(EcuError code)
{
    stopClock();
    if (code != 0)
    {
        // Part of the image may have reached the ECU's working memory: the image held here is
        // no longer what the ECU runs.
        ecu()->setCalibrationSynchronized(false);
        refuse(code, ulvo::translate("Write calibration failed; nothing was stored to non-volatile memory."));
        return;
    }
    message(ulvo::translate("Cleared calibration in %1 seconds.").arg(secondsText()), CommsMsgInfo);
    ecu()->setCalibrationSynchronized(true);
    if (!programEe())
        finish(0);
}

// With kPromptReset the prompt is given whatever the code, so an early exit such as kNoEcu prompts
// too. Without a mediator it is skipped.
void EcuClearCal::finish(EcuError code)
{
    if (m_clearMode == kPromptReset)
        if (ITransactionMediator* host = mediator())
            host->promptEcuReset();
    EcuCalXfer::finish(code);
}

EcuProgramChecksum::EcuProgramChecksum() : EcuTransaction(ulvo::translate("Store Calibration")) {}

bool EcuProgramChecksum::start()
{
    return startWhenReady(0,
                          [this]
                          {
                              message(ulvo::translate("Requesting store Calibration..."), CommsMsgInfo);
                              resetRequestSignals();
                              requestSignals().completed->connect(
                                  guarded<EcuError>([this](EcuError code) { onStoreDone(code); }));
                              if (!post(ecu()->comms().programChecksums()))
                                  finish(kNoRequest);
                          });
}

void EcuProgramChecksum::onStoreDone(EcuError code)
{
    if (code != 0)
    {
        // The abort flag is tested as a bit, so it is recognised even when the code carries other
        // bits.
        message(code & ecuerror::kAborted ? ulvo::translate("Store Calibration aborted.")
                                          : ulvo::translate("Store Calibration fail."),
                CommsMsgInfo);
        finish(code);
        return;
    }
    message(ulvo::translate("Stored Calibration."), CommsMsgInfo);
    // The checksum read is queued before this transaction can finish, and after a successful store
    // only.
    setNext(*this, EcuTransactionPtr(new EcuReadChecksums));
    if (!commitEe())
        finish(0);
}

EcuSecureAndDisconnect::EcuSecureAndDisconnect() : EcuTransaction(ulvo::translate("Secure ECU")) {}

bool EcuSecureAndDisconnect::start()
{
    if (!isReady())
        return false;
    // An ECU that is not secured needs no request: the link is closed at once and the result is 0.
    if (!ecu()->isSecured())
    {
        ecu()->comms().disconnect();
        finish(0);
        return true;
    }
    resetRequestSignals();
    requestSignals().completed->connect(guarded<EcuError>(
        [this](EcuError code)
        {
            // The link may have gone by the time the answer arrives, hence the checks.
            // Disconnecting does not depend on the code, so a failed secure request also closes
            // the link and its code is still reported.
            if (ecu() && ecu()->comms().layer())
                ecu()->comms().disconnect();
            finish(code);
        }));
    if (!post(ecu()->createSecureRequest()))
        finish(kNoRequest);
    return true;
}

} // namespace ulvocom
