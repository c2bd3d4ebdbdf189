#include "table_smoothing.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tqcore
{

int clampSmoothingDepth(std::int64_t depth)
{
    return static_cast<int>(std::clamp<std::int64_t>(depth, kMinSmoothingDepth, kMaxSmoothingDepth));
}

std::vector<double> smoothingKernel(int depth, double smoothness)
{
    const int d = std::max(3, clampSmoothingDepth(depth));
    const double fc = std::min(1.0, std::max(1e-17, 1.0 - smoothness));
    const double middle = (d - 1) / 2.0;
    std::vector<double> taps(static_cast<std::size_t>(d));
    double sum = 0.0;
    for (int i = 0; i < d; ++i)
    {
        const double x = i - middle;
        const double ideal =
            x == 0.0 ? 2.0 * fc : std::sin(2.0 * std::numbers::pi * fc * x) / (std::numbers::pi * x);
        const double window = (1.0 - std::cos(2.0 * std::numbers::pi * i / (d - 1))) / 2.0;
        taps[static_cast<std::size_t>(i)] = ideal * window;
        sum += ideal * window;
    }
    for (double& tap : taps)
        tap /= sum;
    return taps;
}

namespace
{

// One line of `count` values `stride` apart, convolved with the taps and re-centred.
void smoothLine(double* first, int count, std::ptrdiff_t stride, const std::vector<double>& kernel,
                std::vector<double>& line)
{
    const int taps = static_cast<int>(kernel.size());
    const int half = taps / 2;
    // The border values repeated outwards, so the convolution reads no index checks.
    line.assign(static_cast<std::size_t>(count + 2 * taps), 0.0);
    for (int i = 0; i < count + 2 * taps; ++i)
        line[static_cast<std::size_t>(i)] = first[std::clamp(i - taps, 0, count - 1) * stride];
    for (int c = 0; c < count; ++c)
    {
        const int t = c + half;
        double sum = 0.0;
        for (int j = 0; j < taps; ++j)
            sum += line[static_cast<std::size_t>(t - j + taps)] * kernel[static_cast<std::size_t>(j)];
        first[c * stride] = sum;
    }
}

} // namespace

void smoothGrid(std::vector<double>& values, int rows, int columns, const std::vector<double>& kernel)
{
    if (rows <= 0 || columns <= 0 || kernel.empty() ||
        values.size() < std::size_t(rows) * std::size_t(columns))
        return;
    std::vector<double> line;
    for (int r = 0; r < rows; ++r)
        smoothLine(values.data() + std::ptrdiff_t(r) * columns, columns, 1, kernel, line);
    for (int c = 0; c < columns; ++c)
        smoothLine(values.data() + c, rows, columns, kernel, line);
}

} // namespace tqcore
