#include "ulvocom_ecuuploadfirmwarebase.h"

#include "ulvocom_connectedecu.h"
#include "ulvocom_ecuchecknotrunning.h"
#include "ulvocom_firmwarefile.h"

#include "ulvo_stringarg.h"

namespace ulvocom
{

EcuUploadFirmwareBase::EcuUploadFirmwareBase(const ulvo::String& title, const EcuIdentity& expectedIdentity)
    : EcuTransaction(title), m_expectedIdentity(expectedIdentity)
{
}

bool EcuUploadFirmwareBase::notRunningChecked(bool& started)
{
    if (m_notRunningChecked)
        return true;
    m_notRunningChecked = true;
    started = runBefore(EcuTransactionPtr(new EcuCheckNotRunning));
    return false;
}

bool EcuUploadFirmwareBase::takeIdentityFromFile(const ulvo::String& path)
{
    if (!m_expectedIdentity.empty())
        return true;
    try
    {
        FirmwareFileInfo info;
        identifyFirmwareFile(path, info);
        m_expectedIdentity = info.identity;
    }
    catch (const ulvo::Exception& e)
    {
        message(ulvo::translate("Failed to ready ECU identity from firmware file: ") + e.message(),
                CommsMsgError);
        finish(kFileAccess);
        return false;
    }
    if (m_expectedIdentity.empty())
    {
        // Without it no check after programming could prove that the new firmware runs.
        message(ulvo::translate("The firmware file does not name the ECU it is for."), CommsMsgError);
        finish(kFileAccess);
        return false;
    }
    return true;
}

ulvo::String EcuUploadFirmwareBase::targetName(const ulvo::String& fallback) const
{
    return m_expectedIdentity.empty() ? fallback : m_expectedIdentity.toString();
}

void EcuUploadFirmwareBase::reportInterrupted()
{
    message(ulvo::translate("Firmware programming was interrupted. Do not power off the ECU; use Recover ECU "
                            "with the same firmware file."),
            CommsMsgError);
}

void EcuUploadFirmwareBase::verifyIdentity()
{
    m_markMs = timers().now();
    identifyStep();
}

void EcuUploadFirmwareBase::identifyStep()
{
    resetRequestSignals();
    requestSignals().completed->connect(guarded<EcuError>([this](EcuError code) { verifyName(code); }));
    Ecu* e = ecu();
    if (!post(e ? e->createIdentifyRequest() : 0))
        finish(kNoRequest);
}

bool EcuUploadFirmwareBase::reportsExpected() const
{
    const EcuIdentity& reported = ecu()->connectedIdentity();
    return EcuIdentity::matches(m_expectedIdentity, reported) ||
           EcuIdentity::matches(m_expectedIdentity, reported.strippedCopy());
}

void EcuUploadFirmwareBase::verifyName(EcuError code)
{
    if (code != 0 || !ecu())
    {
        if (ITransactionMediator* host = mediator())
            host->closeConnection();
        finish(code != 0 ? code : kNoEcu);
        return;
    }
    if (reportsExpected())
    {
        const EcuError loaded = loadDefinitionFor(ecu()->connectedIdentity());
        if (loaded == kInstallationInProgress)
        {
            waitAndIdentify();
            return;
        }
        message(ulvo::translate("ECU name verified"), CommsMsgInfo);
        finish(loaded);
        return;
    }
    const std::uint64_t now = timers().now();
    if (!m_resetPrompted)
    {
        if (now - m_markMs > kResetPromptAfterMs)
        {
            if (ITransactionMediator* host = mediator())
                host->promptEcuReset();
            m_resetPrompted = true;
            m_markMs = now;
        }
        waitAndIdentify();
        return;
    }
    if (now - m_markMs > kGiveUpAfterPromptMs)
    {
        const EcuTransactionPtr hold(this);
        message(ulvo::translate("ECU name verification failed"), CommsMsgError);
        finish(kWrongDefinition);
        if (ITransactionMediator* host = mediator())
            host->closeConnection();
        return;
    }
    waitAndIdentify();
}

EcuError EcuUploadFirmwareBase::loadDefinitionFor(const EcuIdentity& identity)
{
    ITransactionMediator* host = mediator();
    if (!host)
        return kNoEcu;
    OrtPtr candidate;
    if (const EcuError lookup = host->loadOrt(identity, candidate); lookup != 0)
        return lookup;
    if (!candidate.get())
        return kNoEcu;
    const Ort* current = ecu()->definition();
    if (candidate.get() == current ||
        (current && !candidate->fileSha1().empty() && candidate->fileSha1() == current->fileSha1()))
        return 0;
    if (!host->unloadDefinition())
        return kCancelled;
    host->setOrt(candidate);
    return 0;
}

void EcuUploadFirmwareBase::waitAndIdentify()
{
    stepAfter(kIdentifyGapMs, [this] { identifyStep(); });
}

} // namespace ulvocom
