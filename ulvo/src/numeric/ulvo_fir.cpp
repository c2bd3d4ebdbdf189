/*
 * Builds filter taps in buffers the caller has sized, each design resting on a simpler one. A
 * windowed sinc scaled to sum 1 is the low-pass, and inverting it gives the high-pass. Adding a
 * low-pass and a high-pass gives the band-stop, whose inversion is the band-pass. The make methods
 * of FirKernel first call prepare, which records the parameters and sizes the array, and then let
 * the matching free function fill it.
 */
#include "ulvo_fir.h"

#include <cmath>
#include <numbers>

namespace ulvo::dsp
{
namespace
{

constexpr double pi = std::numbers::pi;

// 2 pi i / (n - 1) for each i; a single value has no span and its window is 1.
template<class Term>
void fillWindow(double* values, std::size_t n, Term term)
{
    if (n == 1)
    {
        values[0] = 1.0;
        return;
    }
    // For n = 0 the subtraction wraps round, which does no harm because the loop then writes
    // nothing.
    const double span = static_cast<double>(n - 1);
    for (std::size_t i = 0; i < n; ++i)
        values[i] = term(2 * pi * static_cast<double>(i) / span);
}

// Replaces a filter by the unit impulse minus that filter, so taps that sum to 1 afterwards sum to
// 0. The centre must be below n, hence the early returns for n = 0 in the callers.
void invert(double* taps, std::size_t n, std::size_t centre)
{
    for (std::size_t i = 0; i < n; ++i)
        taps[i] = -taps[i];
    taps[centre] += 1.0;
}

} // namespace

void blackmanWindow(double* values, std::size_t n)
{
    fillWindow(values, n, [](double a) { return 0.42 - 0.5 * std::cos(a) + 0.08 * std::cos(2 * a); });
}

void hannWindow(double* values, std::size_t n)
{
    fillWindow(values, n, [](double a) { return 0.5 * (1 - std::cos(a)); });
}

void sincKernel(double* taps, std::size_t n, double cutoff)
{
    // Five taps have their centre at 2, where x is 0 and the limit 2 * cutoff stands in for 0 / 0.
    // Four taps have it at 1.5, so no tap takes that branch.
    const double centre = static_cast<double>(n - 1) / 2;
    for (std::size_t i = 0; i < n; ++i)
    {
        const double x = static_cast<double>(i) - centre;
        taps[i] = x == 0 ? 2 * cutoff : std::sin(2 * pi * cutoff * x) / (pi * x);
    }
}

void lowPassKernel(double* taps, std::size_t n, double cutoff, WindowFunction window)
{
    Array<double> weights;
    weights.resize(n);
    window(weights.data(), n);
    sincKernel(taps, n, cutoff);
    for (std::size_t i = 0; i < n; ++i)
        taps[i] *= weights[i];
    normalise(taps, n);
}

void highPassKernel(double* taps, std::size_t n, double cutoff)
{
    if (n == 0)
        return;
    lowPassKernel(taps, n, cutoff);
    invert(taps, n, n / 2);
}

void bandStopKernel(double* taps, std::size_t n, double lower, double upper)
{
    // The high-pass needs its own buffer because taps receives the low-pass before the two are
    // added.
    Array<double> highPass;
    highPass.resize(n);
    highPassKernel(highPass.data(), n, upper);
    lowPassKernel(taps, n, lower);
    for (std::size_t i = 0; i < n; ++i)
        taps[i] += highPass[i];
    normalise(taps, n);
}

void bandPassKernel(double* taps, std::size_t n, double lower, double upper)
{
    if (n == 0)
        return;
    bandStopKernel(taps, n, lower, upper);
    invert(taps, n, (n - 1) / 2);
}

void gaussianKernel(double* taps, std::size_t n)
{
    const std::size_t half = n / 2;
    // Puts tap 0 three sigma from the peak: 7 taps give half = 3 and sigma = 1, so tap 0 is
    // exp(-4.5) before scaling.
    const double sigma = static_cast<double>(half) / 3;
    const double inverse = sigma > 0 ? 1 / sigma : 0x1p52;
    for (std::size_t i = 0; i < n; ++i)
    {
        const double d = (static_cast<double>(i) - static_cast<double>(half)) * inverse;
        taps[i] = std::exp(-0.5 * d * d);
    }
    normalise(taps, n);
}

// The taps must not sum to 0, so the high-pass and band-pass builders do not call this on their
// inverted result.
void normalise(double* taps, std::size_t n)
{
    if (n == 0)
        return;
    double sum = 0;
    for (std::size_t i = 0; i < n; ++i)
        sum += taps[i];
    const double scale = 1 / sum;
    for (std::size_t i = 0; i < n; ++i)
        taps[i] *= scale;
}

std::size_t FirKernel::prepare(double first, double second, int n)
{
    m_first = first;
    m_second = second;
    const std::size_t count = n > 0 ? static_cast<std::size_t>(n) : 0;
    m_taps.resize(count);
    return count;
}

void FirKernel::makeMovingAverage(int n)
{
    const std::size_t count = prepare(0, 0, n);
    // With no taps the loop body never runs, so the division by a zero count is not reached.
    for (double& tap : m_taps)
        tap = 1.0 / static_cast<double>(count);
}

void FirKernel::makeGaussian(int n)
{
    const std::size_t count = prepare(0, 0, n);
    gaussianKernel(m_taps.data(), count);
}

void FirKernel::makeLowPass(double cutoff, int n)
{
    const std::size_t count = prepare(cutoff, cutoff, n);
    lowPassKernel(m_taps.data(), count, cutoff);
}

void FirKernel::makeHighPass(double cutoff, int n)
{
    const std::size_t count = prepare(cutoff, cutoff, n);
    highPassKernel(m_taps.data(), count, cutoff);
}

void FirKernel::makeBandPass(double lower, double upper, int n)
{
    const std::size_t count = prepare(lower, upper, n);
    bandPassKernel(m_taps.data(), count, lower, upper);
}

void FirKernel::makeBandStop(double lower, double upper, int n)
{
    const std::size_t count = prepare(lower, upper, n);
    bandStopKernel(m_taps.data(), count, lower, upper);
}

} // namespace ulvo::dsp
