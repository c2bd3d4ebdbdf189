// The track map's workers over a 10 M-sample GPS log (10 Hz, a circle of 150 m) against plain
// loops doing the least of the same work: a GPS track against reading the three channels through
// ChannelSampleReader, and the lap beacons (10 of them) against a plain haversine loop to each
// beacon. Ours and the reference alternate; the fresh-process figures give CPU beside wall time.
// The track panel's repaint at 1920 x 1080 with 50 GPS lap beacons is measured against one 16 ms
// frame; it needs an X display (Xvfb :N -screen 0 2560x1600x24).
#include "bench_freshprocesses.h"
#include "bench_gpscircle.h"
#include "bench_interleavedpasses.h"
#include "bench_themes.h"

#include "track_creation.h"
#include "track_lapbeaconthread.h"
#include "trackmap_panel.h"

#include <benchmark/benchmark.h>

#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/sizer.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <numbers>
#include <string>

namespace
{

using ryn::bench::kGpsLatitude0;
using ryn::bench::kGpsLongitude0;
constexpr int kBeacons = 10;

std::size_t createTrack()
{
    const ryn::TrackCreator::Job job{ryn::bench::gpsCircleParams(),
                                     ryn::LogFilePtr(ryn::bench::gpsCircleLog().file), [] { return false; },
                                     nullptr};
    const ryn::TrackPtr track = ryn::buildTrack(job);
    return track ? track->points.size() : 0;
}

// The three channels read in step, as a track build must read them.
double readGpsChannels()
{
    ryn::LogFile* file = ryn::bench::gpsCircleLog().file;
    ryn::ChannelSampleReader latitude(file->findChannel(L"Fix Lat")),
        longitude(file->findChannel(L"Fix Lon")), valid(file->findChannel(L"Fix Ok"));
    double sum = 0;
    for (latitude.rewind(); latitude.isValid(); latitude.next())
    {
        const std::int64_t t = latitude.currentTime();
        if (valid.valueAtTime(t).toDouble() != 0.0)
            sum += latitude.currentAsReal() + longitude.valueAtTime(t).toDouble();
    }
    return sum;
}

std::vector<ryn::GpsLapBeacon> beacons()
{
    std::vector<ryn::GpsLapBeacon> list;
    for (int i = 0; i < kBeacons; ++i)
    {
        const double a = 2 * std::numbers::pi * i / kBeacons;
        ryn::GpsLapBeacon beacon;
        beacon.geo = {kGpsLongitude0 + ryn::bench::gpsEast(a), kGpsLatitude0 + ryn::bench::gpsNorth(a), 0.0};
        beacon.isSplit = i != 0;
        list.push_back(beacon);
    }
    return list;
}

std::size_t lapMarkers()
{
    ryn::LogFile* file = ryn::bench::gpsCircleLog().file;
    ryn::LapBeaconJob job;
    job.logFile = ryn::LogFilePtr(file);
    job.latitudeLogChannel = file->findChannel(L"Fix Lat");
    job.longitudeLogChannel = file->findChannel(L"Fix Lon");
    job.range = 20.0;
    job.beacons = beacons();
    return ryn::generateLapMarkers(job, {}).size();
}

// Each sample's haversine distance to every beacon, counting the samples inside the range.
std::size_t haversineLoop()
{
    ryn::LogFile* file = ryn::bench::gpsCircleLog().file;
    const std::vector<ryn::GpsLapBeacon> list = beacons();
    ryn::ChannelSampleReader latitude(file->findChannel(L"Fix Lat")),
        longitude(file->findChannel(L"Fix Lon"));
    std::size_t inside = 0;
    for (latitude.rewind(); latitude.isValid(); latitude.next())
    {
        const double lat = latitude.currentAsReal();
        const double lon = longitude.valueAtTime(latitude.currentTime()).toDouble();
        for (const ryn::GpsLapBeacon& beacon : list)
        {
            const double dLat = beacon.geo.y - lat, dLon = beacon.geo.x - lon;
            const double h = std::sin(dLat / 2) * std::sin(dLat / 2) +
                             std::cos(lat) * std::cos(beacon.geo.y) * std::sin(dLon / 2) * std::sin(dLon / 2);
            inside += 2 * ryn::bench::kEarthRadius * std::asin(std::sqrt(h)) < 20.0;
        }
    }
    return inside;
}

constexpr int kPanelWidth = 1920;
constexpr int kPanelHeight = 1080;
constexpr int kPanelBeacons = 50;
constexpr double kFrameMs = 16.0;

// The benchmark circle as an imported GPS track, with 50 beacons around it.
ryn::TrackPtr beaconTrack()
{
    ryn::TrackPtr track(new ryn::Track());
    track->customData = true;
    track->params.alwaysRecalculate = false;
    std::vector<ulvo::GeoPointZ> positions;
    for (int i = 0; i <= ryn::bench::kGpsSamplesPerLap; ++i)
    {
        const double a = 2 * std::numbers::pi * i / ryn::bench::kGpsSamplesPerLap;
        positions.push_back(
            {kGpsLongitude0 + ryn::bench::gpsEast(a), kGpsLatitude0 + ryn::bench::gpsNorth(a), 0.0});
    }
    track->appendPoints(positions);
    track->updateBounds();
    for (int i = 0; i < kPanelBeacons; ++i)
    {
        const double a = 2 * std::numbers::pi * i / kPanelBeacons;
        ryn::GpsLapBeacon beacon;
        beacon.geo = {kGpsLongitude0 + ryn::bench::gpsEast(a), kGpsLatitude0 + ryn::bench::gpsNorth(a), 0.0};
        beacon.isSplit = i != 0;
        track->params.gpsLapBeacons.beacons.push_back(beacon);
    }
    return track;
}

class PanelPage
{
public:
    PanelPage()
    {
        static char name[] = "bench_trackmap";
        ryn::bench::startThemedToolkit(name, m_themes);
        m_loop = new wxGUIEventLoop;
        wxEventLoopBase::SetActive(m_loop);
        m_frame = new wxFrame(nullptr, wxID_ANY, L"bench_trackmap");
        m_panel = new ryn::TrackPanel(m_frame);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(m_panel, 1, wxEXPAND);
        m_frame->SetSizer(sizer);
        m_frame->SetClientSize(kPanelWidth, kPanelHeight);
        m_frame->Show();
        m_frame->Layout();
        waitUntil([&] { return m_panel->GetClientSize() == wxSize(kPanelWidth, kPanelHeight); }, "sizing");
        m_panel->setTrack(beaconTrack());
        waitUntil([&] { return m_panel->hasImage(); }, "the track image");
        if (const char* shot = std::getenv("RYN_BENCH_PANEL_SHOT"))
            m_panel->paintToBitmap().SaveFile(shot, wxBITMAP_TYPE_PNG);
    }

