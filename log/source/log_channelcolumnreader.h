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

class ColumnReadAhead;

class ChannelColumnReader
{
public:
    static constexpr std::uint64_t kDefaultBlockSize = 2048;

    explicit ChannelColumnReader(std::vector<LogChannelPtr> channels,
                                 std::uint64_t blockSize = kDefaultBlockSize);
    ~ChannelColumnReader();
    ChannelColumnReader(ChannelColumnReader&& other) noexcept;
    ChannelColumnReader& operator=(ChannelColumnReader&& other) noexcept;

    // Reads samples first to first + blockSize - 1 of every channel, indexes counted as a
    // ChannelSampleReader counts them; false when no channel has a sample there. A caller that
    // steps from block to block has helper threads read the blocks after ahead of it.
    bool read(std::uint64_t first);
    // As read, channel k's samples going to outs[k] (blockSize values each), where column(k)
    // then finds them: a caller's storage, so that no reader needs buffers of its own.
    bool readInto(std::uint64_t first, std::span<double* const> outs);
    // The first index of the block read; kNoIndex before a read and after a failed one.
    std::uint64_t first() const { return m_first; }

    std::size_t size() const { return m_lanes.size(); }
    std::span<const double> column(std::size_t k) const { return {m_lanes[k].at, m_lanes[k].count}; }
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
        // Where a read puts the lane's samples, and where the last one left them.
        double* out = nullptr;
        const double* at = nullptr;
        std::uint64_t count = 0;
        // Set for channels read in their source's one pass.
        std::optional<SourceColumn> onePass;
        std::uint32_t revision = 0;
    };
    // The channels read in their sources' one pass, grouped by source: made by plan() and left
    // unchanged until the next, so that helper threads read blocks with it too.
    struct OnePass
    {
        std::uint64_t blockSize = 0;
        // Member j is lane lanes[j], read as columns[j], with sampleCounts[j] samples.
        std::vector<std::size_t> lanes;
        std::vector<SourceColumn> columns;
        std::vector<std::uint64_t> sampleCounts;
        // Each source's members.
        std::vector<std::pair<LogDataSource*, std::vector<std::size_t>>> groups;

        // Samples first to first + count - 1: member j's into outs[j], their number into
        // counts[j]. `scratch` is the caller's, kept between reads so that a block costs no
        // allocation.
        void read(std::uint64_t first, std::uint64_t count, double* const* outs, std::uint64_t* counts,
                  std::vector<RealColumn>& scratch, ColumnReadHelpers helpers) const;
        // The same on a helper, lane j's from values + j * stride on: how many blocks of the
        // stretch hold what reading them one by one gives.
        std::uint64_t readAhead(std::uint64_t first, std::uint64_t count, double* values,
                                std::uint64_t stride, std::uint64_t* counts) const;
        // The index past the last sample of any member.
        std::uint64_t end() const;
    };

    // Decides again which channels go in one pass, after any channel changed.
    void plan();
    bool changed() const;
    bool readLanes(std::uint64_t first, bool ownBuffers);
    void readOnePass(std::uint64_t first);
    // Takes the block from the helpers that read ahead, making them once the caller steps from
    // block to block: false when the reader reads it itself.
    bool takeReadAhead(std::uint64_t first);
    // After a read of the block at `first`, the one before at `before`.
    void noteStep(std::uint64_t before, std::uint64_t first);
    // Whether every source of the one pass still holds the bytes it opened, as far as `look` tells.
    bool onePassFilesUnchanged(ulvo::FileLook look) const;
    void readOwn(Lane& lane, std::uint64_t first);

    std::vector<Lane> m_lanes;
    std::uint64_t m_blockSize;
    std::uint64_t m_first = kNoIndex;
    std::shared_ptr<const OnePass> m_onePass;
    std::vector<RealColumn> m_columns;
    std::vector<double*> m_outs;
    std::vector<std::uint64_t> m_counts;
    // Blocks read in a row, each right after the one before.
    std::uint64_t m_steps = 0;
    // Once a file changed under the reader, none is read ahead.
    bool m_readAheadRefused = false;
    std::unique_ptr<ColumnReadAhead> m_readAhead;
};

} // namespace ryn
