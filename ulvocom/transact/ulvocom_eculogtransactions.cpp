#include "ulvocom_eculogtransactions.h"

#include "ulvocom_connectedecu.h"
#include "ulvocom_ecucalxfer.h"
#include "ulvocom_ecuchecknotrunning.h"
#include "ulvocom_ecuconnect.h"

#include "ulvo_stringarg.h"

#include <filesystem>
#include <system_error>

namespace ulvocom
{

namespace
{

constexpr int kDownloadConnectReason = 1;
// Port kinds whose link rate can be moved: COM ports, the simulator and FTDI.
constexpr int kSwitchablePortKinds[] = {0, 3, 4};

std::uint64_t existingFileSize(const ulvo::String& path)
{
    std::error_code error;
    const std::filesystem::path file(path.utf8_string());
    if (!std::filesystem::is_regular_file(file, error))
        return 0;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    return error ? 0 : std::uint64_t(size);
}

bool switchablePort(int kind)
{
    for (const int k : kSwitchablePortKinds)
        if (k == kind)
            return true;
    return false;
}

} // namespace

EcuDownloadLog::EcuDownloadLog(const ulvo::String& outputPath, int downloadFlag)
    : EcuTransaction(ulvo::translate("Read Log")), m_outputPath(outputPath), m_downloadFlag(downloadFlag)
{
}

void EcuDownloadLog::setPrepareOutput(PrepareOutput prepare, ulvo::GuardedPtr<ulvo::GuardedObject> owner)
{
    m_prepareOutput = std::move(prepare);
    m_prepareOwner = std::move(owner);
}

bool EcuDownloadLog::start()
{
    m_downloadStarted = false;
    m_existingSize = 0;
    if (!isReady())
        return runBefore(EcuTransactionPtr(new EcuConnect(kDownloadConnectReason)));
    Ecu& connected = *ecu();
    if (!m_calibrationSyncDone && (!connected.calibration().get() || !connected.calibrationSynchronized()))
    {
        m_calibrationSyncDone = true;
        return runBefore(EcuTransactionPtr(new EcuSynchronizeCal(kDownloadConnectReason)));
    }
    if (!m_notRunningChecked)
    {
        m_notRunningChecked = true;
        const Ort* definition = connected.definition();
        if (!definition || !definition->systemConstant(L"NO_LOG_DOWNLOAD_NRF_CHECK"))
            return runBefore(EcuTransactionPtr(new EcuCheckNotRunning));
    }
    // A locked ECU cannot tell its logging setup.
    if (!connected.isLocked() && mediator() && !mediator()->isInternalLoggingSetupValid())
        return refuse(kCancelled, ulvo::translate("Internal logging setup is not valid."));
    const bool switching = wantsRateSwitch();
    if (isAborted())
    {
        finish(kCancelled);
        return false;
    }
    if (switching)
        return switchRate();
    download();
    return true;
}

bool EcuDownloadLog::wantsRateSwitch()
{
    Ecu& connected = *ecu();
    if (!m_rateDecider || !switchablePort(connected.portKind()))
        return false;
    TransferRateRecord record;
    const Ort* definition = connected.definition();
    record.rateItem = definition ? definition->findParameter(ulvo::String("TQBaudEx")) : nullptr;
    const auto& port = connected.portInformation();
    record.openedRate = port ? port->baudRate : 0;
    record.requestedRate = connected.comms().lastBaudRate();
    m_requestedRate = record.requestedRate;
    if (!record.rateItem || !m_rateDecider(record))
        return false;
    m_requestedRate = record.requestedRate;
    return true;
}

bool EcuDownloadLog::switchRate()
{
    resetRequestSignals();
    requestSignals().completed->connect(guarded<EcuError>([this](EcuError code) { onRateSwitched(code); }));
    CommsApi& comms = ecu()->comms();
    m_previousRate = comms.lastBaudRate();
    message(ulvo::translate("Switching transfer rate to %1...").arg(m_requestedRate), CommsMsgInfo);
    if (!post(comms.switchTransferRate(m_requestedRate)))
    {
        finish(kNoRequest);
        return false;
    }
    return true;
}

void EcuDownloadLog::onRateSwitched(EcuError code)
{
    if (code != 0)
    {
        message(ulvo::translate("Failed to switch transfer rate."), CommsMsgWarning);
        finish(code);
        return;
    }
    m_rateSwitched = true;
    message(ulvo::translate("Transfer rate switched to %1.").arg(m_requestedRate), CommsMsgInfo);
    download();
}

void EcuDownloadLog::download()
{
    resetRequestSignals();
    requestSignals().completed->connect(guarded<EcuError>([this](EcuError code) { onDownloaded(code); }));
    if (m_prepareOutput)
    {
        if (!m_prepareOwner.get())
        {
            stop(ecuerror::kAborted);
            return;
        }
        m_prepareOutput(m_outputPath);
    }
    m_existingSize = existingFileSize(m_outputPath);
    m_downloadStarted = true;
    restartClock();
    // With a policy the erase, if any, is a step of its own after the policy has answered.
    const int flag = m_afterDownload ? 0 : m_downloadFlag;
    if (!post(ecu()->comms().readLog(m_outputPath, flag != 0)))
        stop(kNoRequest);
}

void EcuDownloadLog::onDownloaded(EcuError code)
{
    stopClock();
    if (code != 0)
    {
        stop(code);
        return;
    }
    const ulvo::String took = m_label.empty() ? ulvo::String::Format(L"%g", elapsedSeconds()) : m_label;
    message(ulvo::translate("Read log in %1 seconds.").arg(took), CommsMsgInfo);
    if (m_rateSwitched)
        revertRate();
    else
        close(0);
}

void EcuDownloadLog::revertRate()
{
    resetRequestSignals();
    requestSignals().completed->connect(guarded<EcuError>(
        [this](EcuError code)
        {
            message(ulvo::translate("Reverted transfer rate."), CommsMsgInfo);
            close(code);
        }));
    message(ulvo::translate("Reverting transfer rate to %1...").arg(m_previousRate), CommsMsgInfo);
    // Put back now: nothing that follows may switch it back a second time.
    m_rateSwitched = false;
    if (!post(ecu()->comms().switchTransferRate(m_previousRate)))
        finish(kNoRequest);
}

void EcuDownloadLog::revertAtOnce()
{
    if (!m_rateSwitched)
        return;
    m_rateSwitched = false;
    message(ulvo::translate("Reverting transfer rate to %1...").arg(m_previousRate), CommsMsgInfo);
    // Nothing waits for it.
    if (Ecu* connected = ecu(); connected && connected->comms().layer())
        connected->comms().switchTransferRate(m_previousRate);
}

void EcuDownloadLog::stop(EcuError code)
{
    revertAtOnce();
    finish(code);
}

void EcuDownloadLog::close(EcuError code)
{
    if (code == 0 && m_afterDownload)
    {
        const int answer = m_afterDownload->afterDownload(code);
        if (answer == ILogDownloadPolicy::Stop)
        {
            stop(kCancelled);
            return;
        }
        if (answer == ILogDownloadPolicy::EraseLog)
        {
            eraseLog();
            return;
        }
    }
    if (result() != kNothingDone)
        return;
    stop(code);
}

void EcuDownloadLog::eraseLog()
{
    resetRequestSignals();
    requestSignals().completed->connect(guarded<EcuError>([this](EcuError code) { stop(code); }));
    if (!post(ecu()->comms().eraseLog()))
        stop(kNoRequest);
}

EcuEraseLog::EcuEraseLog() : EcuTransaction(ulvo::translate("Erase Log")) {}

bool EcuEraseLog::start()
{
    if (!isReady())
        return runBefore(EcuTransactionPtr(new EcuConnect(kConnectReason)));
    resetRequestSignals();
    requestSignals().completed->connect(guarded<EcuError>([this](EcuError code) { finish(code); }));
    Ecu& connected = *ecu();
    const Ort* definition = connected.definition();
    const bool fileLog = definition && definition->identity().has("KpsVersion");
    CommsApi& comms = connected.comms();
    if (!post(fileLog ? comms.eraseEcuFile(kLogFileType) : comms.eraseLog()))
    {
        finish(kNoRequest);
        return false;
    }
    return true;
}

} // namespace ulvocom
