#pragma once
// The data source of ulvo log documents: the chosen runs of the document presented as one log,
// every channel name one channel whose samples are those of each run in turn, each run's times
// shifted by the durations of the runs before it.
#include "ulvolog_reader.h"
#include "ulvolog_session.h"

#include "log_datasource.h"
#include "log_mathlibrary.h"
#include "log_threadslots.h"

#include "ulvo_lock.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace ryn
{

struct UlvoLogSegment
{
    std::uint64_t firstIndex = 0;
    std::uint64_t sampleCount = 0;
    std::int64_t runStart = 0;
    // None when the run has no channel of the slot's name.
    const UlvoLogChannelEntry* entry = nullptr;
};

struct UlvoLogChannelSlot
{
    LogChannelInfo::Ptr info;
    // One per selected run, in run order.
    std::vector<UlvoLogSegment> segments;
    std::uint64_t totalCount = 0;
};

class LogDataSourceUlvoLog : public LogDataSource
{
public:
    struct SelectedRun
    {
        UlvoLogRun* run;
        std::int64_t startOffset;
    };

    explicit LogDataSourceUlvoLog(LogDataSourceHost* host);
    ~LogDataSourceUlvoLog() override;

    bool isStreamed() override;
    void getNotesText(ulvo::String& text) override;
    void getNotesXml(ulvo::String& text) override;
    void setNotesText(const ulvo::String& text) override;
    void setNotesXml(const ulvo::String& text) override;
    void setLoggerVersion(const std::string& version) override;
    void setLoggerSerial(const std::string& serial) override;
    bool save(ulvo::String* error, const ulvo::String& path) override;
    void updateChannelInfo(LogChannelInfoPtr info) override;
    std::uint64_t readSamples(std::uint64_t channelIndex, SampleBlock& block,
                              std::uint64_t* nextIndex) override;
    bool readsSensorColumn(std::uint64_t channelIndex, const RawSampleLayout& layout,
                           const LogSensorInfo& sensor) override;
    std::uint64_t readRealColumns(std::span<const RealColumn> columns, std::uint64_t first,
                                  std::uint64_t count, ColumnReadHelpers helpers) override;
    bool keepsOpenedBytes(ulvo::FileLook look) override;
    bool findSampleIndex(std::uint64_t channelIndex, std::int64_t time, std::uint64_t* index) override;
    std::int64_t getSampleTime(std::uint64_t channelIndex, std::uint64_t sampleIndex) override;
    bool getStoredRange(LogChannel& channel, std::uint64_t* first, std::uint64_t* second) override;
    std::int64_t getEndTime(LogChannel& channel) override;
    bool convertToVmf(vmf::File& file) override;
    std::shared_ptr<LoggerSetup> getLoggerSetup() override;
    bool exportRange(const LogExportRequest& request, const ProgressReport& progress,
                     const std::atomic<bool>& keepGoing) override;
    ulvo::String getFileExtension() override;
    bool openImpl(const ulvo::String& path, ulvo::String& error, ChannelsStateImpl& state) override;
    void closeImpl() override;
    void getInfo(LogDataSourceInfo& info) override;
    LogChannelInfoPtr getChannelInfo(std::uint64_t index) override;
    LogChannelInfoPtr getMathsInfo(std::uint64_t index) override;
    void onStreamCachingChanged(bool streamCaching) override;

    const std::vector<SelectedRun>& selectedRuns() const { return m_selectedRuns; }
    const std::vector<UlvoLogChannelSlot>& channelSlots() const { return m_slots; }

private:
    // A reader borrowed for one operation, its windows in scope on the calling thread.
    class ReaderLease;

    bool selectRuns(ulvo::String& error);
    void buildChannelTable();
    void loadMarkers();
    void storeMarkers();
    std::int64_t durationOfRuns() const;
    const UlvoLogSegment* segmentOfIndex(const UlvoLogChannelSlot& slot, std::uint64_t index) const;
    const UlvoLogSegment* segmentOfTime(const UlvoLogChannelSlot& slot, std::int64_t time) const;
    // Up to `count` samples from `first` on of the slot into the column; the number read. In
    // place: data in the mapped file is decoded where it lies rather than through the windows.
    std::uint64_t readSlotColumn(const UlvoLogChannelSlot& slot, const RealColumn& column,
                                 std::uint64_t first, std::uint64_t count, bool inPlace = false) const;
    // Long reads of several columns: each column (with those sharing its stream) decoded on a
    // helper of its own.
    std::uint64_t readColumnsApart(UlvoLogReader& reader, std::span<const RealColumn> columns,
                                   std::uint64_t first, std::uint64_t count);
    // Reads the windows that the columns' next samples need side by side, when several do.
    void readColumnWindowsAhead(UlvoLogReader& reader, std::span<const RealColumn> columns,
                                std::uint64_t first, std::uint64_t count);
    // Sets the reader's ahead readers on the integrity checks of every stream the columns read,
    // and on the windows that follow this read, so that the reads to come wait for neither.
    void postChecksAhead(UlvoLogReader& reader, std::span<const RealColumn> columns);
    // The same for every stream of one run, once per reader of samples.
    void postRunChecksAhead(UlvoLogReader& reader, std::size_t run, bool awaited);
    // Hands the reader's tasks to its ahead readers, made for the first: soon ones before any
    // later one.
    void postAhead(UlvoLogReader& reader, bool soon, bool awaited);
    void postWindowsAhead(UlvoLogReader& reader, std::span<const RealColumn> columns, std::uint64_t first,
                          std::uint64_t count);
    // Before the session changes: no read ahead runs on, and no reader keeps a window.
    void settleReadsAhead();

    UlvoLogSession m_session;
    std::vector<SelectedRun> m_selectedRuns;
    std::vector<UlvoLogChannelSlot> m_slots;
    std::int64_t m_duration = 0;
    // Serialises what changes the session; reads take no lock.
    mutable ulvo::RecursiveLock m_ownLock;
    ThreadSlots<UlvoLogReader> m_readers;
    // Column reads under way: with more than one, their threads keep the processors busy.
    std::atomic<int> m_columnReads{0};
    MathLibrary m_maths;
};

} // namespace ryn
