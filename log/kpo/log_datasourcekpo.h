#pragma once
// The data source of a KPO log: the reader's channels, markers and notes behind the data-source
// interface. KPO logs are read only; they cannot be saved, trimmed or carry maths of their own.
#include "log_datasource.h"
#include "log_kporeader.h"
#include "log_threadslots.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

namespace ryn
{

class LogDataSourceKpo : public LogDataSource
{
public:
    // The lap beacon of every KPO log.
    static constexpr std::uint8_t kLapBeacon = 32;

    explicit LogDataSourceKpo(LogDataSourceHost* host);
    ~LogDataSourceKpo() override;

    bool isStreamed() override;
    void getNotesText(ulvo::String& text) override;
    void getNotesXml(ulvo::String& text) override;
    void setNotesText(const ulvo::String& text) override;
    void setNotesXml(const ulvo::String& text) override;
    void setLoggerVersion(const std::string& version) override;
    void setLoggerSerial(const std::string& serial) override;
    // Refused: "Cannot save KPO files yet."
    bool save(ulvo::String* error, const ulvo::String& path) override;
    void updateChannelInfo(LogChannelInfoPtr info) override;
    std::optional<std::uint64_t> fixedSampleEnd(std::uint64_t channelIndex) override;
    std::uint64_t readSamples(std::uint64_t channelIndex, SampleBlock& block,
                              std::uint64_t* nextIndex) override;
    // Channels whose layout takes their stream's values as stored, under any sensor: plain
    // integers and floats under a linear scaling are converted over each block at once.
    bool readsSensorColumn(std::uint64_t channelIndex, const RawSampleLayout& layout,
                           const LogSensorInfo& sensor) override;
    // Each stream asked for is read once a block, whichever of its outputs the columns name.
    std::uint64_t readRealColumns(std::span<const RealColumn> columns, std::uint64_t first,
                                  std::uint64_t count, ColumnReadHelpers helpers) override;
    bool keepsOpenedBytes(ulvo::FileLook look) override;
    bool findSampleIndex(std::uint64_t channelIndex, std::int64_t time, std::uint64_t* index) override;
    std::int64_t getSampleTime(std::uint64_t channelIndex, std::uint64_t sampleIndex) override;
    bool getStoredRange(LogChannel& channel, std::uint64_t* first, std::uint64_t* second) override;
    std::int64_t getEndTime(LogChannel& channel) override;
    // Waits for the export to VMF.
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

    // The log marker of a file marker: code 0 is the lap beacon, code c the marker type c - 1;
    // none when the time does not fit nanoseconds.
    static std::optional<Marker> markerFromFile(const KpoMarker& entry, std::uint8_t lapBeacon);

private:
    // The channel's stream; null when the file is closed or the channel unknown. Called with
    // m_readerLock held.
    KpoReaderStream* streamOf(std::uint64_t channelIndex);
    void publishFileMarkers();
    // Runs `read(stream)` on the channel's stream (null when there is none) in this thread's own
    // open of the file, or in the shared reader under its lock when there is no such open.
    template<class Read>
    auto readChannel(std::uint64_t channelIndex, Read read);
    // This thread's own open of the file, opened on its first read; null when that fails.
    std::unique_ptr<KpoFile> takeThreadFile();
    // The new open's streams take the chains the shared reader learnt at the open (the ends of
    // the variable-rate streams), instead of each walking them link by link on its first seek.
    void adoptChains(KpoFile& file);
    std::uint64_t readStreamSamples(KpoReaderStream* stream, SampleBlock& block, std::uint64_t* nextIndex);
    // The columns of `stream` (those listed in `lanes`) from sample `first` on: `count`, or the
    // samples read when the stream gave fewer than it holds there.
    std::uint64_t readStreamColumns(KpoReaderStream* stream, std::span<const RealColumn> columns,
                                    std::span<const std::size_t> lanes, std::uint64_t first,
                                    std::uint64_t count);
    void openThreadFiles();
    void closeThreadFiles();
    // Once more than one thread has read, every thread's open copies from one mapping of the
    // file. Called with the source's read lock held.
    void shareMappingWith(KpoFile& file);

    // Streams keep one read position each: every use of the reader is exclusive. Taken inside
    // the source's lock and never held while calling out.
    std::mutex m_readerLock;
    RynKpoReader m_reader;
    bool m_readerOpen = false;
    // Threads reading at once each read their own open of the same file, by its descriptor, so
    // that they neither wait for each other nor move each other's read positions. Made and
    // dropped under the source's write lock, used under its read lock.
    ThreadSlots<KpoFile> m_threadFiles;
    std::string m_sameFilePath;
    std::atomic<std::uint32_t> m_threadFilesMade{0};
    std::mutex m_mappingLock;
    std::shared_ptr<const KpoFileMapping> m_mapping;
    ulvo::String m_loggerVersion;
    ulvo::String m_loggerSerial;
};

} // namespace ryn
