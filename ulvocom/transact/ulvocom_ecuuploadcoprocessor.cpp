#include "ulvocom_ecuuploadcoprocessor.h"

#include "ulvocom_connectedecu.h"
#include "ulvocom_ecuconnect.h"
#include "ulvocom_ecufirmwaresettings.h"
#include "ulvocom_firmwarefile.h"
#include "ulvocom_parameter.h"

#include "ulvo_stringarg.h"

#include <filesystem>
#include <system_error>

namespace ulvocom
{

namespace
{

const ulvo::String kResetItem("CoProResetBoot");

bool isCoProBootloader(const Ort& definition)
{
    return definition.name().StartsWith(L"CPB") || definition.systemConstant(L"COPRO_BOOTLOADER") != nullptr;
}

} // namespace

EcuUploadCoProcessorFirmware::EcuUploadCoProcessorFirmware(const ulvo::String& path,
                                                           const EcuIdentity& expectedIdentity)
    : EcuUploadFirmwareBase(ulvo::translate("Upload Co-Processor Firmware"), expectedIdentity), m_path(path)
{
}

bool EcuUploadCoProcessorFirmware::start()
{
    if (!isReady())
    {
        finish(ecuerror::kUnspecified);
        return false;
    }
    bool checking = false;
    if (!notRunningChecked(checking))
        return checking;
    return prepare();
}

Parameter* EcuUploadCoProcessorFirmware::resetItem() const
{
    return hasDefinition() ? ecu()->definition()->findParameter(kResetItem) : nullptr;
}

ulvo::String EcuUploadCoProcessorFirmware::coProName() const
{
    return targetName(ulvo::translate("Co-Processor"));
}

bool EcuUploadCoProcessorFirmware::prepare()
{
    if (expectedIdentity().empty())
    {
        // A file without a readable identity is still sent; the ECU is connected again after it.
        try
        {
            FirmwareFileInfo info;
            identifyFirmwareFile(m_path, info);
            setExpectedIdentity(info.identity);
        }
        catch (const std::exception&)
        {
        }
    }
    message(ulvo::translate("Programming %0 Firmware...").arg(coProName()), CommsMsgInfo);
    if (!resetItem())
        return sendStep();
    std::error_code failed;
    const std::uintmax_t size =
        std::filesystem::file_size(std::filesystem::path(m_path.utf8_string()), failed);
    if (failed)
    {
        message(ulvo::translate("Cannot open \"%1\"").arg(m_path), CommsMsgError);
        finish(kFileAccess);
        return false;
    }
    message(ulvo::translate("Firmware image size: %0").arg(std::uint64_t(size)), CommsMsgInfo);
    const std::uint32_t maximum = ecu()->definition()->coproIspMaxSize();
    message(ulvo::translate("Max image size without reset: %0").arg(maximum), CommsMsgInfo);
    if (maximum >= size)
    {
        message(ulvo::translate("Bootloader reset not required"), CommsMsgInfo);
        return sendStep();
    }
    return checkResetSupport();
}

bool EcuUploadCoProcessorFirmware::checkResetSupport()
{
    message(ulvo::translate("Checking support for bootloader reset..."), CommsMsgInfo);
    resetRequestSignals();
    requestSignals().operation->connect(
        guarded<const EcuOperation&>([this](const EcuOperation& op) { onResetSupport(op); }));
    requestSignals().completed->connect(guarded<EcuError>([this](EcuError code) { onRequestError(code); }));
    Operation op;
    op.type = optype::kRead;
    op.ref = resetItem()->dataRef();
    if (!post(ecu()->comms().layer() ? ecu()->comms().readWrite(op, 0, -1) : 0))
    {
        finish(kNoRequest);
        return false;
    }
    return true;
}

void EcuUploadCoProcessorFirmware::onResetSupport(const EcuOperation& op)
{
    if (op.result != 0)
        return;
    Parameter* item = resetItem();
    if (!item)
    {
        finish(kGenericError);
        return;
    }
    EcuRaw raw(EcuRaw::checkedCount(std::uint32_t(op.answerData.size())));
    std::copy(op.answerData.begin(), op.answerData.end(), raw.bytes.begin());
    if (item->valueFromRaw(raw).payload() == 0)
    {
        message(ulvo::translate("Bootloader reset not supported"), CommsMsgError);
        finish(kNotSupported);
        return;
    }
    message(ulvo::translate("Resetting to bootloader..."), CommsMsgInfo);
    resetRequestSignals();
    requestSignals().completed->connect(guarded<EcuError>(
        [this](EcuError code)
        {
            // The co-processor restarts at once and may never answer the write.
            if (code != 0)
                message(ulvo::translate("The bootloader reset was not confirmed (code %1).").arg(code),
                        CommsMsgWarning);
            onResetWritten();
        }));
    const EcuRaw entry = item->extractRaw(Var(ecuFirmwareSettings().bootloaderEntryCode, Var::kU8));
    Operation write;
    write.type = optype::kWrite;
    write.ref = item->dataRef();
    write.data.assign(entry.bytes.begin(), entry.bytes.begin() + entry.count);
    if (!post(ecu()->comms().layer() ? ecu()->comms().readWrite(write, 0, -1) : 0))
        finish(kNoRequest);
}

void EcuUploadCoProcessorFirmware::onResetWritten()
{
    message(ulvo::translate("Waiting for reset..."), CommsMsgInfo);
    if (ITransactionMediator* host = mediator())
        host->ecuIdentified(EcuIdentity(), -1, 0);
    stepAfter(kResetWaitMs, [this] { checkBootloader(); });
}

void EcuUploadCoProcessorFirmware::checkBootloader()
{
    message(ulvo::translate("Checking for bootloader..."), CommsMsgInfo);
    resetRequestSignals();
    requestSignals().completed->connect(
        guarded<EcuError>([this](EcuError code) { onBootloaderIdentified(code); }));
    if (!post(ecu()->createIdentifyRequest()))
        finish(kNoRequest);
}

void EcuUploadCoProcessorFirmware::onBootloaderIdentified(EcuError code)
{
    if (code != 0)
    {
        finish(code);
        return;
    }
    const EcuIdentity reported = ecu()->connectedIdentity();
    const Ort* loaded = ecu()->definition();
    if (!(loaded && EcuIdentity::matches(loaded->identity(), reported)) && !switchDefinition(reported))
        return;
    confirmBootloader();
}

bool EcuUploadCoProcessorFirmware::switchDefinition(const EcuIdentity& identity)
{
    ITransactionMediator* host = mediator();
    OrtPtr definition;
    try
    {
        if (host)
            host->loadOrt(identity, definition);
    }
    catch (const ulvo::Exception&)
    {
        definition = nullptr;
    }
    if (!definition.get())
    {
        finish(kNoEcu);
        return false;
    }
    if (!host->unloadDefinition())
    {
        finish(kCancelled);
        return false;
    }
    host->setOrt(definition);
    CommsApi& comms = ecu()->comms();
    host->ecuIdentified(identity, ecu()->portKind(), comms.layer() ? comms.lastBaudRate() : 0);
    if (comms.state() == 0)
    {
        finish(kDisconnected);
        return false;
    }
    return true;
}

void EcuUploadCoProcessorFirmware::confirmBootloader()
{
    if (!hasDefinition() || !isCoProBootloader(*ecu()->definition()))
    {
        message(
            ulvo::translate("Bootloader reset failed - loaded ORT file does not appear to be a bootloader "
                            "ORT //[META,COPRO_BOOTLOADER]."),
            CommsMsgError);
        finish(kWrongDefinition);
        return;
    }
    message(ulvo::translate("Bootloader confirmed.  Programming..."), CommsMsgInfo);
    sendStep();
}

bool EcuUploadCoProcessorFirmware::sendStep()
{
    resetRequestSignals();
    requestSignals().completed->connect(guarded<EcuError>([this](EcuError code) { onSent(code); }));
    restartClock();
    message(ulvo::translate("Sending Binary..."), CommsMsgInfo);
    if (!post(ecu()->comms().layer() ? ecu()->comms().writeCoprocessorFirmware(m_path) : 0))
    {
        finish(kNoRequest);
        return false;
    }
    return true;
}

void EcuUploadCoProcessorFirmware::onSent(EcuError code)
{
    stopClock();
    if (code != 0)
    {
        message(ulvo::translate("Failed programming %0.").arg(coProName()), CommsMsgError);
        reportInterrupted();
        finish(code);
        return;
    }
    message(ulvo::translate("Programmed %0 in %1 seconds.").arg(coProName()).arg(elapsedSeconds()),
            CommsMsgInfo);
    if (!expectedIdentity().empty())
    {
        verifyIdentity();
        return;
    }
    message(ulvo::translate("Re-connecting to ECU.  This may take several seconds."), CommsMsgInfo);
    // A successor of this transaction moves behind the connect.
    setNext(*this, EcuTransactionPtr(new EcuConnect(0)));
    finish(0);
}

} // namespace ulvocom
