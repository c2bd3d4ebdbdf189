#pragma once
// The link of loggers that appear as a removable drive: every operation is file work in the
// drive's root folder. A model names its files and converts setups and logs; everything else
// lives here.
#include "logger_drivelisting.h"
#include "logger_loggercomms.h"

#include "ulvo_string.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace ryn
{

class LoggerSetupKps;
class ProtectedSession;

namespace logger
{
class LoggerProcessor;
struct ProcessRequest;
} // namespace logger

class MassStorageLoggerComms : public LoggerComms
{
public:
    enum Operation : std::int32_t
    {
        NoOperation = 0,
        DownloadLogOperation = 1,
        EraseLogOperation = 2,
        ProgramSetupOperation = 3,
        DownloadSetupOperation = 4,
        WriteFirmwareOperation = 5,
        ReadRunListOperation = 6,
        EraseZeroDataOperation = 7,
        QueueAutoZeroOperation = 8,
        ReadBaseSetupOperation = 9,
    };

    MassStorageLoggerComms(std::int32_t loggerType, ulvo::RCPtr<const LoggerFactory> factory);
    ~MassStorageLoggerComms() override;

    // Throws "Cannot access logger storage - device not selected." without a drive and "Logger
    // command not initialized." without a request.
    void start() override;

    bool setSerialNumber(std::int32_t serialNumber) override;
    bool uploadSetup(const ulvo::String& setupPath) override;
    bool downloadLog(const ulvo::String& destination, int eraseAfterwards, const RunNumbers& runs) override;
    bool downloadSetup(const ulvo::String& destination) override;
    bool eraseLog() override;
    bool testConnection() override;
    bool uploadFirmware(const ulvo::String& firmwarePath) override;
    bool readLogRunList() override;
    bool eraseZeroData() override;
    bool queueAutoZero() override;
    bool downloadDescriptor() override;
    std::unique_ptr<LoggerSetup> takeSetup() override;
    // Converts log files the user copied off such a drive into the folder `input`.
    void processRawLog(const ulvo::String& input, const ulvo::String& output) override;

    bool supportsEraseLog() const override;
    bool supportsDownloadSetup() const override;
    bool supportsUploadSetup() const override;
    bool supportsFirmwareUpload() const override;
    bool supportsBaseSetup() const override;
    bool supportsZeroData() const override;

    // Binds the link to the drive's root folder.
    virtual void setDrive(const ulvo::String& root);
    // The model's file names; empty where the model has no such file.
    virtual ulvo::String infoFileName() const = 0;
    virtual ulvo::String setupFileName() const = 0;
    virtual ulvo::String firmwareFileName() const = 0;
    virtual ulvo::String clockFileName() const = 0;
    virtual ulvo::String zeroFileName() const = 0;
    virtual ulvo::String runListFileName() const = 0;
    virtual ulvo::String baseFileName() const = 0;
    virtual ulvo::String logFileExtension() const;
    virtual ulvo::String logFilePrefix() const;

    const ulvo::String& driveRoot() const noexcept { return driveRoot_; }

protected:
    // The model's conversions: result codes 0, 1 or 3.
    virtual LoggerResult::Code processLogFiles(const LogFileEntries& files, const ulvo::String& setupPath,
                                               const ulvo::String& destination,
                                               const ulvo::String& infoPath) = 0;
    virtual LoggerResult::Code processSetup(const ulvo::String& setupPath, const ulvo::String& destination,
                                            const ulvo::String& infoPath) = 0;
    // 0 written, 15 written with rates narrowed, anything else failed. `firmware` is the version
    // text of the logger's information file, empty without one.
    virtual int writeSetupFile(ProtectedSession& session, const ulvo::String& destination,
                               const ulvo::String& firmware) = 0;

    // The processors' go-on check: a raw processing, or an operation not stopped.
    bool keepGoing() const noexcept;
    // Hands the chosen time zone to the processor and, with `report`, its log lines, progress
    // and the go-on check.
    void prepareProcessor(logger::LoggerProcessor& processor, bool report);
    // The job a processor works through: the run files in run order and the drive's files.
    static logger::ProcessRequest processRequest(const LogFileEntries& files, const ulvo::String& setupPath,
                                                 const ulvo::String& destination,
                                                 const ulvo::String& infoPath);
    // The folder whose files are processed: the drive, or the folder of a raw processing.
    const ulvo::String& sourceFolder() const noexcept;
    // The temporary file the last setup upload generated.
    const ulvo::String& temporarySetupPath() const noexcept { return temporarySetup_; }

    void run() override;

private:
    struct DrivePaths
    {
        ulvo::String info;
        ulvo::String setup;
        ulvo::String firmware;
        ulvo::String clock;
        ulvo::String zero;
        ulvo::String runList;
        ulvo::String base;
    };

    bool record(Operation operation);
    void resolvePaths(const DriveListing& listing);
    void perform();
    void fail(const ulvo::String& text);
    bool requireInfoFile();

    void downloadLogWork();
    void eraseLogWork();
    void programSetupWork();
    bool generateSetup(ProtectedSession& session);
    void downloadSetupWork();
    void writeFirmwareWork();
    void readRunListWork();
    bool readRunListFile(LogRunList& list);
    void listRunsFromFiles(const LogFileEntries& files);
    void eraseZeroDataWork();
    void queueAutoZeroWork();
    void readBaseSetupWork();
    void writeClockFile();
    // A stop or failure after processing leaves no file at the destination.
    void dropFailedOutput(const ulvo::String& destination);

    ulvo::String driveRoot_;
    // The drive's root as the operation found it.
    DriveListing listing_;
    DrivePaths paths_;
    LoggerResult::Code result_ = LoggerResult::Success;
    Operation operation_ = NoOperation;
    ulvo::String argument_;
    ulvo::String temporarySetup_;
    RunNumbers selectedRuns_;
    std::atomic<bool> rawProcessing_{false};
    ulvo::String rawFolder_;
    std::unique_ptr<LoggerSetupKps> baseSetup_;
};

} // namespace ryn
