#include "track_creation.h"

#include "track_buildpipeline.h"
#include "track_gpssamplesource.h"
#include "track_valueranges.h"

#include "log_taskprogress.h"

#include "ulvo_geo.h"
#include "ulvo_stringarg.h"

#include <cmath>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <new>
#include <numbers>
#include <optional>

#include <sys/mman.h>

namespace ryn
{
namespace
{

constexpr double kEarthGravity = 9.81;
// Below this a closed circuit's integrated heading has no scale to close it.
constexpr double kNoHeading = 1e-12;
// Points reserved for a GPS track at most: beyond, the kept points grow as they come.
constexpr std::size_t kMostReserved = std::size_t(1) << 24;
// Kept points' room from which their pages are faulted in ahead of them.
constexpr std::size_t kFaultAheadFrom = std::size_t(32) << 20;
// Fixes handed on at a time, blocks in flight, and the threads that step them. Some
// milliseconds of fixes in flight (12 MB) carry each stage over the others' waits for a core
// on a busy machine.
constexpr std::size_t kFixBlock = 4096;
constexpr std::size_t kFixBlocks = 32;
constexpr std::size_t kStepThreads = 2;

TrackError message(const wchar_t* text)
{
    return ulvo::translate(text);
}

bool cancelled(const TrackCreator::Job& job)
{
    return job.isCancelled && job.isCancelled();
}

// Phase `phase` of `phases`, `done` of `total` through it.
void report(const TrackCreator::Job& job, std::uint64_t phase, std::uint64_t phases, double fraction)
{
    if (!job.progress)
        return;
    const double clamped = std::isfinite(fraction) ? std::clamp(fraction, 0.0, 1.0) : 0.0;
    job.progress->report(std::uint64_t((double(phase) + clamped) / double(phases) * 1000.0), 1000);
}

bool hasBaseUnits(const ChannelSampleReader& reader)
{
    ulvo::units::UnitID units;
    reader.getUnits(units);
    return !units.unit.empty();
}

TrackError checkGpsChannels(LogFile& logFile, const TrackParams& params, GpsSampleSource& source)
{
    if (params.latitudeChannel.empty())
        return message(L"Invalid Latitude Channel");
    if (params.longitudeChannel.empty())
        return message(L"Invalid Longitude Channel");
    const bool altitude = params.altitudeMode == 3;
    if (altitude && params.altitudeChannel.empty())
        return message(L"Invalid Altitude Channel");
    if (logFile.getDistanceChannel() && !source.distanceReader().hasData())
        return message(L"Distance Channel has no data");
    if (!source.latitudeReader().hasData())
        return message(L"Latitude Channel has no data");
    if (!source.longitudeReader().hasData())
        return message(L"Longitude Channel has no data");
    if (params.timeMin >= params.timeMax)
        return message(L"Empty time range");
    if (altitude && !source.altitudeReader().hasData())
        return message(L"Altitude Channel has no data");
    if (!hasBaseUnits(source.latitudeReader()) || !hasBaseUnits(source.longitudeReader()))
        return message(L"Latitude / longitude base units not defined.");
    if (altitude && !hasBaseUnits(source.altitudeReader()))
        return message(L"Altitude base units not defined.");
    return TrackError();
}

// Large pages for a long log's kept points: one page fault in place of 512.
void adviseLargePages(std::vector<TrackPoint>& points)
{
    constexpr std::uintptr_t kLargePage = std::uintptr_t(2) << 20;
    const auto begin = reinterpret_cast<std::uintptr_t>(points.data());
    const std::uintptr_t end = begin + points.capacity() * sizeof(TrackPoint);
    const std::uintptr_t first = (begin + kLargePage - 1) & ~(kLargePage - 1);
    const std::uintptr_t last = end & ~(kLargePage - 1);
    if (last > first)
        ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

// A fix as the points are made from it: read in order, its step from the last fix and its
// projection worked out on helper threads, then reduced in order. Left uninitialised, so that
// the blocks' pages are first touched where they are filled.
struct SteppedFix
{
    std::int64_t time;
    double longitude;
    double latitude;
    double altitude;
    // The sample's distance.
    double distance;
    // Metres from the last fix; 0 for the first.
    double step;
    double sinLatitude;
    double cosLatitude;
    // The point's east, north and up from the first fix.
    double x;
    double y;
    double z;
};

// Fixes in the order read, repeats of the last position left out.
struct FixBlock
{
    std::unique_ptr<SteppedFix[]> fixes = std::make_unique_for_overwrite<SteppedFix[]>(kFixBlock);
    std::size_t count = 0;
    // Of the last sample visited.
    TimeValue time{0};
    // The first fix is the track's first, else `before` is the fix before it.
    bool first = false;
    ulvo::GeoPointZ before;
    // The projection of the track's first fix.
    ulvo::GeoPointZ origin;
};

// Each fix's step from the one before and its projection less the origin's; a position with a
// NaN projects as project() gives it.
void stepBlock(FixBlock& block)
{
    if (block.count == 0)
        return;
    ulvo::geo::GeoPath path;
    std::size_t i = 0;
    if (block.first)
    {
        SteppedFix& fix = block.fixes[0];
        path.start({fix.longitude, fix.latitude, fix.altitude});
        fix.step = 0.0;
        fix.sinLatitude = path.sinLatitude();
        fix.cosLatitude = path.cosLatitude();
        fix.x = fix.y = fix.z = 0.0;
        i = 1;
    }
    else
        path.start(block.before);
    const ulvo::GeoPointZ origin = block.origin;
    for (; i < block.count; ++i)
    {
        SteppedFix& fix = block.fixes[i];
        const ulvo::GeoPointZ position{fix.longitude, fix.latitude, fix.altitude};
        ulvo::geo::StepBearing bearing;
        path.stepTo(position, bearing, fix.step);
        const double sinLatitude = path.sinLatitude();
        fix.sinLatitude = sinLatitude;
        fix.cosLatitude = path.cosLatitude();
        if (std::isnan(position.x) || std::isnan(position.y) || std::isnan(position.z))
        {
            const ulvo::GeoPointZ projected = ulvo::geo::project(position, sinLatitude);
            fix.x = projected.x - origin.x;
            fix.y = projected.y - origin.y;
            fix.z = projected.z - origin.z;
        }
        else
        {
            fix.x = ulvo::geo::sphereRadius * position.x - origin.x;
            fix.y = ulvo::geo::sphereRadius * std::atanh(sinLatitude) - origin.y;
            fix.z = position.z - origin.z;
        }
    }
}

// Turns the stepped fixes into track points. A point is reduced once the next one gives its
// heading; once the track reaches the length where the reduction's tolerance no longer depends
// on it, points stream through the reduction so that only the kept ones are held.
class GpsPointMaker
{
public:
    // `fixesAtMost` bounds the points made, for the room the kept ones are given.
    GpsPointMaker(Track& track, const TrackParams& params, std::size_t fixesAtMost)
        : m_track(track), m_params(params), m_streamFrom(1000.0 * params.pointReductionDistance),
          m_fixesAtMost(fixesAtMost)
    {
    }

    void add(const SteppedFix& fix)
    {
        if (!m_started)
        {
            m_started = true;
            m_startDistance = fix.distance;
            start(fix);
            // A lone fix's heading is 0.
            m_pending.heading = ulvo::geo::StepBearing();
            return;
        }
        // The step's bearing is the pending point's heading, and the new point's until a next step.
        m_pending.heading = {ulvo::geo::detail::longitudeDifference(m_longitude, fix.longitude),
                             m_sinLatitude, m_cosLatitude, fix.sinLatitude, fix.cosLatitude};
        emit();
        const double distance = fix.distance != 0.0 ? fix.distance - m_startDistance : m_running + fix.step;
        m_running = distance;
        start(fix);
        m_pending.point.distance = distance;
    }

    // After each block of fixes: how far the kept points reach.
    void blockDone()
    {
        if (!m_faulter)
            return;
        if (m_track.points.data() == m_faultedPoints)
            m_faulter->written(m_track.points.size() * sizeof(TrackPoint));
        else
            m_faulter.reset();
    }

    // The reduced points into the track.
    void finish()
    {
        if (!m_started)
            return;
        emit();
        if (m_reducer)
        {
            PendingPoint last{m_pending};
            m_reducer->finish(last, m_pending.point);
            if (m_faulter && m_track.points.data() == m_faultedPoints)
                m_faulter->finish(m_track.points.size() * sizeof(TrackPoint));
            m_faulter.reset();
            return;
        }
        m_track.points = std::move(m_held);
        m_track.reducePoints();
    }

private:
    // A point as the reduction sees it before its heading is worked out.
    struct Pending
    {
        TrackPoint point;
        ulvo::geo::StepBearing heading;
    };

    // What the reduction asks of a pending point.
    struct PendingPoint
    {
        const Pending& pending;

        TrackPoint completed(const TrackPoint& point) const
        {
            TrackPoint done = point;
            done.heading = pending.heading.angle();
            return done;
        }

        bool leavesLine(const TrackPoint& anchor, const TrackPoint& candidate,
                        const TrackPointReducer::Line& line, const TrackPoint& point, double tolerance2) const
        {
            const int answer = TrackPointReducer::leavesLineWithin(anchor, line, point, tolerance2, 0.0);
            if (answer >= 0)
                return answer == 1;
            return TrackPointReducer::leavesLine(anchor, candidate, point, tolerance2);
        }
    };

    // The pending point of a new fix, its distance and heading left to the caller.
    void start(const SteppedFix& fix)
    {
        TrackPoint& point = m_pending.point;
        point.x = fix.x;
        point.y = fix.y;
        point.z = fix.z;
        point.time = TimeValue(fix.time);
        point.longitude = fix.longitude;
        point.latitude = fix.latitude;
        point.altitude = fix.altitude;
        m_longitude = fix.longitude;
        m_sinLatitude = fix.sinLatitude;
        m_cosLatitude = fix.cosLatitude;
    }

    // The pending point into the reduction: while streaming lazily, else complete.
    void emit()
    {
        PendingPoint pending{m_pending};
        if (m_reducer)
        {
            m_reducer->add(m_pending.point, pending);
            return;
        }
        m_held.push_back(pending.completed(m_pending.point));
        if (!(m_held.back().distance - m_held.front().distance >= m_streamFrom))
            return;
        m_track.points.clear();
        reserveKept();
        m_reducer.emplace(m_params.pointReductionDistance, m_params.pointReductionAngleDeg, m_track.points);
        for (const TrackPoint& held : m_held)
            m_reducer->add(held);
        std::vector<TrackPoint>().swap(m_held);
    }

    // Room for every fix, so the kept points never move while they grow: untouched capacity costs
    // no memory, copies and fresh pages cost a long log's time.
    void reserveKept()
    {
        try
        {
            m_track.points.reserve(std::min(m_fixesAtMost, kMostReserved));
            adviseLargePages(m_track.points);
            const std::size_t bytes = m_track.points.capacity() * sizeof(TrackPoint);
            if (bytes >= kFaultAheadFrom)
            {
                m_faultedPoints = m_track.points.data();
                m_faulter = std::make_unique<PageFaulter>(m_track.points.data(), bytes);
            }
        }
        catch (const std::bad_alloc&)
        {
        }
    }

    Track& m_track;
    const TrackParams& m_params;
    const double m_streamFrom;
    const std::size_t m_fixesAtMost;
    bool m_started = false;
    // Of the last fix.
    double m_longitude = 0.0;
    double m_sinLatitude = 0.0;
    double m_cosLatitude = 1.0;
    double m_startDistance = 0.0;
    double m_running = 0.0;
    Pending m_pending;
    std::vector<TrackPoint> m_held;
    std::optional<TrackPointReducer> m_reducer;
    // Faults the kept points' pages in ahead while they lie where they were reserved.
    const TrackPoint* m_faultedPoints = nullptr;
    std::unique_ptr<PageFaulter> m_faulter;
};

// The latitude samples in the job's time range, or more.
std::size_t fixesAtMost(const TrackCreator::Job& job)
{
    ChannelSampleReader latitude(job.logFile->findChannel(job.params.latitudeChannel));
    const std::uint64_t count = latitude.sampleCount();
    const std::int64_t first = latitude.indexAtTime(job.params.timeMin.count());
    const std::int64_t last = latitude.indexAtTime(job.params.timeMax.count());
    if (first < 0 || last < first)
        return std::size_t(count);
    return std::size_t(std::min<std::uint64_t>(count, std::uint64_t(last - first) + 2));
}

// Feeds the next sample into the source's queue: straight, or through the smoothing window.
void feed(GpsSampleSource& source)
{
    if (!source.smoothing())
    {
        if (source.valid())
            source.output().push_back(source.current());
        return;
    }
    if (!source.valid())
    {
        source.flush();
        return;
    }
    source.push();
    while (!source.windowFull() && source.next())
        source.push();
}

double meanSensorValue(const TrackCreator::Job& job, ChannelSampleReader& sensor, bool& userCancelled)
{
    const TrackParams& params = job.params;
    if (params.trackType != 0 || !params.useAverageOffset)
        return 0.0;
    double mean = 0.0;
    std::uint64_t count = 0;
    if (!sensor.seekTime(params.timeMin.count()))
        sensor.rewind();
    for (; sensor.isValid() && sensor.currentTime() <= params.timeMax.count(); sensor.next())
    {
        ++count;
        mean += (sensor.currentAsReal() - mean) / double(count);
        if (cancelled(job))
        {
            userCancelled = true;
            return 0.0;
        }
    }
    return mean;
}

enum class Step
{
    On,
    PastTheRange,
    Cancelled
};

// The walk over the valid samples in the time range, `visit` called with each; the walk stops
// where it answers false.
template<class Visit>
class SampleWalk
{
public:
    SampleWalk(const TrackCreator::Job& job, Visit& visit) : m_visit(visit), m_timeMax(job.params.timeMax) {}

    Step pass(const GpsSample& sample)
    {
        if (sample.time > m_timeMax)
            return Step::PastTheRange;
        return m_visit(sample) ? Step::On : Step::Cancelled;
    }

    // The fixes of columns in order; their times only grow, so the first past the range ends it.
    Step passColumns(const GpsSampleSource& source, const GpsSampleSource::Columns& columns)
    {
        GpsSample sample;
        for (std::size_t i = 0; i < columns.count; ++i)
        {
            sample.time = TimeValue(static_cast<std::int64_t>(columns.first + i) * columns.period);
            if (sample.time > m_timeMax)
                return Step::PastTheRange;
            if (columns.gpsValid && columns.gpsValid[i] == 0.0)
                continue;
            sample.latitude = columns.latitude[i];
            sample.longitude = columns.longitude[i];
            sample.altitude = columns.altitude ? columns.altitude[i] : 0.0;
            sample.distance = columns.distance ? columns.distance[i] : 0.0;
            if (!source.withinRanges(sample))
                continue;
            if (!m_visit(sample))
                return Step::Cancelled;
        }
        return Step::On;
    }

private:
    Visit& m_visit;
    const TimeValue m_timeMax;
};

// The source open at the job's start, its channels checked and its value ranges worked out.
TrackError openWalk(const TrackCreator::Job& job, GpsValueRanges& ranges, GpsSampleSource& source)
{
    const TrackParams& params = job.params;
    LogFile& logFile = *job.logFile;
    if (!params.latitudeChannel.empty() && !params.longitudeChannel.empty())
    {
        ranges.open(logFile, params);
        source.open(logFile, params, &ranges);
    }
    if (TrackError error = checkGpsChannels(logFile, params, source); !error.empty())
        return error;
    if (params.gpsErrorRejection)
    {
        if (!ranges.referencePass(params.timeMin, params.timeMax, job.isCancelled))
            return message(L"User cancelled.");
        ranges.dropNarrow();
    }
    source.seek(params.timeMin);
    return TrackError();
}

// The valid samples from an open source; Cancelled where `visit` stopped it.
template<class Visit>
Step walkOpen(const TrackCreator::Job& job, GpsSampleSource& source, Visit& visit)
{
    SampleWalk<Visit> walk(job, visit);
    Step step = Step::On;
    GpsSampleSource::Columns columns;
    while (step == Step::On)
    {
        if (!source.smoothing() && source.nextColumns(columns))
        {
            step = walk.passColumns(source, columns);
            continue;
        }
        if (!source.next())
            break;
        if (!source.smoothing())
        {
            if (source.valid())
                step = walk.pass(source.current());
            continue;
        }
        feed(source);
        for (std::deque<GpsSample>& queue = source.output(); step == Step::On && !queue.empty();
             queue.pop_front())
            step = walk.pass(queue.front());
    }
    return step;
}

using FixPipeline = BlockPipeline<FixBlock>;

// The reading thread: the source's valid samples into blocks, repeats of the last position left
// out; a block is handed on after every kFixBlock samples visited, so that the building thread
// hears of progress through repeats too.
void readFixes(const TrackCreator::Job& job, GpsSampleSource& source, FixPipeline& pipeline)
{
    bool started = false;
    ulvo::GeoPointZ previous, origin;
    FixBlock* block = nullptr;
    const auto begin = [&]
    {
        block = pipeline.acquire();
        if (!block)
            return false;
        block->count = 0;
        block->first = !started;
        block->before = previous;
        block->origin = origin;
        return true;
    };
    if (!begin())
        return;
    std::size_t visited = 0;
    TimeValue time{0};
    const auto next = [&]
    {
        block->time = time;
        if (++visited < kFixBlock)
            return true;
        pipeline.publish();
        visited = 0;
        return begin();
    };
    const auto visit = [&](const GpsSample& sample)
    {
        time = sample.time;
        const ulvo::GeoPointZ position{sample.longitude, sample.latitude, sample.altitude};
        if (!started)
        {
            started = true;
            origin = ulvo::geo::project(position, std::sin(position.y));
            block->origin = origin;
        }
        else if (position.x == previous.x && position.y == previous.y && position.z == previous.z)
            return next();
        SteppedFix& fix = block->fixes[block->count++];
        fix.time = sample.time.count();
        fix.longitude = sample.longitude;
        fix.latitude = sample.latitude;
        fix.altitude = sample.altitude;
        fix.distance = sample.distance;
        previous = position;
        return next();
    };
    if (walkOpen(job, source, visit) != Step::Cancelled && visited > 0)
        pipeline.publish();
}

} // namespace

TrackError walkGpsSamples(const TrackCreator::Job& job, const std::function<void(const GpsSample&)>& visit)
{
    GpsValueRanges ranges;
    GpsSampleSource source;
    if (TrackError error = openWalk(job, ranges, source); !error.empty())
        return error;
    const TimeValue timeMin = job.params.timeMin;
    const double span = double((job.params.timeMax - timeMin).count());
    const auto watched = [&](const GpsSample& sample)
    {
        visit(sample);
        if (job.progress)
            report(job, 0, 1, double((sample.time - timeMin).count()) / span);
        return !cancelled(job);
    };
    return walkOpen(job, source, watched) == Step::Cancelled ? message(L"User cancelled.") : TrackError();
}

// The fixes are read and stepped on a thread of their own while this one reduces them; progress
// and cancel are answered here, after each block.
TrackError buildGpsTrack(const TrackCreator::Job& job, Track& track)
{
    GpsValueRanges ranges;
    GpsSampleSource source;
    if (TrackError error = openWalk(job, ranges, source); !error.empty())
        return error;
    GpsPointMaker maker(track, job.params, fixesAtMost(job));
    const TimeValue timeMin = job.params.timeMin;
    const double span = double((job.params.timeMax - timeMin).count());
    {
        FixPipeline pipeline(kFixBlocks, kStepThreads);
        pipeline.start([&job, &source](FixPipeline& fixes) { readFixes(job, source, fixes); }, stepBlock);
        while (FixBlock* block = pipeline.take())
        {
            for (std::size_t i = 0; i < block->count; ++i)
                maker.add(block->fixes[i]);
            maker.blockDone();
            if (job.progress)
                report(job, 0, 1, double((block->time - timeMin).count()) / span);
            pipeline.release();
            if (cancelled(job))
                return message(L"User cancelled.");
        }
    }
    maker.finish();
    track.updateBounds();
    track.builtFromGps = true;
    return TrackError();
}

namespace
{

struct SpeedReaders
{
    ChannelSampleReader distanceValues;
    ChannelSampleReader distanceTimes;
    ChannelSampleReader sensor;
    ChannelSampleReader speed;
};

TrackError openSpeedReaders(LogFile& logFile, const TrackParams& params, SpeedReaders& readers)
{
    if (!readableChannel(logFile.getDistanceChannel()))
        return message(L"Invalid Distance Channel");
    logFile.prepareDistanceReader(readers.distanceValues);
    logFile.prepareDistanceReader(readers.distanceTimes);
    if (!readers.distanceValues.hasData())
        return message(L"Distance Channel has no data");
    const bool gSensor = params.isGSensor;
    if (gSensor && params.speedChannel.empty())
        return message(L"Invalid Speed Channel");
    LogChannelPtr sensor = params.yawGChannel.empty()
                               ? LogChannelPtr()
                               : readableChannel(logFile.findChannel(params.yawGChannel));
    if (!sensor)
        return message(gSensor ? L"Invalid G Sensor Channel" : L"Invalid Yaw Sensor Channel");
    LogChannelPtr speed =
        gSensor ? readableChannel(logFile.findChannel(params.speedChannel)) : LogChannelPtr();
    if (gSensor && !speed)
        return message(L"Invalid Speed Channel");
    readers.sensor = ChannelSampleReader(std::move(sensor));
    if (!readers.sensor.hasData())
        return message(gSensor ? L"G Channel has no data" : L"Yaw Channel has no data");
    if (gSensor)
    {
        readers.speed = ChannelSampleReader(std::move(speed));
        if (!readers.speed.hasData())
            return message(L"Speed Channel has no data");
        readers.speed.convertToUnits(ulvo::units::UnitID(L"m/s", L"speed"));
    }
    if (params.timeMin >= params.timeMax)
        return message(L"Empty time range");
    return TrackError();
}

double angularRate(const TrackParams& params, SpeedReaders& readers, double value, std::int64_t time)
{
    double omega = 0.0;
    if (!params.isGSensor)
        omega = value * std::numbers::pi / 180.0;
    else
    {
        const double speed = readers.speed.valueAtTime(time).toDouble();
        const double w = 2.0 * speed / 3.6;
        omega = w == 0.0 ? 0.0 : value * kEarthGravity / w;
    }
    return params.inverted ? -omega : omega;
}

} // namespace

TrackError buildSpeedTrack(const TrackCreator::Job& job, Track& track)
{
    const TrackParams& params = job.params;
    SpeedReaders readers;
    if (TrackError error = openSpeedReaders(*job.logFile, params, readers); !error.empty())
        return error;
    track.points.clear();
    bool userCancelled = false;
    const double mean = meanSensorValue(job, readers.sensor, userCancelled);
    if (userCancelled)
        return message(L"User cancelled.");
    const bool closed = params.trackType == 1;
    const std::uint64_t phases = closed ? 3 : 2;

    ChannelSampleReader& sensor = readers.sensor;
    if (!sensor.seekTime(params.timeMin.count()))
        sensor.rewind();
    const std::int64_t t0 = sensor.currentTime();
    const double d0 = readers.distanceValues.valueAtTime(t0).toDouble();
    TrackPoint first;
    first.time = TimeValue(t0);
    track.points.push_back(first);
    double total = 0.0, previousOmega = 0.0;
    std::int64_t last = t0;
    const double span = double((params.timeMax - params.timeMin).count());
    for (; sensor.isValid() && sensor.currentTime() <= params.timeMax.count(); sensor.next())
    {
        const std::int64_t t = sensor.currentTime();
        const double omega = angularRate(params, readers, sensor.currentAsReal() + params.offset - mean, t);
        if (t > last)
        {
            total += double(t - last) / 1e9 * (omega + previousOmega) * 0.5;
            last = t;
            TrackPoint point;
            point.distance = readers.distanceValues.valueAtTime(t).toDouble() - d0;
            point.heading = total;
            readers.distanceTimes.seekTime(t);
            point.time = TimeValue(readers.distanceTimes.currentTime());
            track.points.push_back(point);
        }
        report(job, 0, phases, double(t - params.timeMin.count()) / span);
        if (cancelled(job))
            return message(L"User cancelled.");
        previousOmega = omega;
    }

    double k = 1.0;
    if (closed)
        k = std::abs(total) < kNoHeading ? 1.0 : 2.0 * std::numbers::pi / std::abs(total);
    else if (params.trackType == 0)
        k = params.multiplier;
    else
        return message(L"Internal Error: Invalid Track Type");

    double x = 0.0, y = 0.0, heading = params.startAngle, previousDistance = 0.0;
    const std::size_t n = track.points.size();
    for (std::size_t i = 0; i < n; ++i)
    {
        TrackPoint& point = track.points[i];
        point.heading = k * point.heading + params.startAngle;
        const double step = point.distance - previousDistance;
        x += std::sin(heading) * step;
        y += std::cos(heading) * step;
        point.x = x;
        point.y = y;
        point.z = 0.0;
        previousDistance = point.distance;
        heading = point.heading;
        report(job, 1, phases, double(i) / double(n));
        if (cancelled(job))
            return message(L"User cancelled");
    }

    track.bounds = TrackBounds();
    if (closed && n >= 2)
    {
        const double dx = track.points.back().x - track.points.front().x;
        const double dy = track.points.back().y - track.points.front().y;
        for (std::size_t i = 0; i < n; ++i)
        {
            TrackPoint& point = track.points[i];
            const double f = double(i) / double(n - 1);
            point.x -= dx * f;
            point.y -= dy * f;
            track.bounds.add(point.x, point.y, point.z);
            report(job, 2, phases, double(i) / double(n));
            if (cancelled(job))
                return message(L"User cancelled");
        }
    }
    else
        for (const TrackPoint& point : track.points)
            track.bounds.add(point.x, point.y, point.z);
    track.reducePoints();
    const double width = track.bounds.maxX - track.bounds.minX;
    const double height = track.bounds.maxY - track.bounds.minY;
    track.aspectRatio = height != 0.0 ? width / height : 1.0;
    track.builtFromGps = false;
    return TrackError();
}

TrackPtr buildTrack(const TrackCreator::Job& job)
{
    TrackPtr track(new Track(job.params));
    track->updateLapBeacons();
    if (!job.logFile)
    {
        track->statusText = message(L"Invalid Log Source");
        return TrackPtr();
    }
    track->setSourceLogFile(job.logFile.get());
    if (!job.logFile->isLoaded())
    {
        track->statusText = message(L"Loading Log");
        return track;
    }
    TrackError error;
    try
    {
        error = job.params.useGpsTrackMapping ? buildGpsTrack(job, *track) : buildSpeedTrack(job, *track);
    }
    catch (const std::exception& failure)
    {
        error = ulvo::String::FromUTF8(failure.what());
    }
    if (!error.empty())
    {
        track->statusText = error;
        track->points.clear();
    }
    return track;
}

} // namespace ryn
