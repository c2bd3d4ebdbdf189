/*
 * Finds the moments at which a GPS track passes closest to each beacon and turns them into lap and
 * split markers, on a worker thread. The search walks the log once, step by step between
 * neighbouring samples, with separate state for each beacon. Posting a job replaces a waiting one
 * and cancels the one in progress. A finished search stores its markers under the mutex and then
 * queues a notice for the GUI thread, where they can be fetched. The job flags change under that
 * same mutex, so a superseded result is not published.
 */
#include "track_lapbeaconthread.h"

#include "log_fileaccessexception.h"
#include "log_taskprogress.h"

#include "ulvo_geo.h"
#include "ulvo_guiqueue.h"
#include "ulvo_stringarg.h"

#include <cmath>
#include <numbers>

namespace ryn
{
namespace
{

constexpr double kTurn = 2 * std::numbers::pi;

double normalisedLongitude(double longitude)
{
    // Into the range from 0 to one turn: -0.1 becomes about 6.183.
    return longitude - std::floor(longitude / kTurn) * kTurn;
}

// `value` moved by whole turns to within half a turn of `near`.
double besideLongitude(double value, double near)
{
    // One turn is enough, as the values compared come from longitudes already brought into a
    // single turn.
    if (value - near > std::numbers::pi)
        return value - kTurn;
    if (near - value > std::numbers::pi)
        return value + kTurn;
    return value;
}

struct Position
{
    std::int64_t time = 0;
    double longitude = 0.0;
    double latitude = 0.0;
};

// The state of one beacon during the search. A best distance equal to the range means that no
// approach has begun; a smaller one is the closest point so far, with its time.
struct BeaconTracker
{
    ulvo::GeoPointZ geo;
    double longitude = 0.0;
    double range = 0.0;
    std::int64_t window = 0;
    bool isSplit = false;
    std::int64_t bestTime = 0;
    double bestDistance = 0.0;
    // After a marker: a slow car is still within the range a window after its closest point, and
    // must leave it before its next approach can count.
    bool leaving = false;
};

std::vector<BeaconTracker> trackersOf(const LapBeaconJob& job)
{
    std::vector<BeaconTracker> trackers;
    for (const GpsLapBeacon& beacon : job.beacons)
    {
        BeaconTracker tracker;
        tracker.geo = beacon.geo;
        tracker.longitude = normalisedLongitude(beacon.geo.x);
        // A beacon's own range and window go before the job's when enabled.
        tracker.range = beacon.rangeMetresEnabled ? beacon.rangeMetres : job.range;
        tracker.window = (beacon.windowEnabled ? beacon.window : job.timeWindow).count();
        tracker.isSplit = beacon.isSplit;
        tracker.bestDistance = tracker.range;
        trackers.push_back(tracker);
    }
    return trackers;
}

// The distance from the beacon to the nearest point of the step from p to c, in plain
// longitude and latitude radians, and the time there.
std::pair<double, std::int64_t> nearestOnStep(const BeaconTracker& beacon, const Position& p,
                                              const Position& c)
{
    // Both ends are brought next to the beacon, so that a step over the zero meridian stays short.
    // With the beacon at 0.01, a longitude of 6.28 becomes about -0.0032.
    const double px = besideLongitude(p.longitude, beacon.longitude);
    const double cx = besideLongitude(c.longitude, px);
    const double dx = cx - px, dy = c.latitude - p.latitude;
    const double bx = beacon.longitude - px, by = beacon.geo.y - p.latitude;
    const double length2 = dx * dx + dy * dy;
    double u = length2 > 0.0 ? (bx * dx + by * dy) / length2 : 0.0;
    // Clamping keeps the nearest point on the step itself, not on its extension. A value that is
    // not finite would spoil the time, so the start of the step is taken.
    u = std::isfinite(u) ? std::clamp(u, 0.0, 1.0) : 0.0;
    // The beacon's altitude is used for both points, so a difference in height does not count.
    const ulvo::GeoPointZ q{px + u * dx, p.latitude + u * dy, beacon.geo.z};
    const ulvo::GeoPointZ b{beacon.longitude, beacon.geo.y, beacon.geo.z};
    // Assumes even speed within the step: from time 1000 to 1100, a fraction of 0.25 gives 1025.
    const std::int64_t time = p.time + std::int64_t(u * double(c.time - p.time));
    return {ulvo::geo::distance(b, q), time};
}

// One maker serves all beacons, so laps and splits are numbered together. A lap, two splits and a
// lap give "Lap 1", "Split 1 (Lap 1)", "Split 2 (Lap 1)" and "Lap 2". Splits before the first lap
// belong to lap 0.
class MarkerMaker
{
public:
    explicit MarkerMaker(std::int32_t beacon) : m_beacon(std::uint8_t(beacon & 0xff)) {}

