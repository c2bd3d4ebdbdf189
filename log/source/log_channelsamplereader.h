#pragma once
// The one way to read the samples of a channel: sequentially, by index, by time or as a value
// interpolated at any time. Two blocks of consecutive samples are kept, so a pass costs one
// channel call per block and stepping back and forth across a block boundary reads nothing
// again. Hides the timing kinds (fixed rate, stored times, constant), shows a placeholder sample
// at time 0 for channels that start later, converts values by a multiplier and an offset, and
// notices when the channel's definition was replaced. A value object for one thread at a time.
#include "log_channel.h"
#include "log_lcinterpolation.h"
#include "log_sampleblock.h"
#include "log_sensorinfo.h"

#include "setup_lograte.h"
#include "ulvo_unitid.h"
#include "ulvocom_var.h"

#include <cstdint>

namespace ryn
{

class ChannelSampleReader
{
public:
    static constexpr std::uint64_t kDefaultBlockSize = 256;
    static constexpr std::int32_t kNoOverride = -2;
    static constexpr std::uint64_t kNoIndex = SampleBlock::kNoIndex;

    ChannelSampleReader();
    explicit ChannelSampleReader(LogChannelPtr channel, std::uint64_t blockSize = kDefaultBlockSize);
    ChannelSampleReader(ChannelSampleReader&& other) noexcept = default;
    ChannelSampleReader& operator=(ChannelSampleReader&& other) noexcept = default;
    ChannelSampleReader(const ChannelSampleReader& other) = default;
    ChannelSampleReader& operator=(const ChannelSampleReader& other) = default;
    void swap(ChannelSampleReader& other) noexcept;

    // Nothing for the channel already bound; otherwise drops both blocks and re-reads the timing.
    void setChannel(LogChannelPtr channel);
    // Re-reads the channel's timing and layout; multiplier 1 and offset 0.
    void reset();
    const LogChannelPtr& channel() const { return m_channel; }

    // Fills the current block from its first index.
    void readBlock();
    void rewind();
    // kNoIndex leaves the reader without a block.
    void seekIndex(std::uint64_t index);
    // Positions on the sample at or before the time.
    bool seekTime(std::int64_t time);
    bool seekLast();
    void next()
    {
        if (++m_position >= m_block.count)
        {
            m_block.firstIndex += m_block.count;
            fetchNextBlockIfDone();
        }
    }
    void fetchNextBlockIfDone();
    // Loads the block after the current one (first + count, also from a position other than 0);
    // false at the end of the data.
    bool nextBlock();
    // Moves n samples on; a target past the current block is read in a block that starts there,
    // and a target past the end leaves the reader invalid.
    void skip(std::uint64_t n);

    bool isValid() const { return m_block.firstIndex != kNoIndex; }
    // The current block and the sample's place in it, for callers that walk the values.
    const SampleBlock& block() const { return m_block; }

    // Blocks then also hold their samples as doubles (`block().reals`, before the transform),
    // decoded straight from the log where the reader can; values of such a block leave as
    // currentAsReal's doubles wherever they were not kept packed.
    void useRealBlocks();
    bool hasRealBlocks() const { return m_realBlocks; }
    // Blocks then carry no times, for passes that want only the values; times are asked of the
    // channel instead.
    void readWithoutTimes() { m_withoutTimes = true; }
    // Up to `count` samples from the current one on, through the transform as currentAsReal gives
    // them, without moving; only within the current block and only with real blocks.
    std::uint64_t copyReals(std::uint64_t count, double* out) const;
    // Whether the real blocks of the channel are its logged samples as the source reads them,
    // with no placeholder, constant, maths or sensor step between: what a source's column read
    // of the channel gives.
    bool readsSourceSamples() const;
    // The sensor when the real blocks of the channel are its logged raw samples as the source
    // reads them, decoded by the layout and then that sensor alone; null otherwise.
    ulvo::RCPtr<LogSensorInfo> sensorOfSourceSamples() const;
    std::uint64_t position() const { return m_position; }
    std::uint64_t absoluteIndex() const { return m_block.firstIndex + m_position; }
    // The channel's samples, one more with the placeholder.
    std::uint64_t sampleCount() const { return m_sampleCount; }

