#pragma once
// The RK2 logger, reached as a drive of a few fixed files: its information text, setup, log,
// firmware and clock files. Reading converts the card's files straight into a log or a setup;
// erasing deletes the log file; programming copies a generated setup or a firmware file on.
#include "logger_cardcomms.h"
#include "logger_drivelisting.h"

#include "ulvo_string.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace ryn
{

class RK2Comms : public CardComms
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

    // start() throws "Cannot access RK2 card - device not selected." without a drive and "RK2
    // command not initialized." without a request.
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

private:
    struct CardPaths
    {
        ulvo::String info;
        ulvo::String setup;
        ulvo::String log;
        ulvo::String firmware;
        ulvo::String clock;
    };

    void work() override;
    bool writesArgument() const override;
    bool listDrive();
    void perform();
    void fail(const ulvo::String& text);
    bool requireInfoFile();

    void downloadLogWork();
    void downloadSetupWork();
    void judgeProcessing(bool processed);
    bool eraseCardLog();
    void writeSetup();
    void writeFirmware();
    void writeClock();

    CardPaths paths_;
};

} // namespace ryn
