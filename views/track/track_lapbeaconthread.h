#pragma once
// Finds each pass of the car by each GPS lap or split beacon in a log and makes one lap or split
// marker per pass, stamped at the closest approach. A worker of its own: the newest job wins, and
// a run overtaken by a newer job hands nothing back.
#include "log_file.h"
#include "log_gpsrecords.h"
#include "log_marker.h"

#include "ulvo_signal.h"
#include "ulvo_thread.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>

namespace ryn
{

struct LapBeaconJob
{
    // Only the low 8 bits are used.
    std::int32_t lapStartBeacon = 32;
    LogFilePtr logFile;
    LogChannelPtr longitudeLogChannel;
    LogChannelPtr latitudeLogChannel;
    // The set's window and range, for beacons without their own.
    TimeValue timeWindow{1000000000};
    double range = 50.0;
    std::vector<GpsLapBeacon> beacons;
};

// The markers of one log's GPS trace; the job's cancel test is polled once per sample.
std::deque<Marker> generateLapMarkers(const LapBeaconJob& job, const std::function<bool()>& cancelled);

class LapBeaconThread : public ulvo::Thread
{
public:
    LapBeaconThread() = default;
    ~LapBeaconThread() override;

    // GUI thread: replaces the waiting job and stops a run in progress; starts the worker on
    // first use.
    void post(const LapBeaconJob& job);
    // The markers of the last run that stood.
    void takeResults(std::deque<Marker>& markers) const;
    // On the GUI thread after each run that stood.
    ulvo::Signal<>& finished() { return m_finished; }

protected:
    void run() override;
    void onStopRequest() override;

private:
    bool take(LapBeaconJob& job);

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::atomic<bool> m_jobPending{false};
    std::atomic<bool> m_cancelRequested{false};
    LapBeaconJob m_pending;
    std::deque<Marker> m_results;
    ulvo::Signal<> m_finished;
};

} // namespace ryn