    std::int64_t currentTime();
    // NaN while invalid; the stored item when the transform is the identity, else a double.
    ulvocom::Var currentValue() const;
    double currentAsReal() const;
    // The current sample as logged, through the sensor's mask and sign; empty without raw bytes.
    ulvocom::Var rawValue() const;
    // The type code of the values read: 72 double, 68 float, 0x80 set for signed; 0 without.
    std::uint32_t sampleType() const;
    // An empty value when there is no sample at or before the time; the reader is left on the
    // later of the two samples it interpolated between.
    ulvocom::Var valueAtTime(std::int64_t time);

    // Neither moves the reader. An index of a fixed-rate channel has no upper bound; -1 for a
    // constant or undefined rate.
    std::int64_t timeAtIndex(std::uint64_t index);
    std::int64_t indexAtTime(std::int64_t time);
    // Samples per second; 0 for a constant channel, -1 for an undefined rate or no channel.
    double sampleRate();
    bool isConstantChannel() const { return m_constant; }
    const LogRate& rate() const { return m_rate; }
    std::int64_t period() const { return m_period; }
    // Frees both blocks' buffers; the reader is invalid until it seeks again.
    void clear();
    // False without a channel or for a detached one.
    bool hasData();
    // The definition's effective units; left alone without a channel.
    void getUnits(ulvo::units::UnitID& units) const;
    // Values leave in the definition's display units.
    void useDisplayUnits();

    LCInterpolation interpolation();
    void setInterpolationOverride(std::int32_t mode) { m_interpolationOverride = mode; }
    // Values leave as value * multiplier + offset.
    void setLinearTransform(double multiplier, double offset);
    double multiplier() const { return m_multiplier; }
    double offset() const { return m_offset; }
    // From the channel's effective units to `units`; unchanged when there is no conversion.
    bool convertToUnits(const ulvo::units::UnitID& units);

private:
    void clearBlocks();
    void checkRevision();
    void refreshInfo();
    void emptyTiming();
    // The value between the samples at t0 and t1 (indexes i0 and i1, the reader on i1).
    ulvocom::Var interpolateBetween(std::int64_t time, const ulvocom::Var& a, std::int64_t t0,
                                    std::uint64_t i0, const ulvocom::Var& b, std::int64_t t1,
                                    std::uint64_t i1);
    double cubicBetween(double f, double y0, double y1, std::int64_t t0, std::uint64_t i0, std::int64_t t1,
                        std::uint64_t i1);
    bool seekFixedRateTime(std::int64_t time);
    bool seekStoredTime(std::int64_t time);
    double transformed(double value) const;
    double transformedReal(const PackedVar& item) const;

    LogChannelPtr m_channel;
    LogChannelInfoPtr m_info;
    SampleBlock m_block;
    SampleBlock m_spare;
    std::uint64_t m_position = 0;
    std::uint64_t m_blockSize = kDefaultBlockSize;
    double m_multiplier = 1.0;
    double m_offset = 0.0;
    LogRate m_rate;
    std::int64_t m_period = 0;
    std::uint64_t m_sampleCount = 0;
    std::int32_t m_interpolationOverride = kNoOverride;
    bool m_maths = false;
    std::int32_t m_channelInterpolation = 0;
    std::uint32_t m_seenRevision = 0;
    bool m_constant = false;
    bool m_placeholder = false;
    bool m_realBlocks = false;
    bool m_withoutTimes = false;
    std::int64_t m_firstTime = 0;
};

inline void swap(ChannelSampleReader& a, ChannelSampleReader& b) noexcept
{
    a.swap(b);
}

} // namespace ryn
