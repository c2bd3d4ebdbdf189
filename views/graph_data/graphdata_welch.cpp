/*
 * Estimates the power spectrum of a sampled channel and prepares it for display.
 * resampleAtMeanRate turns unevenly timed samples into an even series and gives its rate, which is
 * what welchSpectrum needs, since its bins assume equal spacing. smoothSpectrum then averages the
 * density in place, and spectrumAutoRange picks axis limits for it. The functions share no state,
 * and input they cannot use gives an empty or unchanged result.
 */
#include "graphdata_welch.h"

#include "ulvo_fft.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ryn
{

Spectrum welchSpectrum(const std::vector<double>& samples, double rate, const SpectrumOptions& options)
{
    Spectrum result;
    const std::size_t n = samples.size();
    if (n < kShortestSegment || !(rate > 0))
        return result;
    // The largest power of two that fits, up to the limit: 100 samples give 64. With overlap the
    // step is then 32, so segments start at 0 and 32, and the last 4 samples go unused.
    std::size_t segment = kShortestSegment;
    while (segment * 2 <= std::min(n, kLongestSegment))
        segment *= 2;
    const std::size_t step = options.overlap ? segment - segment / 2 : segment;
    std::vector<double> window(segment, 1.0);
    if (options.hann)
        for (std::size_t i = 0; i < segment; ++i)
            window[i] = 0.5 - 0.5 * std::cos(2 * M_PI * double(i) / double(segment));
    // The window takes power out of the signal; dividing by the sum of its squares puts it back.
    // That sum is 16 for no window over 16 samples and 6 for Hann.
    double windowPower = 0;
    for (double w : window)
        windowPower += w * w;
    const std::size_t bins = segment / 2 + 1;
    result.segment = segment;
    result.density.assign(bins, 0.0);
    ulvo::RealFft fft;
    std::vector<double> block(segment);
    std::vector<std::complex<double>> spectrum;
    std::size_t segments = 0;
    for (std::size_t first = 0; first + segment <= n; first += step)
    {
        double mean = 0;
        for (std::size_t i = 0; i < segment; ++i)
            mean += samples[first + i];
        mean /= double(segment);
        for (std::size_t i = 0; i < segment; ++i)
            block[i] = (samples[first + i] - mean) * window[i];
        // The mean is taken off before the window is applied, as a constant offset would otherwise
        // leak from bin 0 into its neighbours.
        fft.forward(block, spectrum);
        for (std::size_t k = 0; k < bins; ++k)
            result.density[k] += std::norm(spectrum[k]);
        ++segments;
    }
    const double scale = 1.0 / (rate * windowPower * double(segments));
    for (std::size_t k = 0; k < bins; ++k)
    {
        // One-sided: every bin but DC and Nyquist carries its negative twin.
        const bool single = k == 0 || (segment % 2 == 0 && k == bins - 1);
        result.density[k] *= scale * (single ? 1.0 : 2.0);
    }
    result.frequencies.resize(bins);
    for (std::size_t k = 0; k < bins; ++k)
        result.frequencies[k] = double(k) * rate / double(segment);
    return result;
}

void smoothSpectrum(std::vector<double>& density, double smoothing)
{
    // Negated so that NaN also leaves the density alone.
    if (!(smoothing >= 1) || density.empty())
        return;
    const std::ptrdiff_t half = static_cast<std::ptrdiff_t>(std::min(smoothing, 1e6));
    const std::ptrdiff_t n = static_cast<std::ptrdiff_t>(density.size());
    // A separate buffer, because later bins still need the unsmoothed values of earlier ones.
    std::vector<double> smoothed(density.size());
    for (std::ptrdiff_t i = 0; i < n; ++i)
    {
        const std::ptrdiff_t lo = std::max<std::ptrdiff_t>(0, i - half);
        const std::ptrdiff_t hi = std::min(n - 1, i + half);
        double sum = 0;
        for (std::ptrdiff_t j = lo; j <= hi; ++j)
            sum += density[j];
        smoothed[i] = sum / double(hi - lo + 1);
    }
    density.swap(smoothed);
}

std::vector<double> resampleAtMeanRate(const std::vector<std::int64_t>& times,
                                       const std::vector<double>& values, double& rate)
{
    rate = 0;
    std::vector<double> out;
    const std::size_t n = std::min(times.size(), values.size());
    if (n < 2 || times[n - 1] <= times[0])
        return out;
    const double span = double(times[n - 1] - times[0]);
    const double period = span / double(n - 1);
    rate = 1e9 / period;
    out.reserve(n);
    // For times 0, 10 and 40 the period is 20. At t = 20, j moves to 1 and f is (20 - 10) / 30 =
    // 1/3. The bound j + 2 < n keeps j + 1 a valid index.
    std::size_t j = 0;
    for (std::size_t i = 0; i < n; ++i)
    {
        const double t = double(times[0]) + double(i) * period;
        while (j + 2 < n && double(times[j + 1]) < t)
            ++j;
        const double t0 = double(times[j]), t1 = double(times[j + 1]);
        const double f = t1 > t0 ? std::clamp((t - t0) / (t1 - t0), 0.0, 1.0) : 0.0;
        out.push_back(values[j] + (values[j + 1] - values[j]) * f);
    }
    return out;
}

ValueRange spectrumAutoRange(const std::vector<double>& density, bool logarithmic)
{
    double lo = std::numeric_limits<double>::infinity();
    double hi = 0;
    for (double v : density)
    {
        if (!std::isfinite(v))
            continue;
        hi = std::max(hi, v);
        if (v > 0)
            lo = std::min(lo, v);
    }
    if (logarithmic)
    {
        if (!(hi > 0))
            return {};
        // Values from 0.003 to 20 give 0.001 to 100. A lone 1 has both logarithms at 0, so the
        // range is widened to one decade, 1 to 10.
        const double low = std::floor(std::log10(lo));
        const double high = std::max(low + 1, std::ceil(std::log10(hi)));
        return {std::pow(10.0, low), std::pow(10.0, high)};
    }
    return {0.0, hi};
}

} // namespace ryn