    // The whole panel as it paints: the worker's image, the drivers, the 50 beacons and texts.
    void paint() { benchmark::DoNotOptimize(m_panel->paintToBitmap().IsOk()); }

private:
    void waitUntil(const std::function<bool()>& done, const char* what)
    {
        ryn::bench::pumpUntil(*m_loop, done, what);
    }

    ryn::ThemeArray m_themes;
    wxGUIEventLoop* m_loop = nullptr;
    wxFrame* m_frame = nullptr;
    ryn::TrackPanel* m_panel = nullptr;
};

PanelPage& panelPage()
{
    // Never destroyed: the toolkit goes first at exit.
    static PanelPage* page = new PanelPage;
    return *page;
}

void BM_TrackCreationGps(benchmark::State& state)
{
    ryn::bench::gpsCircleLog();
    for (auto _ : state)
        benchmark::DoNotOptimize(createTrack());
}
BENCHMARK(BM_TrackCreationGps)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TrackCreationReference(benchmark::State& state)
{
    ryn::bench::gpsCircleLog();
    for (auto _ : state)
        benchmark::DoNotOptimize(readGpsChannels());
}
BENCHMARK(BM_TrackCreationReference)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LapBeacons10(benchmark::State& state)
{
    ryn::bench::gpsCircleLog();
    for (auto _ : state)
        benchmark::DoNotOptimize(lapMarkers());
}
BENCHMARK(BM_LapBeacons10)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LapBeaconsReference(benchmark::State& state)
{
    ryn::bench::gpsCircleLog();
    for (auto _ : state)
        benchmark::DoNotOptimize(haversineLoop());
}
BENCHMARK(BM_LapBeaconsReference)->Unit(benchmark::kMillisecond)->UseRealTime();

// Wall milliseconds of one repaint against the frame; CPU beside it.
void BM_TrackPanelRepaint50Beacons(benchmark::State& state)
{
    PanelPage& page = panelPage();
    double cpu = 0;
    for (auto _ : state)
    {
        const double before = ryn::bench::cpuMilliseconds();
        page.paint();
        cpu += ryn::bench::cpuMilliseconds() - before;
    }
    state.counters["cpu_ms"] = cpu / double(state.iterations());
    state.counters["frame_ms"] = kFrameMs;
}
BENCHMARK(BM_TrackPanelRepaint50Beacons)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

// One process's first runs: ours and the reference alternate.
void freshRound()
{
    ryn::bench::gpsCircleLog();
    ryn::bench::printFreshTimed("track_creation", createTrack);
    ryn::bench::printFreshTimed("track_creation_reference", readGpsChannels);
    ryn::bench::printFreshTimed("lap_beacons", lapMarkers);
    ryn::bench::printFreshTimed("lap_beacons_reference", haversineLoop);
    ryn::bench::printFreshFigure("track_points", double(createTrack()));
    PanelPage& page = panelPage();
    const ryn::bench::Elapsed repaint = ryn::bench::timed([&] { page.paint(); });
    ryn::bench::printFreshFigure("panel_repaint_50_beacons_frame_ratio", repaint.wallMs / kFrameMs);
}

} // namespace

int main(int argc, char** argv)
{
    if (ryn::bench::isFreshRound(argc, argv))
    {
        freshRound();
        return 0;
    }
    ryn::bench::runRepetitionsInterleaved(argc, argv, ryn::bench::RepetitionRows::kAggregatesOnly);
    ryn::bench::printFreshReport("Track map workers", ryn::bench::runFreshProcesses());
    return 0;
}
