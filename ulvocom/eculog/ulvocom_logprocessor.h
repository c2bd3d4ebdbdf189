#pragma once
// Converts an ECU's downloaded internal log into a processed log file: the eight download
// layouts are read into per-channel buffers, resampled to standard periods and written as a
// storage document with scalings, markers, notes and the calibration at download time.
#include "ulvocom_diskbufferedchannel.h"
#include "ulvocom_ecudataref.h"
#include "ulvocom_processlogdelegate.h"
#include "ulvocom_processlogerrors.h"

#include "brindle5/brindle5.h"
#include "ulvo_pagestream.h"
#include "ulvo_string.h"

#include <array>
#include <cstdint>
#include <deque>
#include <istream>
#include <memory>
#include <vector>

namespace Brindle5
{
class LegacySession;
} // namespace Brindle5

namespace ulvocom
{

class ComType;
class DocumentWriter;
class ItemValueAdapter;
class ICalibration;
class Ort;

// What the conversion needs of the connected ECU.
class IEcuLogSource
{
public:
    virtual Ort* definition() const = 0;
    // May be null: the log is then written without the calibration image.
    virtual ICalibration* calibration() const = 0;

protected:
    ~IEcuLogSource() = default;
};

struct LogChannelFileData
{
    std::uint16_t code = 0;
    std::uint8_t byte2 = 0;
    std::uint32_t rate = 0;
    std::uint32_t width = 0;
    // Reserved up front; `fill` bytes of it are written.
    std::vector<std::uint8_t> raw;
    std::size_t fill = 0;
    std::vector<std::uint8_t> resampled;
    bool hasResampled = false;
    // Filled by the stream decoder instead of `raw`.
    DiskBufferedChannel disk;
    // Sample period of the stream decoder, in the ECU's time unit.
    std::uint64_t streamPeriod = 0;
    std::uint8_t rateCode = 0;
    const ComType* item = nullptr;
    std::int32_t duplicateIndex = 0;
    EcuDataRef ref;

    // Copies a slot's first width bytes while there is room.
    void store(const std::uint8_t* bytes, std::uint32_t count);
};

struct SegmentRecord
{
    std::int32_t time = 0;
    std::int32_t tag = 0;
    std::int32_t frame = 0;
    std::uint8_t wrap = 0;
};

struct EventRecord
{
    std::array<std::uint8_t, 8> clock{};
    std::uint32_t time = 0;
};

struct BeaconRecord
{
    std::array<std::uint8_t, 8> data{};
    std::uint32_t time = 0;
};

class LogProcessor : public ulvo::ECCStreamMessage
{
public:
    static constexpr std::uint32_t kLinearLog = 7;
    static constexpr std::uint32_t kLogAndSetup = 8;

    LogProcessor(std::uint32_t type, std::uint64_t fileSize, IEcuLogSource* source,
                 IProcessLogDelegate* delegate);
    ~LogProcessor() override;

    // The side file, the log, then the processed log at `outputPath` (through a temporary file
    // beside it, renamed at the end).
    void process(std::istream& stream, const ulvo::String& inputPath, const ulvo::String& outputPath);

    void readCorruptBlocks(const ulvo::String& path);
    void readFile(std::istream& stream);
    void writeLogFile(const ulvo::String& outputPath);

    // 0 to 9 by the standard periods 1, 2, 5 ... 1000.
    static std::uint8_t rateIndex(double rate);

    void message(const ulvo::String& text) override;

    const std::vector<BeaconRecord>& beacons() const { return m_beacons; }
    // The most bytes the channel buffers held at once.
    std::uint64_t peakStoreBytes() const { return m_peakStoreBytes; }

private:
    struct Slot
    {
        std::uint32_t channel;
        // Bytes the slot takes in the frame.
        std::uint32_t bytes;
    };

    void readLog(std::istream& stream);
    void readVersionHeader(std::istream& stream);
    void checkChannelCount(std::uint32_t count) const;
    void buildLayout();
    void reserveBuffers(std::uint64_t frames);
    void readUntaggedFrames(std::istream& stream);
    void readTaggedFramesV2V4(std::istream& stream);
    void readTaggedFramesV5V6(std::istream& stream);
    void readLinearLog(std::istream& stream);
    void readLogAndSetup(std::istream& stream);
    void insertFrontRecords(std::uint16_t first, std::uint16_t last, bool compareLowBytes);
    // Stops at the first slot that `length` does not hold.
    void storeFrame(const std::uint8_t* frame, std::size_t length);
    void recordWrapPoint();
    void finishReading();
    void markCorruptBlocks(std::uint64_t position);
    std::int32_t segmentTime(std::uint64_t frames) const;

