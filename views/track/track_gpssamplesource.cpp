/*
 * Reads a log's position channels into samples, one for each latitude sample, and can smooth them.
 * After open() and seek(), next() takes samples from columns filled a block at a time while the
 * channels share one timing, and otherwise asks each channel for its value at the latitude's time.
 * Both ways are meant to give the same numbers, so the column code follows the scaling rules of
 * the single reads. The batch hands over to single reads at the first index it cannot serve, and
 * does not return to columns until the next seek(). For smoothing, the caller passes each current
 * sample on with push() and ends with flush().
 */
#include "track_gpssamplesource.h"

#include "track_valueranges.h"

#include <algorithm>
#include <bit>
#include <limits>

namespace ryn
{
namespace
{

double valueAt(ChannelSampleReader& reader, std::int64_t time)
{
    return reader.valueAtTime(time).toDouble();
}

// A packed sample as the reader reads it: NaN without a type, then its multiplier and offset.
double itemAsReal(const ChannelSampleReader& reader, const PackedVar& item)
{
    const double value = item.type == 0 ? std::numeric_limits<double>::quiet_NaN() : item.toVar().toDouble();
    const double scaled = value * reader.multiplier();
    // Adding a zero offset would turn -0.0 into +0.0.
    return reader.offset() == 0.0 ? scaled : scaled + reader.offset();
}

// A sample as valueAtTime gives it at the sample's own time.
double itemAsValue(const ChannelSampleReader& reader, const PackedVar& item)
{
    // Without scaling the value is taken as it is; only the scaled path turns an untyped sample
    // into NaN.
    if (reader.multiplier() == 1.0 && reader.offset() == 0.0)
        return item.toVar().toDouble();
    return itemAsReal(reader, item);
}

// What a column takes of each sample: currentAsReal's double, or valueAtTime's.
enum class Reading
{
    Real,
    Value
};

// Doubles through `scale`, anything else as `reading` takes it.
template<class Scale>
void convertDoubles(const ChannelSampleReader& reader, Reading reading, const PackedVar* items, std::size_t n,
                    double* out, Scale scale)
{
    for (std::size_t i = 0; i < n; ++i)
    {
        const PackedVar& item = items[i];
        // The payload already holds the bits of the double, so the detour through a Var is spared.
        if (item.type == ulvocom::Var::kDouble)
            out[i] = scale(std::bit_cast<double>(item.payload()));
        else
            out[i] = reading == Reading::Value ? itemAsValue(reader, item) : itemAsReal(reader, item);
    }
}

// The samples of one block as `reading` takes them; doubles, the common case, straight.
void convertItems(const ChannelSampleReader& reader, Reading reading, const PackedVar* items, std::size_t n,
                  double* out)
{
    // Fetched once for the block; each branch gives a double what the per-item functions would.
    // With multiplier 2 and offset 1, 3.0 becomes 7.0.
    const double multiplier = reader.multiplier(), offset = reader.offset();
    if (reading == Reading::Value && multiplier == 1.0 && offset == 0.0)
        convertDoubles(reader, reading, items, n, out, [](double value) { return value; });
    // Adding a zero offset would turn -0.0 into +0.0.
    else if (offset == 0.0)
        convertDoubles(reader, reading, items, n, out,
                       [multiplier](double value) { return value * multiplier; });
    else
        convertDoubles(reader, reading, items, n, out,
                       [multiplier, offset](double value) { return value * multiplier + offset; });
}

// `count` samples from index `first` on, block by block; false where the blocks are not packed
// values or the data ends early.
bool readColumn(ChannelSampleReader& reader, std::uint64_t first, std::size_t count, double* out,
                Reading reading)
{
    // A request may span several blocks. If the first block holds 1000 samples, 1024 samples from
    // index 900 on take 100 from it and the other 924 from what follows. On false, `out` may be
    // partly written.
    for (std::size_t done = 0; done < count;)
    {
        reader.seekIndex(first + done);
        if (!reader.isValid())
            return false;
        const SampleBlock& block = reader.block();
        const std::uint64_t position = reader.position();
        if (block.realsFilled || position >= block.count || block.values.size() < block.count)
            return false;
        const std::size_t take = std::size_t(std::min<std::uint64_t>(count - done, block.count - position));
        convertItems(reader, reading, block.values.data() + position, take, out + done);
        done += take;
    }
    return true;
}

} // namespace

// Null passes through, so a channel missing from the log needs no check by the caller.
LogChannelPtr readableChannel(LogChannelPtr channel)
{
    if (channel && channel->isStale())
        channel->compile();
    return channel;
}

// The capacity must not be 0, since push() takes a remainder by it; windowSize() is at least 3.
void GpsSampleSource::MeanRing::reset(std::size_t capacity)
{
    values.assign(capacity, 0.0);
    next = 0;
    count = 0;
    sum = 0.0;
}

// Keeps a running sum instead of adding up the window each time. With capacity 3, pushing 1, 2, 3
// and 4 returns 1, 1.5, 2 and 3: the fourth push takes out the 1 it overwrites.
double GpsSampleSource::MeanRing::push(double value)
{
    if (count == values.size())
        sum -= values[next];
    else
        ++count;
    values[next] = value;
    sum += value;
    next = (next + 1) % values.size();
    return sum / double(count);
}

void GpsSampleSource::open(LogFile& logFile, const TrackParams& params, const GpsValueRanges* ranges)
{
    const ulvo::units::UnitID radians(L"rad", L"angle");
    m_latitude = ChannelSampleReader(readableChannel(logFile.findChannel(params.latitudeChannel)));
    m_longitude = ChannelSampleReader(readableChannel(logFile.findChannel(params.longitudeChannel)));
    m_latitude.convertToUnits(radians);
    m_longitude.convertToUnits(radians);
    m_useAltitude = params.altitudeMode == 3;
    if (m_useAltitude)
    {
        m_altitude = ChannelSampleReader(readableChannel(logFile.findChannel(params.altitudeChannel)));
        m_altitude.convertToUnits(ulvo::units::UnitID(L"m", L"distance"));
    }
    // Asked for through readableChannel() so that a stale distance channel is compiled before its
    // reader is prepared.
    if (readableChannel(logFile.getDistanceChannel()))
        logFile.prepareDistanceReader(m_distance);
    if (!params.gpsValidChannel.empty())
        m_gpsValid = ChannelSampleReader(readableChannel(logFile.findChannel(params.gpsValidChannel)));
    m_ranges = params.gpsErrorRejection ? ranges : nullptr;
    m_smoothing = params.gpsSmoothing;
    // A setting of 0 becomes 1 and one of 900 becomes 500, which makes windows of 3 and 1001
    // samples.
    m_halfWindow = m_smoothing ? std::clamp<std::uint32_t>(params.gpsSmoothSamples, 1, kMaxSmoothSamples) : 1;
    m_latitudeMean.reset(windowSize());
    m_longitudeMean.reset(windowSize());
    m_window.clear();
    m_output.clear();
}

// Moves only the reading position: samples waiting in the smoothing window or the output stay
// there. The batches must start after the latitude reader has moved, because they take their first
// index from it.
void GpsSampleSource::seek(TimeValue time)
{
    if (!m_latitude.seekTime(time.count()))
        m_latitude.rewind();
    startBatches();
}

// With a fixed rate, an equal period and a first sample at time 0, index i means the time i *
// period in both channels. Only then can columns be paired by index.
bool GpsSampleSource::sharesLatitudeTiming(ChannelSampleReader& reader)
{
    return reader.rate().kind() == LogRate::Kind::Fixed && !reader.isConstantChannel() &&
           reader.period() == m_latitude.period() && reader.timeAtIndex(0) == 0;
}

void GpsSampleSource::startBatches()
{
    m_batched = false;
    // The latitude is tested against itself, too, since its own rate must be fixed and start at 0.
    if (!m_latitude.isValid() || m_latitude.period() <= 0 || !sharesLatitudeTiming(m_latitude) ||
        !sharesLatitudeTiming(m_longitude))
        return;
    // Ends at the shortest channel; whatever latitude samples remain after it are read one at a
    // time.
    m_batchEnd = std::min(m_latitude.sampleCount(), m_longitude.sampleCount());
    for (ChannelSampleReader* reader : {&m_altitude, &m_distance, &m_gpsValid})
    {
        if (!reader->channel() || (reader == &m_altitude && !m_useAltitude))
            continue;
        if (!sharesLatitudeTiming(*reader))
            return;
        m_batchEnd = std::min(m_batchEnd, reader->sampleCount());
    }
    for (std::vector<double>* column :
         {&m_batch.latitude, &m_batch.longitude, &m_batch.altitude, &m_batch.distance, &m_batch.gpsValid})
        column->resize(Batch::kSize);
    // An empty batch just before the first sample: `next` equals `count`, so the first request
    // fills it from here.
    m_batch.first = m_latitude.absoluteIndex();
    m_batch.count = 0;
    m_batch.next = 0;
    m_batched = true;
}

// Fills the columns with the samples after the current batch. Starting at 0 with an end of 2500,
// the batches hold 1024, 1024 and 452 samples, and the call after them fails and ends the batches.
bool GpsSampleSource::readBatch()
{
    const std::uint64_t from = m_batch.first + m_batch.count;
    const std::size_t n =
        from < m_batchEnd ? std::size_t(std::min<std::uint64_t>(Batch::kSize, m_batchEnd - from)) : 0;
    // Each column is read in the way next() reads that channel singly: latitude and validity as
    // currentAsReal() does, the others as valueAtTime() does.
    bool read = n > 0 && readColumn(m_latitude, from, n, m_batch.latitude.data(), Reading::Real) &&
                readColumn(m_longitude, from, n, m_batch.longitude.data(), Reading::Value);
    if (read && m_useAltitude)
        read = readColumn(m_altitude, from, n, m_batch.altitude.data(), Reading::Value);
    if (read && m_distance.channel())
        read = readColumn(m_distance, from, n, m_batch.distance.data(), Reading::Value);
    if (read && m_gpsValid.channel())
        read = readColumn(m_gpsValid, from, n, m_batch.gpsValid.data(), Reading::Real);
    if (!read)
    {
        m_batched = false;
        // Filling the columns moved the latitude reader, so it goes back to the first sample not
        // yet handed out. Otherwise the single reads would skip or repeat samples.
        m_latitude.seekIndex(from);
        return false;
    }
    // Set only after every column was read, so a failed fill leaves the batch used up at its old
    // end.
    m_batch.first = from;
    m_batch.count = n;
    m_batch.next = 0;
    return true;
}

bool GpsSampleSource::nextFromBatch()
{
    if (m_batch.next == m_batch.count && !readBatch())
        return false;
    const std::size_t i = m_batch.next++;
    m_current = GpsSample();
    // The time follows from the index alone, as the first sample lies at 0: index 1030 with a
    // period of 10 gives 10300.
    m_current.time = TimeValue(static_cast<std::int64_t>(m_batch.first + i) * m_latitude.period());
    m_current.latitude = m_batch.latitude[i];
    m_current.longitude = m_batch.longitude[i];
    if (m_useAltitude)
        m_current.altitude = m_batch.altitude[i];
    if (m_distance.channel())
        m_current.distance = m_batch.distance[i];
    m_valid = (!m_gpsValid.channel() || m_batch.gpsValid[i] != 0.0) && withinRanges(m_current);
    return true;
}

// Hands out what is left of the batch: after 24 calls of next() on a full one, 1000 samples. The
// pointers lead into the batch and hold only until it is filled again. Neither current() nor
// valid() changes, so the caller has to judge validity and ranges itself.
bool GpsSampleSource::nextColumns(Columns& columns)
{
    if (!m_batched || (m_batch.next == m_batch.count && !readBatch()))
        return false;
    const std::size_t from = m_batch.next;
    columns.first = m_batch.first + from;
    columns.count = m_batch.count - from;
    columns.period = m_latitude.period();
    columns.latitude = m_batch.latitude.data() + from;
    columns.longitude = m_batch.longitude.data() + from;
    columns.altitude = m_useAltitude ? m_batch.altitude.data() + from : nullptr;
    columns.distance = m_distance.channel() ? m_batch.distance.data() + from : nullptr;
    columns.gpsValid = m_gpsValid.channel() ? m_batch.gpsValid.data() + from : nullptr;
    m_batch.next = m_batch.count;
    return true;
}

// Needs m_ranges to be set; withinRanges() checks that before it calls.
bool GpsSampleSource::rangesContain(const GpsSample& sample) const
{
    return m_ranges->contains(sample);
}

bool GpsSampleSource::gpsValidAt(std::int64_t time)
{
    if (!m_gpsValid.channel())
        return true;
    // A time the validity channel cannot seek to counts as invalid.
    return m_gpsValid.seekTime(time) && m_gpsValid.currentAsReal() != 0.0;
}

bool GpsSampleSource::next()
{
    // A failed batch is not the end of the data: it has put the latitude reader in place for the
    // single read below.
    if (m_batched && nextFromBatch())
        return true;
    if (!m_latitude.isValid())
        return false;
    // Taken before the latitude reader moves on, since the other channels are read at this same
    // time.
    const std::int64_t time = m_latitude.currentTime();
    m_current = GpsSample();
    m_current.time = TimeValue(time);
    m_current.latitude = m_latitude.currentAsReal();
    m_current.longitude = valueAt(m_longitude, time);
    if (m_useAltitude)
        m_current.altitude = valueAt(m_altitude, time);
    if (m_distance.channel())
        m_current.distance = valueAt(m_distance, time);
    m_latitude.next();
    m_valid = gpsValidAt(time) && withinRanges(m_current);
    return true;
}

void GpsSampleSource::push()
{
    // The oldest sample leaves here just as the full mean rings drop theirs, which keeps window
    // and rings over the same samples.
    if (windowFull())
        m_window.pop_front();
    m_window.push_back(m_current);
    const double latitude = m_latitudeMean.push(m_current.latitude);
    const double longitude = m_longitudeMean.push(m_current.longitude);
    // An even window has no middle sample. The means were pushed before this return because they
    // must take in every sample. The window grows through 1, 3, 5 and so on, emitting samples 0,
    // 1, 2; once full, it emits at every push.
    if (m_window.size() % 2 == 0)
        return;
    GpsSample emitted = m_window[m_window.size() / 2];
    emitted.latitude = latitude;
    emitted.longitude = longitude;
    emitted.altitude = m_window.back().altitude;
    m_output.push_back(emitted);
}

// Emits the samples that push() has not yet centred, each exactly once. With 4 samples in a window
// still filling, push() has emitted 0 and 1; here samples 1 to 3 give number 2, and sample 3 alone
// gives number 3.
void GpsSampleSource::flush()
{
    if (m_window.empty())
        return;
    // The rings would otherwise keep values of samples that have left the window; the tail's means
    // are summed afresh below.
    m_latitudeMean.reset(windowSize());
    m_longitudeMean.reset(windowSize());
    while (!m_window.empty())
    {
        const bool even = m_window.size() % 2 == 0;
        m_window.pop_front();
        // Only an even window that lost one sample is odd and has a new middle. From an odd one
        // the sample is dropped without output.
        if (!even || m_window.empty())
            continue;
        GpsSample emitted = m_window[m_window.size() / 2];
        double latitude = 0.0, longitude = 0.0, altitude = 0.0;
        for (const GpsSample& sample : m_window)
        {
            latitude += sample.latitude;
            longitude += sample.longitude;
            altitude += sample.altitude;
        }
        const double n = double(m_window.size());
        emitted.latitude = latitude / n;
        emitted.longitude = longitude / n;
        emitted.altitude = altitude / n;
        m_output.push_back(emitted);
    }
}

} // namespace ryn
