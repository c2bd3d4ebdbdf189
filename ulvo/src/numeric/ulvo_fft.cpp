/*
 * Keeps one Eigen transform object alive between calls and trims its output to the one-sided
 * spectrum.
 */
#include "ulvo_fft.h"

#include <unsupported/Eigen/FFT>

namespace ulvo
{

struct RealFft::Plan
{
    Eigen::FFT<double> fft;
};

RealFft::RealFft() : m_plan(std::make_unique<Plan>())
{
    m_plan->fft.SetFlag(Eigen::FFT<double>::HalfSpectrum);
}

// Defaulted here, where Plan is complete, as unique_ptr needs the full type to delete it.
RealFft::~RealFft() = default;

void RealFft::forward(const std::vector<double>& samples, std::vector<std::complex<double>>& bins)
{
    bins.clear();
    // Without this return, empty input would end up with 0 / 2 + 1 = 1 bin.
    if (samples.empty())
        return;
    m_plan->fft.fwd(bins, samples);
    bins.resize(samples.size() / 2 + 1);
}

} // namespace ulvo