    void decodeStream(std::istream& stream, std::uint64_t setupOffset, std::uint64_t dataOffset);
    bool readPage(ulvo::EccPageStream& reader, std::uint8_t* destination, std::uint32_t count,
                  std::uint64_t& remaining);
    void decodePage(const std::vector<std::uint8_t>& page, std::uint64_t frameOffsetUs);
    void rollBackFrame();

    bool isTaggedType() const { return m_type == 2 || (m_type >= 4 && m_type <= 6); }
    void resampleChannels();
    void resampleChannel(LogChannelFileData& channel, double period, std::uint64_t& total);
    void matchDefinitionItems();
    void writeChannel(const DocumentWriter& out, BL5_Item log, std::size_t index);
    void writeUnmatchedChannel(const DocumentWriter& out, BL5_Item log, const LogChannelFileData& channel,
                               const ulvo::String& base, BL5_Item source, BL5_Item sampling);
    void writeMatchedChannel(const DocumentWriter& out, BL5_Item log, const LogChannelFileData& channel,
                             BL5_Item source, BL5_Item sampling);
    static ItemValueAdapter channelScaling(const LogChannelFileData& channel, const ComType& item);
    BL5_Item writeRationalScaling(const DocumentWriter& out, BL5_Item parent, const ItemValueAdapter& adapter,
                                  std::int32_t index);
    BL5_Item writeOptionListScaling(const DocumentWriter& out, BL5_Item parent, const ComType& item,
                                    std::int32_t index);
    BL5_Item writeFunctionTableScaling(const DocumentWriter& out, BL5_Item parent,
                                       const ItemValueAdapter& adapter, std::int32_t index);
    static void writeSignedFlag(const DocumentWriter& out, BL5_Item scaling, const ComType& item);
    static void writeLimits(const DocumentWriter& out, BL5_Item scaling, const ComType& item);
    static void writeItemMask(const DocumentWriter& out, BL5_Item scaling, const ComType& item);
    static void writeRate(const DocumentWriter& out, BL5_Item item, const LogChannelFileData& channel);
    static ulvo::String channelName(const ulvo::String& base, const LogChannelFileData& channel);
    void writeSegmentMarker(const DocumentWriter& out, BL5_Item log, const SegmentRecord& segment);
    void writeEventMarker(const DocumentWriter& out, BL5_Item log, const EventRecord& event);
    void saveDocument(Brindle5::LegacySession& session, const ulvo::String& outputPath);

    void checkAbort();
    void setProgress(double fraction);
    void send(const ulvo::String& text);

    std::uint32_t m_type;
    std::uint64_t m_fileSize;
    IEcuLogSource* m_source;
    Ort* m_definition = nullptr;
    IProcessLogDelegate* m_delegate;
    std::uint32_t m_logRateOption = 0;
    ulvo::String m_inputPath;
    ulvo::String m_outputPath;

    std::uint32_t m_tick = 0;
    std::uint64_t m_dataStart = 0;
    std::uint32_t m_logRate = 0;
    std::uint32_t m_fast = 0;
    std::uint32_t m_slow = 0;
    std::uint32_t m_extra = 0;
    std::uint64_t m_frameLength = 0;
    std::uint64_t m_frameCount = 0;
    std::uint64_t m_stored = 0;
    std::uint32_t m_segmentCount = 1;
    std::uint32_t m_runTime = 0;
    std::uint32_t m_framePeriod = 0;
    std::uint64_t m_dropped = 0;
    int m_lastPermille = -1;
    std::uint64_t m_peakStoreBytes = 0;

    std::vector<std::unique_ptr<LogChannelFileData>> m_channels;
    std::vector<Slot> m_layout;
    std::vector<SegmentRecord> m_segments;
    std::vector<EventRecord> m_events;
    std::vector<BeaconRecord> m_beacons;
    std::uint32_t m_blockSize = 0;
    std::deque<std::uint32_t> m_corruptBlocks;

    bool m_hasWrap = false;
    std::uint64_t m_wrapFrame = 0;
    std::vector<std::size_t> m_wrapFills;

    // The stream decoder's frame walk.
    std::vector<std::uint32_t> m_frameOrder;
    std::size_t m_slot = 0;
    std::uint64_t m_streamFrames = 0;
    bool m_converted = false;
};

} // namespace ulvocom
