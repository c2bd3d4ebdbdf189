#pragma once
// The power spectral density of a channel as the FFT view shows it: Welch's estimate over
// segments of a power of two samples (at most 4096), a periodic Hann window or none, half or no
// overlap, each segment's mean removed, one-sided density in units squared per hertz averaged
// over the segments, then a centred moving average over the bins.
#include "views_valuerange.h"

#include <cstdint>
#include <vector>

namespace ryn
{

struct SpectrumOptions
{
    bool hann = true;
    bool overlap = true;
    double smoothing = 1.0;
};

struct Spectrum
{
    // Hz, bin i at i * rate / segment.
    std::vector<double> frequencies;
    std::vector<double> density;
    std::size_t segment = 0;
};

constexpr std::size_t kLongestSegment = 4096;
constexpr std::size_t kShortestSegment = 16;

// Empty for fewer than kShortestSegment samples or a rate that is not positive.
Spectrum welchSpectrum(const std::vector<double>& samples, double rate, const SpectrumOptions& options);
// The mean of the 2 floor(s) + 1 bins around each bin; at the ends those present.
void smoothSpectrum(std::vector<double>& density, double smoothing);
// Samples at their mean rate, each the straight line between its neighbours; `rate` receives it.
std::vector<double> resampleAtMeanRate(const std::vector<std::int64_t>& times,
                                       const std::vector<double>& values, double& rate);
// The decades that enclose the positive values on a log axis, else 0 to the largest value.
ValueRange spectrumAutoRange(const std::vector<double>& density, bool logarithmic);

} // namespace ryn
