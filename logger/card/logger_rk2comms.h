#pragma once
// The RK2 logger, reached as a drive of a few fixed files: its information text, setup, log,
// firmware and clock files. Reading converts the card's files straight into a log or a setup;
// erasing deletes the log file; programming copies a generated setup or a firmware file on.
#include "logger_drivelisting.h"
#include "logger_loggercomms.h"

#include "ulvo_string.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace ryn
{

namespace legacy
{
class RK2Processor;
}

class RK2Comms : public LoggerComms
{
public:
    enum Operation : std::int32_t
    {
        NoOperation = 0,
        DownloadLogOperation = 1,
        EraseLogOperation = 2,
        EraseAndProgramSetupOperation = 3,
        DownloadSetupOperation = 4,
        WriteFirmwareOperation = 5,
    };

    static constexpr std::int32_t kLoggerType = 28;

    explicit RK2Comms(ulvo::RCPtr<const LoggerFactory> factory = nullptr);
    ~RK2Comms() override;

    // Throws "Cannot access RK2 card - device not selected." without a drive and "RK2 command not
    // initialized." without a request.
    void start() override;

    void setDrive(const ulvo::String& root);
    bool downloadLog(const ulvo::String& destination, int eraseAfterwards, const RunNumbers& runs) override;
    bool eraseLog() override;
    bool uploadSetup(const ulvo::String& setupPath) override;
    bool downloadSetup(const ulvo::String& destination) override;
    bool uploadFirmware(const ulvo::String& firmwarePath) override;
    std::unique_ptr<LoggerSetup> takeSetup() override;
    // Converts "log.bin", "setup.bin" and "info.txt" copied earlier into the folder `input`.
    void processRawLog(const ulvo::String& input, const ulvo::String& output) override;

    bool supportsEraseLog() const override;
    bool supportsDownloadSetup() const override;
    bool supportsUploadSetup() const override;
    bool supportsFirmwareUpload() const override;

    const ulvo::String& driveRoot() const noexcept { return driveRoot_; }

protected:
    void run() override;

private:
    struct CardPaths
    {
        ulvo::String info;
        ulvo::String setup;
        ulvo::String log;
        ulvo::String firmware;
        ulvo::String clock;
    };

    bool record(Operation operation, const ulvo::String& argument);
    bool checkDrive();
    void perform();
    void fail(const ulvo::String& text);
    bool requireInfoFile();
    // The processor's lines and progress reach the link's signals.
    void connectProcessor(legacy::RK2Processor& processor);

    void downloadLogWork();
    void downloadSetupWork();
    void judgeProcessing(bool processed);
    bool eraseCardLog();
    void writeSetup();
    bool generateSetup(const ulvo::String& generated);
    void writeFirmware();
    void writeClock();

    ulvo::String driveRoot_;
    CardPaths paths_;
    LoggerResult::Code result_ = LoggerResult::Success;
    Operation operation_ = NoOperation;
    ulvo::String argument_;
};

} // namespace ryn
