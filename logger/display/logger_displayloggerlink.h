#pragma once
// The link both display logger models speak over raw USB: 20-byte command packets out, fixed
// replies in, the log memory read chunk by chunk with every page checked and repaired by its ECC.
// The two models differ in their information layout, page geometry, setup size unit, raw copies
// and in whether a failed run stops the processing; everything else lives here.
#include "logger_displayformat.h"
#include "logger_loggercomms.h"

#include "ulvo_guarded.h"
#include "ulvo_libusbport.h"
#include "ulvo_string.h"

#include <array>
#include <cstdint>
#include <fstream>
#include <optional>
#include <vector>

namespace Brindle5
{
class Session;
}

namespace ryn
{

class DisplayLoggerLink : public LoggerComms
{
public:
    enum class Model
    {
        Px10,
        Display,
    };

    // Operation codes equal the command codes; 255 is none.
    static constexpr std::uint8_t kNoOperation = 255;
    static constexpr std::uint32_t kTransferTimeoutMs = 5000;
    static constexpr std::uint8_t kReadEndpoint = 0x82;
    static constexpr std::uint8_t kWriteEndpoint = 0x01;

    DisplayLoggerLink(Model model, std::int32_t loggerType, ulvo::RCPtr<const LoggerFactory> factory);
    ~DisplayLoggerLink() override;

    // Throws without a device.
    void start() override;

    bool setSerialNumber(std::int32_t serialNumber) override;
    bool uploadSetup(const ulvo::String& setupPath) override;
    bool downloadLog(const ulvo::String& destination, int eraseAfterwards, const RunNumbers& runs) override;
    bool downloadSetup(const ulvo::String& destination) override;
    bool eraseLog() override;
    bool testConnection() override;
    bool uploadFirmware(const ulvo::String& firmwarePath) override;
    bool readLogRunList() override;
    std::unique_ptr<LoggerSetup> takeSetup() override;
    bool supportsEraseLog() const override;

    // The device operations, on the worker thread. Each that talks to the device sets the result.
    bool openDevice();
    void sendFile(display::Packet header, const ulvo::String& path);
    void sendErase();
    void queryDeviceInfo();
    void queryRunList();
    bool fetchSetup(const ulvo::String& path);
    // `index` of `count` places the run in the download's progress; `rawName` is the name of its
    // raw copy, empty for none.
    bool fetchRunPages(std::uint16_t run, const ulvo::String& path, int index, int count,
                       const ulvo::String& rawName = {});
    // 0 written, 14 when the display file could not be written, 1 when completing it failed.
    static int makeSetupBinary(Brindle5::Session& session, const ulvo::String& path);

    LoggerResult::Code resultCode() const noexcept { return result_; }
    Model model() const noexcept { return model_; }
    bool keepsRawFiles() const noexcept { return keepRawFiles_; }
    // The geometry the last information reply gave (PX10: fixed).
    const display::PageGeometry& geometry() const noexcept { return geometry_; }

protected:
    void setUsbDevice(const platform::devices::UsbLocation& device);
    void setKeepRawFiles(bool keep) noexcept { keepRawFiles_ = keep; }
    bool hasDevice() const noexcept { return device_.has_value(); }
    // The exception text of a start without a device.
    virtual ulvo::String noDeviceText() const = 0;
    // The setup upload's temporary file prefix.
    virtual ulvo::String setupPrefix() const = 0;
    // Turns the downloaded files into the log at `output`: true when it was written.
    virtual bool processDownload(const ulvo::String& setupPath, const std::vector<ulvo::String>& runFiles,
                                 const ulvo::String& output) = 0;
    // Writes a raw copy, mode 0600, into the per-user data folder (or `folder`).
    void keepRawBytes(const ulvo::String& name, const void* bytes, std::size_t count,
                      const ulvo::String& folder = {});
    void keepRawFile(const ulvo::String& name, const ulvo::String& source, const ulvo::String& folder = {});
    // Processes into a work file beside `output`, which takes its place only when processing
    // succeeded.
    bool processStaged(const ulvo::String& setupPath, const std::vector<ulvo::String>& runFiles,
                       const ulvo::String& output);
    static ulvo::String runListText(const RunNumbers& runs);
    static ulvo::String rawRunName(std::int64_t number);

    void run() override;

    // The raw information bytes of the last reply (display loggers).
    std::array<std::uint8_t, display::kDisplayInfoSize> rawInfo_{};
    std::uint16_t deviceCode_ = 0;

private:
    struct RunFile
    {
        std::uint16_t number = 0;
        ulvo::String path;
        ulvo::String rawName;
    };

    bool record(std::uint8_t operation);
    void dispatch();
    bool portDead();
    void fail(const ulvo::String& text);
    bool writePacket(const display::Packet& packet);
    bool readExactly(std::uint8_t* into, std::size_t count);
    void closePort();

    void programFirmware();
    void programSetup();
    void downloadLogRun();
    bool downloadRuns(std::vector<RunFile>& files);
    void setLoggedTimeFromRunList();
    bool processIntoDestination(const ulvo::String& setupPath, const std::vector<RunFile>& files);
    void keepFailedDownload(const ulvo::String& setupPath, const std::vector<RunFile>& files);
    void skipChunks(std::vector<std::uint8_t>& chunk, std::uint32_t count);
    bool writePages(std::ofstream& file, std::vector<std::uint8_t>& chunk, std::size_t pages,
                    std::uint32_t chunkIndex);

    Model model_;
    std::optional<platform::devices::UsbLocation> device_;
    LoggerResult::Code result_ = LoggerResult::Success;
    bool eraseAfterDownload_ = false;
    std::uint8_t operation_ = kNoOperation;
    ulvo::RefCountedGuardedPtr<ulvo::LibUsbPort> port_;
    RunNumbers selectedRuns_;
    ulvo::String destination_;
    ulvo::String setupPath_;
    ulvo::String firmwarePath_;
    display::PageGeometry geometry_;
    bool keepRawFiles_ = false;
    // A page beyond repair after page 0 was kept as received in this download.
    bool possibleCorruption_ = false;
    std::vector<display::PageFinding> findings_;
};

} // namespace ryn
