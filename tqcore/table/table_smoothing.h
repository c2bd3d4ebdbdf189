#pragma once
// The table smoother: a Hann-windowed sinc low-pass run along the rows and then along the
// columns of a grid of values, with the border values repeated outwards.
#include <cstdint>
#include <vector>

namespace tqcore
{

inline constexpr int kMinSmoothingDepth = 1;
inline constexpr int kMaxSmoothingDepth = 40;

// Any typed depth into 1..40, so a huge or zero depth never sizes a kernel.
int clampSmoothingDepth(std::int64_t depth);

// The normalised taps for a depth (clamped) and a smoothness; depths below 3 give the identity
// taps of depth 3, since shorter windows cannot be normalised.
std::vector<double> smoothingKernel(int depth, double smoothness);

// Smooths `values` (rows x columns, row by row) in place with the taps.
void smoothGrid(std::vector<double>& values, int rows, int columns, const std::vector<double>& kernel);

} // namespace tqcore
