#pragma once
// The RK99 and RK97 loggers, whose memory card holds one log file that a card reader shows: the
// card's file is read into a log, and a setup is programmed into that same file.
#include "logger_loggercomms.h"

#include "ulvo_string.h"

#include <cstdint>
#include <memory>

namespace ryn
{

namespace legacy
{
class RK99CardReader;
}

class RK99Comms : public LoggerComms
{
public:
    enum Operation : std::int32_t
    {
        NoOperation = 0,
        ReadCardOperation = 1,
        WriteSetupOperation = 2,
    };

    explicit RK99Comms(std::int32_t loggerType, ulvo::RCPtr<const LoggerFactory> factory = nullptr);
    ~RK99Comms() override;

    // Throws "Cannot access RK99 card - device not selected." without a card and "RK99 command
    // not initialized." without a request.
    void start() override;

    // A file (existing, or named "*.vmf") is the card file itself; a folder is the card's root,
    // whose "RK99Log.vmf", else "RK97Log.vmf", is the card file.
    void setDrive(const ulvo::String& path);
    bool downloadLog(const ulvo::String& destination, int eraseAfterwards, const RunNumbers& runs) override;
    bool uploadSetup(const ulvo::String& setupPath) override;
    std::unique_ptr<LoggerSetup> takeSetup() override;
    // Converts a card file copied earlier.
    void processRawLog(const ulvo::String& input, const ulvo::String& output) override;

    bool supportsUploadSetup() const override;

    const ulvo::String& cardRoot() const noexcept { return cardRoot_; }
    const ulvo::String& cardFile() const noexcept { return cardFile_; }

protected:
    void run() override;

private:
    bool record(Operation operation, const ulvo::String& argument);
    void perform();
    void connectReader(legacy::RK99CardReader& reader);
    void readCard();
    void writeSetup();
    bool generateSetup(std::uint8_t& checksum);

    ulvo::String cardRoot_;
    ulvo::String cardFile_;
    LoggerResult::Code result_ = LoggerResult::Success;
    Operation operation_ = NoOperation;
    ulvo::String argument_;
};

} // namespace ryn
