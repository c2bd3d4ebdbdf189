#include "ulvocom_ecufirmwaretransactions.h"

#include "ulvocom_connectedecu.h"
#include "ulvocom_ecuchecknotrunning.h"
#include "ulvocom_ecuconnect.h"

#include "ulvo_stringarg.h"

namespace ulvocom
{

namespace
{

const char* const kImageNames[] = {"Bootloader Code", "Application Code", "CoPro Bootloader Code",
                                   "CoPro Application Code"};

bool validImage(int image)
{
    return image >= 0 && image < int(std::size(kImageNames));
}

} // namespace

EcuDownloadFirmware::EcuDownloadFirmware(const ulvo::String& path, int image)
    : EcuTransaction(ulvo::translate("Read Firmware")), m_path(path), m_image(image)
{
}

bool EcuDownloadFirmware::start()
{
    if (!isReady())
        return runBefore(EcuTransactionPtr(new EcuConnect(3)));
    if (!m_notRunningChecked)
    {
        m_notRunningChecked = true;
        return runBefore(EcuTransactionPtr(new EcuCheckNotRunning));
    }
    readStep();
    return true;
}

RequestId EcuDownloadFirmware::createRead()
{
    CommsApi& comms = ecu()->comms();
    if (!comms.layer())
        return 0;
    switch (m_image)
    {
    case BootloaderCode:
        return comms.readBootloaderCode(m_path);
    case ApplicationCode:
        return comms.readApplicationCode(m_path);
    case CoProBootloaderCode:
        return comms.readCoprocessorBootloader(m_path);
    case CoProApplicationCode:
        return comms.readCoprocessorApplication(m_path);
    default:
        return 0;
    }
}

void EcuDownloadFirmware::readStep()
{
    resetRequestSignals();
    requestSignals().completed->connect(guarded<EcuError>([this](EcuError code) { onRead(code); }));
    restartClock();
    if (!post(createRead()))
        finish(kNoRequest);
}

void EcuDownloadFirmware::onRead(EcuError code)
{
    stopClock();
    if (code == 0 && validImage(m_image))
        message(ulvo::translate("Read %0 in %1 seconds.")
                    .arg(ulvo::translate(kImageNames[m_image]))
                    .arg(elapsedSeconds()),
                CommsMsgInfo);
    finish(code);
}

EcuProgramPGM::EcuProgramPGM(const ulvo::String& path)
    : EcuUploadFirmwareBase(ulvo::translate("Program Firmware"), EcuIdentity()), m_path(path)
{
}

bool EcuProgramPGM::start()
{
    resetRequestSignals();
    if (!takeIdentityFromFile(m_path))
        return false;
    // The check connects the ECU first where needed, so its identity is known after it.
    bool checking = false;
    if (!notRunningChecked(checking))
        return checking;
    if (!fitsConnectedEcu())
        return refuse(kWrongDefinition,
                      ulvo::translate("The firmware file is for %0; the connected ECU is %1.")
                          .arg(expectedIdentity().toString())
                          .arg(ecu() ? ecu()->connectedIdentity().toString() : ulvo::translate("Unknown")));
    resetRequestSignals();
    requestSignals().completed->connect(guarded<EcuError>([this](EcuError code) { onProgrammed(code); }));
    restartClock();
    message(ulvo::translate("Programming ECU..."), CommsMsgInfo);
    Ecu* e = ecu();
    if (!post(e && e->comms().layer() ? e->comms().writeFirmware(m_path) : 0))
    {
        finish(kNoRequest);
        return false;
    }
    return true;
}

bool EcuProgramPGM::fitsConnectedEcu()
{
    if (!ecu())
        return false;
    const EcuIdentity& connected = ecu()->connectedIdentity();
    return !connected.empty() && (EcuIdentity::matches(expectedIdentity(), connected) ||
                                  EcuIdentity::matches(expectedIdentity(), connected.strippedCopy()));
}

void EcuProgramPGM::onProgrammed(EcuError code)
{
    stopClock();
    if (code != 0)
    {
        reportInterrupted();
        finish(code);
        return;
    }
    message(ulvo::translate("Checking updated ECU identity is \"%0\"").arg(expectedIdentity().toString()),
            CommsMsgInfo);
    verifyIdentity();
}

EcuVorlanRecoverECU::EcuVorlanRecoverECU(const ulvo::String& path, std::uint32_t recoveryOptions)
    : EcuTransaction(ulvo::translate("Recover ECU")), m_path(path), m_recoveryOptions(recoveryOptions)
{
}

bool EcuVorlanRecoverECU::start()
{
    resetRequestSignals();
    requestSignals().completed->connect(guarded<EcuError>([this](EcuError code) { onRecovered(code); }));
    restartClock();
    message(ulvo::translate("Recovering ECU..."), CommsMsgInfo);
    ITransactionMediator* host = mediator();
    Ecu* e = ecu();
    const std::shared_ptr<CommsFactory> port = host ? host->portInfo() : nullptr;
    if (!e || !port || !post(e->comms().createProtocolForTransfer(m_path, host, port)))
    {
        finish(kNoRequest);
        return false;
    }
    return true;
}

void EcuVorlanRecoverECU::onRecovered(EcuError code)
{
    stopClock();
    // The bootloader's link is of no use afterwards: the ECU restarts into what it now holds.
    if (Ecu* e = ecu(); e && e->comms().layer())
        e->comms().disconnect();
    finish(code);
}

} // namespace ulvocom
