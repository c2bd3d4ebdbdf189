#pragma once
// The RK1 serial logger: every operation opens the adapter, identifies the logger, starts its
// application code out of the boot loader when needed, runs one exchange of the byte protocol
// and closes the port. Downloaded files go to temporary files and on to the RK1 processor.
#include "logger_loggercomms.h"
#include "logger_rk1device.h"

#include "ulvo_string.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ryn
{

namespace legacy
{
class RK1Processor;
}

class RK1Comms : public LoggerComms
{
public:
    enum Operation : std::uint8_t
    {
        SetSerialNumberOperation = 1,
        UploadSetupOperation = 2,
        DownloadSetupOperation = 3,
        DownloadLogOperation = 5,
        EraseLogOperation = 6,
        TestConnectionOperation = 7,
        UploadFirmwareOperation = 8,
        NoOperation = 0x40,
    };

    enum Model
    {
        UnknownModel = 0,
        RK1Model = 1,
        RK1_32Model = 2,
        RK1_64Model = 3,
    };

    static constexpr std::int32_t kLoggerType = 25;
    // Resends of one download block before the download is given up.
    static constexpr int kMaxResends = 16;

    // Without a device the link talks to an FTDI adapter.
    explicit RK1Comms(ulvo::RCPtr<const LoggerFactory> factory = nullptr,
                      std::unique_ptr<IRK1Device> device = nullptr);
    ~RK1Comms() override;

    // Throws "Cannot start RK1 comms - device not selected." and "Cannot start RK1 comms -
    // command not initialized.".
    void start() override;

    void setDevice(int index);
    bool setSerialNumber(std::int32_t serialNumber) override;
    bool uploadSetup(const ulvo::String& setupPath) override;
    bool downloadLog(const ulvo::String& destination, int eraseAfterwards, const RunNumbers& runs) override;
    bool downloadSetup(const ulvo::String& destination) override;
    bool eraseLog() override;
    bool testConnection() override;
    bool uploadFirmware(const ulvo::String& firmwarePath) override;
    std::unique_ptr<LoggerSetup> takeSetup() override;
    // Converts "rk1_data.bin", "rk1_beacons.bin" and "rk1_setup.bin" saved in the folder `input`.
    void processRawLog(const ulvo::String& input, const ulvo::String& output) override;

    bool supportsEraseLog() const override;
    bool supportsDownloadSetup() const override;
    bool supportsUploadSetup() const override;
    bool supportsFirmwareUpload() const override;

    // What the last opening read off the logger.
    const std::string& deviceName() const noexcept { return deviceName_; }
    const std::string& firmwareVersion() const noexcept { return firmwareVersion_; }
    std::uint16_t deviceSerialNumber() const noexcept { return deviceSerial_; }
    Model model() const noexcept { return model_; }

protected:
    void run() override;

private:
    void perform();
    void makeDownloadNames(bool withLog);
    void deleteTemporaryFiles();

    // The byte protocol.
    bool openDevice();
    bool readDeviceName();
    bool ensureApplication();
    bool detectType();
    bool sendBytes(std::uint32_t count);
    bool receiveBytes(std::uint32_t count);
    bool transact(std::uint32_t count);
    void sendAbort();
    LoggerResult::Code downloadFile(std::uint8_t type, const ulvo::String& destination,
                                    const ulvo::String& name);
    void uploadFile(std::uint8_t type, const ulvo::String& source);
    void eraseLogMemory();
    void programSerialNumber();

    // The operations.
    void sendSetup();
    bool generateSetup(const ulvo::String& generated);
    void sendFirmware();
    void receiveSetup();
    void receiveLog();
    void copyForDeveloper();
    void keepRawFiles();
    void connectProcessor(legacy::RK1Processor& processor);
    bool processSetup();
    bool processLogFile();

    std::unique_ptr<IRK1Device> device_;
    int deviceIndex_ = -1;
    std::vector<std::uint8_t> transmit_;
    std::vector<std::uint8_t> receive_;
    std::string deviceName_;
    std::string firmwareVersion_;
    std::uint16_t deviceSerial_ = 0;
    Model model_ = UnknownModel;
    ulvo::CommsErrors lastRead_;
    std::uint32_t lastReadCount_ = 0;

    Operation operation_ = NoOperation;
    LoggerResult::Code result_ = LoggerResult::Success;
    std::uint16_t serialToProgram_ = 0;
    bool eraseAfterDownload_ = false;
    ulvo::String setupTemp_;
    // Kept apart from the downloads' scratch names, which are deleted after each download.
    ulvo::String setupSource_;
    ulvo::String logTemp_;
    ulvo::String beaconTemp_;
    ulvo::String firmwarePath_;
    ulvo::String logDestination_;
    ulvo::String setupDestination_;
};

} // namespace ryn
