/*
 * Checks the power spectrum estimate, its automatic display range and the resampling of unevenly
 * timed samples, with scipy and numpy as the reference. Most tests feed in a noisy sine of known
 * frequency. The last one goes through a log: it reads channels with different timing, compares
 * samples and rates, and then lets the worker thread compute a spectrum from the same log.
 */
#include "graphdata_fftthread.h"

#include "python_oracle.h"
#include "test_log_context.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace
{

using ryn::testing::pythonOracleLine;
using ryn::testing::pythonOracleNumbers;
using ryn::testing::runPythonOracle;

constexpr double kRate = 1000.0;
// With 4096-sample segments at 1000 Hz the bins are 1000 / 4096 Hz apart, and 62.5 Hz falls
// exactly on bin 256. That is why the peak test can ask for this frequency itself and not a
// neighbour.
constexpr double kSine = 62.5;

// The constant 2.0 gives the estimate a mean to remove. The seed fixes the noise, so two calls
// with the same arguments return the same samples.
std::vector<double> sineWithNoise(std::size_t n, unsigned seed)
{
    std::mt19937 random(seed);
    std::normal_distribution<double> noise(0.0, 0.3);
    std::vector<double> out;
    for (std::size_t i = 0; i < n; ++i)
        out.push_back(2.0 + std::sin(2 * M_PI * kSine * double(i) / kRate) + noise(random));
    return out;
}

void expectWelch(const std::vector<double>& samples, double rate, const ryn::SpectrumOptions& options,
                 const char* what)
{
    ryn::Spectrum spectrum = ryn::welchSpectrum(samples, rate, options);
    // The oracle's density is already smoothed by the amount passed as its last argument, so ours
    // must be smoothed before comparing.
    ryn::smoothSpectrum(spectrum.density, options.smoothing);
    ASSERT_FALSE(spectrum.density.empty()) << what;
    // 17 significant digits carry a double through text unchanged. The segment length is the one
    // welchSpectrum chose, so this comparison does not test that choice; the 700-sample case below
    // does.
    char arguments[160];
    std::snprintf(arguments, sizeof arguments, "welch %.17g %zu %d %d %.17g", rate, spectrum.segment,
                  options.hann ? 1 : 0, options.overlap ? 1 : 0, options.smoothing);
    const std::vector<std::string> lines =
        runPythonOracle("views/graph_data_oracle.py", arguments, pythonOracleLine(samples));
    ASSERT_EQ(lines.size(), 2u) << what;
    const std::vector<double> frequencies = pythonOracleNumbers({lines[0]});
    const std::vector<double> density = pythonOracleNumbers({lines[1]});
    ASSERT_EQ(density.size(), spectrum.density.size()) << what;
    // The mean is removed: what is left at 0 Hz is rounding, compared against the peak.
    const double floor = 1e-15 * *std::max_element(density.begin(), density.end());
    for (std::size_t k = 0; k < density.size(); ++k)
    {
        // The tolerance is relative, so at bin 0 it shrinks to nothing and the frequency must be
        // exactly 0.
        EXPECT_NEAR(spectrum.frequencies[k], frequencies[k], 1e-9 * std::abs(frequencies[k])) << what << k;
        EXPECT_NEAR(spectrum.density[k], density[k], 1e-9 * std::abs(density[k]) + floor)
            << what << " bin " << k;
    }
}

TEST(Spectrum, WelchMatchesScipyForEachWindowOverlapAndSmoothing)
{
    ASSERT_TRUE(ryn::testing::pythonOracleAvailable())
        << "scipy is not installed (scripts/install-deps.sh installs it)";
    const std::vector<double> samples = sineWithNoise(10000, 3);
    // The four rows cover both windows with and without overlap, each with a different smoothing
    // amount.
    const struct
    {
        bool hann, overlap;
        double smoothing;
    } rows[] = {{true, true, 1.0}, {true, false, 0.0}, {false, true, 2.5}, {false, false, 0.4}};
    for (const auto& row : rows)
        expectWelch(samples, kRate, {row.hann, row.overlap, row.smoothing},
                    row.hann ? (row.overlap ? "hann overlap" : "hann")
                             : (row.overlap ? "boxcar overlap" : "boxcar"));
    // Fewer than 4096 samples: the largest power of two below them.
    expectWelch(sineWithNoise(700, 4), kRate, {}, "short");
    // 512 is the largest power of two that fits in 700 samples. Fifteen samples are too few for an
    // estimate and give an empty density instead of an error.
    EXPECT_EQ(ryn::welchSpectrum(sineWithNoise(700, 4), kRate, {}).segment, 512u);
    EXPECT_TRUE(ryn::welchSpectrum(sineWithNoise(15, 4), kRate, {}).density.empty());
}

TEST(Spectrum, ThePeakSitsAtTheSineAndTheAutomaticRangeEnclosesDecades)
{
    // Smoothing is off here so that the peak is not spread over neighbouring bins.
    const ryn::Spectrum spectrum = ryn::welchSpectrum(sineWithNoise(20000, 5), kRate, {true, true, 0.0});
    const auto peak = std::max_element(spectrum.density.begin(), spectrum.density.end());
    EXPECT_DOUBLE_EQ(spectrum.frequencies[std::size_t(peak - spectrum.density.begin())], kSine);
    // On a logarithmic scale 0 and -1 are passed over. The smallest positive value, 0.003, goes
    // down to the decade 0.001 and the largest, 42, up to 100. The linear range below keeps 0 and
    // 42 as they are, and without a positive value the default range comes back.
    const ryn::ValueRange log = ryn::spectrumAutoRange({0.0, 0.003, 42.0, -1.0}, true);
    EXPECT_DOUBLE_EQ(log.minimum, 0.001);
    EXPECT_DOUBLE_EQ(log.maximum, 100.0);
    EXPECT_EQ(ryn::spectrumAutoRange({0.0, 0.003, 42.0}, false), ryn::ValueRange({0.0, 42.0}));
    EXPECT_EQ(ryn::spectrumAutoRange({0.0, -2.0}, true), ryn::ValueRange());
}

TEST(Spectrum, ResamplingAtTheMeanRateMatchesNumpyInterp)
{
    ASSERT_TRUE(ryn::testing::pythonOracleAvailable())
        << "numpy is not installed (scripts/install-deps.sh installs it)";
    std::mt19937 random(9);
    // Steps between half and one and a half times 1000000 keep the stamps strictly increasing but
    // clearly uneven.
    std::uniform_int_distribution<std::int64_t> gap(500000, 1500000);
    std::vector<std::int64_t> times{0};
    std::vector<double> values{0};
    for (int i = 1; i < 300; ++i)
    {
        times.push_back(times.back() + gap(random));
        values.push_back(std::sin(double(times.back()) * 1e-8));
    }
    double rate = 0;
    const std::vector<double> got = ryn::resampleAtMeanRate(times, values, rate);
    // The oracle's input lines are made from doubles. The stamps stay below 4.5e8, so the
    // conversion is exact.
    std::vector<double> asReals(times.begin(), times.end());
    const std::vector<double> expected = pythonOracleNumbers(runPythonOracle(
        "views/graph_data_oracle.py", "resample", pythonOracleLine(asReals) + pythonOracleLine(values)));
    // The oracle appends the mean rate after the resampled values, which accounts for the one
    // extra number.
    ASSERT_EQ(expected.size(), got.size() + 1);
    for (std::size_t i = 0; i < got.size(); ++i)
        EXPECT_NEAR(got[i], expected[i], 1e-12) << i;
    EXPECT_NEAR(rate, expected.back(), 1e-9 * rate);
}

// The worker's path from a log: a fixed-rate channel and an evenly stamped one as stored, one
// stamped unevenly resampled.
class SpectrumLogTest : public ulvo::testing::ConsoleAppTest
{
protected:
    ryn::testing::TestLogContext project;
};

TEST_F(SpectrumLogTest, FixedAndVariableRateChannelsReachTheEstimate)
{
    const std::vector<double> samples = sineWithNoise(5000, 6);
    std::vector<std::int64_t> times;
    std::vector<std::int64_t> even;
    for (std::size_t i = 0; i < samples.size(); ++i)
    {
        // Every second stamp is 200000 late, so the gaps alternate between 1200000 and 800000. The
        // other channel shifts all stamps by 7, which leaves its gaps equal.
        times.push_back(std::int64_t(i) * 1000000 + (i % 2 ? 200000 : 0));
        even.push_back(std::int64_t(i) * 1000000 + 7);
    }
    ryn::testing::TestLog log;
    log.duration = 5000 * 1000000LL;
    log.channels.push_back(ryn::testing::fakeFixedRateChannel(L"Fixed", 1000000, samples));
    log.channels.push_back(ryn::testing::fakeVariableRateChannel(L"Stored", times, samples));
    log.channels.push_back(ryn::testing::fakeVariableRateChannel(L"Stamped", even, samples));
    ryn::LogFile* file = project.open(log);
    ASSERT_TRUE(project.awaitLoaded(file));
    project.model().getLayers().setMainLayer(file, -1);
    ryn::ChannelSampleReader reader;
    ryn::FFTRequest request;
    request.channel = L"Fixed";
    double rate = 0;
    // Exact equality is asked for because samples at a fixed rate must arrive without
    // interpolation.
    EXPECT_EQ(ryn::readSpectrumSamples(reader, *file, request, rate), samples);
    EXPECT_DOUBLE_EQ(rate, kRate);
    request.channel = L"Stored";
    const std::vector<double> resampled = ryn::readSpectrumSamples(reader, *file, request, rate);
    EXPECT_EQ(resampled.size(), samples.size());
    // 5000 samples have 4999 gaps. The last stamp is a late one, so the mean gap is about 1000040
    // and the rate about 999.96 Hz, not 1000.
    EXPECT_NEAR(rate, 1e9 / ((times.back() - times.front()) / 4999.0), 1e-6);
    expectWelch(resampled, rate, {}, "resampled");
    // spectrumRate gets only the channel and must agree with the rate found while reading the
    // samples.
    EXPECT_NEAR(ryn::spectrumRate(*file->findChannel(L"Stored")), rate, 1e-6);
    request.channel = L"Stamped";
    EXPECT_EQ(ryn::readSpectrumSamples(reader, *file, request, rate), samples) << "taken as stored";
    EXPECT_DOUBLE_EQ(rate, kRate);
    EXPECT_DOUBLE_EQ(ryn::spectrumRate(*file->findChannel(L"Stamped")), kRate);
    EXPECT_DOUBLE_EQ(ryn::spectrumRate(*file->findChannel(L"Fixed")), kRate);

    ryn::FFTThread worker;
    request.channel = L"Fixed";
    worker.request(request, project);
    // The generation rises above 0 once a first result is there; result() is read only after that.
    ASSERT_TRUE(project.pumpUntil([&] { return worker.generation() > 0; }));
    const ryn::Spectrum result = worker.result().spectrum;
    ASSERT_EQ(result.segment, 4096u);
    // The search starts at bin 1 so that whatever is left at 0 Hz cannot win. The peak may be one
    // bin, about 0.24 Hz, away from the sine.
    const auto peak = std::max_element(result.density.begin() + 1, result.density.end());
    EXPECT_NEAR(result.frequencies[std::size_t(peak - result.density.begin())], kSine, kRate / 4096);
}

} // namespace
