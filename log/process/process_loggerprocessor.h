#pragma once
// The shared pipeline that turns a logger download (setup, run files, logger information) into
// one processed VMF log: setup loading, source resolution, run decoding, channel output, notes
// and saving. The logger families derive from it. Runs on the caller's thread, takes no locks.
#include "process_channelrecord.h"
#include "process_eventchannel.h"
#include "process_logrunreader.h"
#include "process_sequencedecoder.h"
#include "process_setupfile.h"
#include "process_timezoneconverter.h"

#include "log_loggerinfo.h"
#include "log_notes.h"
#include "log_protectedsession.h"

#include "ulvo_logging.h"
#include "ulvo_pagestream.h"
#include "ulvo_rational.h"
#include "ulvo_string.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace ryn::logger
{

struct ProcessRequest
{
    std::vector<ulvo::String> runFiles;
    ulvo::String setupPath;
    ulvo::String outputPath;
    ulvo::String loggerInfoPath;
    ulvo::String descriptorPath;
};

class LoggerProcessor : public ulvo::ECCStreamMessage
{
public:
    using MessageHandler = std::function<void(const ulvo::String&, ulvo::logging::Level)>;
    using ProgressHandler = std::function<void(double)>;
    using ContinueCallback = std::function<bool()>;

    static constexpr std::size_t kMessagesLimit = 32767;
    static constexpr std::size_t kMaxBeacons = 5000;
    static constexpr int kMaxItemsPerType = 65535;

    explicit LoggerProcessor(std::uint16_t loggerType);
    ~LoggerProcessor() override;
    LoggerProcessor(const LoggerProcessor&) = delete;
    LoggerProcessor& operator=(const LoggerProcessor&) = delete;

    void message(const ulvo::String& text) override;
    virtual bool process(const ProcessRequest& request);
    virtual void setLoggerSerial(const LoggerInfo& info);
    virtual void loadSetup(const void* data, std::size_t size);
    virtual void readLoggerInfo(const ulvo::String& path);
    virtual void loadDescriptor(const ulvo::String& path);
    virtual bool processSetup() = 0;
    virtual void configureSource(ChannelRecord& record) = 0;
    virtual void readSource(BL5_Item item, ChannelRecord& record);
    // `itemIndex` is the item's position among the parent's children of the source type.
    virtual bool matchSourceIndex(BL5_Item item, ChannelRecord& record, int itemIndex);
    virtual bool matchSourceBus(BL5_Item item, ChannelRecord& record);
    virtual bool matchSourceLayout(BL5_Item item, ChannelRecord& record);
    virtual bool decodeRun(LogRunReader& reader);
    virtual void finishLog();
    virtual bool writeFile();
    virtual void resolveSources();

    bool processCombined(const ulvo::String& path, const ulvo::String& outputPath);
    void report(const ulvo::String& text, ulvo::logging::Level level);
    bool prepareSetup();
    void updateNotes();
    void writeNotes();
    BL5_Item loggerItem() const;

    void setMessageHandler(MessageHandler handler) { m_onMessage = std::move(handler); }
    void setProgressHandler(ProgressHandler handler) { m_onProgress = std::move(handler); }
    void setContinueCallback(ContinueCallback callback) { m_continue = std::move(callback); }
    void setTimeZoneConverter(std::shared_ptr<const TimeZoneConverter> converter)
    {
        m_timeZone = std::move(converter);
    }

    const TimeZoneConverter* timeZoneConverter() const { return m_timeZone.get(); }
    std::uint16_t loggerType() const { return m_loggerType; }
    const LoggerInfo& loggerInfo() const { return m_info; }
    const ulvo::String& messagesText() const { return m_messages; }
    const ulvo::Rational& framePeriod() const { return m_framePeriod; }
    const ChannelSequenceDecoder* decoder() const { return m_decoder.get(); }
    std::int64_t completedCycles() const { return m_completedCycles; }
    ChannelRecordMap& records() { return m_records; }
    LogNotes& notes() { return m_notes; }
    ProtectedSession& session() { return m_session; }

protected:
    bool keepGoing() const { return !m_continue || m_continue(); }
    void emitProgress(double value) const;
    bool processLogRun(const ulvo::String& path);
    bool processRunData(LogRunReader& reader);
    bool readRecordTable(BL5_Item item, std::vector<std::uint16_t>& codes);
    void createTableDecoder(const std::vector<std::uint16_t>& codes);
    void createCompactDecoder(const std::vector<CompactEntry>& channels);
    void writeLoggerInfoItem(BL5_Item parent);
    void openSessionFromMemory(const void* data, std::size_t size);
    void closeSession();
    void resolveSource(ChannelRecord& record);
    void findSourceItem(ChannelRecord& record);
    void writeRunTimeNotes();
    // Appends a child or throws "Brindle Error: %0".
    BL5_Item appendChecked(BL5_Item parent, std::uint16_t tid);
    void outputRecord(ChannelRecord& record) { m_output.push_back(&record); }

    std::uint16_t m_loggerType;
    ProtectedSession m_session;
    LoggerInfo m_info;
    LogNotes m_notes;
    ulvo::String m_outputPath;
    ulvo::String m_messages;
    bool m_messagesTruncated = false;
    ulvo::Rational m_framePeriod{1, 1};
    ChannelRecordMap m_records;
    std::unique_ptr<ChannelSequenceDecoder> m_decoder;
    std::vector<ChannelRecord*> m_output;
    std::uint64_t m_totalSamples = 0;
    // What a family writes before the output exists; dropped when the session closes.
    std::unique_ptr<WorkFile> m_work;

    // Run decoding state.
    std::int64_t m_completedCycles = 0;
    std::int64_t m_recordStart = 0;
    std::int32_t m_recordId = -1;
    std::int64_t m_cyclesAtBlock = 0;
    std::uint32_t m_frameAtBlock = 0;
    bool m_started = false;
    std::vector<Beacon> m_beacons;
    std::uint64_t m_beaconsSeen = 0;
    Beacon m_currentEvent;
    std::uint32_t m_pendingChunks = 0;
    std::optional<Beacon> m_startMarker;
    std::map<std::uint16_t, std::unique_ptr<EventChannel>> m_eventChannels;

private:
    // Samples of plain blocks decoded at once.
    static constexpr std::size_t kGatheredSamples = 256 * 1024;

    bool onlySamples(const std::uint8_t* block, std::size_t size) const;
    bool processBlock(DataReader& reader);
    void readRecordId(DataReader& reader);
    bool readIndexEntries(DataReader& reader);
    void skipPartialStartFrame(DataReader& reader);
    bool beginEvent(const Beacon& entry, DataReader& reader);
    bool readEventChunks(DataReader& reader);
    void readEventPayload(const std::uint8_t* chunk);
    EventChannel& eventChannel(std::uint16_t code);
    void addBeacon(const Beacon& entry);
    void noteStartMarker(const Beacon& entry);
    void writeBeacons();
    void writeBeacon(const Beacon& beacon);
    std::int64_t framesToMilliseconds(std::int64_t frames) const;
    void writeChannelOutput();
    void writeEventChannels();
    void linkEventChannels();
    bool searchParent(BL5_Item parent, ChannelRecord& record);

    MessageHandler m_onMessage;
    ProgressHandler m_onProgress;
    ContinueCallback m_continue;
    std::shared_ptr<const TimeZoneConverter> m_timeZone;
};

} // namespace ryn::logger
