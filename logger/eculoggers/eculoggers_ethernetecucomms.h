#pragma once
// The link of ECUs with an internal logger on Ethernet, and of the schema loggers that keep their
// log as files inside the unit. It never drives the link itself: the worker prepares files and
// hands each operation to the GUI thread, where the mediator runs the ECU transactions, then
// converts what was read. Downloads land in temporary files; only a stage that ended well reaches
// the converter, and any other outcome leaves nothing at the destination.
#include "eculoggers_ecustagerunner.h"
#include "logger_loggercomms.h"
#include "mediator_ethernetmediators.h"

#include "ulvocom_processlogdelegate.h"

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <vector>

namespace ryn
{

class LoggerSetupKps;

class EthernetEcuComms : public LoggerComms, public ulvocom::IProcessLogDelegate
{
public:
    static constexpr std::int32_t kEthernetEcuType = 32;
    static constexpr std::int32_t kSchemaLoggerType = 33;
    // Combined with the value given to writeEngineHistoryLog; the ECU firmware expects it.
    static constexpr std::uint16_t kEngineHistoryMask = 0x5A3C;

    // Reads the factory's identity: a schema logger by its formats number.
    explicit EthernetEcuComms(ulvo::RCPtr<const LoggerFactory> factory);
    ~EthernetEcuComms() override;

    // The port-description text of the chosen port.
    void setTarget(const ulvo::String& portDescription);

    bool uploadSetup(const ulvo::String& setupPath) override;
    bool downloadLog(const ulvo::String& destination, int eraseAfterwards, const RunNumbers& runs) override;
    bool downloadSetup(const ulvo::String& destination) override;
    bool eraseLog() override;
    bool testConnection() override;
    bool uploadFirmware(const ulvo::String& firmwarePath) override;
    bool readLogRunList() override;
    bool connectEcu() override;
    // The connection's synchronisation reads the calibration; a schema logger keeps none.
    bool downloadCalibration() override;
    bool downloadDescriptor() override;
    std::unique_ptr<LoggerSetup> takeSetup() override;
    bool downloadEngineHistoryLog(const ulvo::String& destination) override;
    bool writeEngineHistoryLog(const ulvo::String& source, std::uint16_t value) override;
    bool eraseEnhancedEcuLogSetup() override;
    void processRawLog(const ulvo::String& input, const ulvo::String& output) override;

    bool supportsEraseLog() const override;
    bool supportsDownloadSetup() const override;
    bool supportsUploadSetup() const override;
    bool supportsFirmwareUpload() const override;
    bool supportsLogSetupOverride() const override { return false; }
    bool supportsBaseSetup() const override;
    bool supportsZeroData() const override { return false; }
    bool supportsEngineHistoryLogDownload() const override { return true; }
    bool supportsEngineHistoryLogWrite() const override { return true; }
    bool supportsEnhancedEcuLogSetup() const override { return true; }

    ulvocom::Ecu* ecu() const override;
    ulvo::GuardedPtr<ulvocom::Ecu> liveEcu() const override;
    ulvocom::ICalibration* calibration() const override;

    // Throws "EthernetEcu command not initialized." without a recorded operation.
    void start() override;

    // The schema logger mark, or a loaded definition with the identity key "KpsVersion".
    bool isSchemaLogger() const;
    EthernetEcuCommsMediator& mediator() const { return *m_mediator; }

    bool shouldContinue() override;
    void message(const ulvo::String& text) override;
    void progress(double fraction) override;

    // The notice shown, on the GUI thread, the first time the ECU stops answering.
    static ulvo::String noReplyNotice();

protected:
    void run() override;
    void onStopRequest() override;

private:
    enum Operation : std::int32_t
    {
        None = 0,
        DownloadLog = 1,
        EraseLog = 2,
        UploadSetup = 3,
        DownloadSetup = 4,
        ConnectEcu = 5,
        DownloadDescriptor = 6,
        ProcessRawLog = 7,
        DownloadEngineHistoryLog = 8,
        WriteEngineHistoryLog = 9,
        EraseEnhancedSetup = 10,
        ReadLogRunList = 11,
        UploadFirmware = 12,
    };

    class NoReplyHandler : public SilentEcuHandler
    {
    public:
        explicit NoReplyHandler(EthernetEcuComms& owner) : m_owner(owner) {}
        void onEcuSilent() override;

    private:
        EthernetEcuComms& m_owner;
    };

    bool record(Operation operation, const ulvo::String& argument);
    void prepareRequest();

    // Worker.
    LoggerResult::Code runOperation();
    bool prepareSetupFile(const ulvo::String& source);
    LoggerResult::Code convertDownloadedLog();
    LoggerResult::Code processDownloadedLog();
    LoggerResult::Code processSchemaLog();
    LoggerResult::Code processCombinedLog();
    LoggerResult::Code processDownloadedSetup();
    LoggerResult::Code readRunListResult();
    // The operations whose argument is their destination, removed when they fail.
    bool writesArgumentPath() const;
    void deleteTemporaryFiles();
    void logCorruption(const std::vector<ulvo::String>& rawFiles);

    // GUI stage.
    void beginEcuStage();
    void onConnected(ulvocom::EcuError code);
    void startOperation();
    void onOperationComplete(ulvocom::EcuError code);
    void onTransactionMessage(const ulvo::String& text, int level);
    void failStage(const ulvo::String& text);
    void endStage(LoggerResult::Code result);
    bool runTransaction(const ulvocom::EcuTransactionPtr& transaction, bool connecting);
    ulvocom::EcuTransactionPtr makeOperationTransaction();
    ulvocom::EcuTransactionPtr makeEraseLogTxn();
    ulvocom::EcuTransactionPtr makeDownloadLogTxn();
    ulvocom::EcuTransactionPtr makeSchemaDownloadTxn();
    void addRunReads(ulvocom::EcuTransaction& runListRead);
    void buildBaseSetup();
    // A fresh temporary name in `path`, taken under the state mutex.
    void newTemporaryPath(ulvo::String& path, const wchar_t* prefix);
    void postToGui(void (EthernetEcuComms::*step)());
    void onNoReply();

    ulvo::String m_portText;
    Operation m_operation = None;
    ulvo::String m_argumentPath;
    bool m_schemaLogger = false;
    // isSchemaLogger as the GUI thread last saw it, for the worker.
    bool m_schemaNow = false;
    // Written by the GUI stage under the state mutex; the worker reads them once woken.
    ulvo::String m_logDataPath;
    ulvo::String m_setupPath;
    ulvo::String m_runListPath;
    ulvo::String m_loggerInfoPath;
    ulvo::String m_descriptorPath;
    std::vector<ulvo::String> m_runFiles;
    NoReplyHandler m_noReplyHandler{*this};
    ulvo::RefCountedGuardedPtr<EthernetEcuCommsMediator> m_mediator;
    std::condition_variable m_wake;
    EcuStageRunner m_runner;
    std::unique_ptr<LoggerSetupKps> m_baseSetup;
    bool m_noReplyShown = false;
    std::uint16_t m_engineHistoryValue = 0;
    RunNumbers m_selectedRuns;
    // GUI thread: the stage's outcome so far, and whether a step of the chain refused.
    LoggerResult::Code m_stageResult = LoggerResult::Failed;
    bool m_chainRefused = false;
};

} // namespace ryn
