#pragma once
// Many channels read a block at a time into columns of doubles: each column holds what a
// ChannelSampleReader with real blocks holds in `block().reals` for the same samples (before
// any transform). Logged channels whose source reads columns (their samples as they are, or
// through their sensor) come from one pass over its records for all of them; every other
// channel from a reader of its own. A value object for one thread at a time.
#include "log_channel.h"
#include "log_channelsamplereader.h"
#include "log_datasource.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace ryn
{

// How a source reads a channel in its one pass over many: the source, the logged channel's
// index and layout, and the sensor the source decodes it through (none for samples read as they
// are).
struct SourceColumn
{
    LogDataSourcePtr source;
    std::uint64_t channelIndex = 0;
    RawSampleLayout layout;
    ulvo::RCPtr<LogSensorInfo> sensor;

    // The channel's share of a read into `out`; it points into this one.
    RealColumn column(double* out) const
    {
        return {channelIndex, out, layout.decodeRawType, sensor.get(), sensor ? &layout : nullptr};
    }
};

// The one-pass read of the reader's channel that its source offers, giving what the reader's real
// blocks hold; none for channels the reader must read itself. The reader is reset and reads real
// blocks afterwards.
std::optional<SourceColumn> sourceColumnOf(ChannelSampleReader& reader);

class ChannelColumnReader
{
public:
    static constexpr std::uint64_t kDefaultBlockSize = 2048;

    explicit ChannelColumnReader(std::vector<LogChannelPtr> channels,
                                 std::uint64_t blockSize = kDefaultBlockSize);

    // Reads samples first to first + blockSize - 1 of every channel, indexes counted as a
    // ChannelSampleReader counts them; false when no channel has a sample there.
    bool read(std::uint64_t first);
    // As read, channel k's samples going to outs[k] (blockSize values each), where column(k)
    // then finds them: a caller's storage, so that no reader needs buffers of its own.
    bool readInto(std::uint64_t first, std::span<double* const> outs);
    // The first index of the block read; kNoIndex before a read and after a failed one.
    std::uint64_t first() const { return m_first; }

    std::size_t size() const { return m_lanes.size(); }
    std::span<const double> column(std::size_t k) const { return {m_lanes[k].out, m_lanes[k].count}; }
    std::uint64_t sampleCount(std::size_t k) const { return m_lanes[k].reader.sampleCount(); }
    // Whether channel k is read in its source's one pass.
    bool readsInOnePass(std::size_t k) const { return m_lanes[k].onePass.has_value(); }

    static constexpr std::uint64_t kNoIndex = SampleBlock::kNoIndex;

private:
    struct Lane
    {
        ChannelSampleReader reader;
        // Made at the first read into the reader's own buffers.
        std::unique_ptr<double[]> values;
        // Where the last read put the lane's samples.
        double* out = nullptr;
        std::uint64_t count = 0;
        // Set for channels read in their source's one pass.
        std::optional<SourceColumn> onePass;
        std::uint32_t revision = 0;
    };

    // Decides again which channels go in one pass, after any channel changed.
    void plan();
    bool changed() const;
    bool readLanes(std::uint64_t first);
    void readOnePass(std::uint64_t first);
    void readOwn(Lane& lane, std::uint64_t first);

    std::vector<Lane> m_lanes;
    std::uint64_t m_blockSize;
    std::uint64_t m_first = kNoIndex;
    std::vector<RealColumn> m_columns;
    // The lanes of each source in one read; kept between reads so that a block costs no
    // allocation.
    struct SourceLanes
    {
        LogDataSource* source = nullptr;
        std::vector<std::size_t> lanes;
    };
    std::vector<SourceLanes> m_bySource;
};

} // namespace ryn
