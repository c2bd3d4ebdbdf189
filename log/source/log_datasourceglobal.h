#pragma once
// The data source of the project's global layer: no recorded data, only a channel set and a lock
// for the project-global maths channels. Every format operation answers that there is nothing.
#include "log_datasource.h"

namespace ryn
{

class LogDataSourceGlobal : public LogDataSource
{
public:
    explicit LogDataSourceGlobal(LogDataSourceHost* host);
    ~LogDataSourceGlobal() override;

    bool isStreamed() override;
    void getNotesText(ulvo::String& text) override;
    void getNotesXml(ulvo::String& text) override;
    void setNotesText(const ulvo::String& text) override;
    void setNotesXml(const ulvo::String& text) override;
    bool keepsNotes() override;
    void setLoggerVersion(const std::string& version) override;
    void setLoggerSerial(const std::string& serial) override;
    // Refused: "Cannot save global maths data source".
    bool save(ulvo::String* error, const ulvo::String& path) override;
    void updateChannelInfo(LogChannelInfoPtr info) override;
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
    // Publishes an empty marker list and builds the tables; never fails.
    bool openImpl(const ulvo::String& path, ulvo::String& error, ChannelsStateImpl& state) override;
    void closeImpl() override;
    void getInfo(LogDataSourceInfo& info) override;
    LogChannelInfoPtr getChannelInfo(std::uint64_t index) override;
    LogChannelInfoPtr getMathsInfo(std::uint64_t index) override;
    void onActiveChanged(bool active) override;
    virtual void setLapBeacon(std::uint8_t beacon);
};

} // namespace ryn
