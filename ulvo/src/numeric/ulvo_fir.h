#pragma once
// Coefficients of finite-impulse-response filters: windows, the windowed-sinc low-pass and the
// high-pass, band-stop and band-pass made from it, a Gaussian and a moving average. Cut-offs are
// fractions of the sample rate (0 to 0.5).
#include "ulvo_array.h"

#include <cstddef>

namespace ulvo
{
namespace dsp
{

// Fills n values.
using WindowFunction = void (*)(double* values, std::size_t n);

// A single-coefficient window is 1.
void blackmanWindow(double* values, std::size_t n);
void hannWindow(double* values, std::size_t n);

// Each fills n taps.
void sincKernel(double* taps, std::size_t n, double cutoff);
// The sinc kernel times the window, normalised.
void lowPassKernel(double* taps, std::size_t n, double cutoff, WindowFunction window = blackmanWindow);
// Spectral inversion of the Blackman low-pass around tap n / 2.
void highPassKernel(double* taps, std::size_t n, double cutoff);
void bandStopKernel(double* taps, std::size_t n, double lower, double upper);
// Spectral inversion of the band-stop around tap (n - 1) / 2.
void bandPassKernel(double* taps, std::size_t n, double lower, double upper);
void gaussianKernel(double* taps, std::size_t n);
// Scales the taps to sum 1; nothing for no taps.
void normalise(double* taps, std::size_t n);

// The taps of one filter and the two design parameters they were made for (the cut-off twice for
// low- and high-pass, the band edges for band-pass and band-stop, 0 and 0 for the smoothers), so
// that a caller can tell whether a rebuild is due. A count of 0 or less leaves no taps.
class FirKernel
{
public:
    struct LowPass
    {
    };
    struct HighPass
    {
    };
    struct BandStop
    {
    };
    struct BandPass
    {
    };
    struct Gaussian
    {
    };

    FirKernel() = default;
    FirKernel(LowPass, double cutoff, int n) { makeLowPass(cutoff, n); }
    FirKernel(HighPass, double cutoff, int n) { makeHighPass(cutoff, n); }
    FirKernel(BandStop, double lower, double upper, int n) { makeBandStop(lower, upper, n); }
    FirKernel(BandPass, double lower, double upper, int n) { makeBandPass(lower, upper, n); }
    FirKernel(Gaussian, int n) { makeGaussian(n); }

    void makeMovingAverage(int n);
    void makeGaussian(int n);
    void makeLowPass(double cutoff, int n);
    void makeHighPass(double cutoff, int n);
    void makeBandPass(double lower, double upper, int n);
    void makeBandStop(double lower, double upper, int n);

    double firstParameter() const { return m_first; }
    double secondParameter() const { return m_second; }
    const Array<double>& taps() const { return m_taps; }
    std::size_t size() const { return m_taps.size(); }
    double operator[](std::size_t i) const { return m_taps[i]; }

private:
    // Stores the parameters and resizes the taps; the count of taps to fill.
    std::size_t prepare(double first, double second, int n);

    double m_first = 0.0;
    double m_second = 0.0;
    Array<double> m_taps;
};

} // namespace dsp

// The names the maths engine knows these by.
using FilterKernel = dsp::FirKernel;
using dsp::blackmanWindow;

} // namespace ulvo
