#include "ulvocom_ecuuploadfirmware.h"

#include "ulvocom_connectedecu.h"
#include "ulvocom_ecufirmwaresettings.h"
#include "ulvocom_ecustring.h"
#include "ulvocom_fivecharversion.h"

#include "ulvo_stringarg.h"

#include <algorithm>
#include <cctype>

namespace ulvocom
{

namespace
{

// Without white space and zero bytes at either end.
std::string withoutBlankEnds(const std::string& text)
{
    const auto blank = [](char c) { return c == 0 || std::isspace(static_cast<unsigned char>(c)); };
    const auto first = std::find_if_not(text.begin(), text.end(), blank);
    const auto last = std::find_if_not(text.rbegin(), text.rend(), blank).base();
    return first < last ? std::string(first, last) : std::string();
}

} // namespace

EcuUploadFirmware::EcuUploadFirmware(const ulvo::String& path, const EcuIdentity& expectedIdentity,
                                     const Options& options)
    : EcuUploadFirmwareBase(ulvo::translate("Upload Firmware"), expectedIdentity), m_path(path),
      m_options(options)
{
}

bool EcuUploadFirmware::start()
{
    if (!isReady())
    {
        finish(ecuerror::kUnspecified);
        return false;
    }
    if (!takeIdentityFromFile(m_path))
        return false;
    if (m_options.skipSameBaseType && hasTargetType())
    {
        message(ulvo::translate("Base ECU type is already %0, skipping upgrade...")
                    .arg(expectedIdentity().toString()),
                CommsMsgInfo);
        finish(0);
        return true;
    }
    bool checking = false;
    if (!notRunningChecked(checking))
        return checking;
    if (!ecu()->usesExactNames())
        return coProVersionStep();
    programStep();
    return true;
}

bool EcuUploadFirmware::hasTargetType() const
{
    const Ort* definition = ecu()->definition();
    if (!definition)
        return false;
    const EcuIdentity& own = definition->identity();
    return EcuIdentity::matches(expectedIdentity(), own) ||
           EcuIdentity::matches(expectedIdentity(), own.strippedCopy());
}

bool EcuUploadFirmware::coProVersionStep()
{
    const EcuString* item =
        hasDefinition() ? ecu()->definition()->findString(ulvo::String("copro version")) : nullptr;
    if (!item)
    {
        ispStep();
        return true;
    }
    resetRequestSignals();
    requestSignals().operation->connect(
        guarded<const EcuOperation&>([this](const EcuOperation& op) { onCoProVersion(op); }));
    requestSignals().completed->connect(guarded<EcuError>([this](EcuError code) { onRequestError(code); }));
    message(ulvo::translate("Reading CoPro version..."), CommsMsgInfo);
    EcuDataRef ref = item->storedDataRef();
    ref.byteCount = item->byteSize();
    if (!post(ecu()->createReadRequest(ref, 1)))
    {
        finish(kNoRequest);
        return false;
    }
    return true;
}

void EcuUploadFirmware::onCoProVersion(const EcuOperation& op)
{
    // A failed read finishes through the completed signal.
    if (op.result != 0)
        return;
    const std::string text = withoutBlankEnds(std::string(op.answerData.begin(), op.answerData.end()));
    message(ulvo::translate("CoPro version: ") + ulvo::String(text), CommsMsgInfo);
    if (upgradeAllowed(text))
        ispStep();
    else
        finish(kIspRestricted);
}

bool EcuUploadFirmware::upgradeAllowed(const std::string& coProVersion)
{
    if (coProVersion.empty() || !hasDefinition())
        return true;
    const ulvo::String name = ecu()->definition()->name();
    if (!name.StartsWith(L"VZI80") && !name.StartsWith(L"QZ80"))
        return true;
    const std::string target = expectedIdentity().version();
    FiveCharVersion parsed;
    if (!FiveCharVersion::parse(target, parsed) || !versionAtLeast(target, kCoProGateFirmware))
        return true;
    // A co-processor that answers something other than a version may be one no upgrade suits.
    if (!FiveCharVersion::parse(coProVersion, parsed))
    {
        message(ulvo::translate("CoPro version \"%0\" is not a version; the upgrade is refused.")
                    .arg(ulvo::String(coProVersion)),
                CommsMsgError);
        return false;
    }
    if (versionAtLeast(coProVersion, kMinimumCoPro))
        return true;
    message(ulvo::translate("%0 upgrade to version %1 failed: ECU must be running CoPro version of at least "
                            "%2.  Current CoPro: %3.")
                .arg(ulvo::String(withoutBlankEnds(ulvo::toUtf8(name))))
                .arg(ulvo::String(target))
                .arg(ulvo::String(kMinimumCoPro))
                .arg(ulvo::String(coProVersion)),
            CommsMsgError);
    return false;
}

void EcuUploadFirmware::ispStep()
{
    resetRequestSignals();
    requestSignals().completed->connect(guarded<EcuError>(
        [this](EcuError code)
        {
            if (code != 0)
                finish(code);
            else
                programStep();
        }));
    message(ulvo::translate("Enabling ISP..."), CommsMsgInfo);
    if (!post(ecu()->createIspEnableRequest(ecuFirmwareSettings().ispEnableCode)))
    {
        message(ulvo::translate("Could not create ISP Enable request.  Is the \"ISP Enable Code\" channel "
                                "missing in the ORT file?."),
                CommsMsgError);
        finish(kNoRequest);
    }
}

void EcuUploadFirmware::programStep()
{
    resetRequestSignals();
    requestSignals().completed->connect(guarded<EcuError>([this](EcuError code) { onProgrammed(code); }));
    restartClock();
    message(expectedIdentity().empty()
                ? ulvo::translate("Programming Firmware...")
                : ulvo::translate("Programming %0 Firmware...").arg(expectedIdentity().toString()),
            CommsMsgInfo);
    Ecu* e = ecu();
    if (!post(e && e->comms().layer() ? e->comms().writeFirmware(m_path) : 0))
        finish(kNoRequest);
}

void EcuUploadFirmware::onProgrammed(EcuError code)
{
    stopClock();
    if (code != 0)
    {
        reportInterrupted();
        finish(code);
        return;
    }
    message(ulvo::translate("Programmed %0 in %1 seconds.")
                .arg(targetName(ulvo::translate("firmware")))
                .arg(elapsedSeconds()),
            CommsMsgInfo);
    restoreTransferRate();
    if (ITransactionMediator* host = mediator(); host && !host->promptEcuReset())
    {
        finish(kCancelled);
        return;
    }
    if (!expectedIdentity().empty() && m_options.verifyAfterProgramming)
    {
        message(ulvo::translate("Checking updated ECU identity is \"%0\"").arg(expectedIdentity().toString()),
                CommsMsgInfo);
        verifyIdentity();
        return;
    }
    finish(0);
}

void EcuUploadFirmware::restoreTransferRate()
{
    ITransactionMediator* host = mediator();
    Ecu* e = ecu();
    if (m_options.restoreRate == 0 || !host || !e || !e->comms().layer())
        return;
    const std::uint32_t rate = e->comms().lastBaudRate();
    if (rate == 0 || rate == m_options.restoreRate)
        return;
    message(ulvo::translate("Setting baudrate to %1.").arg(m_options.restoreRate), CommsMsgInfo);
    host->changeBaudRate(std::int32_t(m_options.restoreRate));
}

} // namespace ulvocom
