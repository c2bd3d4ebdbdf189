/*
 * Checks the FIR kernel generators against reference kernels computed here from the window and
 * sinc formulas. The references build on one another: a window scales the ideal low-pass response,
 * windowedLowPass normalises the result, and the high-pass and band expectations follow from it by
 * inversion and addition. Cutoffs are fractions of the sampling rate, so 0.5 is the highest
 * meaningful one.
 */
#include "ulvo_fir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <numeric>
#include <vector>

using namespace ulvo;

namespace
{

constexpr double firPi = std::numbers::pi;

// Textbook forms, written independently of the code under test.
double blackman(std::size_t i, std::size_t n)
{
    const double a0 = 0.42, a1 = 0.5, a2 = 0.08;
    // Needs n of at least 2, since n = 1 gives 0 / 0. Dividing by n - 1 puts the last index at x =
    // 1, which makes the window symmetric.
    const double x = static_cast<double>(i) / static_cast<double>(n - 1);
    return a0 - a1 * std::cos(2 * firPi * x) + a2 * std::cos(4 * firPi * x);
}

double hann(std::size_t i, std::size_t n)
{
    const double s = std::sin(firPi * static_cast<double>(i) / static_cast<double>(n - 1));
    return s * s;
}

// Normalised sinc: the ideal low-pass impulse response 2 fc sinc(2 fc t).
double idealLowPass(double fc, double t)
{
    const double x = 2 * fc * t;
    // At t = 0 the quotient would be 0 / 0, so its limit 2 fc is used. Even counts do not take
    // that branch, because their centre lies between two taps.
    return x == 0 ? 2 * fc : 2 * fc * std::sin(firPi * x) / (firPi * x);
}

std::vector<double> windowedLowPass(double fc, std::size_t n)
{
    std::vector<double> taps(n);
    // n = 5 gives 2 and n = 6 gives 2.5; integer division would shift even kernels by half a tap.
    const double centre = (static_cast<double>(n) - 1) / 2;
    for (std::size_t i = 0; i < n; ++i)
        taps[i] = idealLowPass(fc, static_cast<double>(i) - centre) * blackman(i, n);
    const double sum = std::accumulate(taps.begin(), taps.end(), 0.0);
    for (double& t : taps)
        t /= sum;
    return taps;
}

double sum(const double* taps, std::size_t n)
{
    return std::accumulate(taps, taps + n, 0.0);
}

std::vector<double> filled(void (*fill)(double*, std::size_t), std::size_t n)
{
    std::vector<double> values(n);
    fill(values.data(), n);
    return values;
}

TEST(FirWindows, MatchTheTextbookFormulas)
{
    // Two taps are just the end points, three add the peak, and eight has no sample on the peak.
    for (const std::size_t n : {2u, 3u, 8u, 51u})
    {
        const auto b = filled(dsp::blackmanWindow, n);
        const auto h = filled(dsp::hannWindow, n);
        for (std::size_t i = 0; i < n; ++i)
        {
            EXPECT_NEAR(b[i], blackman(i, n), 1e-15) << n << " " << i;
            EXPECT_NEAR(h[i], hann(i, n), 1e-15) << n << " " << i;
        }
    }
}

// The window terms are 0/0 for a single coefficient.
TEST(FirWindows, SingleCoefficientIsOne)
{
    EXPECT_EQ(filled(dsp::blackmanWindow, 1)[0], 1.0);
    EXPECT_EQ(filled(dsp::hannWindow, 1)[0], 1.0);
    double tap = 0;
    // The lone tap is 2 fc = 0.5 before normalising, and dividing it by itself gives exactly 1
    // whatever the cutoff.
    dsp::lowPassKernel(&tap, 1, 0.25);
    EXPECT_EQ(tap, 1.0);
    dsp::lowPassKernel(&tap, 1, 0.1, dsp::hannWindow);
    EXPECT_EQ(tap, 1.0);
    dsp::FirKernel lowPass(dsp::FirKernel::LowPass{}, 0.2, 1);
    ASSERT_EQ(lowPass.size(), 1u);
    EXPECT_EQ(lowPass[0], 1.0);
}

TEST(FirLowPass, WindowedSincNormalised)
{
    for (const std::size_t n : {5u, 6u, 51u})
    {
        for (const double fc : {0.05, 0.25, 0.4})
        {
            std::vector<double> taps(n);
            dsp::lowPassKernel(taps.data(), n, fc);
            const auto expected = windowedLowPass(fc, n);
            for (std::size_t i = 0; i < n; ++i)
            {
                EXPECT_NEAR(taps[i], expected[i], 1e-14) << n << " " << fc << " " << i;
                // Mirrored taps must agree, which gives the filter linear phase; for n = 6 tap 0
                // pairs with tap 5.
                EXPECT_NEAR(taps[i], taps[n - 1 - i], 1e-15);
            }
            EXPECT_NEAR(sum(taps.data(), n), 1.0, 1e-14);
        }
    }
}

TEST(FirLowPass, TakesAnyWindow)
{
    const std::size_t n = 7;
    std::vector<double> taps(n);
    dsp::lowPassKernel(taps.data(), n, 0.1, dsp::hannWindow);
    std::vector<double> expected(n);
    for (std::size_t i = 0; i < n; ++i)
        expected[i] = idealLowPass(0.1, static_cast<double>(i) - 3.0) * hann(i, n);
    const double total = std::accumulate(expected.begin(), expected.end(), 0.0);
    for (std::size_t i = 0; i < n; ++i)
        EXPECT_NEAR(taps[i], expected[i] / total, 1e-15);
}

TEST(FirHighPass, SpectralInversionOfTheLowPass)
{
    for (const std::size_t n : {5u, 51u})
    {
        const auto low = windowedLowPass(0.1, n);
        std::vector<double> high(n);
        dsp::highPassKernel(high.data(), n, 0.1);
        // A unit impulse at the middle tap passes everything, so subtracting the low pass leaves
        // what the low pass removes. The taps then sum to 1 - 1 = 0, which blocks a constant
        // signal.
        for (std::size_t i = 0; i < n; ++i)
            EXPECT_NEAR(high[i], (i == n / 2 ? 1.0 : 0.0) - low[i], 1e-14);
        EXPECT_NEAR(sum(high.data(), n), 0.0, 1e-14);
        EXPECT_NEAR(high[n / 2], 1 - low[n / 2], 1e-14);
    }
}

// For an even count the two inversions add their 1 on either side of the true centre.
TEST(FirInversion, EvenCountsUseTheirOwnCentreTaps)
{
    const std::size_t n = 6;
    const auto low = windowedLowPass(0.1, n);
    std::vector<double> high(n), stop(n), pass(n);
    dsp::highPassKernel(high.data(), n, 0.1);
    // The high pass puts its 1 at index 6 / 2 = 3, while the band pass below puts it at (6 - 1) /
    // 2 = 2. For odd counts the two indices coincide.
    EXPECT_NEAR(high[3], 1 - low[3], 1e-14);
    EXPECT_NEAR(high[2], -low[2], 1e-14);
    dsp::bandStopKernel(stop.data(), n, 0.1, 0.3);
    dsp::bandPassKernel(pass.data(), n, 0.1, 0.3);
    EXPECT_NEAR(pass[2], 1 - stop[2], 1e-14);
    EXPECT_NEAR(pass[3], -stop[3], 1e-14);
}

TEST(FirBandStopAndBandPass, BuiltFromLowAndHighPass)
{
    const std::size_t n = 31;
    const auto low = windowedLowPass(0.1, n);
    std::vector<double> high(n), stop(n), pass(n);
    // This part of the reference comes from highPassKernel itself, so the test checks how the
    // parts are combined and leaves the high pass to its own test.
    dsp::highPassKernel(high.data(), n, 0.3);
    dsp::bandStopKernel(stop.data(), n, 0.1, 0.3);
    dsp::bandPassKernel(pass.data(), n, 0.1, 0.3);
    const double total = sum(low.data(), n) + sum(high.data(), n);
    for (std::size_t i = 0; i < n; ++i)
    {
        EXPECT_NEAR(stop[i], (low[i] + high[i]) / total, 1e-14);
        EXPECT_NEAR(pass[i], (i == 15 ? 1.0 : 0.0) - stop[i], 1e-14);
    }
    EXPECT_NEAR(sum(stop.data(), n), 1.0, 1e-14);
    EXPECT_NEAR(sum(pass.data(), n), 0.0, 1e-14);
}

TEST(FirGaussian, SigmaIsAThirdOfHalfTheCount)
{
    // Sigma is (n / 2) / 3 with n / 2 an integer division, so 7 gives 3 / 3 = 1 and 8 gives 4 / 3.
    const struct
    {
        std::size_t n;
        double sigma;
    } cases[] = {{7, 1.0}, {5, 2.0 / 3}, {2, 1.0 / 3}, {8, 4.0 / 3}};
    for (const auto& c : cases)
    {
        std::vector<double> taps(c.n), expected(c.n);
        dsp::gaussianKernel(taps.data(), c.n);
        // The peak sits on a whole index even for even counts: with 8 taps it is at 4, leaving
        // four taps before it and three after.
        const double half = static_cast<double>(c.n / 2);
        for (std::size_t i = 0; i < c.n; ++i)
        {
            const double d = static_cast<double>(i) - half;
            expected[i] = std::exp(-d * d / (2 * c.sigma * c.sigma));
        }
        const double total = std::accumulate(expected.begin(), expected.end(), 0.0);
        for (std::size_t i = 0; i < c.n; ++i)
            EXPECT_NEAR(taps[i], expected[i] / total, 1e-15) << c.n << " " << i;
        EXPECT_NEAR(sum(taps.data(), c.n), 1.0, 1e-15);
    }
    // One tap makes sigma 0 and the formula 0 / 0, so this count can't share the table.
    double single = 0;
    dsp::gaussianKernel(&single, 1);
    EXPECT_EQ(single, 1.0);
}

TEST(FirNormalise, ScalesToSumOne)
{
    std::vector<double> values{1, 2, 5};
    dsp::normalise(values.data(), values.size());
    EXPECT_DOUBLE_EQ(values[0], 0.125);
    EXPECT_DOUBLE_EQ(values[2], 0.625);
    // An empty range must be accepted even with a null pointer.
    dsp::normalise(nullptr, 0);
}

TEST(FirKernel, RecordsWhatItWasMadeFor)
{
    // A kernel with one cutoff reports it as both parameters, and a Gaussian, which has none,
    // reports 0 for both. The sum is the gain for a constant signal: 1 where low frequencies pass,
    // 0 where they are blocked.
    const struct
    {
        dsp::FirKernel kernel;
        double first;
        double second;
        double sum;
    } cases[] = {
        {{dsp::FirKernel::LowPass{}, 0.2, 11}, 0.2, 0.2, 1},
        {{dsp::FirKernel::HighPass{}, 0.2, 11}, 0.2, 0.2, 0},
        {{dsp::FirKernel::BandStop{}, 0.1, 0.3, 11}, 0.1, 0.3, 1},
        {{dsp::FirKernel::BandPass{}, 0.1, 0.3, 11}, 0.1, 0.3, 0},
        {{dsp::FirKernel::Gaussian{}, 11}, 0, 0, 1},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.kernel.firstParameter(), c.first);
        EXPECT_EQ(c.kernel.secondParameter(), c.second);
        ASSERT_EQ(c.kernel.size(), 11u);
        EXPECT_NEAR(sum(c.kernel.taps().data(), 11), c.sum, 1e-14);
    }
}

