#pragma once
// The data source of a VMF log: its outputs as logged channels, read from memory or through
// storage streams, with the log's markers, notes, maths channels and ECU identity.
#include "log_datasource.h"
#include "vmf_file.h"

#include <atomic>
#include <cstdint>
#include <list>
#include <mutex>

namespace ryn
{

class LogDataSourceVmf : public LogDataSource
{
public:
    // Bytes of sample data that active VMF logs may hold in memory, all of them together.
    static constexpr std::uint64_t kMemoryBudget = 268435456;

    explicit LogDataSourceVmf(LogDataSourceHost* host);
    ~LogDataSourceVmf() override;

    bool isStreamed() override;
    void getNotesText(ulvo::String& text) override;
    void getNotesXml(ulvo::String& text) override;
    void setNotesText(const ulvo::String& text) override;
    void setNotesXml(const ulvo::String& text) override;
    void setLoggerVersion(const std::string& version) override;
    void setLoggerSerial(const std::string& serial) override;
    bool save(ulvo::String* error, const ulvo::String& path) override;
    void updateChannelInfo(LogChannelInfoPtr info) override;
    // Sample, time and index reads run under the read lock their channel holds.
    std::uint64_t readSamples(std::uint64_t channelIndex, SampleBlock& block,
                              std::uint64_t* nextIndex) override;
    bool findSampleIndex(std::uint64_t channelIndex, std::int64_t time, std::uint64_t* index) override;
    std::int64_t getSampleTime(std::uint64_t channelIndex, std::uint64_t sampleIndex) override;
    bool getStoredRange(LogChannel& channel, std::uint64_t* first, std::uint64_t* second) override;
    std::int64_t getEndTime(LogChannel& channel) override;
    bool convertToVmf(vmf::File& file) override;
    std::shared_ptr<LoggerSetup> getLoggerSetup() override;
    bool exportRange(const LogExportRequest& request, const ProgressReport& progress,
                     const std::atomic<bool>& keepGoing) override;
    ulvo::String getFileExtension() override;
    bool isEcuLog() override;
    bool acceptsCalibration() override;
    bool hasZorAzainition() override;
    bool hasCalibration() override;
    bool loadCalibration(const ulvo::String& path, ulvo::String* error) override;
    bool saveAs(const ulvo::String& path, ulvo::String* error) override;
    SetupAclInterface* getAccessControl() override;
    ulvocom::EcuIdentity getEcuIdentity() override;
    bool openImpl(const ulvo::String& path, ulvo::String& error, ChannelsStateImpl& state) override;
    void closeImpl() override;
    void getInfo(LogDataSourceInfo& info) override;
    LogChannelInfoPtr getChannelInfo(std::uint64_t index) override;
    LogChannelInfoPtr getMathsInfo(std::uint64_t index) override;
    void onActiveChanged(bool active) override;
    void onStreamCachingChanged(bool streamCaching) override;
    void setLapBeacon(std::uint8_t beacon);

    // The file, for callers that hold the source's lock.
    vmf::File& file() { return m_file; }
    // Bytes of the process-wide budget in use; and a lower budget, for tests.
    static std::uint64_t memoryInUse();
    static void setMemoryBudget(std::uint64_t bytes);

    struct ReaderHandle
    {
        std::vector<std::uint8_t> buffer;
        BL5_Stream stream = nullptr;
    };

private:
    friend class VmfChannelReader;

    ReaderHandle* borrowHandle();
    void returnHandle(ReaderHandle* handle);
    void releaseFreeHandles();
    // Loads or drops the sample data of on-disk blocks within the shared budget; the caller
    // holds the write lock.
    void activate(bool active);
    void buildMarkers();

    vmf::File m_file;
    std::mutex m_poolLock;
    std::mutex m_documentLock;
    std::list<ReaderHandle> m_freeHandles;
    std::list<ReaderHandle> m_usedHandles;
    std::atomic<bool> m_streamsAllowed{true};
    bool m_open = false;
};

} // namespace ryn
