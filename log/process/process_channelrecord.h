#pragma once
// One logged channel of a conversion: assembles raw sample bytes, stores them (in memory, then in
// a temporary file), splits multiplexed sources into sub-channels and hands its data to the
// storage library.
#include "process_datareader.h"
#include "process_samplespillstore.h"

#include "setup_lograte.h"

#include "brindle5/brindle5.h"
#include "ulvo_string.h"
#include "ulvo_uuid.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace ryn::logger
{

class ChannelRecord;

// Sample length of a record code's kind; sized kinds (0x10 to 0x3F) carry 1 to 8 bytes.
std::int32_t sampleLengthOfCode(std::uint16_t code);
bool isSizedKind(std::uint8_t kind);
bool isGpsKind(std::uint8_t kind);

struct TimeMap
{
    std::int64_t scaleNumerator = 1;
    std::int64_t scaleDenominator = 1;
    std::int64_t offsetNumerator = 0;
    std::int64_t offsetDenominator = 1;
};

struct AttachedTimeChannel
{
    TimeMap map;
    std::unique_ptr<ChannelRecord> record;
};

// The sub-channels of one selector layout of a multiplexed source.
class MultiplexGroup
{
public:
    std::uint8_t selectorStartBit = 0;
    std::uint8_t selectorBitCount = 0;
    std::uint8_t sourceByteMask = 0;
    bool littleEndian = true;
    int workingStartBit = 0;
    std::map<std::int32_t, std::unique_ptr<ChannelRecord>> subChannels;

    void dispatch(const std::uint8_t* sample, std::size_t length);
    ChannelRecord& subChannel(std::int32_t selector);
};

// A multiplex item of a source, as read from the setup.
struct MultiplexDefinition
{
    ulvo::String name;
    std::uint32_t byteMask = 0;
    std::uint8_t selectorStartBit = 0;
    std::uint8_t selectorBitCount = 0;
    std::uint32_t selectorValue = 0;
    bool littleEndian = true;
};

MultiplexDefinition readMultiplexDefinition(BL5_Item item);

class ChannelRecord
{
public:
    static constexpr std::size_t kSpillThreshold = 0xFFFFF;
    static constexpr std::size_t kMaxSampleLength = 40;
    using SourcePath = std::vector<std::pair<std::uint16_t, std::uint32_t>>;

    explicit ChannelRecord(std::uint16_t code = 0xFFFF);
    ChannelRecord(const ChannelRecord&) = delete;
    ChannelRecord& operator=(const ChannelRecord&) = delete;

    std::uint8_t kind() const { return static_cast<std::uint8_t>(code >> 8); }
    std::uint64_t sampleCount() const;
    std::uint64_t storedBytes() const { return m_store.size(); }

    // True when a sample was completed.
    bool readBytes(DataReader& reader)
    {
        // Whole samples of a plain channel go straight into the store.
        const auto length = static_cast<std::size_t>(sampleLength);
        if (filled == 0 && reader.remaining() >= length && multiplexGroups.empty() && length <= 8)
        {
            const std::uint8_t* from = reader.takeUnchecked(length);
            std::uint8_t* to = m_store.tail(length);
            if (swap && byteMask == 0)
                storeReversed(from, to, length);
            else
                std::memcpy(to, from, length);
            m_store.commit(length);
            return true;
        }
        return readPartBytes(reader);
    }
    void appendSample(const std::uint8_t* bytes, std::size_t length);
    void dispatchSample(const std::uint8_t* bytes, std::size_t length);
    void swapSample();
    void unwindSample();
    void flushToFile();
    void closeData();
    // Throws "Brindle Error: %0" when the library refuses the data.
    void insertData(BL5_Item dataItem);
    void addMultiplex(const MultiplexDefinition& definition);
    const SampleSpillStore& store() const { return m_store; }
    SampleSpillStore& store() { return m_store; }
    // Whole samples can be stored as they come: no sub-channels to feed, at most 8 bytes.
    bool isPlain() const { return multiplexGroups.empty() && sampleLength > 0 && sampleLength <= 8; }
    bool swapsSamples() const { return swap && byteMask == 0; }

    ulvo::String name;
    LogRate rate{LogRate::Kind::Off};
    std::uint16_t code;
    std::int32_t sampleLength;
    std::uint32_t byteMask = 0;
    std::uint8_t setupByteLength = 0;
    bool floatSamples = false;
    bool bigEndianSamples = false;
    bool swap = true;
    bool sized;
    bool resolved = false;
    bool searchContainers = false;
    bool matchByByteIndex = true;
    std::uint16_t sourceType = 0;
    std::int64_t startTime = 0;
    std::vector<MultiplexGroup> multiplexGroups;
    std::array<std::uint8_t, kMaxSampleLength> current{};
    std::uint32_t filled = 0;
    std::int32_t timeSourceBookmark = -1;
    std::int32_t sourceBookmark = -1;
    ulvo::Uuid guid;
    SourcePath sourcePath;
    std::unique_ptr<AttachedTimeChannel> attachedTime;

private:
    bool readPartBytes(DataReader& reader);
    static void storeReversed(const std::uint8_t* from, std::uint8_t* to, std::size_t length)
    {
        switch (length)
        {
        case 1:
            to[0] = from[0];
            return;
        case 2:
            to[0] = from[1];
            to[1] = from[0];
            return;
        case 4:
        {
            std::uint32_t word;
            std::memcpy(&word, from, 4);
            word = __builtin_bswap32(word);
            std::memcpy(to, &word, 4);
            return;
        }
        case 8:
        {
            std::uint64_t word;
            std::memcpy(&word, from, 8);
            word = __builtin_bswap64(word);
            std::memcpy(to, &word, 8);
            return;
        }
        default:
            for (std::size_t i = 0; i < length; ++i)
                to[i] = from[length - 1 - i];
        }
    }

    SampleSpillStore m_store;
};

} // namespace ryn::logger