TEST(FilterKernel, RebuildsInPlace)
{
    // One object is reused throughout, so a rebuild has to replace the size, taps and parameters
    // left by the one before.
    FilterKernel kernel;
    EXPECT_EQ(kernel.size(), 0u);
    kernel.makeMovingAverage(4);
    ASSERT_EQ(kernel.size(), 4u);
    for (const double tap : kernel.taps())
        EXPECT_EQ(tap, 0.25);
    kernel.makeLowPass(0.1, 51);
    EXPECT_EQ(kernel.size(), 51u);
    EXPECT_EQ(kernel.firstParameter(), 0.1);
    EXPECT_NEAR(sum(kernel.taps().data(), 51), 1.0, 1e-14);
    kernel.makeGaussian(5);
    EXPECT_EQ(kernel.size(), 5u);
    EXPECT_EQ(kernel.firstParameter(), 0);
    EXPECT_GT(kernel[2], kernel[1]);
    EXPECT_EQ(kernel[1], kernel[3]);
    // A count of zero or less empties the kernel; the first call here has five Gaussian taps to
    // drop.
    for (const int n : {0, -3})
    {
        kernel.makeMovingAverage(n);
        EXPECT_EQ(kernel.size(), 0u);
        kernel.makeHighPass(0.1, n);
        EXPECT_EQ(kernel.size(), 0u);
        kernel.makeBandPass(0.1, 0.2, n);
        EXPECT_EQ(kernel.size(), 0u);
    }
}

} // namespace
