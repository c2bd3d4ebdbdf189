#pragma once
// The statistics of a channel's values gathered in one streaming pass: limits, mean, standard
// deviation, the decimal places the values need, and the envelope of minimum and maximum per
// bucket of samples that draws a long trace at low zoom.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <span>
#include <utility>
#include <vector>

namespace ryn
{

// Finds how many decimal places (up to 8) a series of values needs.
class DecimalsDetector
{
public:
    void add(double x);
    // As add for each value; blocks that need no more places than found so far cost one quick
    // pass. The result does not depend on the order of the values.
    void addBlock(std::span<const double> values);
    // 10 to the power of the places found so far: a value below 2^25 in magnitude whose product
    // with it is a whole double needs no more places. 0 once the result can no longer change.
    double wholeScale() const { return m_divisor > 1 ? static_cast<double>(kNoPlaces / m_divisor) : 0.0; }
    // Whether addBlock would find no more places in the values than `scale`, a wholeScale above 0,
    // stands for; for a detector at that scale it then changes nothing.
    static bool fitsScale(std::span<const double> values, double scale);
    // -1 when the values need more than 8 places or are too small to tell.
    std::int32_t result() const { return m_divisor > 1 ? static_cast<std::int32_t>(m_decimals) : -1; }

private:
    static constexpr std::uint32_t kNoPlaces = 100000000;

    std::uint32_t m_decimals = 0;
    double m_last = 0.0;
    std::uint32_t m_divisor = kNoPlaces;
};

// Running mean and deviation (Welford) of the non-NaN values, with their decimals.
struct LimitStatistics
{
    std::int64_t count = 0;
    double mean = 0.0;
    double stdDev = 0.0;
    double sumSquares = 0.0;
    DecimalsDetector decimals;

    void add(double x);
    // Merges the count, mean and squared deviations of a group of values (Chan et al.).
    void merge(std::int64_t groupCount, double groupMean, double groupSquares);
    double deviation() const;
};

using LimitsRange = std::pair<double, double>;

inline constexpr double kLargestDouble = std::numeric_limits<double>::max();

// A flat range gets room around its value so that a trace of it is drawn inside the view.
LimitsRange widenDegenerateRange(LimitsRange range);

// One envelope entry: the centre of a bucket's values and half their spread; {NaN, 0} when the
// bucket held no finite value.
struct EnvelopeEntry
{
    float centre = std::numeric_limits<float>::quiet_NaN();
    float half = 0.0f;

    static EnvelopeEntry ofBucket(double low, double high);
};
static_assert(sizeof(EnvelopeEntry) == 8);

// The largest of 256, 128, 64, 32, 16 and 8 samples per bucket that gives at least 1024 buckets;
// 0 (no envelope) for fewer than 8184 samples.
std::uint32_t envelopeBucketSize(std::uint64_t sampleCount);
std::uint64_t envelopeEntryCount(std::uint64_t sampleCount, std::uint32_t bucketSize);

// Limits as views get them: the range in output units, ascending, with room around a flat one.
struct LimitsResult
{
    LimitsRange range;
    double mean = 0.0;
    double deviation = 0.0;
    std::int32_t decimals = -1;
};

// One pass over a channel's values in order, block after block.
class LimitsPass
{
public:
    // With `autoRange` the limits and statistics are gathered; with a bucket size the envelope.
    LimitsPass(bool autoRange, std::uint32_t bucketSize, std::uint64_t sampleCount);

    void add(std::span<const double> values);
    // Closes the bucket in progress, possibly empty, as the last entry.
    void finish();

    // `count` whole blocks of `blockSize` values taken as add() of each in turn takes them, in
    // three steps: beginBlocks; summariseBlock of each, on any threads at once; then endBlocks
    // folds the first `folded` of them into the pass in order, `valuesOf(b)` giving block b's
    // values again. beginBlocks is false where blocks of this size cannot be summarised apart
    // here (add each then).
    bool beginBlocks(std::size_t count, std::size_t blockSize);
    void summariseBlock(std::size_t b, std::span<const double> values);
    // summariseBlock of blocks first, first + 1 ... whose values lie end to end in `values`.
    void summariseBlocks(std::size_t first, std::span<const double> values);
    void endBlocks(std::size_t folded, const std::function<std::span<const double>(std::size_t)>& valuesOf);
    // Whether endBlocks asks for the values of any of the `count` summarised blocks from `first`
    // even when no block before them raised the decimals' scale.
    bool blocksNeedValues(std::size_t first, std::size_t count) const;

    // The smallest and largest finite values; low > high while none was seen.
    LimitsRange rawRange() const { return {m_low, m_high}; }
    bool hasFiniteValue() const { return m_low <= m_high; }
    // The range mapped through value x factor + offset. Without a finite value the result
    // says "no data": an empty range (0, 0) and decimals -1.
    LimitsResult result(double factor, double offset) const;
    LimitStatistics& statistics() { return m_statistics; }
    const LimitStatistics& statistics() const { return m_statistics; }
    std::uint32_t bucketSize() const { return m_bucketSize; }
    std::vector<EnvelopeEntry>& envelope() { return m_envelope; }

private:
    // What the statistics take from one block before it is folded into the pass: its smallest
    // and largest finite values, its moments (not finite: added one value at a time), and
    // whether its values fit the decimals found at `scale`.
    struct BlockSummary
    {
        double low = kLargestDouble;
        double high = -kLargestDouble;
        bool finiteMoments = false;
        std::int64_t count = 0;
        double mean = 0.0;
        double squares = 0.0;
        double scale = 0.0;
        bool fitsDecimals = true;
        // Whether its values x scale were not all whole, so that the detector looked again.
        bool lookedAgain = false;
    };
    struct Batch
    {
        std::size_t blockSize = 0;
        double scale = 0.0;
        bool near = false;
        std::size_t envelopeStart = 0;
        std::vector<BlockSummary> summaries;
    };

    // Summaries of `blocks` blocks of one size, side by side. Each run of a bucket's values in a
    // block, the first `firstRun` long, goes to `bucketRun` with the block's number and the run's
    // finite range. With `near` a product near a whole number will do.
    template<std::size_t blocks, class BucketRun>
    void summariseBlocks(const std::span<const double>* values, double scale, bool near, bool withBuckets,
                         std::size_t firstRun, BucketRun&& bucketRun, BlockSummary* summaries) const;
    template<std::size_t blocks>
    void summariseBatchBlocks(std::size_t first, std::span<const double> values);
    // `scale` is the decimals' scale before the block and after it; `valuesOf()` the block's
    // values, asked for only where the summary does not do.
    template<class Values>
    void foldBlock(const BlockSummary& summary, Values&& valuesOf, double& scale);
    void addWelfordOneByOne(std::span<const double> values);
    void addBuckets(std::span<const double> values);
    // Adds the finite range of the next `count` values to the bucket in progress.
    void addBucketRange(LimitsRange range, std::size_t count);
    void closeBucket();

    bool m_autoRange;
    std::uint32_t m_bucketSize;
    double m_low = kLargestDouble;
    double m_high = -kLargestDouble;
    LimitStatistics m_statistics;
    double m_bucketLow = kLargestDouble;
    double m_bucketHigh = -kLargestDouble;
    std::uint32_t m_bucketFill = 0;
    std::vector<EnvelopeEntry> m_envelope;
    // Set once a block needed the detector's look: its values are scaled, so the scans look for
    // products near whole numbers from then on.
    bool m_nearLook = false;
    Batch m_batch;
};

} // namespace ryn
