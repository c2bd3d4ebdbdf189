#pragma once
// The GPS samples of a log as a track is built from them: positions in radians at each latitude
// sample with the log's distance there, their validity from the GPS-valid channel and the value
// ranges, and, when smoothing, the running mean over 2N + 1 samples centred on each one.
#include "log_file.h"
#include "log_track.h"

#include <deque>
#include <vector>

namespace ryn
{

class GpsValueRanges;

struct GpsSample
{
    TimeValue time{0};
    // Metres; 0 when the log has no distance channel.
    double distance = 0.0;
    double longitude = 0.0;
    double latitude = 0.0;
    // 0 when altitude is not read.
    double altitude = 0.0;
};

// The channel, compiled first when it is maths left stale: the loader compiles only while the log's
// data is active, and a stale channel reads no samples.
LogChannelPtr readableChannel(LogChannelPtr channel);

class GpsSampleSource
{
public:
    // Smoothing windows beyond this are not sensible and would only cost memory.
    static constexpr std::uint32_t kMaxSmoothSamples = 500;

    // `ranges` only with error rejection; it must outlive the source.
    void open(LogFile& logFile, const TrackParams& params, const GpsValueRanges* ranges);

    ChannelSampleReader& latitudeReader() { return m_latitude; }
    ChannelSampleReader& longitudeReader() { return m_longitude; }
    ChannelSampleReader& altitudeReader() { return m_altitude; }
    // Null channel without one in the log.
    ChannelSampleReader& distanceReader() { return m_distance; }
    bool usesAltitude() const { return m_useAltitude; }
    bool smoothing() const { return m_smoothing; }

    // The latitude reader to the sample at or before the time.
    void seek(TimeValue time);
    // Reads the next latitude sample as the current one; false at the end of the data.
    bool next();

    // The next fixes as columns, the companions of each fix at its index; altitude, distance and
    // validity null when not read.
    struct Columns
    {
        std::uint64_t first = 0;
        std::size_t count = 0;
        std::int64_t period = 0;
        const double* latitude = nullptr;
        const double* longitude = nullptr;
        const double* altitude = nullptr;
        const double* distance = nullptr;
        const double* gpsValid = nullptr;
    };
    // While every channel read has the latitude's fixed-rate timing: the fixes next() would read
    // up to the end of a block, which count as read. False when next() must read the rest.
    bool nextColumns(Columns& columns);
    // The error rejection's answer, true without it.
    bool withinRanges(const GpsSample& sample) const { return !m_ranges || rangesContain(sample); }
    bool valid() const { return m_valid; }
    const GpsSample& current() const { return m_current; }

    // Smoothing: adds the current sample to the window, emitting the centred mean when the window
    // holds an odd count.
    void push();
    bool windowFull() const { return m_window.size() == windowSize(); }
    // Empties the window, emitting its tail with symmetric windows shrinking by two.
    void flush();
    // Finished samples, oldest first.
    std::deque<GpsSample>& output() { return m_output; }

private:
    struct MeanRing
    {
        std::vector<double> values;
        std::size_t next = 0;
        std::size_t count = 0;
        double sum = 0.0;

        void reset(std::size_t capacity);
        // The mean of the last pushed values, up to the capacity.
        double push(double value);
    };

    // Columns of the next fixes, read a block at a time while every channel read has the
    // latitude's fixed-rate timing, so that each fix's companions are the samples of its index.
    struct Batch
    {
        static constexpr std::size_t kSize = 1024;
        std::vector<double> latitude;
        std::vector<double> longitude;
        std::vector<double> altitude;
        std::vector<double> distance;
        std::vector<double> gpsValid;
        std::uint64_t first = 0;
        std::size_t count = 0;
        std::size_t next = 0;
    };

    bool rangesContain(const GpsSample& sample) const;
    std::size_t windowSize() const { return 2 * std::size_t(m_halfWindow) + 1; }
    bool gpsValidAt(std::int64_t time);
    bool sharesLatitudeTiming(ChannelSampleReader& reader);
    void startBatches();
    // False when a column cannot be read in blocks; the fixes from there are read one at a time.
    bool readBatch();
    bool nextFromBatch();

    ChannelSampleReader m_latitude;
    ChannelSampleReader m_longitude;
    ChannelSampleReader m_altitude;
    ChannelSampleReader m_distance;
    ChannelSampleReader m_gpsValid;
    const GpsValueRanges* m_ranges = nullptr;
    bool m_useAltitude = false;
    bool m_smoothing = false;
    std::uint32_t m_halfWindow = 1;
    MeanRing m_latitudeMean;
    MeanRing m_longitudeMean;
    std::deque<GpsSample> m_window;
    std::deque<GpsSample> m_output;
    GpsSample m_current;
    bool m_valid = false;
    bool m_batched = false;
    std::uint64_t m_batchEnd = 0;
    Batch m_batch;
};

} // namespace ryn
