#pragma once
// The data source of a WNLOG log: channels straight from the file's records, read by any number
// of threads at once through pooled cursors. No markers, notes, setup or maths of its own, and
// it cannot be saved; a time range can be exported to a new WNLOG file.
#include "log_datasource.h"
#include "log_wnlogfile.h"
#include "log_wnlogreaderpool.h"

namespace ryn
{

class LogDataSourceWNLog : public LogDataSource
{
public:
    explicit LogDataSourceWNLog(LogDataSourceHost* host);
    ~LogDataSourceWNLog() override;

    bool isStreamed() override;
    void getNotesText(ulvo::String& text) override;
    void getNotesXml(ulvo::String& text) override;
    void setNotesText(const ulvo::String& text) override;
    void setNotesXml(const ulvo::String& text) override;
    bool keepsNotes() override;
    void setLoggerVersion(const std::string& version) override;
    void setLoggerSerial(const std::string& serial) override;
    // Refused: "Cannot save WNLog files.".
    bool save(ulvo::String* error, const ulvo::String& path) override;
    void updateChannelInfo(LogChannelInfoPtr info) override;
    // The caller holds the read lock (the channel takes it).
    std::uint64_t readSamples(std::uint64_t channelIndex, SampleBlock& block,
                              std::uint64_t* nextIndex) override;
    // Channels of float words and of plain unsigned words.
    bool readsRealColumn(std::uint64_t channelIndex, const RawSampleLayout& layout) override;
    std::uint64_t readRealColumns(std::span<const RealColumn> columns, std::uint64_t first,
                                  std::uint64_t count, ColumnReadHelpers helpers) override;
    bool keepsOpenedBytes(ulvo::FileLook look) override;
    // "TimeHigh" and "TimeLow".
    bool isTimeChannel(const LogChannelInfo& definition) override;
    // The last record not after the time; the last record for times after the end.
    bool findSampleIndex(std::uint64_t channelIndex, std::int64_t time, std::uint64_t* index) override;
    // The end time for indexes past the end.
    std::int64_t getSampleTime(std::uint64_t channelIndex, std::uint64_t sampleIndex) override;
    bool getStoredRange(LogChannel& channel, std::uint64_t* first, std::uint64_t* second) override;
    std::int64_t getEndTime(LogChannel& channel) override;
    bool convertToVmf(vmf::File& file) override;
    // Throws "Not supported for this log file type.".
    std::shared_ptr<LoggerSetup> getLoggerSetup() override;
    bool exportRange(const LogExportRequest& request, const ProgressReport& progress,
                     const std::atomic<bool>& keepGoing) override;
    ulvo::String getFileExtension() override;
    // A malformed or unreadable file answers false with the reader's message.
    bool openImpl(const ulvo::String& path, ulvo::String& error, ChannelsStateImpl& state) override;
    void closeImpl() override;
    void getInfo(LogDataSourceInfo& info) override;
    LogChannelInfoPtr getChannelInfo(std::uint64_t index) override;
    LogChannelInfoPtr getMathsInfo(std::uint64_t index) override;

    // For tests and benchmarks: the reader and its cursors.
    const WnlogFile& file() const { return m_file; }
    WnlogReaderPool& pool() { return m_pool; }

private:
    // Warns in the program log and for the user when the file ends inside a record.
    void reportCutRecord(const ulvo::String& path);

    WnlogFile m_file;
    WnlogReaderPool m_pool;
};

} // namespace ryn
