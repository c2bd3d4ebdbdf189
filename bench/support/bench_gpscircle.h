#pragma once
// A GPS log in memory for the track benchmarks: 10 M samples at 10 Hz of a car going round a
// circle of 150 m, "Fix Lat" and "Fix Lon" in radians with "Fix Ok", through the tests' log
// context; and the track parameters that read those channels.
#include "log_track.h"

#include "test_log_context.h"

#include <cmath>
#include <numbers>

namespace ryn::bench
{

constexpr std::uint64_t kGpsSamples = 10'000'000;
constexpr std::int64_t kGpsTenth = 100'000'000;
constexpr double kEarthRadius = 6371072.0;
constexpr double kGpsLatitude0 = 0.9;
constexpr double kGpsLongitude0 = 0.1;
constexpr int kGpsSamplesPerLap = 400;

// The circle's offsets from its centre in radians, at angle `a`.
inline double gpsNorth(double a)
{
    return 150 * std::cos(a) / kEarthRadius;
}

inline double gpsEast(double a)
{
    return 150 * std::sin(a) / (kEarthRadius * std::cos(kGpsLatitude0));
}

struct GpsCircleLog
{
    GpsCircleLog()
    {
        std::vector<double> latitudes(kGpsSamples), longitudes(kGpsSamples), valid(kGpsSamples, 1.0);
        for (std::uint64_t i = 0; i < kGpsSamples; ++i)
        {
            const double a = 2 * std::numbers::pi * double(i % kGpsSamplesPerLap) / kGpsSamplesPerLap;
            latitudes[i] = kGpsLatitude0 + gpsNorth(a);
            longitudes[i] = kGpsLongitude0 + gpsEast(a);
        }
        ryn::testing::TestLog log;
        log.name = "gps.fake";
        log.duration = std::int64_t(kGpsSamples) * kGpsTenth;
        log.channels.push_back(radians(L"Fix Lat", std::move(latitudes)));
        log.channels.push_back(radians(L"Fix Lon", std::move(longitudes)));
        log.channels.push_back(ryn::testing::fakeFixedRateChannel(L"Fix Ok", kGpsTenth, std::move(valid)));
        file = project.open(log);
        project.awaitLoaded(file);
    }

    static ryn::testing::FakeChannelData radians(const wchar_t* name, std::vector<double> values)
    {
        ryn::testing::FakeChannelData channel =
            ryn::testing::fakeFixedRateChannel(name, kGpsTenth, std::move(values));
        channel.units = ulvo::units::UnitID(L"rad", L"angle");
        return channel;
    }

    ryn::testing::TestLogContext project;
    ryn::LogFile* file = nullptr;
};

// Made once per process.
inline GpsCircleLog& gpsCircleLog()
{
    static GpsCircleLog log;
    return log;
}

inline ryn::TrackParams gpsCircleParams()
{
    ryn::TrackParams params;
    params.latitudeChannel = L"Fix Lat";
    params.longitudeChannel = L"Fix Lon";
    params.gpsValidChannel = L"Fix Ok";
    params.timeMin = ryn::TimeValue(0);
    params.timeMax = ryn::TimeValue(std::int64_t(1) << 60);
    return params;
}

} // namespace ryn::bench
