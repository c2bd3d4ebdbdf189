#pragma once
// The discrete Fourier transform of real samples, as the spectrum views need it: the one-sided
// half of the complex spectrum, n / 2 + 1 bins for n samples, unscaled.
#include <complex>
#include <cstddef>
#include <memory>
#include <vector>

namespace ulvo
{

class RealFft
{
public:
    RealFft();
    ~RealFft();
    RealFft(const RealFft&) = delete;
    RealFft& operator=(const RealFft&) = delete;

    // Bins 0 .. n / 2 of the transform of `samples`; plans are kept for the sizes seen.
    void forward(const std::vector<double>& samples, std::vector<std::complex<double>>& bins);

private:
    struct Plan;
    std::unique_ptr<Plan> m_plan;
};

} // namespace ulvo
