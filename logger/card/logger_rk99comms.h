#pragma once
// The RK99 and RK97 loggers, whose memory card holds one log file that a card reader shows: the
// card's file is read into a log, and a setup is programmed into that same file.
#include "logger_cardcomms.h"

#include "ulvo_string.h"

#include <cstdint>
#include <memory>

namespace ryn
{

class RK99Comms : public CardComms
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

    // start() throws "Cannot access RK99 card - device not selected." without a card and "RK99
    // command not initialized." without a request.
    // A file (existing, or named "*.vmf") is the card file itself; a folder is the card's root,
    // whose "RK99Log.vmf", else "RK97Log.vmf", is the card file.
    void setDrive(const ulvo::String& path);
    bool downloadLog(const ulvo::String& destination, int eraseAfterwards, const RunNumbers& runs) override;
    bool uploadSetup(const ulvo::String& setupPath) override;
    std::unique_ptr<LoggerSetup> takeSetup() override;
    // Converts a card file copied earlier.
    void processRawLog(const ulvo::String& input, const ulvo::String& output) override;

    bool supportsUploadSetup() const override;

    const ulvo::String& cardRoot() const noexcept { return driveRoot(); }
    const ulvo::String& cardFile() const noexcept { return cardFile_; }

private:
    void work() override;
    bool writesArgument() const override;
    void readCard();
    void writeSetup();

    ulvo::String cardFile_;
};

} // namespace ryn