    Marker make(const BeaconTracker& tracker)
    {
        Marker marker(MarkerType::Beacon, tracker.bestTime);
        marker.beacon = m_beacon;
        marker.enabledLap = true;
        marker.isSplit = tracker.isSplit;
        if (tracker.isSplit)
            marker.title = ulvo::translate(L"Split %0 (Lap %1)").arg(++m_split).arg(m_lap);
        else
        {
            m_split = 0;
            marker.title = ulvo::translate(L"Lap %0").arg(++m_lap);
        }
        return marker;
    }

private:
    std::uint8_t m_beacon;
    std::int64_t m_lap = 0;
    std::int64_t m_split = 0;
};

// The latitude channel sets the time, and the longitude is read at that same time, so the two
// channels need not share their sample times.
Position positionAt(ChannelSampleReader& latitude, ChannelSampleReader& longitude)
{
    Position position;
    position.time = latitude.currentTime();
    position.latitude = latitude.currentAsReal();
    position.longitude = normalisedLongitude(longitude.valueAtTime(position.time).toDouble());
    return position;
}

} // namespace

std::deque<Marker> generateLapMarkers(const LapBeaconJob& job, const std::function<bool()>& cancelled)
{
    TaskProgress progress(ulvo::translate(L"Lap Beacon Generator"));
    progress.report(0, 1);
    std::deque<Marker> markers;
    ChannelSampleReader latitude(job.latitudeLogChannel);
    ChannelSampleReader longitude(job.longitudeLogChannel);
    latitude.rewind();
    longitude.rewind();
    const ulvo::units::UnitID radians(L"rad", L"angle");
    latitude.convertToUnits(radians);
    longitude.convertToUnits(radians);
    std::vector<BeaconTracker> trackers = trackersOf(job);
    MarkerMaker maker(job.lapStartBeacon);
    // With no samples there is no first position to start from.
    if (!latitude.isValid() || !latitude.hasData())
        return markers;
    Position previous = positionAt(latitude, longitude);
    latitude.next();
    const std::uint64_t count = latitude.sampleCount();
    std::uint64_t published = 0;
    for (std::uint64_t index = 1; latitude.isValid(); ++index, latitude.next())
    {
        const Position current = positionAt(latitude, longitude);
        // Repeated positions are passed over; they form no step, and the state of the beacons
        // stays as it is.
        if (current.longitude != previous.longitude || current.latitude != previous.latitude)
            for (BeaconTracker& tracker : trackers)
            {
                const auto [distance, time] = nearestOnStep(tracker, previous, current);
                // Written as a negation so that a distance that is not a number does not count as
                // having left.
                if (tracker.leaving)
                    tracker.leaving = !(distance >= tracker.range);
                else if (distance < tracker.bestDistance)
                {
                    tracker.bestDistance = distance;
                    tracker.bestTime = time;
                }
                else if (tracker.bestDistance < tracker.range &&
                         current.time - tracker.bestTime > tracker.window)
                {
                    markers.push_back(maker.make(tracker));
                    tracker.bestDistance = tracker.range;
                    tracker.leaving = true;
                }
            }
        // Also done for a repeated position, so the next step starts at the last sample at rest
        // and its interpolated time does not spread over the standstill.
        previous = current;
        // The empty result tells nothing of the cancellation; the caller has to look at its own
        // flags.
        if (cancelled && cancelled())
            return {};
        const std::uint64_t perMille = count != 0 ? index * 1000 / count : 0;
        // Reports only when the whole per mille value changes, not for every sample.
        if (perMille != published)
        {
            published = perMille;
            progress.report(perMille, 1000);
        }
    }
    return markers;
}

LapBeaconThread::~LapBeaconThread()
{
    // The loop uses the mutex and the condition variable of this object, so it has to be stopped
    // before they are destroyed.
    stop();
}

void LapBeaconThread::post(const LapBeaconJob& job)
{
    {
        const std::lock_guard<std::mutex> held(m_mutex);
        m_pending = job;
        m_jobPending = true;
        // Makes a search in progress give up at its next sample, so the new job does not wait for
        // its end.
        m_cancelRequested = true;
    }
    m_wake.notify_all();
    if (!isRunning())
        start();
}

void LapBeaconThread::takeResults(std::deque<Marker>& markers) const
{
    const std::lock_guard<std::mutex> held(m_mutex);
    // A copy: the results stay and can be fetched again until the next search replaces them.
    markers = m_results;
}

void LapBeaconThread::onStopRequest()
{
    {
        const std::lock_guard<std::mutex> held(m_mutex);
        m_jobPending = false;
        m_cancelRequested = true;
    }
    m_wake.notify_all();
}

bool LapBeaconThread::take(LapBeaconJob& job)
{
    std::unique_lock<std::mutex> held(m_mutex);
    // The condition is tested before waiting, so a job posted earlier is not missed.
    m_wake.wait(held, [this] { return m_jobPending.load() || !isRunning(); });
    if (!isRunning())
        return false;
    job = std::move(m_pending);
    m_pending = LapBeaconJob();
    m_jobPending = false;
    // Cleared together with taking the job, under the lock: a later post sets it again and so
    // cancels this job.
    m_cancelRequested = false;
    return true;
}

void LapBeaconThread::run()
{
    while (isRunning())
    {
        LapBeaconJob job;
        if (!take(job))
            return;
        std::deque<Marker> markers;
        try
        {
            markers =
                generateLapMarkers(job, [this] { return m_cancelRequested.load() || m_jobPending.load(); });
        }
        catch (const LogFileAccessException&)
        {
            // If the log cannot be read, the job is dropped without notice, the former results
            // stay, and the thread waits for the next job.
            continue;
        }
        {
            const std::lock_guard<std::mutex> held(m_mutex);
            // A post or stop may have come after the search last asked. Testing under the lock
            // that guards the flags keeps outdated markers from replacing the results.
            if (m_jobPending || m_cancelRequested || !isRunning())
                continue;
            m_results = std::move(markers);
        }
        // Posted after the results are stored and the lock is released, so the receiver finds them
        // ready and can take the lock.
        ulvo::gui::wx::GuiThreadQueue::post(m_finished);
    }
}

} // namespace ryn
