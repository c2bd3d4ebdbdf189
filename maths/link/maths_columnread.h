#pragma once
// The channels a block program reads, a block at a time into columns of doubles: channels whose
// source reads columns come from one pass over its records for all of them, straight into the
// program's buffers; every other channel through its reader. Either way a column holds what the
// link's readChannelReals gives for the same samples. One thread at a time.
#include "maths_value.h"

#include "log_channelcolumnreader.h"
#include "log_realcolumn.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace ryn
{

class LogDataSource;
class MathChannelLink;

class MathColumnRead
{
public:
    // `exactBits[k]`: channel k's samples must have the bits the reader gives even where its
    // transform is the identity. That multiply by 1 only makes signalling NaNs quiet, so it is
    // left out for channels whose every use gives the same bits for either.
    MathColumnRead(MathChannelLink& link, std::vector<MathValue> channels,
                   const std::vector<bool>& exactBits);

    // Samples `first` to `first + count - 1` of the time base of channel k into out[k]; false
    // when a channel cannot be read by index. Columns from a source still lack their reader's
    // transform until finish has passed over them.
    bool read(std::int64_t first, std::int64_t count, double* const* out);
    // Applies the readers' transforms to samples `from` to `from + count - 1` of the block read,
    // a stretch at a time so that the block's steps find them in the cache.
    void finish(std::int64_t from, std::int64_t count, double* const* out) const;
    // Channels the last read took from their source's one pass.
    std::size_t columnsRead() const { return m_columnsRead; }

private:
    struct Input
    {
        MathValue reference;
        ChannelSampleReader* reader = nullptr;
        std::uint32_t revision = 0;
        // How the source reads the channel as a column, when it does; without the source.
        std::optional<SourceColumn> column;
        // Samples of the block read that still need the transform, from the first.
        std::int64_t untransformed = 0;
        double multiplier = 1.0;
        double offset = 0.0;
        bool exactBits = true;
    };

    // Decides again whether the channel is read as a column, after its definition changed.
    static void decide(Input& input, ChannelSampleReader& reader);
    void readFromSource(LogDataSource& source, std::uint64_t first, std::uint64_t count, double* const* out);

    MathChannelLink& m_link;
    std::vector<Input> m_inputs;
    // The inputs read as columns in this block, and those of one source among them.
    std::vector<std::size_t> m_pending;
    std::vector<std::size_t> m_batch;
    std::vector<RealColumn> m_columns;
    std::size_t m_columnsRead = 0;
};

} // namespace ryn
