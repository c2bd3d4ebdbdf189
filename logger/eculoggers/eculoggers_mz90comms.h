#pragma once
// The MZ90 and MZ91 ECU loggers on their USB-serial link. Every exchange with the unit is an ECU
// transaction that the link's mediator runs on the GUI thread; the worker prepares the files,
// hands the ECU stage to the GUI thread, sleeps until it ends and then converts what was read
// with the MZ90 processor. Downloads land in temporary files; only a stage that succeeded
// reaches the processor, and every temporary file is deleted at the end.
#include "eculoggers_ecustagerunner.h"

#include "logger_loggercomms.h"
#include "mediator_mz90mediator.h"

#include "ulvocom_ecuoperationsignals.h"
#include "ulvocom_ecutransaction.h"
#include "ulvocom_ort.h"

#include "ulvo_string.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace ryn
{

class LoggerSetupKvt;

namespace legacy
{
class MZ90Processor;
}

class MZ90Comms : public LoggerComms
{
public:
    enum Operation : std::int32_t
    {
        NoOperation = 0,
        DownloadLogOperation = 1,
        EraseLogOperation = 2,
        UploadSetupOperation = 3,
        DownloadSetupOperation = 4,
        ConnectEcuOperation = 5,
        DownloadDescriptorOperation = 6,
        ProcessRawLogOperation = 7,
    };

    static constexpr std::int32_t kLoggerType = 29;

    // Closes the connections older MZ90 links left open.
    explicit MZ90Comms(ulvo::RCPtr<const LoggerFactory> factory = nullptr);
    ~MZ90Comms() override;

    // The description text of the chosen port; the mediator opens it at 38400 baud.
    void setPort(const ulvo::String& portText);
    // Throws "MZ90 command not initialized." when no request was recorded.
    void start() override;

    bool uploadSetup(const ulvo::String& setupPath) override;
    // Downloads the whole log; the erase flag and the runs do not apply.
    bool downloadLog(const ulvo::String& destination, int eraseAfterwards, const RunNumbers& runs) override;
    // Records no operation (answers false); the next operation that converts a log applies it.
    bool setLogSetupOverride(const ulvo::String& setupPath) override;
    bool downloadSetup(const ulvo::String& destination) override;
    bool eraseLog() override;
    bool testConnection() override;
    bool connectEcu() override;
    // The connection's synchronisation reads the calibration.
    bool downloadCalibration() override { return connectEcu(); }
    bool downloadDescriptor() override;
    std::unique_ptr<LoggerSetup> takeSetup() override;
    // Converts a raw log on disk on the worker, without contacting the ECU; the input is never
    // changed.
    void processRawLog(const ulvo::String& input, const ulvo::String& output) override;

    bool supportsEraseLog() const override;
    bool supportsDownloadSetup() const override { return true; }
    bool supportsUploadSetup() const override { return true; }
    bool supportsLogSetupOverride() const override { return true; }
    bool supportsBaseSetup() const override { return true; }

    ulvocom::Ecu* ecu() const override;
    ulvocom::ICalibration* calibration() const override;
    MZ90CommsMediator& mediator() const { return *mediator_; }

protected:
    void run() override;
    void onStopRequest() override;

private:
    enum class SetupOutcome
    {
        Written,
        WrittenWithConvertedRates,
        Failed,
    };
    using Completion = void (MZ90Comms::*)(ulvocom::EcuError);

    void record(Operation operation, const ulvo::String& argument);
    LoggerResult::Code runOperation(Operation operation);
    void deleteWorkFiles(Operation operation, LoggerResult::Code result);

    // GUI stage.
    void beginEcuStage();
    void onConnected(ulvocom::EcuError code);
    void startOperation();
    void onOperationComplete(ulvocom::EcuError code);
    void onTransactionMessage(const ulvo::String& text, int level);
    void onResult();
    bool runTransaction(const ulvocom::EcuTransactionPtr& transaction, Completion completion);
    void failToInitiate();
    void endStage(LoggerResult::Code code);
    void reportAndEndStage(const ulvo::String& text, LoggerResult::Code code);
    ulvocom::EcuTransactionPtr makeDownloadLogTxn();
    ulvocom::EcuTransactionPtr makeEraseLogTxn();
    ulvocom::EcuTransactionPtr makeWriteSetupTxn();
    ulvocom::EcuTransactionPtr makeReadSetupTxn();
    ulvocom::EcuTransactionPtr makeSynchronizeTxn();
    std::optional<ulvocom::Ort::Blob> findLogSetupBlob();
    // Whether an option of that name exists and reads 0.
    static bool optionIsZero(const ulvocom::Ort& definition, const wchar_t* name);

    // Worker stage.
    SetupOutcome generateSetupFile(const ulvo::String& source);
    void connectProcessor(legacy::MZ90Processor& processor);
    LoggerResult::Code processDownloadedSetup();
    LoggerResult::Code processDownloadedLog(Operation operation);
    LoggerResult::Code conversionResult(bool converted) const;

    // The base setup from the loaded definition, on the GUI thread.
    LoggerResult::Code buildSetupFromEcu();

    ulvo::String port_;
    // The rest is shared by the worker and the GUI stage: written before the stage is queued or
    // while it runs, read by the worker only once it was woken.
    Operation operation_ = NoOperation;
    ulvo::String argumentPath_;
    ulvo::String rawLogPath_;
    ulvo::String setupWorkPath_;
    ulvo::String pendingOverride_;
    ulvo::String override_;
    // Set once a conversion began writing the destination, which a failed run then deletes.
    bool destinationTouched_ = false;
    ulvo::RefCountedGuardedPtr<MZ90CommsMediator> mediator_;
    std::condition_variable wake_;
    EcuStageRunner runner_;
    std::unique_ptr<LoggerSetupKvt> baseSetup_;
};

} // namespace ryn
